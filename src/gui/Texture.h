#pragma once
// The screens' picture: a device texture together with the name of the file it came from and
// the picture's own size. Every widget and screen keeps its pictures in CTexture members,
// stores only their file names in its XML definition, and loads them again whenever its
// device objects are rebuilt.
//
// A picture is read either from a file in an explicit folder (there is no working folder),
// or from bytes the caller already holds, as a rule read from the graphics pack through the
// pack reader (LoadFromPack does the whole pattern). Decoding keeps the alpha channel and a
// CPU copy of the pixels, which answers the pixel hit tests.
//
// The picture is decoded on the decoding thread (CPendingPicture): a load succeeds once the
// bytes are read, and a picture that does not arrive within a frame of play's wait is taken
// when it does, at the first use after (drawing, a hit test, GetTexture). Until then it is
// loaded (IsLoaded) with the size its header declares and draws nothing; one that cannot be
// decoded (damaged, or given up as too slow to decode) is logged naming its file and is then
// no picture at all, as after a failed load.
//
// The drawing convention of the screens: a picture is put at (x, y) by setting the sprite's
// transform to the translation by (x, y) and drawing the whole picture with no centre and no
// position (Draw); a picture centred on the 800 x 600 screen keeps the identity transform and
// passes the position ((800 - w) * 0.5, (600 - h) * 0.5) (DrawCentred).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FrameworkUtil.h"
#include "foundation/XmlDocument.h"
#include "gui/ScreenSize.h"
#include "platform/gfx/GfxTypes.h"
#include "scene/PendingPicture.h"

class CDeviceTexture;
class CPackReader;
class CRenderDevice;
class CSprite;

inline constexpr ArgbColor kOpaqueWhite = 0xFFFFFFFF;

class CTexture : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  CTexture();
  ~CTexture() override;
  CTexture(CTexture&&) noexcept;
  CTexture& operator=(CTexture&&) noexcept;
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // Releases the current texture, then reads the file `fileName` (null: the stored name;
  // non-null replaces it) from `folder`, '\' read as '/', the name found ignoring case.
  // E_FAIL without a device, without any name, or when the file cannot be read or decoded;
  // the texture then stays null.
  HRESULT LoadFromFile(CRenderDevice* device, const std::filesystem::path& folder,
                       const char* fileName = nullptr);
  // The same from the complete bytes of a picture file; a non-null fileName replaces the
  // stored name (the bytes' origin), null keeps it. The caller keeps the bytes.
  HRESULT LoadFromMemory(CRenderDevice* device, const void* data, size_t size,
                         const char* fileName = nullptr);
  // The pack pattern: reads `fileName` (null: the stored name) from the reader's current
  // folder, creates the picture from the bytes and frees them. With rename the given name
  // becomes the stored one; without, the stored name stays (a fallback picture). A null
  // reader reads from the reader-less disk (fails: there is no folder to read from).
  HRESULT LoadFromPack(CRenderDevice* device, CPackReader* reader, const char* fileName = nullptr,
                       bool rename = true);

  // Drops the texture; the name stays so that a later load with no name brings it back.
  int Release();
  // The pixels all loaded screen pictures hold together: a load is refused (logged with the
  // file's name) when it would pass vt::limits::kMaxScreenTotalPixels.
  static long long HeldPixels();
  // Pictures of the screens held outside a CTexture (the bitmap fonts' glyph sheets) count in
  // the same total: pixels added while held, and taken off again when let go.
  static void CountHeldPixels(long long pixels);
  // Replaces the stored name; null does nothing.
  void SetFileName(const char* name);

  CDeviceTexture* GetTexture() const {
    TakeArrived();
    return m_texture.get();
  }
  // The picture is there, or on its way.
  bool IsLoaded() const {
    TakeArrived();
    return m_texture != nullptr || m_picture.IsPending();
  }
  const std::string& GetFileName() const { return m_fileName; }
  // The picture's own size (0 before a load and after a failed one).
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // Whether the texel at (dx, dy), an offset from the picture's top-left corner, has a
  // non-zero alpha; false outside the picture or without a texture.
  bool HitTest(int dx, int dy) const;

  // Draws the whole picture at (x, y) by the drawing convention. E_FAIL without a sprite or
  // texture, or when the draw fails; else S_OK.
  HRESULT Draw(CSprite* sprite, float x, float y, ArgbColor color = kOpaqueWhite) const;
  // Draws the picture centred on the 800 x 600 screen (float position, so an odd size lands
  // on a half pixel).
  HRESULT DrawCentred(CSprite* sprite, ArgbColor color = kOpaqueWhite) const;
  // The drawing convention for any device texture.
  static HRESULT DrawAt(CSprite* sprite, CDeviceTexture* texture, float x, float y,
                        ArgbColor color = kOpaqueWhite);

  // The attribute "texture" of the current element; reading does not move the cursor, and a
  // missing attribute leaves an empty name (whose load then fails).
  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Texture"; }

private:
  HRESULT Adopt(std::unique_ptr<CDeviceTexture> texture) const;
  // Hands the picture file's bytes to the decoding thread; takes it if it arrives in time.
  HRESULT Start(CRenderDevice* device, std::vector<uint8_t> bytes, const std::string& name);
  // Takes the picture on its way if it has arrived (the const uses take it too: a picture
  // arriving is not a change of what the texture is).
  void TakeArrived() const;

  mutable std::unique_ptr<CDeviceTexture> m_texture;
  std::string m_fileName;
  mutable int m_width = 0;
  mutable int m_height = 0;
  mutable long long m_heldPixels = 0; // this picture's share of HeldPixels
  mutable CPendingPicture m_picture;  // the picture on its way
  CRenderDevice* m_device = nullptr;  // the device that makes its texture
};

// The folder of the data root (the resource folder) named `folder` ('\' read as '/').
std::filesystem::path DataFolder(const std::string& folder);
// The graphics pack reader with its current folder set to DataFolder(folder): the screens
// read their files and pictures relative to it, from the pack first (game mode).
CPackReader* GraphicsPackIn(const std::string& folder);
// The path a screen file read through the reader is named by in warnings: the reader's
// current folder + "/" + name (the name alone without a current folder).
std::string ScreenFilePath(const CPackReader& reader, const std::string& name);

// Screen coordinates read from files are held to +-1,000,000 pixels, so that sums of
// positions, sizes and spacings can never overflow; a value beyond is logged and clamped.
inline constexpr int kCoordinateLimit = 1000000;
// Reads an int attribute of the current element into *value when present (clamped as above).
void ReadCoordinate(CXmlDocument* doc, const char* name, int* value);

// Reads the "texture" attribute of the next element (the owner's child such as "StdState" or
// "Background"): NextElement, the attribute, EndElement.
void ReadTextureElement(CXmlDocument* doc, CTexture& texture);
// Writes a child element `name` carrying the texture's "texture" attribute.
void WriteTextureElement(CXmlDocument* doc, const char* name, CTexture& texture);
