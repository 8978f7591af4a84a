// The narrator's popups: Say, ids, layout of new balloons, updates, drawing and removal.
// The file is read in NarratorFile.cpp, the device objects made in NarratorDevice.cpp.

#include "gui/Narrator.h"
#include "gui/GuiSingletons.h"

#include <algorithm>
#include <chrono>

#include "platform/fs/FileSystem.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

namespace {

// Indexed by the kind number, 0 to 3. Kind 4 has no name here: it stands for an unknown name and
// also marks the subtitles.
const char* const kKindNames[] = {"POPUP_SPEAK", "POPUP_THINK", "POPUP_SCREAM", "POPUP_NOTAIL"};

// Cut to 32 bits, so the count wraps to 0 after about 49.7 days.
uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The text is converted once, when the popup is made, so measuring, wrapping and drawing all work
// on the font's code page instead of UTF-8.
std::string Encode(const std::string& utf8) {
  return vt::font::EncodeToCodePage(utf8, CBitmapFont::GetCodePage());
}

} // namespace

using NarratorInstance = vt::CSingleInstance<CNarrator, vt::singletons::kNarrator>;

CNarrator* CNarrator::GetInstance() {
  return NarratorInstance::Get([] { return new CNarrator(); });
}

void CNarrator::Release() {
  // The service pointer is cleared before the instance goes, so speakers are not left with a
  // pointer to a deleted narrator.
  if (GetNarratorServices() == NarratorInstance::Existing()) SetNarratorServices(nullptr);
  NarratorInstance::Release();
}

CNarrator::CNarrator() : m_clock(SteadyMilliseconds) {}

CNarrator::~CNarrator() {
  DeleteDeviceObjects();
  // The constructor is public, so a narrator may exist beside the shared one; only the one that is
  // installed uninstalls itself.
  if (GetNarratorServices() == this) SetNarratorServices(nullptr);
}

int CNarrator::PopupKindFromString(const std::string& text) {
  for (int kind = 0; kind < 4; ++kind)
    if (vt::fs::EqualsNoCase(text, kKindNames[kind])) return kind;
  return 4;
}

std::string CNarrator::PopupKindToString(int kind) {
  return kind >= 0 && kind < 4 ? kKindNames[kind] : "POPUP_NONE";
}

// ---- speech ----------------------------------------------------------------------------------

int CNarrator::Say(int kind, int x, int y, const std::string& text, int side, int displayMs,
                   uint32_t color, bool centred) {
  if (text.empty()) return 0;
  // The anchor stays on the screen: one far outside would ask for a picture reaching it.
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  const uint32_t display = uint32_t(std::max(displayMs, 0));
  int id = 0;
  if (balloonsOn)
    id = ShowBalloon(kind, x, y, text, side, color ? color : m_popupFont.color, display, centred);
  if (subtitlesOn) {
    // A balloon that could not be shown leaves id at 0, which FindPopup answers with null, so the
    // subtitle then stands alone without a partner.
    const int subtitle = ShowSubtitle(text, color ? color : m_subtitleFont.color,
                                      m_subtitleFont.backgroundColor, display, centred);
    // The balloon goes with its subtitle: the speaker removes both by the one id it holds.
    if (CPopup* balloon = FindPopup(id); balloon && subtitle) {
      balloon->partnerId = subtitle;
      FindPopup(subtitle)->partnerId = id;
    }
    id = subtitle;
  }
  return id;
}

int CNarrator::ShowBalloon(int kind, int x, int y, const std::string& utf8, int side,
                           ArgbColor color, uint32_t displayTime, bool centred) {
  if (!KindHasBody(kind)) return 0;
  const std::string text = Encode(utf8);
  auto popup = std::make_unique<CPopup>();
  popup->Init(SPointF{float(x), float(y)}, text, color, color, Now(), displayTime, m_fadingTime,
              centred);
  popup->kind = kind;
  popup->side = side;
  const SKindSettings& settings = m_kinds[size_t(kind)];
  popup->SizeTextArea(text, m_balloonWidth, m_balloonHeight, settings.marginH, settings.marginV,
                      m_pictures[size_t(kind)], m_popupFont.font.get(), m_popupFont.scale);
  popup->id = NewPopupId();
  popup->needsLayout = true;
  // Taken before the move, after which popup is empty.
  const int id = popup->id;
  m_popups.push_back(std::move(popup));
  // The list is kept in order of anchor x because SeparatePopups reads the order as left and
  // right. The stable sort leaves balloons with the same anchor in the order they were said.
  std::stable_sort(m_popups.begin(), m_popups.end(),
                   [](const auto& a, const auto& b) { return a->anchor.x < b->anchor.x; });
  return id;
}

int CNarrator::ShowSubtitle(const std::string& utf8, ArgbColor color, ArgbColor backgroundColor,
                            uint32_t displayTime, bool centred) {
  const std::string text = Encode(utf8);
  auto popup = std::make_unique<CPopup>();
  popup->Init(SPointF{0.0f, 0.0f}, text, color, backgroundColor, Now(), displayTime, m_fadingTime,
              centred);
  popup->rect = m_subtitleArea;
  popup->kind = 4;
  popup->id = NewPopupId();
  popup->WrapIntoPages(text, m_subtitleFont.font.get(), m_subtitleArea, m_subtitleFont.scale);
  const int id = popup->id;
  m_popups.push_back(std::move(popup));
  return id;
}

int CNarrator::NewPopupId() const {
  // Each hit raises the candidate and restarts the scan, since the list is not in id order. With
  // ids 2 and 1, the candidate 1 is taken by the second popup, then 2 by the first, and 3 is
  // returned.
  int candidate = 1;
  for (size_t i = 0; i < m_popups.size(); ++i)
    if (m_popups[i]->id == candidate) {
      ++candidate;
      // The loop's ++i wraps this value round to 0.
      i = size_t(-1); // scan again from the first popup
    }
  return candidate;
}

CPopup* CNarrator::FindPopup(int id) const {
  if (id <= 0) return nullptr;
  for (const auto& popup : m_popups)
    if (popup->id == id) return popup.get();
  return nullptr;
}

void CNarrator::RemovePopup(int id) {
  CPopup* popup = FindPopup(id);
  if (!popup) return;
  // Read before the erase, which deletes the popup that holds it.
  const int partner = popup->partnerId;
  const auto erase = [this](int which) {
    auto it = std::find_if(m_popups.begin(), m_popups.end(),
                           [which](const auto& p) { return p->id == which; });
    if (it != m_popups.end()) m_popups.erase(it);
  };
  erase(id);
  // The partner must point back to this id. Ids are reused, so the number may by now belong to an
  // unrelated popup, which has to stay.
  if (CPopup* other = FindPopup(partner); other && other->partnerId == id) erase(partner);
}

bool CNarrator::KindHasBody(int kind) const {
  if (kind < 0 || kind >= 4) return false;
  const PopupPictureList& pictures = m_pictures[size_t(kind)];
  // Only the body pictures count; a missing picture after them does not stop the balloon.
  if (pictures.size() < BODY_PICTURE_COUNT) return false;
  for (size_t i = 0; i < BODY_PICTURE_COUNT; ++i)
    if (!pictures[i].texture) return false;
  return true;
}

// ---- frame -----------------------------------------------------------------------------------

void CNarrator::LayOut(CPopup& popup, CSprite* sprite) {
  // The order matters. The size must be known before the balloon is clamped and moved, and the
  // tail is made last, from the final place. needsLayout stays set until the end because
  // SeparatePopups finds the balloon to move by that flag.
  const SKindSettings& settings = m_kinds[size_t(ClampKind(popup.kind))];
  const PopupPictureList& pictures = m_pictures[size_t(ClampKind(popup.kind))];
  popup.Layout(m_device, pictures, settings.marginH, settings.marginV, settings.clientColor);
  popup.ClampToScreen();
  SeparatePopups();
  popup.RenderTail(m_device, sprite, pictures, m_borderColor);
  popup.needsLayout = false;
}

void CNarrator::UpdatePopups(CSprite* sprite, float elapsed) {
  // Without a device, or while it is lost (its tail could not be drawn), a new balloon waits.
  const bool canCompose = m_device && m_device->TestCooperativeLevel() == EDeviceState::Ok;
  for (const auto& popup : m_popups) {
    if (popup->kind != 4 && popup->needsLayout && canCompose) LayOut(*popup, sprite);
    // Runs for a balloon still waiting for its layout as well, so its time goes on.
    popup->Update(elapsed);
  }
}

void CNarrator::SeparatePopups() {
  auto isNew = [](const auto& p) { return p->kind != 4 && p->needsLayout; };
  // UpdatePopups lays balloons out in list order, so the first one still flagged is the one LayOut
  // is working on.
  auto found = std::find_if(m_popups.begin(), m_popups.end(), isNew);
  if (found == m_popups.end()) return;
  CPopup& moving = **found;
  bool before = true;
  for (const auto& other : m_popups) {
    if (other.get() == &moving) {
      before = false;
      continue;
    }
    // Balloons not laid out yet have no place to keep away from.
    if (other->kind == 4 || other->needsLayout) continue;
    const int overlap = moving.Overlap(*other);
    if (overlap <= 0) continue;
    // Balloons earlier in the list have their anchor further left or level, so they push this one
    // by +overlap, and later ones by -overlap. If the sideways move is refused, it goes up until
    // its bottom meets the other's top: with a top of 120 and a bottom of 150 it moves by -30.
    if (!moving.Move(before ? overlap : -overlap, 0, true))
      moving.Move(0, other->rect.top - moving.rect.bottom, true);
  }
}

bool CNarrator::DrawPopups(CSprite* sprite) {
  if (!sprite) return false;
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Identity());
  // Read once, so that all popups are judged against the same moment.
  const uint32_t now = Now();
  for (const auto& popup : m_popups)
    if (popup->IsExpired(now)) popup->displayTime = 0;
  // Two passes over the list put the subtitles on top of the balloons, whatever their order in it.
  // A kind of text whose font is absent is skipped without affecting the other.
  if (m_popupFont.font)
    for (const auto& popup : m_popups)
      if (popup->kind != 4)
        popup->Render(sprite, m_popupFont.font.get(), m_popupFont.scale, m_balloonColor);
  if (m_subtitleFont.font)
    for (const auto& popup : m_popups)
      if (popup->kind == 4)
        popup->Render(sprite, m_subtitleFont.font.get(), m_subtitleFont.scale, m_balloonColor);
  return true;
}
