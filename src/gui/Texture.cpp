/*
 * Carries a picture from its file name to a drawn texture. The three loaders differ in where the
 * bytes come from; each calls Release first and ends in Start, which begins the decoding. The
 * result reaches Adopt either at once or through TakeArrived at a later use. Along the way a
 * program-wide pixel total is kept in step with what each texture holds, and Start takes the limit
 * for a new picture from it. The free functions at the end find the data folders and read or write
 * the screens' XML.
 */
#include "gui/Texture.h"

#include <atomic>
#include <utility>
#include <vector>

#include "foundation/DataNames.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {
// The sum of the textures' m_heldPixels and of what CountHeldPixels adds. A change to one
// texture's share must change this total by the same amount.
std::atomic<long long> g_heldPixels{0};
} // namespace

CTexture::CTexture() = default;
CTexture::~CTexture() { Release(); }

// The share of the pixel total moves along and leaves 0 behind, so the destructor of the emptied
// object takes nothing off a second time.
CTexture::CTexture(CTexture&& other) noexcept
    : m_texture(std::move(other.m_texture)), m_fileName(std::move(other.m_fileName)),
      m_width(other.m_width), m_height(other.m_height),
      m_heldPixels(std::exchange(other.m_heldPixels, 0)), m_picture(std::move(other.m_picture)),
      m_device(other.m_device) {}

CTexture& CTexture::operator=(CTexture&& other) noexcept {
  if (this == &other) return *this;
  // Gives back this texture's own share before m_heldPixels is overwritten; otherwise those pixels
  // would stay in the total for good.
  Release();
  m_texture = std::move(other.m_texture);
  m_fileName = std::move(other.m_fileName);
  m_width = other.m_width;
  m_height = other.m_height;
  m_heldPixels = std::exchange(other.m_heldPixels, 0);
  m_picture = std::move(other.m_picture);
  m_device = other.m_device;
  return *this;
}

long long CTexture::HeldPixels() { return g_heldPixels.load(); }

void CTexture::CountHeldPixels(long long pixels) { g_heldPixels += pixels; }

// Swaps the share counted so far for that of the finished texture. A 64 x 32 texture counts 2048
// pixels; a null one leaves size and share at 0 and gives E_FAIL.
HRESULT CTexture::Adopt(std::unique_ptr<CDeviceTexture> texture) const {
  g_heldPixels -= std::exchange(m_heldPixels, 0);
  m_width = texture ? texture->Width() : 0;
  m_height = texture ? texture->Height() : 0;
  m_texture = std::move(texture);
  m_heldPixels = (long long)m_width * m_height;
  g_heldPixels += m_heldPixels;
  return m_texture ? S_OK : E_FAIL;
}

HRESULT CTexture::Start(CRenderDevice* device, std::vector<uint8_t> bytes,
                        const std::string& name) {
  m_device = device;
  // The loaders have called Release by now, so the limit is worked out without the picture being
  // replaced. A refusal goes through Adopt(nullptr), which clears the size as well.
  if (!m_picture.Start(std::move(bytes), name, vt::limits::ScreenPictureWithin(HeldPixels())))
    return Adopt(nullptr);
  // Its declared pixels count while it is on its way.
  m_width = int(m_picture.DeclaredWidth());
  m_height = int(m_picture.DeclaredHeight());
  // Widened before the product, so the multiplication is done in 64 bits. Counting now lets loads
  // started before this picture arrives see it in HeldPixels.
  m_heldPixels = (long long)m_width * m_height;
  g_heldPixels += m_heldPixels;
  std::unique_ptr<CDeviceTexture> made;
  // S_OK here means only that the picture is on its way. Once Arrive returns true, an empty result
  // still goes to Adopt, which turns it into a failed load.
  if (!m_picture.Arrive(device, CPendingPicture::EWait::Frame, made)) return S_OK;
  return Adopt(std::move(made));
}

void CTexture::TakeArrived() const {
  if (!m_picture.IsPending()) return;
  std::unique_ptr<CDeviceTexture> made;
  // Adopt's result is dropped: a decode that fails this late shows up as IsLoaded turning false
  // and as E_FAIL from the drawing calls.
  if (m_picture.Arrive(m_device, CPendingPicture::EWait::Frame, made)) Adopt(std::move(made));
}

HRESULT CTexture::LoadFromFile(CRenderDevice* device, const std::filesystem::path& folder,
                               const char* fileName) {
  // Comes before the argument checks, so a load that fails for any reason has already let go of
  // the old picture.
  Release();
  if (fileName != nullptr) m_fileName = fileName;
  if (device == nullptr || m_fileName.empty()) return E_FAIL;
  const std::filesystem::path path = folder / vt::fs::ConfineInside(m_fileName);
  vt::fs::CReaderScope scope("the picture decoder");
  std::vector<char> bytes;
  std::string reason;
  if (!vt::fs::ReadWholeFile(path, bytes, vt::limits::FileBoundFor(path.string()), &reason)) {
    vt::log::TellUnreadableFile(path.string(), vt::log::ReadFailure(reason));
    return E_FAIL;
  }
  return Start(device, std::vector<uint8_t>(bytes.begin(), bytes.end()), path.string());
}

HRESULT CTexture::LoadFromMemory(CRenderDevice* device, const void* data, size_t size,
                                 const char* fileName) {
  Release();
  if (fileName != nullptr) m_fileName = fileName;
  if (device == nullptr || data == nullptr || size == 0) return E_FAIL;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The bytes are copied because decoding may go on after the return, when the caller is free to
  // drop its buffer.
  return Start(device, std::vector<uint8_t>(bytes, bytes + size), m_fileName);
}

HRESULT CTexture::LoadFromPack(CRenderDevice* device, CPackReader* reader, const char* fileName,
                               bool rename) {
  Release();
  if (fileName != nullptr && rename) m_fileName = fileName;
  const std::string name = fileName != nullptr ? std::string(fileName) : m_fileName;
  if (reader == nullptr || device == nullptr || name.empty()) return E_FAIL;
  vt::fs::CReaderScope scope("the picture decoder");
  void* data = nullptr;
  int size = 0;
  reader->ReadFile(name.c_str(), &data, &size); // a file it cannot give is reported there
  // The pointer alone tells success; a buffer with size 0 goes on to Start as an empty vector.
  if (data == nullptr) return E_FAIL;
  // Named by its path, as the reader names it, so its one report is the file's.
  const std::string path = vt::fs::JoinInside(reader->GetCurrentDir(), name);
  // Decoded on the decoding thread, as every screen picture is: no frame waits on it.
  const auto* bytes = static_cast<const uint8_t*>(data);
  const HRESULT result =
      Start(device, std::vector<uint8_t>(bytes, bytes + (size > 0 ? size : 0)), path);
  // Can be freed even while the picture is pending, since Start was given its own copy.
  CPackReader::FreeBuffer(data);
  return result;
}

int CTexture::Release() {
  // Without the cancel, a picture still being decoded would be adopted at the next use and bring
  // the released texture back.
  m_picture.Cancel();
  m_texture.reset();
  // The exchange leaves 0, so a repeated Release, such as the destructor's, takes nothing more off
  // the total.
  g_heldPixels -= std::exchange(m_heldPixels, 0);
  return 0;
}

void CTexture::SetFileName(const char* name) {
  if (name != nullptr) m_fileName = name;
}

// A picture still on its way counts as not hit.
bool CTexture::HitTest(int dx, int dy) const {
  TakeArrived();
  return m_texture != nullptr && m_texture->AlphaAt(dx, dy) != 0;
}

HRESULT CTexture::DrawAt(CSprite* sprite, CDeviceTexture* texture, float x, float y,
                         ArgbColor color) {
  if (sprite == nullptr || texture == nullptr) return E_FAIL;
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Translation(x, y));
  return sprite->Draw(texture, nullptr, nullptr, nullptr, color) ? S_OK : E_FAIL;
}

HRESULT CTexture::Draw(CSprite* sprite, float x, float y, ArgbColor color) const {
  TakeArrived();
  // Reported as success because callers such as CUserMenu::Draw stop at the first failed draw and
  // would leave out everything after it.
  if (m_texture == nullptr && m_picture.IsPending()) return S_OK; // drawn once it arrives
  return DrawAt(sprite, m_texture.get(), x, y, color);
}

HRESULT CTexture::DrawCentred(CSprite* sprite, ArgbColor color) const {
  TakeArrived();
  if (m_texture == nullptr && m_picture.IsPending()) return S_OK; // drawn once it arrives
  if (sprite == nullptr || m_texture == nullptr) return E_FAIL;
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Identity());
  // A 300 x 201 picture lands at (250, 199.5); one 1000 wide starts at -100 and overhangs both
  // sides equally.
  const SPointF position{(kScreenWidth - m_width) * 0.5f, (kScreenHeight - m_height) * 0.5f};
  return sprite->Draw(m_texture.get(), nullptr, nullptr, &position, color) ? S_OK : E_FAIL;
}

void CTexture::Serialize(CXmlDocument* doc) {
  if (doc != nullptr) doc->SetStringAttribute("texture", m_fileName);
}

// Changes the name only; a texture already loaded stays until the next load or Release. Clearing
// first keeps an old name from surviving a null document or a missing attribute.
void CTexture::DeSerialize(CXmlDocument* doc) {
  m_fileName.clear();
  if (doc != nullptr && doc->HasCurrentElement()) doc->GetStringAttribute("texture", &m_fileName);
  if (!AcceptDataName(doc, "texture", m_fileName)) m_fileName.clear();
}

std::filesystem::path DataFolder(const std::string& folder) {
  std::string root = CGlobalPaths::GetInstance()->GetDataRoot();
  if (root.empty()) root = CResourcePacks::GetInstance()->GetPath();
  return std::filesystem::path(vt::fs::NormalizePath(root)) / vt::fs::NormalizePath(folder);
}

std::string ScreenFilePath(const CPackReader& reader, const std::string& name) {
  const std::string folder = reader.GetCurrentDir();
  return folder.empty() ? name : folder + "/" + name;
}

CPackReader* GraphicsPackIn(const std::string& folder) {
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  // The folder is set on the reader itself, so files must be read before another call points it
  // elsewhere.
  if (reader != nullptr) reader->SetCurrentDir(DataFolder(folder).string().c_str());
  return reader;
}

// A missing attribute leaves *value as it was, which is how defaults survive. The pointer must be
// valid even when doc is null.
void ReadCoordinate(CXmlDocument* doc, const char* name, int* value) {
  int read = *value;
  if (doc == nullptr || doc->GetIntAttribute(name, &read) != XML_SUCCESS) return;
  if (read > kCoordinateLimit || read < -kCoordinateLimit) {
    std::string tag;
    doc->GetTagName(&tag);
    // 2500000 becomes 1000000 and -2500000 becomes -1000000.
    const int clamped = read > 0 ? kCoordinateLimit : -kCoordinateLimit;
    VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadCoordinate",
           "<%s %s=\"%d\">: beyond %d pixels; read as %d", tag.c_str(), name, read,
           kCoordinateLimit, clamped);
    read = clamped;
  }
  *value = read;
}

void ReadTextureElement(CXmlDocument* doc, CTexture& texture) {
  if (doc == nullptr) return;
  // Must be taken before NextElement moves the cursor, as the childless case below returns to it.
  const CXmlDocument::SPosition before = doc->GetPosition();
  doc->NextElement();
  if (!doc->HasCurrentElement() && !before.siblingFlag && !before.element.IsNull()) {
    // The owner's element has no child at all: stand on it as if its last child had been
    // read, so that what follows the owner is not lost to the reading.
    texture.DeSerialize(nullptr);
    doc->SetPosition({before.element, true});
    return;
  }
  // When only a later child is missing, control comes here too: DeSerialize finds no current
  // element and empties the name, and EndElement still matches NextElement.
  texture.DeSerialize(doc);
  doc->EndElement();
}

void WriteTextureElement(CXmlDocument* doc, const char* name, CTexture& texture) {
  if (doc == nullptr) return;
  doc->AddChild(name);
  texture.Serialize(doc);
  doc->GoToParent();
}
