#include "scene/FrameCache.h"

#include <cstdio>
#include <utility>

#include "platform/AsciiText.h"
#include "platform/DataLimits.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PictureDecodes.h"
#include "platform/log/Loging.h"
#include "scene/Layer.h"
#include "scene/SceneSingletons.h"

namespace {

constexpr size_t kMaxFailedFrames = 4096;
// Frames on their way at once: each holds its file's bytes, and its pixels once decoded.
constexpr size_t kMaxPendingFrames = 4;

} // namespace

using FrameCacheInstance = vt::CSingleInstance<CFrameCache, vt::singletons::kFrameCache>;

CFrameCache& CFrameCache::Instance() {
  return *FrameCacheInstance::Get([] { return new CFrameCache(); });
}

void CFrameCache::Release() {
  FrameCacheInstance::Release();
  // The frames drawn before belong to the world released: the next starts unpaced (as a fresh
  // decoding thread does).
  if (vt::image::CPictureDecodes* decodes = vt::image::CPictureDecodes::Existing())
    decodes->StartUnpaced();
}

std::string CFrameCache::MakeKey(const CRenderDevice* device, const std::string& path) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%p|", static_cast<const void*>(device));
  std::string key = prefix;
  for (char c : path) {
    if (c == '\\') c = '/';
    key += vt::text::ToLowerAscii(c);
  }
  return key;
}

std::shared_ptr<CDeviceTexture> CFrameCache::Find(const std::string& key) {
  auto found = m_entries.find(key);
  if (found == m_entries.end()) return nullptr;
  EntryList::iterator entry = found->second;
  // A device at a reused address, or one destroyed meanwhile: its textures draw nothing.
  if (!entry->texture || entry->texture->IsOrphaned()) {
    m_used -= entry->bytes;
    m_lru.erase(entry);
    m_entries.erase(found);
    return nullptr;
  }
  m_lru.splice(m_lru.begin(), m_lru, entry);
  ++m_stats.hits;
  return entry->texture;
}

std::shared_ptr<CDeviceTexture> CFrameCache::Decode(CRenderDevice* device, const std::string& key,
                                                    const std::string& path, const uint8_t* data,
                                                    size_t size, bool paced) {
  if (device == nullptr) return nullptr;
  auto pending = m_pending.find(key);
  if (pending == m_pending.end()) {
    if (data == nullptr || size == 0) {
      NoteFailure(key);
      return nullptr;
    }
    // A shown frame whose decode cannot start now is asked for again in the next frame.
    if (paced && m_pending.size() >= kMaxPendingFrames) {
      ++m_stats.deferred;
      return nullptr;
    }
    long long width = 0, height = 0;
    MakeRoom(ImageDecoder::PictureSize(data, size, width, height) ? width * height : 0);
    // The decoder logs why a picture does not decode (also when it passes what is left).
    SPending started;
    if (!started.picture.Start(std::vector<uint8_t>(data, data + size), path, FrameLimit())) {
      NoteFailure(key);
      return nullptr;
    }
    pending = m_pending.emplace(key, std::move(started)).first;
  }
  pending->second.askedInFrame = m_frameNumber;
  std::unique_ptr<CDeviceTexture> made;
  if (!pending->second.picture.Arrive(
          device, paced ? CPendingPicture::EWait::Frame : CPendingPicture::EWait::Whole, made)) {
    ++m_stats.deferred;
    return nullptr;
  }
  m_pending.erase(pending);
  if (made) made = WithinLocation(std::move(made), path);
  if (!made) {
    NoteFailure(key);
    return nullptr;
  }
  std::shared_ptr<CDeviceTexture> texture = std::move(made);
  ++m_stats.decodes;
  SEntry entry;
  entry.key = key;
  entry.texture = texture;
  entry.bytes = size_t(texture->Width()) * size_t(texture->Height()) * 4;
  m_lru.push_front(std::move(entry));
  m_entries[key] = m_lru.begin();
  m_used += m_lru.front().bytes;
  Trim();
  return texture;
}

vt::limits::SPictureLimit CFrameCache::FrameLimit() {
  return vt::limits::PictureWithin(
      vt::limits::AnimationFrame(), vt::limits::kMaxLocationTotalPixels,
      CLayer::HeldPixels() + HeldPixels(), "its location", "a location's");
}

std::unique_ptr<CDeviceTexture> CFrameCache::WithinLocation(std::unique_ptr<CDeviceTexture> made,
                                                            const std::string& path) {
  // Other pictures of the location may have arrived while this one was decoding: it is held
  // to what is left now.
  const long long pixels = (long long)made->Width() * made->Height();
  MakeRoom(pixels);
  const vt::limits::SPictureLimit limit = FrameLimit();
  if (pixels <= limit.maxPixels) return made;
  VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFrameCache::Get", "Could not decode picture \"%s\": %s",
         path.c_str(), ImageDecoder::TooLargeText(made->Width(), made->Height(), limit).c_str());
  return nullptr;
}

std::shared_ptr<CDeviceTexture> CFrameCache::Get(CRenderDevice* device, const std::string& path,
                                                 const ReadBytes& read, bool paced) {
  if (device == nullptr) return nullptr;
  const std::string key = MakeKey(device, path);
  if (std::shared_ptr<CDeviceTexture> cached = Find(key)) return cached;
  if (HasFailed(key)) return nullptr;
  if (m_pending.count(key) != 0) return Decode(device, key, path, nullptr, 0, paced);
  std::vector<uint8_t> bytes;
  if (!read || !read(bytes) || bytes.empty()) {
    NoteFailure(key);
    return nullptr;
  }
  return Decode(device, key, path, bytes.data(), bytes.size(), paced);
}

std::shared_ptr<CDeviceTexture> CFrameCache::Get(CRenderDevice* device, const std::string& path,
                                                 const uint8_t* data, size_t size, bool paced) {
  if (device == nullptr) return nullptr;
  const std::string key = MakeKey(device, path);
  if (std::shared_ptr<CDeviceTexture> cached = Find(key)) return cached;
  if (HasFailed(key)) return nullptr;
  return Decode(device, key, path, data, size, paced);
}

void CFrameCache::EndFrame() {
  vt::image::CPictureDecodes::Instance().FrameDrawn();
  // A frame on its way that the frame just drawn did not ask for (its animation went on to
  // another) is let go: its bytes and pixels are not kept for nothing.
  for (auto pending = m_pending.begin(); pending != m_pending.end();)
    pending = pending->second.askedInFrame < m_frameNumber ? m_pending.erase(pending)
                                                           : std::next(pending);
  ++m_frameNumber;
}

long long CFrameCache::HeldPixels() {
  long long pixels = (long long)(m_used / 4);
  for (auto dropped = m_dropped.begin(); dropped != m_dropped.end();) {
    if (dropped->first.expired()) {
      dropped = m_dropped.erase(dropped);
      continue;
    }
    pixels += dropped->second;
    ++dropped;
  }
  return pixels;
}

void CFrameCache::MakeRoom(long long pixels) {
  const long long budget = vt::limits::kMaxLocationTotalPixels - CLayer::HeldPixels();
  for (auto entry = m_lru.end(); entry != m_lru.begin() && HeldPixels() + pixels > budget;) {
    --entry;
    if (entry->texture.use_count() > 1) continue; // in use: it stays, and counts
    m_used -= entry->bytes;
    m_entries.erase(entry->key);
    entry = m_lru.erase(entry);
  }
}

void CFrameCache::NoteFailure(const std::string& key) {
  // Only names are kept; a folder of countless broken frames starts the list afresh rather
  // than grow it without end.
  if (m_failed.size() >= kMaxFailedFrames) m_failed.clear();
  m_failed.insert(key);
  ++m_stats.failures;
}

void CFrameCache::SetBudget(size_t bytes) {
  m_budget = bytes;
  Trim();
}

void CFrameCache::Trim() {
  // The newest entry stays even when it alone exceeds the budget: it is about to be drawn.
  while (m_used > m_budget && m_lru.size() > 1) {
    SEntry& oldest = m_lru.back();
    m_used -= oldest.bytes;
    if (oldest.texture.use_count() > 1) m_dropped.emplace_back(oldest.texture, oldest.bytes / 4);
    m_entries.erase(oldest.key);
    m_lru.pop_back();
  }
}

void CFrameCache::Clear() {
  for (const SEntry& entry : m_lru)
    if (entry.texture.use_count() > 1) m_dropped.emplace_back(entry.texture, entry.bytes / 4);
  m_lru.clear();
  m_entries.clear();
  m_failed.clear();
  m_pending.clear();
  m_used = 0;
  // Frames still in use keep counting until their users let go of them.
}
