// A graphic hotpoint: its file element, its pictures, drawing and hit tests. Playing
// animations is in HotpointPlay.cpp.

#include "scene/Hotpoint.h"

#include "foundation/DataNames.h"
#include "foundation/GlobalPaths.h"
#include "platform/fs/FileProbes.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/Sprite.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/NarratorServices.h"
#include "scene/ScenePaths.h"

#include <cstdint>
#include <filesystem>

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

CHotpoint::CHotpoint() {
  m_type = SCENE_HOTPOINT;
  m_depth = 0;
}

// The narrator holds the popup under m_popupId, so it has to be removed here: afterwards nobody
// would know its id.
CHotpoint::~CHotpoint() {
  RemovePopup();
  m_extras.clear();
  m_idle.ReleaseTextures();
}

// The device last given to Load or LoadTextures wins; the global one serves a hotpoint that has
// not been given any.
CRenderDevice* CHotpoint::Device() const {
  return m_device ? m_device : CGlobalPaths::GetInstance()->GetDevice();
}

// Resets the model first, so that no timing of an earlier animation stays beside the single frame.
// The play length that results is what IsStatic and StartIdleLoop go by.
void CHotpoint::MakeStatic() {
  m_idle.ResetModel();
  m_idle.SetCycleCount(0);
  m_idle.AddCycleFrame(0, 0);
}

// ---- the "Hotpoint" element ------------------------------------------------------------------

void CHotpoint::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  if (!doc->HasCurrentElement()) return;
  std::string text;
  doc->GetStringAttribute("id", &m_id);
  // A missing name leaves m_name as it was; a longer one is cut to 511 characters.
  if (doc->GetStringAttribute("name", &text) == XML_SUCCESS) m_name = text.substr(0, 511);
  doc->GetIntAttribute("x", &m_x);
  doc->GetIntAttribute("y", &m_y);
  doc->GetIntAttribute("z", &m_depth);
  int visible = 1;
  // A missing or unreadable "Visible" means visible; only a number of 0 or less hides the
  // hotpoint.
  m_visible = doc->GetIntAttribute("Visible", &visible) != XML_SUCCESS || visible > 0;

  std::string idle, bitmap;
  if (doc->GetStringAttribute("idle_animation", &idle) == XML_SUCCESS) {
    // A refused name ends the reading without trying "bitmap". EndElement is still called, to pair
    // with the NextElement above.
    if (!AcceptDataName(doc, "idle animation", idle)) {
      m_type = SCENE_HOTPOINT;
      doc->EndElement();
      return;
    }
    m_idleName = idle;
    CPackReader* reader = ScenePath::GraphicsReader();
    const std::string anf = ScenePath::Join(ScenePath::AnimationFolder(idle), idle + ".anf");
    // The file is named even when it cannot be read: a hotpoint that cannot be drawn says
    // which file to mend.
    m_idle.SetSource(anf);
    if (reader == nullptr || !m_idle.ReadFile(*reader, anf))
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpoint::DeSerialize",
             "hotpoint %s: idle animation file %s missing", m_id.c_str(), anf.c_str());
  } else if (doc->GetStringAttribute("bitmap", &bitmap) == XML_SUCCESS &&
             AcceptDataName(doc, "bitmap", bitmap)) {
    // "<base>_01.png": the base names the static picture's folder and frames.
    const std::string lower = ScenePath::Lower(bitmap);
    // The search runs on the lower-case copy but the cut is made in the original, so "Door_01.PNG"
    // gives the base "Door" with its case kept.
    size_t cut = lower.rfind("_01.png");
    if (cut == std::string::npos) {
      // Without the usual ending the last dot is the cut: "door.png" gives "door". With no dot
      // either, cut stays npos and substr takes the whole name.
      cut = bitmap.rfind('.');
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpoint::DeSerialize",
             "hotpoint %s: bitmap \"%s\" does not end in _01.png; taken as a base name",
             m_id.c_str(), bitmap.c_str());
    }
    m_idleName = bitmap.substr(0, cut);
    m_idle.SetBaseName(m_idleName.c_str());
    MakeStatic();
  }
  m_type = SCENE_HOTPOINT;
  doc->EndElement();
}

// Which of "idle_animation" and "bitmap" is written follows from the play length, not from the
// attribute that was read. The closing GoToParent leaves the element again, so that the next one
// written becomes its sibling and not its child.
void CHotpoint::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  doc->SetStringAttribute("id", m_id);
  doc->SetTextAttribute("name", m_name.c_str());
  doc->SetIntAttribute("x", m_x);
  doc->SetIntAttribute("y", m_y);
  doc->SetIntAttribute("z", m_depth);
  doc->SetIntAttribute("Visible", m_visible ? 1 : 0);
  // The idle animation's own file is not written here: the editor writes it only when it
  // changed that animation itself (IdleAnimationFile).
  if (m_idle.GetPlayLength() > 1)
    doc->SetTextAttribute("idle_animation", m_idle.GetBaseName().c_str());
  else
    doc->SetTextAttribute("bitmap", CAnimation::FrameFileName(m_idle.GetBaseName(), 0).c_str());
  doc->GoToParent();
}

// A static or nameless hotpoint has no file of its own to write, and an animation whose folder is
// not on disk has no place to write it to; these cases give an empty string.
std::string CHotpoint::IdleAnimationFile() const {
  if (m_idle.GetPlayLength() <= 1 || m_idle.GetBaseName().empty()) return {};
  const std::filesystem::path folder = ScenePath::AnimationFolder(m_idle.GetBaseName());
  if (!vt::fs::IsFolder(folder)) return {};
  return ScenePath::Join(folder.string(), m_idle.GetBaseName() + ".anf");
}

// ---- pictures --------------------------------------------------------------------------------

HRESULT CHotpoint::Load(const std::string& parentFolder, const char* name, CRenderDevice* device,
                        int depth, int type, int x, int y) {
  // Checked before any member is set, so a null name leaves the hotpoint unchanged.
  if (name == nullptr) return E_FAIL;
  m_name = name;
  m_depth = depth;
  m_type = type;
  m_x = x;
  m_y = y;
  m_device = device;
  const ScenePath::SObjectFrames loaded =
      ScenePath::LoadObjectFrames(m_idle, parentFolder, m_name, device);
  // Without a reader the call still succeeds: name, place and device are set, and the idle loop is
  // left as it was.
  if (loaded.reader == nullptr) return S_OK;
  const std::string& folder = loaded.folder;
  const int frames = m_idle.GetFrameCount();
  // The number of frames found decides: one makes a static hotpoint and tells the user so, none
  // brings in the default animation, and more need the ".anf" file for their timing.
  if (frames == 1) {
    SMessageBoxRequest box;
    box.title = "Uwaga";
    box.text = "Hotpoint " + m_name + " jest statyczny";
    box.icon = EMessageBoxIcon::Warning;
    ShowMessageBox(box);
    MakeStatic();
  } else if (frames == 0) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpoint::Load", "Could not find animation: \"%s\" !",
           folder.c_str());
    m_idle.LoadDefault(device);
  } else {
    m_idleName = m_idle.GetBaseName();
    const std::string anf = ScenePath::Join(folder, m_name + ".anf");
    std::string text;
    if (!ScenePath::ReadText(*loaded.reader, anf, text) ||
        !m_idle.ReadFromText(text.c_str(), anf)) {
      // Frames without readable timing are of no use here, so they are released and the load
      // fails.
      m_idle.ReleaseTextures();
      return E_FAIL;
    }
  }
  // Has to come after the timing is settled, because it plays and loops only when the play length
  // is above 1.
  StartIdleLoop();
  return loaded.result;
}

HRESULT CHotpoint::LoadTextures(CRenderDevice* device, bool keepFileBytes,
                                const std::string& folder) {
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  if (device) m_device = device;
  // Each animation has a sub-folder named after its base name: with folder "a/hotpoints" and base
  // "door" the frames come from "a/hotpoints/door".
  HRESULT result = m_idle.ReloadFramesFrom(ScenePath::Join(folder, m_idle.GetBaseName()), device,
                                           false, keepFileBytes);
  for (CAnimation& extra : m_extras) {
    result =
        extra.ReloadFramesFrom(ScenePath::Join(folder, extra.GetBaseName()), device, false, false);
    if (result < 0) {
      // One extra that fails takes the textures of all extras with it and ends the loop; the idle
      // animation keeps its own.
      for (CAnimation& e : m_extras) e.ReleaseTextures();
      break;
    }
  }
  return result;
}

int CHotpoint::ReleaseTextures() {
  for (CAnimation& extra : m_extras) extra.ReleaseTextures();
  m_idle.ReleaseTextures();
  return 0;
}

// An m_currentExtra of -1 stands for the idle animation and 0 or more is an index into m_extras.
// Any other value gives null, which the callers here have to allow for.
CAnimation* CHotpoint::GetCurrentAnimation() {
  if (m_currentExtra == -1) return &m_idle;
  if (m_currentExtra < 0 || m_currentExtra >= int(m_extras.size())) return nullptr;
  return &m_extras[size_t(m_currentExtra)];
}

int CHotpoint::GetStartOffsetX() {
  CAnimation* a = GetCurrentAnimation();
  return a ? a->StartOffsetX : m_idle.StartOffsetX;
}

int CHotpoint::GetStartOffsetY() {
  CAnimation* a = GetCurrentAnimation();
  return a ? a->StartOffsetY : m_idle.StartOffsetY;
}

CDeviceTexture* CHotpoint::GetCurrentTexture() {
  CAnimation* a = GetCurrentAnimation();
  return a ? a->GetCurrentTexture() : nullptr;
}

// With no current animation the width is 0, which makes the box in IsInBox empty: no x is both at
// least m_x and at most m_x - 1.
int CHotpoint::GetWidth() {
  CAnimation* a = GetCurrentAnimation();
  return a ? a->GetWidth() : 0;
}

int CHotpoint::GetHeight() {
  CAnimation* a = GetCurrentAnimation();
  if (a == nullptr) return 0;
  a->GetWidth(); // creates the frame when needed, which sets the height too
  return a->GetFrameHeight();
}

// ---- drawing and hits ------------------------------------------------------------------------

bool CHotpoint::IsInBox(int x, int y) {
  // Wide arithmetic: positions read from a file may lie at the ends of the int range.
  return x >= m_x && x <= (long long)m_x + GetWidth() - 1 && y >= m_y &&
         y <= (long long)m_y + GetHeight() - 1;
}

// Compares the displaced picture with a window 800 wide. At scroll 0 a left edge of 799 is still
// on screen and 800 is not; a picture 60 wide at -50 ends at 9 and is on screen.
bool CHotpoint::IsOnScreen() {
  const int scroll = CGlobalPaths::GetInstance()->GetScrollX();
  const long long left = (long long)m_x + m_offsetX;
  return left < scroll + 800LL && left + GetWidth() - 1 > scroll;
}

HRESULT CHotpoint::Draw(CRenderDevice* device, CSprite* sprite, const SRectI*, int scrollX,
                        int scrollY, ArgbColor colour) {
  // A hidden hotpoint draws nothing and never fails, whatever its pictures.
  if (!m_visible) return S_OK;
  // Tested before the texture is fetched, so a hotpoint scrolled out of view succeeds even when
  // its picture is missing.
  if (!IsOnScreen()) return S_OK;
  CDeviceTexture* texture = GetCurrentTexture();
  if (device == nullptr || sprite == nullptr || texture == nullptr) return E_FAIL;
  return DrawTextureAt(sprite, texture, (long long)m_x + m_offsetX, (long long)m_y + m_offsetY,
                       scrollX, scrollY, colour);
}

// Picks the animation itself, since GetCurrentAnimation is not const, and takes the idle one for a
// bad index. The most exact name known is used: the file, then the idle name, then m_name.
std::string CHotpoint::DescribeForLog() const {
  const CAnimation& shown = m_currentExtra >= 0 && size_t(m_currentExtra) < m_extras.size()
                                ? m_extras[size_t(m_currentExtra)]
                                : m_idle;
  std::string text = "hotpoint \"" + m_id + "\"";
  if (!shown.GetSource().empty()) return text + ", animation file \"" + shown.GetSource() + "\"";
  if (!m_idleName.empty()) return text + ", idle animation \"" + m_idleName + "\"";
  return text + " (" + m_name + ")";
}

// Shifts the base position only; the displacement gathered from animation switches stays and is
// added when drawing.
void CHotpoint::Move(int dx, int dy) {
  m_x += dx;
  m_y += dy;
}

bool CHotpoint::HitTest(int px, int py) {
  if (!m_visible) return false;
  // The displacement is taken off the point instead of added to the box, since IsInBox works from
  // m_x and m_y. With m_x 100, offset 20 and px 125, lx is 105 and the texture column tested is 5.
  const long long lx = (long long)px - m_offsetX, ly = (long long)py - m_offsetY;
  // The range is checked before the casts to int, which could otherwise turn a far point into one
  // inside the box.
  if (lx < INT32_MIN || lx > INT32_MAX || ly < INT32_MIN || ly > INT32_MAX ||
      !IsInBox(int(lx), int(ly)))
    return false;
  CDeviceTexture* texture = GetCurrentTexture();
  // Fully transparent pixels are not hit, so a click there can reach whatever else is tested at
  // that point.
  return texture != nullptr && texture->AlphaAt(int(lx - m_x), int(ly - m_y)) != 0;
}

// Only a positive id stands for a popup on show. Without one the speech text is kept, so a text
// set beforehand survives the call; the id ends at 0, which makes a second call harmless.
void CHotpoint::RemovePopup() {
  if (m_popupId > 0) {
    if (INarratorServices* narrator = GetNarratorServices()) narrator->RemovePopup(m_popupId);
    m_speechText.clear();
  }
  m_popupId = 0;
}
