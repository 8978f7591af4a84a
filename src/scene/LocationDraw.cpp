// Drawing the location's 800 x 600 window in depth order, scrolling, picking the object
// under the mouse, the full-screen static picture, and the pictures across a device reset.

#include "foundation/GlobalPaths.h"
#include "logic/Game.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"
#include "scene/ScenePaths.h"
#include "scene/ScreenFader.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

SRectI CLocation::GetViewRect() const {
  return {m_scrollX, m_scrollY, m_scrollX + kScreenWidth - 1, m_scrollY + kScreenHeight - 1};
}

HRESULT CLocation::Draw(bool noFade) {
  if (!IsStaticPictureShown()) return DrawObjects(noFade);
  const ArgbColor colour = noFade ? 0xFFFFFFFFu : CScreenFader::GetInstance()->GetColour();
  return m_staticPicture.Draw(m_device, m_sprite, nullptr, 0, 0, colour);
}

HRESULT CLocation::DrawObjects(bool noFade) {
  const SRectI view = GetViewRect();
  const ArgbColor colour = noFade ? 0xFFFFFFFFu : CScreenFader::GetInstance()->GetColour();
  if (m_sprite == nullptr) return E_FAIL;
  SortDrawList();
  // An object that cannot be drawn is left out and the rest drawn: a crate's broken picture
  // must never hide the characters in front of it. It is logged once, by name; the first
  // failure is still returned.
  HRESULT first = S_OK;
  for (int i = 0; i < m_drawCount; ++i) {
    CSceneObject* object = m_drawList[size_t(i)];
    const HRESULT result = object->Draw(m_device, m_sprite, &view, m_scrollX, m_scrollY, colour);
    if (result < 0 && first >= 0) first = result;
    if (result < 0 && object->FirstDrawFailure()) {
      const std::string who = object->DescribeForLog();
      VT_LOG(nullptr, INFO_LOG_LEVEL, "CLocation::Draw",
             "Failed to draw some object with type %d%s%s; the location is drawn without it",
             object->GetType(), who.empty() ? "" : ": ", who.c_str());
    }
  }
  return first;
}

int CLocation::SetScrollX(int x) {
  // A location narrower than the screen never scrolls (and never gets a negative scroll).
  const int widest = m_width > kScreenWidth ? m_width - kScreenWidth : 0;
  m_scrollX = x < 0 ? 0 : (x <= widest ? x : widest);
  CGlobalPaths::GetInstance()->SetScroll(m_scrollX, m_scrollY);
  return m_scrollX;
}

int CLocation::ObjectAt(int x, int y) {
  if (IsStaticPictureShown() || m_hotpoints.empty()) return -1;
  for (int i = m_drawCount - 1; i >= 0; --i) {
    CSceneObject* object = m_drawList[size_t(i)];
    const int type = object->GetType();
    if ((type != SCENE_HOTPOINT && type != SCENE_CHARACTER) || !object->HitTest(x, y)) continue;
    if (type == SCENE_HOTPOINT) {
      for (size_t h = 0; h < m_hotpoints.size(); ++h)
        if (m_hotpoints[h].get() == object) return int(h);
    } else {
      for (size_t c = 0; c < m_characters.size(); ++c)
        if (m_characters[c].get() == object) return kFirstCharacterObject - int(c);
    }
  }
  return -1;
}

std::string CLocation::GetHoveredHotpointName() const {
  if (hoveredObject >= 0 && hoveredObject < int(m_hotpoints.size())) {
    if (g_pGame == nullptr) return "";
    return g_pGame->GetHotpointName(m_hotpoints[size_t(hoveredObject)]->GetId());
  }
  if (hoveredObject == kFirstCharacterObject) return firstDisplayName;
  if (hoveredObject == kSecondCharacterObject) return secondDisplayName;
  return "";
}

HRESULT CLocation::ShowStaticPicture(const std::string& file, float seconds, int action) {
  vt::fs::CReaderScope scope("the static picture reader");
  if (IsStaticPictureShown()) m_staticPicture.ReleaseTexture();
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  const std::string path =
      ScenePath::Join(ScenePath::Join(CGlobalPaths::GetInstance()->GetDataRoot(), "static"), file);
  const HRESULT result = m_staticPicture.LoadImage(m_device, path.c_str(), 0, SCENE_LAYER, 0, 0);
  if (result < 0) {
    // Logged, never a box during play; the caller learns of the failure from the result.
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::ShowStaticPicture",
           "%s: static picture cannot be read", path.c_str());
    m_staticTime = -1.0f;
    m_staticAction = -1;
    return result;
  }
  m_staticTime = seconds;
  m_staticAction = action;
  m_staticRun = CurrentClipRun();
  return result;
}

bool CLocation::HasStaticPicture(const std::string& file) const {
  vt::fs::CReaderScope scope("the static picture reader");
  CPackReader* reader = ScenePath::GraphicsReader();
  std::vector<uint8_t> bytes;
  return reader != nullptr && !file.empty() &&
         ScenePath::ReadBytes(
             *reader,
             ScenePath::Join(ScenePath::Join(CGlobalPaths::GetInstance()->GetDataRoot(), "static"),
                             file),
             bytes);
}

void CLocation::HideStaticPicture() {
  m_staticPicture.ReleaseTexture();
  m_staticTime = -1.0f;
  m_staticAction = -1;
}

int CLocation::InvalidateDeviceObjects() {
  m_device = nullptr;
  m_sprite = nullptr;
  m_staticPicture.ReleaseTexture();
  for (auto& layer : m_layers) layer->ReleaseTexture();
  for (auto& hotpoint : m_hotpoints) hotpoint->ReleaseTextures();
  for (auto& anim : m_backgroundAnims) anim->ReleaseTextures();
  // The characters' frames too: they hold their bytes and make their textures again when drawn.
  for (int i = 0; i < GetCharacterCount(); ++i)
    if (CAnimatedObject* character = GetCharacter(i)) character->ReleaseTextures();
  // Decoded frames are decoded again for the device that comes back.
  CFrameCache::Instance().Clear();
  return 0;
}

HRESULT CLocation::RestoreDeviceObjects() {
  if (ScenePath::GraphicsReader() == nullptr || m_name.empty()) return E_FAIL;
  // The logic map stays held while the pictures come back: it counts in the total.
  long long layerPixels = (long long)m_mapWidth * m_mapHeight;
  for (auto& layer : m_layers) {
    const long long pixels =
        LoadLayerPicture(*layer, vt::limits::LocationPictureWithin(layerPixels));
    if (pixels == 0) return E_FAIL;
    layerPixels += pixels;
  }
  for (auto& hotpoint : m_hotpoints) {
    const HRESULT result = hotpoint->LoadTextures(m_device, false, HotpointFolder(*hotpoint));
    if (result < 0) return result;
  }
  for (auto& anim : m_backgroundAnims) {
    const HRESULT result = anim->LoadTextures(m_device, false, BackgroundAnimsFolder());
    if (result < 0) return result;
  }
  return S_OK;
}
