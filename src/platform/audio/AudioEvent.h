#pragma once
// A manual-reset event that the mixer sets when a playing buffer passes a notification
// position. Setting it never blocks and never allocates, so the mixer may set it from the
// audio callback. Nobody waits on it: the sound engine polls (IsSet / Reset).

#include <atomic>
#include <cstdint>

namespace vt::audio {

class CAudioEvent {
public:
  void Set() {
    m_setCount.fetch_add(1, std::memory_order_relaxed);
    m_set.store(true, std::memory_order_release);
  }
  void Reset() { m_set.store(false, std::memory_order_release); }
  bool IsSet() const { return m_set.load(std::memory_order_acquire); }
  // How many times Set was called since the event was made (for tests and diagnostics).
  uint32_t GetSetCount() const { return m_setCount.load(std::memory_order_relaxed); }

private:
  std::atomic<bool> m_set{false};
  std::atomic<uint32_t> m_setCount{0};
};

} // namespace vt::audio
