#pragma once
// The process-wide holder of a few values many objects need without owning them: the data
// root, the fallback picture, the folder and scroll of the location on screen, the drawing
// device and sprite. It also makes the save screen's thumbnails (capture the frame, shrink it,
// write it as BMP) and converts volume percentages and picture formats.

#include <functional>
#include <memory>
#include <string>

#include "platform/image/Image.h"

class CRenderDevice;
class CSprite;

// Picture formats, named by their channel layout from the most significant bit down. The
// pictures our decoders make (SImageRGBA: bytes R, G, B, A in memory) are A8B8G8R8.
enum class EPictureFormat {
  Unknown,
  // 8 bytes
  A16B16G16R16,
  // 4 bytes
  A8R8G8B8,
  X8R8G8B8,
  A2B10G10R10,
  A8B8G8R8,
  X8B8G8R8,
  G16R16,
  A2R10G10B10,
  // 3 bytes
  R8G8B8,
  // 2 bytes
  R5G6B5,
  X1R5G5B5,
  A1R5G5B5,
  A4R4G4B4,
  A8R3G3B2,
  X4R4G4B4,
  A8P8,
  A8L8,
  L16,
  // 1 byte
  R3G3B2,
  A8,
  P8,
  L8,
  A4L4,
  // No fixed size per pixel here: depth, bump-map and block-compressed formats.
  D16,
  D24S8,
  D32,
  V8U8,
  DXT1,
  DXT5,
};

class CGlobalPaths {
public:
  // The instance, created on first use with an empty data root, scroll 0, 0, no device and
  // no screenshot.
  static CGlobalPaths* GetInstance();
  // Drops the screenshot and destroys the instance; the next GetInstance starts afresh.
  static void Release();

  // Stores the device; a non-null dataRoot becomes the data root ('\' read as '/', without a
  // trailing separator) and sets the default picture path.
  void Init(CRenderDevice* device, const char* dataRoot);
  void SetDevice(CRenderDevice* device) { m_device = device; }
  CRenderDevice* GetDevice() const { return m_device; }
  void SetSprite(CSprite* sprite) { m_sprite = sprite; }
  CSprite* GetSprite() const { return m_sprite; }

  // The resource folder ("" until Init).
  const std::string& GetDataRoot() const { return m_dataRoot; }
  // The data root + "/default/default.png": the picture loaders' fallback.
  const std::string& GetDefaultPicturePath() const { return m_defaultPicture; }
  // The folder of the location on screen (or being edited); written by the scene.
  const std::string& GetLocationFolder() const { return m_locationFolder; }
  void SetLocationFolder(const std::string& folder) { m_locationFolder = folder; }
  // The location's scroll offset in pixels; written by the scene as the view follows.
  int GetScrollX() const { return m_scrollX; }
  int GetScrollY() const { return m_scrollY; }
  void SetScroll(int x, int y) {
    m_scrollX = x;
    m_scrollY = y;
  }

  // Where captures take the frame from: fills the picture with the current 800 x 600 frame
  // and returns true, or returns false when it cannot. The drawing layer installs it.
  using FrameSource = std::function<bool(SImageRGBA& frame)>;
  void SetFrameSource(FrameSource source) { m_frameSource = std::move(source); }

  // Replaces the screenshot by the current frame shrunk to width x height (grey on request),
  // every pixel opaque. False, with a log line, without a frame source (the screenshot held
  // stays), or when the frame cannot be read or the size is not positive (no screenshot is
  // then held).
  bool CaptureScreen(int width, int height, bool grey);
  // Writes the screenshot as a BMP file (atomically; '\' read as '/', folders found ignoring
  // case) and drops it. False without a screenshot (nothing is written) or when the write
  // fails (the screenshot is dropped all the same).
  bool SaveScreenshot(const std::string& fileName);
  void ReleaseScreenshot() { m_screenshot.reset(); }
  // The screenshot held, or null.
  const SImageRGBA* GetScreenshot() const { return m_screenshot.get(); }

  // A volume percentage as an attenuation in hundredths of a decibel: -901 for every halving
  // below 100 percent (100 gives 0, 50 gives -901). 0 and below (and NaN) give -10000,
  // silence; above 100 gives 0; results never go below -10000.
  static float VolumeToDecibels(float percent);
  // Bytes per pixel of a picture format; 0 for formats without a fixed size per pixel.
  static int BytesPerPixel(EPictureFormat format);

  CGlobalPaths(const CGlobalPaths&) = delete;
  CGlobalPaths& operator=(const CGlobalPaths&) = delete;
  ~CGlobalPaths();

private:
  CGlobalPaths();

  std::string m_dataRoot;
  std::string m_defaultPicture;
  std::string m_locationFolder;
  int m_scrollX = 0;
  int m_scrollY = 0;
  CRenderDevice* m_device = nullptr; // not owned
  CSprite* m_sprite = nullptr;       // not owned
  FrameSource m_frameSource;
  std::unique_ptr<SImageRGBA> m_screenshot;
};
