#pragma once
// Decoded animation frames shared by every animation, within a memory budget.
//
// An animation shows one frame texture at a time and lets go of it at the next frame change.
// Decoding the frame's file again at every change would cost a PNG decode per frame per
// animation, so decoded frames stay here, keyed by the device and the frame file's path,
// and the least recently used are dropped once the decoded pixels exceed the budget. A
// dropped texture still in use lives on with its user until that lets it go.
//
// A frame that cannot be read or decoded is remembered as such and not tried again (its one
// warning stays one), until the cache is cleared or the device changes: a broken frame in a
// looping animation would otherwise be read and decoded again at every frame change.
//
// Every frame held here or still in use by an animation counts against the location's budget
// with its layers (vt::limits::kMaxLocationTotalPixels): frames not in use are dropped to make
// room, and a frame that still would not fit is refused, its warning naming the budget.
//
// A frame is decoded on the decoding thread (CPendingPicture) and made a texture here. A frame
// shown now (paced) is waited for as a frame of play may wait (vt::image::CPictureDecodes):
// one that arrives within the wait shows in the frame that asked for it; else Get answers
// null (the animation is drawn without it, as if it had no frame yet) and the frame is asked
// for again in the next frame of play. At most a few frames are on their way at once, and one
// the frame just drawn did not ask for is let go (EndFrame). A frame needed now (not paced:
// the editor's measurements) is waited for until its decode ends, within its deadline.
//
// Device loss: managed textures are restored by the device itself; a cleared cache (or a new
// device) simply decodes again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DataLimits.h"
#include "scene/PendingPicture.h"

class CRenderDevice;
class CDeviceTexture;

class CFrameCache {
public:
  static CFrameCache& Instance();
  // Forgets the one cache and all it holds; the next Instance makes a new one.
  static void Release();

  // Fills the bytes of the frame file; false when it cannot be read.
  using ReadBytes = std::function<bool(std::vector<uint8_t>& bytes)>;
  // The frame at path for the device: cached, else read with read, decoded and kept. Null
  // when it cannot be read or decoded (then remembered as failed: later calls return null at
  // once, without reading).
  // paced: the frame is to be shown now, and its decode may be put off (see above).
  std::shared_ptr<CDeviceTexture> Get(CRenderDevice* device, const std::string& path,
                                      const ReadBytes& read, bool paced = false);
  // The same for bytes already in memory (held frame files).
  std::shared_ptr<CDeviceTexture> Get(CRenderDevice* device, const std::string& path,
                                      const uint8_t* data, size_t size, bool paced = false);
  // A frame of play is drawn: the next may wait for a picture again, and frames on their way
  // that this one did not ask for are let go.
  void EndFrame();
  // Pixels of the frames held here or in use.
  long long HeldPixels();

  void SetBudget(size_t bytes);
  size_t Budget() const { return m_budget; }
  size_t BytesUsed() const { return m_used; }
  size_t EntryCount() const { return m_entries.size(); }
  size_t FailedCount() const { return m_failed.size(); }
  size_t PendingCount() const { return m_pending.size(); }
  // Forgets every frame, the failed ones too.
  void Clear();

  struct SStats {
    long decodes = 0; // frames decoded (cache misses that decoded)
    long hits = 0;
    long failures = 0; // frames that could not be read or decoded (each tried once)
    long deferred = 0; // frames not yet decoded when shown: asked for again in a later frame
  };
  const SStats& Stats() const { return m_stats; }
  void ResetStats() { m_stats = {}; }

private:
  struct SEntry {
    std::string key;
    std::shared_ptr<CDeviceTexture> texture;
    size_t bytes = 0;
  };
  using EntryList = std::list<SEntry>;

  static std::string MakeKey(const CRenderDevice* device, const std::string& path);
  std::shared_ptr<CDeviceTexture> Find(const std::string& key);
  bool HasFailed(const std::string& key) const { return m_failed.count(key) != 0; }
  void NoteFailure(const std::string& key);
  std::shared_ptr<CDeviceTexture> Decode(CRenderDevice* device, const std::string& key,
                                         const std::string& path, const uint8_t* data, size_t size,
                                         bool paced);
  // The limit of the next frame: what is left of the location's total.
  vt::limits::SPictureLimit FrameLimit();
  // The frame arrived, or null (logged) when it passes what is left of its location's total.
  std::unique_ptr<CDeviceTexture> WithinLocation(std::unique_ptr<CDeviceTexture> made,
                                                 const std::string& path);
  void Trim();
  // Drops frames not in use, oldest first, until pixels more fit the location's budget.
  void MakeRoom(long long pixels);

  EntryList m_lru; // most recently used first
  std::unordered_map<std::string, EntryList::iterator> m_entries;
  std::unordered_set<std::string> m_failed; // keys of frames that could not be made
  size_t m_budget = size_t(192) * 1024 * 1024;
  size_t m_used = 0;
  // Frames dropped from the cache while still in use: they count until their users let go.
  std::list<std::pair<std::weak_ptr<CDeviceTexture>, long long>> m_dropped;
  struct SPending {
    CPendingPicture picture;
    long long askedInFrame = 0;
  };
  std::unordered_map<std::string, SPending> m_pending; // frames on their way, by key
  long long m_frameNumber = 0;                         // frames of play ended
  SStats m_stats;
};
