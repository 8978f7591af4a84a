#pragma once
// The bytes of a picture: a growable array of uint8_t with the few operations of std::vector
// the picture code uses. Unlike a vector, growing it leaves the new bytes unwritten (a decoder
// or a read-back writes them whole anyway, and zeroing first costs as much again), and every
// operation works on the whole block at once (memcpy, memset), never byte by byte: a vector
// with an allocator that skips the zeroing constructs and destroys each byte in a loop, which
// costs dearly on pictures of millions of bytes in an unoptimised or sanitised build.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

class CPixelBuffer {
public:
  using value_type = uint8_t;
  using size_type = size_t;
  using iterator = uint8_t*;
  using const_iterator = const uint8_t*;

  CPixelBuffer() = default;
  CPixelBuffer(const CPixelBuffer& other) { CopyFrom(other); }
  CPixelBuffer(CPixelBuffer&& other) noexcept { Take(other); }
  CPixelBuffer& operator=(const CPixelBuffer& other) {
    if (this != &other) {
      m_size = 0;
      CopyFrom(other);
    }
    return *this;
  }
  CPixelBuffer& operator=(CPixelBuffer&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }

  uint8_t* data() { return m_bytes.get(); }
  const uint8_t* data() const { return m_bytes.get(); }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  uint8_t& operator[](size_t i) { return m_bytes[i]; }
  const uint8_t& operator[](size_t i) const { return m_bytes[i]; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + m_size; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + m_size; }

  // Empty; the block is kept for the next resize, as a vector keeps its capacity.
  void clear() { m_size = 0; }
  // n bytes: the first ones keep their values, any new ones are left unwritten.
  void resize(size_t n) {
    if (n > m_capacity) Grow(n, m_size);
    m_size = n;
  }
  // n bytes, every one of them value.
  void assign(size_t n, uint8_t value) {
    if (n > m_capacity) Grow(n, 0);
    m_size = n;
    if (n > 0) std::memset(m_bytes.get(), value, n);
  }

  friend bool operator==(const CPixelBuffer& a, const CPixelBuffer& b) {
    return a.m_size == b.m_size &&
           (a.m_size == 0 || std::memcmp(a.data(), b.data(), a.m_size) == 0);
  }

private:
  // A block of n bytes holding the first `keep` bytes of the old one.
  void Grow(size_t n, size_t keep) {
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[n]); // default-initialised: not zeroed
    if (keep > 0) std::memcpy(bytes.get(), m_bytes.get(), keep);
    m_bytes = std::move(bytes);
    m_capacity = n;
  }
  void CopyFrom(const CPixelBuffer& other) {
    resize(other.m_size);
    if (m_size > 0) std::memcpy(m_bytes.get(), other.m_bytes.get(), m_size);
  }
  void Take(CPixelBuffer& other) {
    m_bytes = std::move(other.m_bytes);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
  }

  std::unique_ptr<uint8_t[]> m_bytes;
  size_t m_size = 0;
  size_t m_capacity = 0;
};
