/*
 * Passes picture files through a queue to one worker thread and hands each result back in an
 * object shared with the caller. Start queues a picture, Run takes the oldest, Decode works on it,
 * and End publishes the result and wakes whoever waits in Await or AwaitWhole. The instance's
 * mutex guards the queue, the pacing and the counts, while each picture's own mutex guards its
 * result; no function here holds both at once.
 */
#include "platform/image/PictureDecodes.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/image/DecodeDeadline.h"
#include "platform/image/ImageDecoder.h"

namespace vt::image {

bool CPendingDecode::Done() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_done;
}

namespace {

// The pointer and the hook have no lock, so calls to Instance, Release and SetLifeHook must not
// overlap between threads.
CPictureDecodes* g_pictureDecodes = nullptr;
CPictureDecodes::LifeHook g_pictureDecodesHook = nullptr;
std::atomic<int> g_pictureDecodeThreads{0};

} // namespace

CPictureDecodes& CPictureDecodes::Instance() {
  if (g_pictureDecodes == nullptr) {
    g_pictureDecodes = new CPictureDecodes();
    // Called once the pointer is set, so a hook that asks Existing finds the instance.
    if (g_pictureDecodesHook) g_pictureDecodesHook(true);
  }
  return *g_pictureDecodes;
}

CPictureDecodes* CPictureDecodes::Existing() { return g_pictureDecodes; }

void CPictureDecodes::Release() {
  if (g_pictureDecodes == nullptr) return;
  // Reachable while its destructor runs, forgotten after it, as every object that exists once.
  delete g_pictureDecodes;
  g_pictureDecodes = nullptr;
  if (g_pictureDecodesHook) g_pictureDecodesHook(false);
}

void CPictureDecodes::SetLifeHook(LifeHook hook) {
  g_pictureDecodesHook = hook;
  if (hook && g_pictureDecodes) hook(true);
}

int CPictureDecodes::ThreadsRunning() { return g_pictureDecodeThreads.load(); }

CPictureDecodes::CPictureDecodes() : m_thread([this] { Run(); }) { ++g_pictureDecodeThreads; }

CPictureDecodes::~CPictureDecodes() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the mutex, so the thread cannot miss it between testing its wait condition and
    // falling asleep.
    m_stop = true;
  }
  m_work.notify_all();
  m_thread.join();
  --g_pictureDecodeThreads;
  // The thread is gone: a holder of a picture it never reached would wait for it for ever.
  for (const std::shared_ptr<CPendingDecode>& pending : m_queue)
    End(*pending, false, {}, "not decoded: the picture decoding stopped before it");
  m_queue.clear();
}

std::shared_ptr<CPendingDecode> CPictureDecodes::Start(std::vector<uint8_t> bytes,
                                                       const std::string& name,
                                                       const vt::limits::SPictureLimit& limit) {
  auto pending = std::make_shared<CPendingDecode>();
  // Read before the bytes are moved away, and before the thread can see the picture, so the
  // declared size needs no lock.
  ImageDecoder::PictureSize(bytes.data(), bytes.size(), pending->m_declaredWidth,
                            pending->m_declaredHeight);
  pending->m_bytes = std::move(bytes);
  pending->m_limit = limit;
  pending->m_name = name;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(pending);
    ++m_stats.started;
  }
  m_work.notify_all();
  return pending;
}

bool CPictureDecodes::Await(CPendingDecode& pending) {
  std::chrono::milliseconds wait{0};
  bool paced = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    paced = m_paced;
    // Once the wait is spent it stays 0, yet a finished picture is still accepted. With a wait of
    // 4 ms and two pictures of 10 ms each, the first Await blocks for 4 ms and the second answers
    // at once.
    if (!m_waitSpent) wait = m_wait;
  }
  if (!paced) return AwaitWhole(pending);
  std::unique_lock<std::mutex> lock(pending.m_mutex);
  if (pending.m_ended.wait_for(lock, wait, [&] { return pending.m_done; })) return true;
  lock.unlock();
  // Waited in vain: the rest of this frame of play waits for no picture.
  std::lock_guard<std::mutex> own(m_mutex);
  m_waitSpent = true;
  ++m_stats.notWaited;
  return false;
}

bool CPictureDecodes::AwaitWhole(CPendingDecode& pending) {
  std::unique_lock<std::mutex> lock(pending.m_mutex);
  // The condition also covers a decode that ended before this call. While HoldForTests holds the
  // queue, a queued picture keeps its caller here.
  pending.m_ended.wait(lock, [&] { return pending.m_done; });
  return true;
}

bool CPictureDecodes::WaitSpent() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_waitSpent;
}

void CPictureDecodes::FrameDrawn() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_paced = true;
  m_waitSpent = false;
}

void CPictureDecodes::StartUnpaced() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_paced = false;
  m_waitSpent = false;
}

CPictureDecodes::SStats CPictureDecodes::Stats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stats;
}

// Takes effect from the next decode, as Decode copies the deadline when it begins.
void CPictureDecodes::SetDeadlineForTests(std::chrono::milliseconds deadline) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_deadline = deadline;
}

void CPictureDecodes::SetWaitForTests(std::chrono::milliseconds wait) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_wait = wait;
}

void CPictureDecodes::HoldForTests(bool hold) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
  }
  m_work.notify_all();
}

void CPictureDecodes::Run() {
  for (;;) {
    std::shared_ptr<CPendingDecode> next;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // Stopping wins over a hold and over queued pictures, which the destructor then ends.
      m_work.wait(lock, [this] { return m_stop || (!m_hold && !m_queue.empty()); });
      if (m_stop) return;
      // Moved rather than copied, so the queue keeps no reference: a use count of 1 below means
      // that only next is left.
      next = std::move(m_queue.front());
      m_queue.erase(m_queue.begin());
    }
    // A picture no one waits for any more (its location left, its screen closed) is not
    // decoded.
    if (next.use_count() > 1) Decode(*next);
  }
}

void CPictureDecodes::Decode(CPendingDecode& pending) {
  std::chrono::milliseconds deadline;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied so that the mutex is free during the decode, and Start and Await are not held up by
    // it.
    deadline = m_deadline;
  }
  SImageRGBA image;
  std::string error;
  bool decoded = false;
  {
    const CDecodeDeadline scope(deadline);
    decoded = ImageDecoder::Decode(pending.m_bytes.data(), pending.m_bytes.size(), image, &error,
                                   pending.m_limit);
    if (!decoded && DecodeTimeIsUp()) {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_stats.givenUp;
    }
  }
  End(pending, decoded, std::move(image), std::move(error));
}

void CPictureDecodes::End(CPendingDecode& pending, bool decoded, SImageRGBA image,
                          std::string error) {
  {
    std::lock_guard<std::mutex> lock(pending.m_mutex);
    // Swapping with an empty vector frees the memory, which clear would keep.
    std::vector<uint8_t>().swap(pending.m_bytes); // the file's bytes are not needed any more
    pending.m_decoded = decoded;
    pending.m_image = std::move(image);
    pending.m_error = std::move(error);
    // The getters for the result take no lock, so a holder may read it only after seeing this flag
    // through Done or an Await.
    pending.m_done = true;
  }
  // The caller's shared pointer keeps the picture alive here, even if its holder wakes and drops
  // it.
  pending.m_ended.notify_all();
}

} // namespace vt::image
