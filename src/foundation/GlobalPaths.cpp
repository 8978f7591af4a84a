/*
 * Keeps the shared paths, scroll and drawing pointers in one instance, and carries a screenshot
 * from capture to file. CaptureScreen pulls a frame through the installed source, shrinks it,
 * greys it on request and holds it until SaveScreenshot writes and drops it. Init has to run with
 * a data root before the fallback picture path means anything. The volume and picture format
 * conversions use no state of the instance.
 */
#include "foundation/GlobalPaths.h"
#include "foundation/FoundationSingletons.h"

#include <cmath>
#include <filesystem>

#include "foundation/Thumbnail.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/BmpFile.h"
#include "platform/log/Loging.h"

namespace {

constexpr float kSilence = -10000.0f;

// A path to write to: an existing file or folder of that name in any letter case is reused,
// so "usermenu_scr\save\save_1_no.bmp" lands in "UserMenu_Scr/Save" when that is on disk.
std::filesystem::path ResolveForWriting(const std::string& fileName) {
  std::filesystem::path path(vt::fs::NormalizePath(fileName));
  // The whole path is tried first, which reuses an existing file's spelling. Failing that, just
  // the folder is matched and the new file keeps the spelling asked for.
  if (auto existing = vt::fs::FindNoCase(path)) return *existing;
  if (path.has_parent_path())
    if (auto folder = vt::fs::FindNoCase(path.parent_path())) return *folder / path.filename();
  return path;
}

} // namespace

CGlobalPaths::CGlobalPaths() = default;
CGlobalPaths::~CGlobalPaths() = default;

using GlobalPathsInstance = vt::CSingleInstance<CGlobalPaths, vt::singletons::kGlobalPaths>;

CGlobalPaths* CGlobalPaths::GetInstance() {
  // The constructor is private; a lambda written inside this member function may still call it.
  return GlobalPathsInstance::Get([] { return new CGlobalPaths(); });
}

void CGlobalPaths::Release() { GlobalPathsInstance::Release(); }

void CGlobalPaths::Init(CRenderDevice* device, const char* dataRoot) {
  m_device = device;
  // A null root changes the device alone and leaves the root and default picture of an earlier
  // call in place.
  if (dataRoot == nullptr) return;
  m_dataRoot = vt::fs::NormalizePath(dataRoot);
  while (m_dataRoot.size() > 1 && m_dataRoot.back() == '/') m_dataRoot.pop_back();
  // With an empty root the path stays relative; joining with "/" would make it start at the top of
  // the file system.
  m_defaultPicture = m_dataRoot.empty()
                         ? std::string("default/default.png")
                         : vt::fs::NormalizePath(m_dataRoot + "/default/default.png");
}

bool CGlobalPaths::CaptureScreen(int width, int height, bool grey) {
  if (!m_frameSource) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlobalPaths::CaptureScreen",
           "No frame to capture: the drawing layer has not installed a frame source");
    return false;
  }
  // From here on a failure leaves no screenshot held, so a later SaveScreenshot cannot write an
  // older frame in place of the one that failed.
  ReleaseScreenshot();
  if (width <= 0 || height <= 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlobalPaths::CaptureScreen",
           "Cannot capture a %d x %d picture", width, height);
    return false;
  }
  SImageRGBA frame;
  if (!m_frameSource(frame) || frame.Empty()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlobalPaths::CaptureScreen",
           "The frame could not be read back");
    return false;
  }
  auto shot = std::make_unique<SImageRGBA>(ShrinkPicture(frame, width, height));
  if (shot->Empty()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlobalPaths::CaptureScreen",
           "The %d x %d frame could not be shrunk", frame.width, frame.height);
    return false;
  }
  if (grey) MakeGrey(*shot);
  m_screenshot = std::move(shot);
  return true;
}

bool CGlobalPaths::SaveScreenshot(const std::string& fileName) {
  if (!m_screenshot) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlobalPaths::SaveScreenshot",
           "No screenshot to save as \"%s\"", fileName.c_str());
    return false;
  }
  bool ok = WriteBmpFile(ResolveForWriting(fileName), *m_screenshot);
  ReleaseScreenshot();
  return ok;
}

float CGlobalPaths::VolumeToDecibels(float percent) {
  // Not (percent > 0) also catches NaN.
  if (!(percent > 0.0f)) return kSilence;
  if (percent >= 100.0f) return 0.0f;
  // -901 hundredths of a decibel per halving; the factor is the single-precision 9.01.
  const double halvings = std::log(100.0 / double(percent)) / std::log(2.0);
  // Worked through: 25 percent is log2(100 / 25) = 2 halvings, so -1802; 1 percent is about 6.64
  // halvings, so about -5986. Below roughly 0.046 percent the result would pass -10000 and is held
  // there.
  const float decibels = float(halvings * double(9.01f) * -100.0);
  return decibels < kSilence ? kSilence : decibels;
}

int CGlobalPaths::BytesPerPixel(EPictureFormat format) {
  // Formats without a case, Unknown among them, fall to the default and give 0, as would a format
  // added to the enum but not here. A caller that divides by the result must check for 0.
  switch (format) {
  case EPictureFormat::A16B16G16R16: return 8;
  case EPictureFormat::A8R8G8B8:
  case EPictureFormat::X8R8G8B8:
  case EPictureFormat::A2B10G10R10:
  case EPictureFormat::A8B8G8R8:
  case EPictureFormat::X8B8G8R8:
  case EPictureFormat::G16R16:
  case EPictureFormat::A2R10G10B10: return 4;
  case EPictureFormat::R8G8B8: return 3;
  case EPictureFormat::R5G6B5:
  case EPictureFormat::X1R5G5B5:
  case EPictureFormat::A1R5G5B5:
  case EPictureFormat::A4R4G4B4:
  case EPictureFormat::A8R3G3B2:
  case EPictureFormat::X4R4G4B4:
  case EPictureFormat::A8P8:
  case EPictureFormat::A8L8:
  case EPictureFormat::L16: return 2;
  case EPictureFormat::R3G3B2:
  case EPictureFormat::A8:
  case EPictureFormat::P8:
  case EPictureFormat::L8:
  case EPictureFormat::A4L4: return 1;
  default: return 0;
  }
}
