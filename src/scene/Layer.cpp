/*
 * Loads one picture of a location, keeps it as a texture and draws it as the background or as a
 * layer at its own place. A load reads the file's bytes, hands them to m_picture and may return
 * before the texture exists; Draw then asks again through TakeArrived until TakePicture can put it
 * in. Until then the former texture stays, while the width and height are already those declared
 * by the new picture. A pixel count shared by all layers covers both textures and pending
 * pictures, so each change of m_heldPixels or m_pendingPixels must be matched in it.
 */
#include "scene/Layer.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"
#include "scene/ScenePaths.h"
#include "foundation/DataNames.h"
#include "foundation/ResourcePacks.h"
#include "logic/GameFilesCheck.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

CLayer::CLayer() {
  m_depth = 0;
  m_type = SCENE_BACKGROUND;
}

CLayer::~CLayer() { ReleaseTexture(); }

namespace {

// The sum over all layers of width times height, in pixels and not bytes: an 800 by 600 picture
// adds 480000, whether it is pending or held.
std::atomic<long long> g_heldPixels{0};

// Kept inside a function so that it is constructed at first use, whatever the order in which
// global objects are set up.
CLayer::MessageReceiver& Receiver() {
  static CLayer::MessageReceiver receiver;
  return receiver;
}

} // namespace

// A null texture is refused before the old one is dropped. The exchange takes the old count off
// and zeroes it in one step, so it cannot be subtracted twice.
HRESULT CLayer::TakePicture(std::shared_ptr<CDeviceTexture> texture) {
  if (!texture) return E_FAIL;
  m_texture.reset();
  g_heldPixels -= std::exchange(m_heldPixels, 0);
  m_texture = std::move(texture);
  m_width = m_texture->Width();
  m_height = m_texture->Height();
  // Widened before the multiplication, so that the product is not computed in int.
  m_heldPixels = (long long)m_width * m_height;
  g_heldPixels += m_heldPixels;
  return S_OK;
}

long long CLayer::HeldPixels() { return g_heldPixels.load(); }

HRESULT CLayer::LoadTexture(CRenderDevice* device) {
  CPackReader* reader = ScenePath::GraphicsReader();
  // The empty folder is never used for reading: without a reader the other overload fails at once.
  return LoadTexture(device, reader ? reader->GetCurrentDir() : "");
}

HRESULT CLayer::LoadTexture(CRenderDevice* device, const std::string& folder,
                            const vt::limits::SPictureLimit& limit) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (m_fileName.empty() || reader == nullptr) return E_FAIL;
  std::vector<uint8_t> bytes;
  std::string path = ScenePath::Join(folder, m_fileName);
  // Missing: the same name with ".jpg" for its extension, which the layer keeps. Both are looked
  // for quietly first, so that only the file read is reported when it cannot be used (the
  // reader says why, once).
  if (const std::string standIn = JpegStandIn(m_fileName);
      !standIn.empty() && !reader->HasFile(path.c_str()) &&
      reader->HasFile(ScenePath::Join(folder, standIn).c_str())) {
    // The layer now carries the new name, so Serialize writes that one too.
    m_fileName = standIn;
    path = ScenePath::Join(folder, m_fileName);
  }
  if (std::string refusal; !ScenePath::ReadBytes(*reader, path, bytes, &refusal)) {
    // A picture that is there but was refused is logged as such, not as a missing one.
    if (!refusal.empty())
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLayer::LoadTexture", "%s: layer picture not read: %s",
             path.c_str(), refusal.c_str());
    return E_FAIL;
  }
  return StartPicture(device, std::move(bytes), path, limit, true);
}

HRESULT CLayer::StartPicture(CRenderDevice* device, std::vector<uint8_t> bytes,
                             const std::string& path, const vt::limits::SPictureLimit& limit,
                             bool tellNotShown) {
  // An empty file goes on too: the pending picture tells it.
  if (device == nullptr) return E_FAIL;
  // An earlier pending picture is dropped with its pixels first; otherwise m_pendingPixels would
  // be overwritten below and the old amount would stay in the shared count.
  ForgetPending();
  // A picture that cannot be shown is told by the pending picture, with what the player sees.
  const std::string effect =
      tellNotShown ? "that part of the location stays black" : "it is not shown";
  if (!m_picture.Start(std::move(bytes), path, limit, effect)) return E_FAIL;
  m_pendingPath = path;
  const long long width = m_picture.DeclaredWidth(), height = m_picture.DeclaredHeight();
  m_pendingPixels = width * height;
  // Counted from the declared size, before there is a texture, so HeldPixels includes pictures
  // still on their way.
  g_heldPixels += m_pendingPixels;
  m_width = int(width);
  m_height = int(height);
  // A picture that is ready at once is taken here, without waiting for the first Draw.
  return TakeArrived(device);
}

// Success means either still pending or taken; a caller tells them apart by IsPending or by the
// texture. Failure means that the picture ended without a texture.
HRESULT CLayer::TakeArrived(CRenderDevice* device) {
  std::unique_ptr<CDeviceTexture> made;
  if (!m_picture.Arrive(device, CPendingPicture::EWait::Frame, made)) return S_OK;
  const std::string path = std::exchange(m_pendingPath, std::string());
  // The pending pixels leave the shared count before TakePicture adds the same picture as held, so
  // it is not counted twice.
  ForgetPending();
  if (made) return TakePicture(std::move(made));
  // The old picture stays, with its size.
  m_width = m_texture ? m_texture->Width() : 0;
  m_height = m_texture ? m_texture->Height() : 0;
  return E_FAIL;
}

// With nothing pending the amount taken off is 0, so callers need not ask first.
void CLayer::ForgetPending() {
  m_picture.Cancel();
  g_heldPixels -= std::exchange(m_pendingPixels, 0);
}

void CLayer::SetMessageReceiver(MessageReceiver receiver) { Receiver() = std::move(receiver); }

// Unlike LoadTexture, this takes the file as the whole path and joins no folder to it. Success may
// still mean a pending picture.
HRESULT CLayer::LoadImage(CRenderDevice* device, const char* file, int depth, int type, int x,
                          int y) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (file == nullptr || reader == nullptr) return E_FAIL;
  std::vector<uint8_t> bytes;
  if (!ScenePath::ReadBytes(*reader, file, bytes)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLayer::LoadImage", "Nie można otworzyć pliku %s", file);
    // An empty receiver is skipped, since calling an empty std::function throws.
    if (Receiver()) Receiver()("Błąd", std::string("Nie można otworzyć pliku ") + file);
    return E_FAIL;
  }
  if (StartPicture(device, std::move(bytes), file, vt::limits::LocationPicture(), false) < 0)
    return E_FAIL;
  // Name, depth, type and place are set only once the picture has been accepted, so a failed load
  // leaves them as they were.
  m_fileName = file;
  m_depth = depth;
  m_type = type;
  m_x = x;
  m_y = y;
  return S_OK;
}

int CLayer::ReleaseTexture() {
  // The pending picture has to go as well, or a later Draw would take it and bring a texture back.
  ForgetPending();
  m_texture.reset();
  g_heldPixels -= std::exchange(m_heldPixels, 0);
  return 0;
}

HRESULT CLayer::Draw(CRenderDevice* device, CSprite* sprite, const SRectI* view, int scrollX,
                     int scrollY, ArgbColor colour) {
  // A picture that failed to arrive falls through: the former texture is drawn if there is one,
  // otherwise the call fails below.
  if (m_picture.IsPending() && TakeArrived(device) >= 0 && !m_texture)
    return S_OK; // still on its way: drawn once it arrives
  if (device == nullptr || sprite == nullptr || !m_texture) return E_FAIL;
  sprite->Flush();
  if (m_type == SCENE_BACKGROUND) {
    // The view's edges are inclusive (right = left + 799): the whole window is drawn.
    SRectI source{0, 0, m_texture->Width(), m_texture->Height()};
    if (view != nullptr) {
      // A view from 100 to 899 on a picture 1024 wide gives the columns 100 to 900, the end
      // excluded: 800 in all. For a view starting at 1200 both edges become 1024 and the width is
      // 0, which the test below treats as nothing to draw. Clamping the right edge to at least the
      // left one rules out a negative width.
      source.left = std::clamp(view->left, 0, m_texture->Width());
      source.top = std::clamp(view->top, 0, m_texture->Height());
      source.right = std::clamp(view->right + 1, source.left, m_texture->Width());
      source.bottom = std::clamp(view->bottom + 1, source.top, m_texture->Height());
    }
    // The background ignores m_x, m_y and the scroll arguments: the view alone chooses the part
    // shown, and it is drawn without any shift.
    sprite->SetTransform(SMatrix4::Identity());
    if (source.Width() <= 0 || source.Height() <= 0) return S_OK;
    return sprite->Draw(m_texture.get(), &source, nullptr, nullptr, colour) ? S_OK : E_FAIL;
  }
  return DrawTextureAt(sprite, m_texture.get(), m_x, m_y, scrollX, scrollY, colour);
}

void CLayer::Move(int dx, int dy) {
  m_x += dx;
  m_y += dy;
}

bool CLayer::HitTest(int px, int py) {
  // A background is never hit, and neither is a layer without a texture.
  if (m_type == SCENE_BACKGROUND || !m_texture) return false;
  // The right and bottom edges are computed in long long, since a position read from a file plus
  // the size could overflow an int.
  if (px < m_x || px > (long long)m_x + m_width - 1 || py < m_y ||
      py > (long long)m_y + m_height - 1)
    return false;
  return m_texture->AlphaAt(px - m_x, py - m_y) != 0;
}

// Position has to be written before Depth, because DeSerialize finds the two by their order and
// not by their names. Each AddChild is closed by its own GoToParent, the last one leaving the
// layer's element.
void CLayer::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  doc->SetTextAttribute("name", m_fileName.c_str());
  if (m_type == SCENE_BACKGROUND) doc->SetIntAttribute("Background", 1);
  doc->AddChild("Position");
  doc->SetIntAttribute("x", m_x);
  doc->SetIntAttribute("y", m_y);
  doc->GoToParent();
  doc->AddChild("Depth");
  doc->SetIntAttribute("z", m_depth);
  doc->GoToParent();
  doc->GoToParent();
}

void CLayer::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  if (!doc->HasCurrentElement()) return;
  const vt::xml::Node element = doc->GetPosition().element;
  std::string name;
  // A missing or refused name ends up empty, and LoadTexture then fails without looking for a
  // file.
  m_fileName =
      doc->GetStringAttribute("name", &name) == XML_SUCCESS ? name.substr(0, 511) : std::string();
  if (!AcceptDataName(doc, "layer picture", m_fileName)) m_fileName.clear();
  int background = 0;
  std::string backgroundText;
  // The presence of a readable number decides, not its value: "0" makes a background as well,
  // while an empty text or one without digits leaves a layer.
  const bool hasBackground =
      doc->GetStringAttribute("Background", &backgroundText) == XML_SUCCESS &&
      backgroundText.find_first_of("0123456789") != std::string::npos &&
      doc->GetIntAttribute("Background", &background) == XML_SUCCESS;
  m_type = hasBackground ? SCENE_BACKGROUND : SCENE_LAYER;
  // The two children by position: the first holds x and y, the second z.
  const vt::xml::Node position = element.FirstChildElement();
  // A null first child is passed on as the second, so that no sibling is asked of a null node; a
  // child that is missing leaves its values unchanged.
  const vt::xml::Node depth = position.IsNull() ? position : position.NextSiblingElement();
  if (!position.IsNull()) {
    doc->SetPosition({position, false});
    doc->GetIntAttribute("x", &m_x);
    doc->GetIntAttribute("y", &m_y);
  }
  if (!depth.IsNull()) {
    doc->SetPosition({depth, false});
    doc->GetIntAttribute("z", &m_depth);
  }
  // Back from the children to the layer's own element, so that EndElement closes this one and not
  // a child.
  doc->SetPosition({element, false});
  doc->EndElement();
}
