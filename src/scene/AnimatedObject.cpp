#include "scene/AnimatedObject.h"

#include <cmath>

#include "foundation/AppTimer.h"
#include "logic/Game.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "scene/Location.h"
#include "scene/NarratorServices.h"
#include "scene/ScenePaths.h"
#include "scene/SceneReports.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

std::vector<CAnimatedObject*> g_Characters;
std::vector<int> g_OccupiedCells;
std::vector<uint8_t> g_ObjectMovedFlags;

// Not registered in g_Characters here: the location rebuilds that list from its characters
// after every change, so a character dropped after a failed load leaves no pointer behind.
CAnimatedObject::CAnimatedObject(CLocation* location) : m_location(location) {
  SetType(SCENE_CHARACTER);
  g_ObjectMovedFlags.push_back(0);
  id = int(g_ObjectMovedFlags.size()) - 1;
}

CAnimatedObject::~CAnimatedObject() {
  // A character that is gone blocks no cell and has not moved: a later character must not
  // step round its ghost.
  ForgetCells();
  if (id >= 0 && size_t(id) < g_ObjectMovedFlags.size()) g_ObjectMovedFlags[size_t(id)] = 0;
  for (auto& character : g_Characters)
    if (character == this) character = nullptr;
  std::erase(g_Characters, nullptr);
}

namespace {

// Reads "<folder>/<base>.anf" into the animation when it is there; a missing file leaves
// the defaults (no cycles: the animation shows its first frame and ends at once), which a
// warning naming the file tells.
void ReadAnimationFile(CAnimation& animation, const std::string& folder, const std::string& base) {
  CPackReader* reader = ScenePath::GraphicsReader();
  const std::string anf = ScenePath::Join(folder, base + ".anf");
  if (reader == nullptr) return;
  if (!animation.ReadFile(*reader, anf))
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimatedObject::Load",
           "animation file \"%s\" cannot be read: animation %s has no cycles and does not play",
           anf.c_str(), base.c_str());
}

} // namespace

HRESULT CAnimatedObject::Load(const char* name, CRenderDevice* device) {
  if (ScenePath::GraphicsReader() == nullptr || name == nullptr) return E_FAIL;
  m_name = name;
  m_device = device;
  m_walk.clear();
  for (int k = 0; k < 8; ++k) {
    const std::string base = m_name + "_chodzi_" + char('A' + k);
    const std::string folder = ScenePath::AnimationFolder(base);
    m_walk.emplace_back();
    if (m_walk.back().LoadFramesFrom(folder, base.c_str(), "png", 0, device,
                                     EFrameMode::HoldBytes) < 0) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimatedObject::Load",
             "Failed to load frames for animation %s", base.c_str());
      m_walk.clear();
      return E_FAIL;
    }
    ReadAnimationFile(m_walk.back(), folder, base);
  }
  return LoadTurnAnimation(device);
}

HRESULT CAnimatedObject::LoadTurnAnimation(CRenderDevice* device) {
  if (ScenePath::GraphicsReader() == nullptr || m_walk.size() < 8) return E_FAIL;
  const std::string base = m_name + "_obrot";
  const std::string folder = ScenePath::AnimationFolder(base);
  m_walk.resize(9);
  CAnimation& turn = m_walk[kTurnAnimation];
  turn.SetFps(18.0f);
  if (turn.LoadFramesFrom(folder, base.c_str(), "png", 0, device, EFrameMode::CreateNow) < 0 ||
      turn.GetFrameCount() < 8) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimatedObject::LoadTurnAnimation",
           "Failed to load frames for animation %s (8 frames or more needed)", base.c_str());
    m_walk.resize(8);
    return E_FAIL;
  }
  // Each frame's foot point from its opaque area; then the frames are held as bytes.
  turn.CalcFramePoints();
  turn.ReleaseTextures();
  return turn.LoadFramesFrom(folder, base.c_str(), "png", 0, device, EFrameMode::HoldBytes) < 0
             ? E_FAIL
             : S_OK;
}

HRESULT CAnimatedObject::LoadAnimationSet(const std::vector<std::string>& names,
                                          CRenderDevice* device) {
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  AppTimer(TimerStop);
  m_played.clear();
  m_played.resize(names.size());
  HRESULT result = S_OK;
  for (size_t i = 0; i < names.size() && result == S_OK; ++i) {
    const std::string folder = ScenePath::AnimationFolder(names[i]);
    if (m_played[i].LoadFramesFrom(folder, names[i].c_str(), "png", 0, device, EFrameMode::Lazy) <
        0)
      result = E_FAIL;
    else
      ReadAnimationFile(m_played[i], folder, names[i]);
  }
  if (result != S_OK) m_played.clear();
  AppTimer(TimerReset);
  AppTimer(TimerStart);
  return result;
}

void CAnimatedObject::ReleaseTextures() {
  for (auto& animation : m_walk) animation.ReleaseTextures();
  for (auto& animation : m_played) animation.ReleaseTextures();
}

HRESULT CAnimatedObject::RestoreFrames(CRenderDevice* device, bool holdBytes) {
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  m_device = device;
  for (auto* set : {&m_walk, &m_played})
    for (auto& animation : *set) {
      const HRESULT result = animation.ReloadFramesFrom(
          ScenePath::AnimationFolder(animation.GetBaseName()), device, false, holdBytes);
      if (result < 0) {
        for (auto& other : *set) other.ReleaseTextures();
        return result;
      }
    }
  return S_OK;
}

// ---- scene object ---------------------------------------------------------------------------

CAnimation* CAnimatedObject::ShownAnimation() {
  if (m_playedIndex >= 0 && m_playedIndex < int(m_played.size()))
    return &m_played[size_t(m_playedIndex)];
  if (m_animationIndex >= 0 && m_animationIndex < int(m_walk.size()))
    return &m_walk[size_t(m_animationIndex)];
  return nullptr;
}

CAnimation* CAnimatedObject::GetWalkAnimation(int index) {
  return index >= 0 && index < int(m_walk.size()) ? &m_walk[size_t(index)] : nullptr;
}

CDeviceTexture* CAnimatedObject::GetCurrentTexture() {
  CAnimation* shown = ShownAnimation();
  return shown ? shown->GetCurrentTexture() : nullptr;
}

// The figure's foot point in the shown frame: the frame's point, else the start offset.
CSerializablePoint CAnimatedObject::Anchor() {
  CAnimation* shown = ShownAnimation();
  if (shown == nullptr) return {};
  if (shown->HasPoints()) return shown->GetCurrentPoint();
  return {shown->StartOffsetX, shown->StartOffsetY};
}

HRESULT CAnimatedObject::Draw(CRenderDevice* device, CSprite* sprite, const SRectI*, int scrollX,
                              int scrollY, ArgbColor colour) {
  if (!m_visible) return S_OK;
  CDeviceTexture* texture = GetCurrentTexture();
  if (device == nullptr || sprite == nullptr || m_walk.empty() || texture == nullptr) return E_FAIL;
  const CSerializablePoint anchor = Anchor();
  sprite->Flush();
  // The anchor lands on the position; the frame is scaled about it.
  sprite->SetTransform(SMatrix4::Scaling(m_scale, m_scale) *
                       SMatrix4::Translation(m_x - float(scrollX), m_y - float(scrollY)));
  const SPointF centre{float(anchor.X), float(anchor.Y)};
  const bool drawn = sprite->Draw(texture, nullptr, &centre, nullptr, colour);
  sprite->SetTransform(SMatrix4::Identity());
  return drawn ? S_OK : E_FAIL;
}

int CAnimatedObject::GetWidth() {
  CAnimation* shown = ShownAnimation();
  return shown ? shown->GetWidth() : 0;
}

int CAnimatedObject::GetHeight() {
  CAnimation* shown = ShownAnimation();
  if (shown == nullptr) return 0;
  shown->GetWidth(); // makes the frame, which sets the height
  return shown->GetFrameHeight();
}

bool CAnimatedObject::IsInBoundingBox(int x, int y) {
  const CSerializablePoint anchor = Anchor();
  const int w = GetWidth(), h = GetHeight();
  // Rounded to the nearest pixel on both sides of 0 (an object partly off the left edge).
  const int left = int(std::floor(m_x - float(anchor.X) * m_scale + 0.5f));
  const int right = int(float(w - anchor.X) * m_scale + m_x);
  const int top = int(std::floor(m_y - float(anchor.Y) * m_scale + 0.5f));
  const int bottom = int(float(h - anchor.Y) * m_scale + m_y);
  return left <= x && x <= right && top <= y && y <= bottom;
}

bool CAnimatedObject::HitTest(int x, int y) {
  if (!m_visible || m_scale == 0.0f) return false;
  CDeviceTexture* texture = GetCurrentTexture();
  if (texture == nullptr || !IsInBoundingBox(x, y)) return false;
  const CSerializablePoint anchor = Anchor();
  const int tx = anchor.X - int((m_x - float(x)) / m_scale);
  const int ty = anchor.Y - int((m_y - float(y)) / m_scale);
  return texture->AlphaAt(tx, ty) != 0;
}

void CAnimatedObject::Move(int dx, int dy) {
  m_x += float(dx);
  m_y += float(dy);
  DropPlayed();
  if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
  OccupyCells(true);
}

// ---- placement and state --------------------------------------------------------------------

void CAnimatedObject::SetPosition(int x, int y) {
  SetPositionKeepScale(x, y);
  UpdateDepthScale();
  OccupyCells(true);
}

void CAnimatedObject::SetPositionKeepScale(int x, int y) {
  m_x = float(x);
  m_y = float(y);
  DropPlayed();
  if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
  OccupyCells(true);
}

void CAnimatedObject::SetVisible(bool visible) {
  if (visible == m_visible) {
    if (visible) OccupyCells(true);
    return;
  }
  if (visible) {
    m_visible = true;
    OccupyCells(true);
  } else {
    ReleaseCells();
    m_visible = false;
    SetDepth(0);
  }
}

float CAnimatedObject::SetScale(float scale) {
  if (!(scale > 0.0f)) return 0.0f; // 0, negative and NaN change nothing
  m_scale = scale;
  return scale;
}

void CAnimatedObject::UpdateDepthScale() {
  if (m_location == nullptr) return;
  const int g = m_location->GetScaleValue(int(m_x), int(m_y));
  if (g <= 0) return;
  const float scale = float(g + 100) * m_location->GetObjectsScalingFactor() * 0.0028169013f;
  if (scale > 0.0f) m_scale = scale;
  SetDepth(g % 256);
}

void CAnimatedObject::ResetAnimation() {
  if (m_walk.empty()) return;
  m_animationIndex = 0;
  DropPlayed();
  m_walk[0].Rewind();
}

void CAnimatedObject::ResetToIdle() {
  DropPlayed();
  m_finishReported = false;
  if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
}

bool CAnimatedObject::IsIdle() const {
  return m_waypoints.empty() && m_playedIndex < 0 && m_animationIndex != kTurnAnimation;
}

void CAnimatedObject::StopAnimationSound() {
  if (CAnimation* shown = ShownAnimation()) shown->StopSound();
}

void CAnimatedObject::RemoveSpeech() {
  if (m_popupId > 0) {
    if (INarratorServices* narrator = GetNarratorServices()) narrator->RemovePopup(m_popupId);
    m_popupId = 0;
    m_speechText.clear();
  }
}

int CAnimatedObject::GetDirection() const {
  if (m_animationIndex == kTurnAnimation) return m_turnTarget;
  return m_animationIndex + 1;
}

// ---- reports --------------------------------------------------------------------------------

// A new request. The request before it can no longer report once this one takes its place,
// so a walk, turn or played animation a clip still waits for reports now, to its own run.
void CAnimatedObject::Accept(SClipReport report) {
  m_walkForAction = false;
  m_turnDone = false;
  m_playedOwnsRequest = false;
  Report();
  m_context = report.ctx;
  m_notify = report.report;
  m_run = CurrentClipRun();
  m_reported = false;
}

// The played animation ends before its end (a placement, a walk, a turn, a reset): when it
// is still the request a clip waits for, that request reports.
void CAnimatedObject::DropPlayed() {
  m_playedIndex = -1;
  if (!m_playedOwnsRequest) return;
  m_playedOwnsRequest = false;
  Report();
}

// One report of the request that ends, for the clip run that asked for it. Never a second:
// a turn without a report (the end-of-clip restore of directions) ends through the same
// path as a requested one and must not report the last request again.
void CAnimatedObject::Report() {
  if (!m_notify || m_reported) return;
  m_reported = true;
  if (ReportClipDone(m_context, m_run) == 0) m_context = -1;
}

bool CAnimatedObject::ClipRunning() const { return g_pGame != nullptr && g_pGame->IsClipRunning(); }
