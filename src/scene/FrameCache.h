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
// Decoding is paced by frames of play (BeginFrame, EndFrame): once a frame of play has
// decoded, a shown frame whose declared size would pass vt::limits::kMaxFrameDecodePixelsPerFrame
// waits for the next one (Get answers null, nothing is remembered), so a location of huge
// frames plays slowly rather than freezing. The pictures a location decodes outside the cache
// in the same frame of play (its layers and logic map when it is entered, a shown picture)
// count too (CountDecoded): a frame that entered a location of huge layers decodes no frame on
// top of them.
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
  // A frame of play is drawn: pacing is on, and what its update decoded counts already.
  void BeginFrame();
  // The frame of play is over: the next one's decoding allowance is whole.
  void EndFrame() { m_decodedThisFrame = 0; }
  // A location's picture decoded outside the cache (a layer, a logic map) in this frame of play.
  void CountDecoded(long long pixels) { m_decodedThisFrame += pixels; }
  // Pixels of the pictures decoded in this frame of play, and of the frames held here or in use.
  long long PixelsDecodedThisFrame() const { return m_decodedThisFrame; }
  long long HeldPixels();

  void SetBudget(size_t bytes);
  size_t Budget() const { return m_budget; }
  size_t BytesUsed() const { return m_used; }
  size_t EntryCount() const { return m_entries.size(); }
  size_t FailedCount() const { return m_failed.size(); }
  // Forgets every frame, the failed ones too.
  void Clear();

  struct SStats {
    long decodes = 0; // frames decoded (cache misses that decoded)
    long hits = 0;
    long failures = 0; // frames that could not be read or decoded (each tried once)
    long deferred = 0; // decodes put off to a later frame of play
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
  void Trim();
  // Drops frames not in use, oldest first, until pixels more fit the location's budget.
  void MakeRoom(long long pixels);
  bool Defer(long long pixels, bool paced);

  EntryList m_lru; // most recently used first
  std::unordered_map<std::string, EntryList::iterator> m_entries;
  std::unordered_set<std::string> m_failed; // keys of frames that could not be made
  size_t m_budget = size_t(192) * 1024 * 1024;
  size_t m_used = 0;
  // Frames dropped from the cache while still in use: they count until their users let go.
  std::list<std::pair<std::weak_ptr<CDeviceTexture>, long long>> m_dropped;
  bool m_pacing = false; // frames of play are counted (BeginFrame was called)
  long long m_decodedThisFrame = 0;
  SStats m_stats;
};
