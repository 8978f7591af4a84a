/*
 * Places one frame animation in a scene and passes loading, timing, drawing and saving on to it.
 * Load or DeSerialize must set the name before LoadTextures, which builds the frame folder from
 * it. Both also start looped playback when they succeed in full, and Update then moves the frames
 * on. Drawing and hit testing use whichever frame the animation currently shows.
 */
#include "scene/BackgroundAnim.h"

#include "foundation/DataNames.h"
#include "foundation/GlobalPaths.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "scene/ScenePaths.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

CBackgroundAnim::CBackgroundAnim() {
  m_depth = -1;
  m_type = SCENE_BACKGROUND_ANIM;
}

CBackgroundAnim::~CBackgroundAnim() { ReleaseTextures(); }

HRESULT CBackgroundAnim::Load(const std::string& parentFolder, const char* name,
                              CRenderDevice* device, int depth, int type, int x, int y) {
  // Fails before any field changes; the later failures leave the new name, depth, type and
  // position in place.
  if (name == nullptr) return E_FAIL;
  m_name = name;
  m_depth = depth;
  m_type = type;
  m_x = x;
  m_y = y;
  const ScenePath::SObjectFrames loaded =
      ScenePath::LoadObjectFrames(m_animation, parentFolder, m_name, device);
  // With no reader there is nothing to load from: the object keeps its new name and position, and
  // its playing flags are not touched.
  if (loaded.reader == nullptr) return S_OK;
  const std::string& folder = loaded.folder;
  if (m_animation.GetFrameCount() <= 1) {
    VT_LOG(nullptr, TRACE_LOG_LEVEL, "CBackgroundAnim::Load", "Invalid animation %s",
           folder.c_str());
    m_animation.LoadDefault(device);
    return E_FAIL;
  }
  std::string text;
  const std::string anf = ScenePath::Join(folder, m_name + ".anf");
  if (!ScenePath::ReadText(*loaded.reader, anf, text)) {
    VT_LOG(nullptr, TRACE_LOG_LEVEL, "CBackgroundAnim::Load", "Can't find file %s", anf.c_str());
    m_animation.ReleaseTextures();
    return E_FAIL;
  }
  m_animation.ReadFromText(text.c_str(), anf);
  m_playing = m_looping = true;
  // The timing file was read, but a failure while loading the frames still reaches the caller
  // here.
  return loaded.result;
}

HRESULT CBackgroundAnim::LoadTextures(CRenderDevice* device, bool keepBytes,
                                      const std::string& backgroundAnimsFolder) {
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  return m_animation.ReloadFramesFrom(ScenePath::Join(backgroundAnimsFolder, m_name), device, false,
                                      keepBytes);
}

void CBackgroundAnim::ReleaseTextures() { m_animation.ReleaseTextures(); }

void CBackgroundAnim::Update(float dt) {
  // With playSound and holdMiddle both 0, Advance skips its hold and sound branches, so the phases
  // run straight through and wrap at the end. Advance clears m_playing itself if looping is off.
  if (dt > 0.0f) m_animation.Advance(dt, m_playing, m_looping, m_sound ? 1 : 0, 0, false);
}

void CBackgroundAnim::StopSound() { m_animation.StopSound(); }

// Tests the horizontal extent only, against a view 800 pixels wide. With a scroll of 100, an x of
// 899 can be visible and 900 cannot. The 64-bit sums keep large coordinates from overflowing.
bool CBackgroundAnim::IsOnScreen() {
  const int scroll = CGlobalPaths::GetInstance()->GetScrollX();
  return m_x < scroll + 800LL && (long long)m_x + GetWidth() - 1 > scroll;
}

// Both edges are inclusive: x = 10 with width 5 covers 10 to 14. A width or height of zero
// contains no point.
bool CBackgroundAnim::IsInBox(int px, int py) {
  return px >= m_x && px <= (long long)m_x + GetWidth() - 1 && py >= m_y &&
         py <= (long long)m_y + GetHeight() - 1;
}

HRESULT CBackgroundAnim::Draw(CRenderDevice* device, CSprite* sprite, const SRectI*, int scrollX,
                              int scrollY, ArgbColor colour) {
  // Being out of view is a success, tested before the pointers, so E_FAIL is left for a missing
  // device, sprite or texture.
  if (!IsOnScreen()) return S_OK;
  CDeviceTexture* texture = m_animation.GetCurrentTexture();
  if (sprite == nullptr || device == nullptr || texture == nullptr) return E_FAIL;
  return DrawTextureAt(sprite, texture, m_x, m_y, scrollX, scrollY, colour);
}

void CBackgroundAnim::Move(int dx, int dy) {
  m_x += dx;
  m_y += dy;
}

bool CBackgroundAnim::HitTest(int px, int py) {
  // The box test comes first so that AlphaAt gets offsets that are not negative and lie within the
  // animation's size.
  if (!IsInBox(px, py)) return false;
  CDeviceTexture* texture = m_animation.GetCurrentTexture();
  // Any alpha above zero counts as a hit, however faint; fully transparent pixels let the point
  // through.
  return texture != nullptr && texture->AlphaAt(px - m_x, py - m_y) != 0;
}

void CBackgroundAnim::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  doc->SetTextAttribute("name", m_name.c_str());
  doc->SetIntAttribute("x", m_x);
  doc->SetIntAttribute("y", m_y);
  doc->SetIntAttribute("z", m_depth);
  m_animation.Serialize(doc);
  doc->GoToParent();
}

void CBackgroundAnim::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  // With no element to read, the object keeps its present state.
  if (!doc->HasCurrentElement()) return;
  // Kept because reading attributes and the child moves the document's position.
  const vt::xml::Node element = doc->GetPosition().element;
  std::string name;
  m_name =
      doc->GetStringAttribute("name", &name) == XML_SUCCESS ? name.substr(0, 511) : std::string();
  // A refused name becomes empty, so it never forms part of the folder path in LoadTextures.
  if (!AcceptDataName(doc, "background animation", m_name)) m_name.clear();
  doc->GetIntAttribute("x", &m_x);
  doc->GetIntAttribute("y", &m_y);
  doc->GetIntAttribute("z", &m_depth);
  // The animation reads the first child as its own element.
  doc->SetPosition({element, false});
  m_animation.DeSerialize(doc);
  // Back on this object's own element, so EndElement closes that one wherever the animation's
  // reading stopped.
  doc->SetPosition({element, false});
  doc->EndElement();
  // Serialize does not write the playing flags or the type, so they are set afresh here.
  m_playing = m_looping = true;
  m_type = SCENE_BACKGROUND_ANIM;
}
