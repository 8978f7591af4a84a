// Finding, loading and showing the frames of an animation, and the editor's measurements of
// their opaque area.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"
#include "scene/Animation.h"
#include "scene/FrameCache.h"
#include "scene/ScenePaths.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// The highest frame number among the listed names "<base>_<NN>.<extension>" (lower case).
int LastListedFrame(const std::set<std::string>& listed, const std::string& base,
                    const std::string& extension) {
  const std::string prefix = ScenePath::Lower(base) + "_";
  const std::string suffix = "." + ScenePath::Lower(extension);
  int last = 0;
  for (const std::string& name : listed) {
    if (name.size() < prefix.size() + 2 + suffix.size() || name.compare(0, prefix.size(), prefix) ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix))
      continue;
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    last = std::max(last, std::stoi(digits));
  }
  return last;
}

// Whether a warning of this kind about the frame file is the first: each is said once per
// file, however often its animation is loaded.
bool FirstWarning(const char* kind, const std::string& path) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  const std::lock_guard<std::mutex> lock(mutex);
  return warned.insert(std::string(kind) + "\n" + path).second;
}

// A frame missing before others of its animation: the animation ends before it, and its
// cycles' later frames show nothing.
void WarnMissingFrame(const std::string& path, const std::string& base, int found, int last) {
  if (!FirstWarning("missing", path)) return;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::LoadFrames",
         "frame file \"%s\" is missing: animation %s has frames up to %d but shows only the "
         "first %d; a frame after them shows nothing",
         path.c_str(), base.c_str(), last, found);
  // Not listed: missing, or something else that is no file stands there.
  vt::log::TellUnreadableFile(path,
                              vt::log::ReadFailure(vt::fs::WhyUnreadable(path),
                                                   "animation " + base + " shows only its first " +
                                                       std::to_string(found) + " frames"));
}

// A frame of another size than the animation's first.
void WarnOddFrameSize(const std::string& path, const std::string& base, int frame, long long width,
                      long long height, long long firstWidth, long long firstHeight) {
  if (!FirstWarning("size", path)) return;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::LoadFrames",
         "frame file \"%s\" is %lld x %lld where the first frame of animation %s is %lld x %lld: "
         "frame %d is drawn at its own size in its phase, and a click there is tested against "
         "that size",
         path.c_str(), width, height, base.c_str(), firstWidth, firstHeight, frame + 1);
}

// The bytes of the frame files held by every animation, within vt::limits::kMaxHeldFrameFileBytes.
std::atomic<uint64_t> g_heldFrameBytes{0};

// Counts size bytes of a frame file as held before it is read; false (with a warning naming the
// file and the budget) when holding them would pass the budget: the file is then not read now,
// and is read from its pack when its frame is shown, as in an animation that holds nothing.
bool ReserveHeldBytes(uint64_t size, const std::string& path) {
  uint64_t held = g_heldFrameBytes.load();
  do {
    if (size >
        vt::limits::kMaxHeldFrameFileBytes - std::min(held, vt::limits::kMaxHeldFrameFileBytes)) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::LoadFrames",
             "frame file \"%s\" (%llu bytes) is not held in memory, nor the later frames of its "
             "animation: the animations' frame files would pass the %llu bytes they may hold "
             "together (%llu are held); they are read when shown",
             path.c_str(), static_cast<unsigned long long>(size),
             static_cast<unsigned long long>(vt::limits::kMaxHeldFrameFileBytes),
             static_cast<unsigned long long>(held));
      return false;
    }
  } while (!g_heldFrameBytes.compare_exchange_weak(held, held + size));
  return true;
}

// The frame file's bytes as a held file, whose reserved count (reserved bytes) it gives back
// when let go.
std::shared_ptr<std::vector<uint8_t>> HoldFrameFile(std::vector<uint8_t> bytes, uint64_t reserved) {
  return std::shared_ptr<std::vector<uint8_t>>(new std::vector<uint8_t>(std::move(bytes)),
                                               [reserved](std::vector<uint8_t>* file) {
                                                 g_heldFrameBytes.fetch_sub(reserved);
                                                 delete file;
                                               });
}

} // namespace

uint64_t CAnimation::HeldFrameFileBytes() { return g_heldFrameBytes.load(); }

std::string CAnimation::FrameFileName(const std::string& base, int frame, const char* extension) {
  const int number = frame + 1;
  std::string name = base;
  name += number < 10 ? "_0" : "_";
  name += std::to_string(number);
  name += '.';
  name += extension ? extension : "png";
  return name;
}

std::string CAnimation::FramePath(int frame) const {
  return ScenePath::Join(m_frameFolder, FrameFileName(m_baseName, frame, m_extension.c_str()));
}

void CAnimation::ReleaseFrameTextures() {
  for (std::shared_ptr<CDeviceTexture>& texture : m_frames) texture.reset();
}

// A frame file that is listed but empty or unreadable shows nothing where its frame should
// be: one warning per frame and load names it.
void CAnimation::WarnUnreadableFrame(int frame, bool empty) {
  if (frame < 0 || frame >= int(m_frames.size())) return;
  if (m_frameWarned.size() != m_frames.size()) m_frameWarned.assign(m_frames.size(), 0);
  if (m_frameWarned[size_t(frame)]) return;
  m_frameWarned[size_t(frame)] = 1;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::LoadFrames",
         "frame file \"%s\" %s: frame %d of animation %s shows nothing", FramePath(frame).c_str(),
         empty ? "is empty" : "cannot be read", frame + 1, m_baseName.c_str());
  // An unreadable file was reported by the read that refused it.
  if (empty)
    vt::log::TellUnreadableFile(FramePath(frame), "it is empty; frame " +
                                                      std::to_string(frame + 1) + " of animation " +
                                                      m_baseName + " shows nothing");
}

std::shared_ptr<CDeviceTexture> CAnimation::DecodeFrame(int frame, bool paced) {
  if (frame < 0 || frame >= int(m_frames.size())) return nullptr;
  CRenderDevice* device = m_device ? m_device : CGlobalPaths::GetInstance()->GetDevice();
  const std::string path = FramePath(frame);
  if (frame < int(m_frameBytes.size()) && m_frameBytes[size_t(frame)] &&
      !m_frameBytes[size_t(frame)]->empty()) {
    const std::vector<uint8_t>& bytes = *m_frameBytes[size_t(frame)];
    return CFrameCache::Instance().Get(device, path, bytes.data(), bytes.size(), paced);
  }
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) return nullptr;
  return CFrameCache::Instance().Get(
      device, path,
      [&](std::vector<uint8_t>& bytes) {
        // Named at the read: a frame shown is decoded long after its animation was loaded.
        vt::fs::CReaderScope scope("the animation reader");
        const bool read = ScenePath::ReadBytes(*reader, path, bytes);
        if (!read || bytes.empty()) WarnUnreadableFrame(frame, read);
        return read;
      },
      paced);
}

HRESULT CAnimation::LoadFrames(const char* baseName, const char* extension, int count,
                               CRenderDevice* device, EFrameMode mode) {
  CPackReader* reader = ScenePath::GraphicsReader();
  return LoadFramesFrom(reader ? reader->GetCurrentDir() : "", baseName, extension, count, device,
                        mode);
}

HRESULT CAnimation::LoadFramesFrom(const std::string& folder, const char* baseName,
                                   const char* extension, int count, CRenderDevice* device,
                                   EFrameMode mode) {
  vt::fs::CReaderScope scope("the animation reader");
  ReleaseFrameTextures();
  m_frames.clear();
  m_frameBytes.clear();
  m_frameWarned.clear();
  m_frameWidth = m_frameHeight = 0;
  if (baseName != nullptr) m_baseName = baseName;
  if (m_baseName.empty()) return E_FAIL;
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) return E_FAIL;
  m_device = device;
  m_frameFolder = folder;
  m_extension = extension ? extension : "png";

  const std::set<std::string> listed = ScenePath::ListLower(*reader, folder);
  int found = 0;
  while (count <= 0 || found < count) {
    if (listed.count(ScenePath::Lower(FrameFileName(m_baseName, found, m_extension.c_str()))) == 0)
      break;
    ++found;
  }
  if (const int last = LastListedFrame(listed, m_baseName, m_extension); last > found + 1)
    WarnMissingFrame(FramePath(found), m_baseName, found, last);
  if (count > 0 && found < count)
    vt::log::TellUnreadableFile(FramePath(found),
                                vt::log::ReadFailure(vt::fs::WhyUnreadable(FramePath(found)),
                                                     "animation " + m_baseName + " is not shown"));
  if (found == 0 || (count > 0 && found < count)) {
    VT_LOG(nullptr, TRACE_LOG_LEVEL, "CAnimation::LoadFrames", "%s: found %d frame(s) of \"%s\"%s",
           folder.c_str(), found, m_baseName.c_str(), count > 0 ? " (fewer than asked)" : "");
    return E_FAIL;
  }
  m_frames.resize(size_t(found));
  if (mode == EFrameMode::HoldBytes) {
    m_frameBytes.resize(size_t(found));
    for (int i = 0; i < found; ++i) {
      // The size is known before the file is read (or its pack entry inflated): a file past
      // what the budget has left is not read at all, nor are the animation's later frames.
      const std::string path = FramePath(i);
      const uint64_t size = reader->FileSizeFromPath(path.c_str()).value_or(0);
      if (!ReserveHeldBytes(size, path)) break;
      std::vector<uint8_t> bytes;
      const bool read = ScenePath::ReadBytes(*reader, path, bytes);
      if (!read || bytes.empty()) {
        g_heldFrameBytes.fetch_sub(size);
        WarnUnreadableFrame(i, read);
        m_frameBytes[size_t(i)] = std::make_shared<std::vector<uint8_t>>();
        continue;
      }
      m_frameBytes[size_t(i)] = HoldFrameFile(std::move(bytes), size);
    }
  } else if (mode == EFrameMode::CreateNow) {
    for (int i = 0; i < found; ++i) {
      m_frames[size_t(i)] = DecodeFrame(i);
      if (!m_frames[size_t(i)]) {
        ReleaseFrameTextures();
        return E_FAIL;
      }
      if (i == 0) {
        m_frameWidth = m_frames[0]->Width();
        m_frameHeight = m_frames[0]->Height();
      }
    }
  }
  WarnOddFrameSizes();
  // A file read before the frames were listed: its offsets and position take effect now.
  if (m_offsetsFromPoints) OffsetsFromPoints();
  if (m_position >= 0) SelectFrame();
  return S_OK;
}

void CAnimation::WarnOddFrameSizes() const {
  // The size of a frame as held: its texture's, or its file's header's; false when not held.
  const auto sizeOf = [this](size_t frame, long long& width, long long& height) {
    if (frame < m_frames.size() && m_frames[frame]) {
      width = m_frames[frame]->Width();
      height = m_frames[frame]->Height();
      return true;
    }
    const auto& bytes = frame < m_frameBytes.size() ? m_frameBytes[frame] : nullptr;
    return bytes && ImageDecoder::PictureSize(bytes->data(), bytes->size(), width, height);
  };
  long long firstWidth = 0, firstHeight = 0;
  if (!sizeOf(0, firstWidth, firstHeight)) return;
  for (size_t frame = 1; frame < m_frames.size(); ++frame) {
    long long width = 0, height = 0;
    if (sizeOf(frame, width, height) && (width != firstWidth || height != firstHeight))
      WarnOddFrameSize(FramePath(int(frame)), m_baseName, int(frame), width, height, firstWidth,
                       firstHeight);
  }
}

HRESULT CAnimation::ReloadFrames(CRenderDevice* device, bool createNow, bool holdBytes) {
  CPackReader* reader = ScenePath::GraphicsReader();
  return ReloadFramesFrom(reader ? reader->GetCurrentDir() : "", device, createNow, holdBytes);
}

HRESULT CAnimation::ReloadFramesFrom(const std::string& folder, CRenderDevice* device,
                                     bool createNow, bool holdBytes) {
  if (m_baseName.empty() || ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  // Held bytes stay for lazy creation unless this reload reads them again.
  std::vector<std::shared_ptr<const std::vector<uint8_t>>> held = m_frameBytes;
  const EFrameMode mode =
      createNow ? EFrameMode::CreateNow : (holdBytes ? EFrameMode::HoldBytes : EFrameMode::Lazy);
  const HRESULT result = LoadFramesFrom(folder, nullptr, "png", 0, device, mode);
  if (!holdBytes && held.size() == m_frames.size()) m_frameBytes = std::move(held);
  return result;
}

HRESULT CAnimation::LoadDefault(CRenderDevice* device) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) {
    VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimation::LoadDefault", "Pack file doesn't exist");
    return E_FAIL;
  }
  const std::string folder = ScenePath::AnimationFolder("default");
  if (LoadFramesFrom(folder, "default", "png", 0, device, EFrameMode::Lazy) < 0) return E_FAIL;
  std::string text;
  if (ScenePath::ReadText(*reader, ScenePath::Join(folder, "default.anf"), text))
    ReadFromText(text.c_str(), ScenePath::Join(folder, "default.anf"));
  return S_OK;
}

CDeviceTexture* CAnimation::GetFrameTexture() {
  ReleaseFrameTextures();
  if (m_currentFrame < 0 || m_currentFrame >= int(m_frames.size())) return nullptr;
  // Shown now: a huge frame's decode may wait for the next frame of play (see CFrameCache).
  std::shared_ptr<CDeviceTexture> texture = DecodeFrame(m_currentFrame, true);
  if (!texture) return nullptr;
  if (m_currentFrame == 0 || (m_frameWidth == 0 && m_frameHeight == 0 && !m_frames[0])) {
    m_frameWidth = texture->Width();
    m_frameHeight = texture->Height();
  }
  m_frames[size_t(m_currentFrame)] = texture;
  return texture.get();
}

CDeviceTexture* CAnimation::GetCurrentTexture() {
  if (m_currentFrame < 0 && !m_frames.empty()) m_currentFrame = 0;
  if (m_currentFrame < 0 || m_currentFrame >= int(m_frames.size())) return nullptr;
  if (m_frames[size_t(m_currentFrame)]) return m_frames[size_t(m_currentFrame)].get();
  return GetFrameTexture();
}

int CAnimation::GetWidth() {
  if (m_frameWidth == 0) {
    if (m_currentFrame < 0 && !m_frames.empty()) m_currentFrame = 0;
    GetCurrentTexture();
  }
  return m_frameWidth;
}

int CAnimation::ReleaseTextures() {
  ReleaseFrameTextures();
  m_frameWidth = m_frameHeight = 0;
  return 0;
}

// ---- editor measurements --------------------------------------------------------------------

bool CAnimation::OpaqueArea(int frame, SOpaqueArea& area) {
  std::shared_ptr<CDeviceTexture> texture = DecodeFrame(frame);
  if (!texture) return false;
  const SImageRGBA* pixels = texture->CpuCopy();
  if (pixels == nullptr || pixels->Empty()) return false;
  const int w = pixels->width, h = pixels->height;
  auto opaque = [&](int x, int y) { return pixels->At(x, y)[3] != 0; };
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = 0; y < h && top < 0; ++y)
    for (int x = 0; x < w; ++x)
      if (opaque(x, y)) {
        top = y;
        break;
      }
  if (top < 0) return false;
  for (int y = h - 1; y >= 0 && bottom < 0; --y)
    for (int x = 0; x < w; ++x)
      if (opaque(x, y)) {
        bottom = y;
        break;
      }
  for (int x = 0; x < w && left < 0; ++x)
    for (int y = 0; y < h; ++y)
      if (opaque(x, y)) {
        left = x;
        break;
      }
  for (int x = w - 1; x >= 0 && right < 0; --x)
    for (int y = 0; y < h; ++y)
      if (opaque(x, y)) {
        right = x;
        break;
      }
  area = {left, top, right, bottom};
  return true;
}

void CAnimation::CalcStartOffsets() {
  SOpaqueArea area;
  if (OpaqueArea(GetFirstFrame(), area)) {
    StartOffsetX = area.CentreX();
    StartOffsetY = area.bottom;
    StartTop = area.top;
  } else {
    StartOffsetX = StartOffsetY = 0;
  }
}

void CAnimation::CalcEndOffsets() {
  SOpaqueArea area;
  if (OpaqueArea(GetLastFrame(), area)) {
    EndOffsetX = area.CentreX();
    EndOffsetY = area.bottom;
    EndTop = area.top;
  } else {
    EndOffsetX = EndOffsetY = 0;
  }
}

void CAnimation::CalcFramePoints() {
  m_points.resize(m_frames.size());
  const int first = GetFirstFrame(), last = GetLastFrame();
  for (int i = 0; i < int(m_frames.size()); ++i) {
    SOpaqueArea area;
    if (!OpaqueArea(i, area)) {
      m_points[size_t(i)] = {0, 0};
      return;
    }
    m_points[size_t(i)] = {area.CentreX(), area.bottom};
    if (i == first) StartTop = area.top;
    if (i == last) EndTop = area.top;
  }
}
