#pragma once
// Intrusive reference counting for objects shared between threads (sound buffers: the
// engine's worker thread and the game both hold them). An object derives from CRefCounted
// and starts with a count of 1, which belongs to whoever created it; a CRefPtr holds one
// reference. The last reference to go destroys the object through its virtual destructor.
//
// The count is atomic: the user-interface thread copies and drops handles without any lock
// while the sound housekeeping thread drops the engine's references, so a plain integer
// could lose an update and free an object twice or never. Adding a reference is relaxed
// (it needs an existing one); dropping one is acquire-release so that every write to the
// object happens before its destruction.

#include <atomic>
#include <cstdint>
#include <utility>

class CRefCounted {
public:
  CRefCounted(const CRefCounted&) = delete;
  CRefCounted& operator=(const CRefCounted&) = delete;

  void AddRef() const noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; destroys the object when it was the last.
  void ReleaseRef() const noexcept {
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // The number of references held right now (exact only while no other thread changes it,
  // e.g. 1 means the caller holds the only reference).
  int32_t GetRefCount() const noexcept { return m_count.load(std::memory_order_acquire); }

protected:
  // A new object belongs to its creator: count 1.
  CRefCounted() noexcept = default;
  virtual ~CRefCounted() = default;

private:
  mutable std::atomic<int32_t> m_count{1};
};

// A handle holding one reference to a T (a class derived from CRefCounted), or null.
template <class T> class CRefPtr {
public:
  CRefPtr() noexcept = default;
  // Takes a new reference to object (count + 1), as operator=(T*) does.
  explicit CRefPtr(T* object) noexcept : m_object(object) {
    if (m_object) m_object->AddRef();
  }
  CRefPtr(const CRefPtr& other) noexcept : CRefPtr(other.m_object) {}
  CRefPtr(CRefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  template <class U> CRefPtr(const CRefPtr<U>& other) noexcept : CRefPtr(other.Get()) {}
  ~CRefPtr() {
    if (m_object) m_object->ReleaseRef();
  }

  // Adds the reference to the new object before dropping the old one, so assigning a
  // handle its own object (or another handle of it) keeps the object alive.
  CRefPtr& operator=(T* object) noexcept {
    if (object) object->AddRef();
    T* old = std::exchange(m_object, object);
    if (old) old->ReleaseRef();
    return *this;
  }
  // Self-assignment is safe: operator=(T*) adds the new reference before dropping the old.
  CRefPtr& operator=(const CRefPtr& other) noexcept { // NOLINT(bugprone-unhandled-self-assignment)
    return *this = other.m_object;
  }
  CRefPtr& operator=(CRefPtr&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
      if (old) old->ReleaseRef();
    }
    return *this;
  }

  // Drops the old reference first, then adopts object without adding one: the handle takes
  // over a reference the caller already owns (a new object's initial count of 1).
  void Attach(T* object) noexcept {
    T* old = std::exchange(m_object, nullptr);
    if (old) old->ReleaseRef();
    m_object = object;
  }
  // Gives up the held reference without dropping it; the caller now owns it.
  T* Detach() noexcept { return std::exchange(m_object, nullptr); }
  // Drops the held reference; the handle becomes null.
  void Reset() noexcept { *this = static_cast<T*>(nullptr); }

  T* Get() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  explicit operator bool() const noexcept { return m_object != nullptr; }
  bool operator==(const CRefPtr& other) const noexcept { return m_object == other.m_object; }
  bool operator==(const T* object) const noexcept { return m_object == object; }

private:
  T* m_object = nullptr;
};
