#pragma once
// Pictures decoded on a thread of their own, so that no frame of play waits for a decode
// whatever it costs.
//
// Start hands a picture file's bytes to the decoding thread, which decodes one picture at a
// time with a deadline measured as it runs (vt::limits::kMaxPictureDecodeMilliseconds, see
// DecodeDeadline.h): a picture that takes longer is given up, its reason said like a damaged
// picture's. The caller keeps the CPendingDecode and asks Await whether it is done: the first
// picture of a frame of play that is still being decoded is waited for a short while
// (vt::limits::kMaxPictureWaitMilliseconds), so what decodes quickly shows in the frame that
// asked for it, as if decoded there; after one such wait has run out, the frame waits for no
// other picture (FrameDrawn starts the next frame's waiting afresh). A picture not done is
// asked for again in a later frame. Before the first frame of play is drawn (the game's start,
// a tool, a test that draws no frames) nothing is paced: Await waits for the decode to end,
// within its deadline. The device's textures are made from the result by the caller, on its
// own thread.
//
// The decoding thread exists once per process, from its first use to its Release: the shut-down
// releases it with the other objects that exist once, after every user of it (the table of
// foundation/Singletons.h, which this layer cannot call: it learns of the instance through the
// life hook).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DataLimits.h"
#include "platform/image/Image.h"

namespace vt::image {

// One picture on its way: made by Start, shared with the decoding thread.
class CPendingDecode {
public:
  // True once the decode has ended, the picture decoded or given up.
  bool Done() const;
  // The decoded picture, once Done: false when it could not be decoded (Error says why).
  bool Decoded() const { return m_decoded; }
  // Why it was given up, or a warning about a picture decoded anyway; "" when neither.
  const std::string& Error() const { return m_error; }
  // The picture's size as its header declares it (0 when it cannot be told).
  long long DeclaredWidth() const { return m_declaredWidth; }
  long long DeclaredHeight() const { return m_declaredHeight; }
  const std::string& Name() const { return m_name; }
  // The decoded picture, moved out (once Done).
  SImageRGBA TakeImage() { return std::move(m_image); }

private:
  friend class CPictureDecodes;
  mutable std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_done = false;
  std::vector<uint8_t> m_bytes;
  vt::limits::SPictureLimit m_limit;
  std::string m_name;
  long long m_declaredWidth = 0, m_declaredHeight = 0;
  bool m_decoded = false;
  SImageRGBA m_image;
  std::string m_error;
};

class CPictureDecodes {
public:
  // The decoding thread, made on first use.
  static CPictureDecodes& Instance();
  // The instance when it exists, without making one.
  static CPictureDecodes* Existing();
  // Stops the decoding thread and deletes the instance: a decode under way ends first (within
  // its deadline), the pictures still waiting end given up, with the reason, so no holder waits
  // for them. The next Instance makes a fresh one, unpaced, with the usual deadline and wait.
  static void Release();
  // Told with true when Instance has made an instance, with false when Release has deleted it;
  // told at once of an instance that exists already. Null: no one is told.
  using LifeHook = void (*)(bool exists);
  static void SetLifeHook(LifeHook hook);
  // Decoding threads started and not yet stopped and joined, in the whole process.
  static int ThreadsRunning();

  CPictureDecodes(const CPictureDecodes&) = delete;
  CPictureDecodes& operator=(const CPictureDecodes&) = delete;

  // Starts decoding the picture file's bytes; name names it in the decoder's reasons.
  std::shared_ptr<CPendingDecode> Start(std::vector<uint8_t> bytes, const std::string& name,
                                        const vt::limits::SPictureLimit& limit);
  // Whether the decode has ended, after waiting for it as this frame of play still may (see
  // above).
  bool Await(CPendingDecode& pending);
  // Waits until the decode ends (within its deadline): for a picture needed at once, outside
  // a frame of play's drawing (the tools, the editor's measurements). True once it has.
  bool AwaitWhole(CPendingDecode& pending);
  // Whether this frame of play has waited for a picture in vain: it waits for no other.
  bool WaitSpent() const;
  // A frame of play is drawn: the next one may wait for a picture again (and the frames are
  // paced from now on).
  void FrameDrawn();

  // Counts, for the tests and the benchmarks.
  struct SStats {
    long started = 0;
    long givenUp = 0;   // decodes past their deadline
    long notWaited = 0; // Awaits that answered "not yet" without waiting the whole while
  };
  SStats Stats() const;

  // Back to no pacing, as before the first frame drawn: a released world (the frame cache's
  // release) starts so, as a fresh program does.
  void StartUnpaced();
  // Test hooks: the deadline and the wait (0: none), and a decoding thread that holds its
  // pictures until let go (a decode still pending for as long as a test needs).
  void SetDeadlineForTests(std::chrono::milliseconds deadline);
  void SetWaitForTests(std::chrono::milliseconds wait);
  void HoldForTests(bool hold);

private:
  CPictureDecodes();
  ~CPictureDecodes();
  void Run();
  void Decode(CPendingDecode& pending);
  // The decode has ended: its holder is answered.
  static void End(CPendingDecode& pending, bool decoded, SImageRGBA image, std::string error);

  mutable std::mutex m_mutex;
  std::condition_variable m_work;
  std::vector<std::shared_ptr<CPendingDecode>> m_queue; // oldest first
  bool m_stop = false;
  bool m_hold = false;
  bool m_paced = false;     // a frame of play has been drawn
  bool m_waitSpent = false; // this frame of play has waited for a picture in vain
  std::chrono::milliseconds m_deadline{vt::limits::kMaxPictureDecodeMilliseconds};
  std::chrono::milliseconds m_wait{vt::limits::kMaxPictureWaitMilliseconds};
  SStats m_stats;
  std::thread m_thread; // last: started once everything it reads is made
};

} // namespace vt::image
