// The fields the author types into: position, depth, scaling, volumes, a hotpoint's name and
// visibility. Each sets the changed flag only when the location really changes.

#include <charconv>
#include <cstdio>

#include "editor/LocationEditor.h"

namespace {

// The whole text as a whole number (an optional sign included); false for anything else.
bool ParseWhole(const std::string& text, long long& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars takes a leading minus but no plus, so a plus is stepped over here. A text of
  // just "+" then leaves an empty range, which the return below refuses.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  // Parsing has to end exactly at the end of the text: "12" passes, while "12a" stops early and
  // "12 " leaves a space behind. A number too large for long long comes back with an error code
  // and is refused as well.
  return begin != end && result.ec == std::errc() && result.ptr == end;
}

} // namespace

// Takes absolute coordinates, but the object moves by offsets, so the difference is worked out
// first: X 120 typed for an object at 100 becomes Move(20, 0). When both offsets are zero the flag
// stays as it was, so retyping the same position raises no save question.
void CLocationEditor::MoveSelected(int newX, int newY) {
  CSceneObject* object = m_location.GetSelectedObject();
  if (object == nullptr) return;
  const int dx = newX - object->GetX();
  const int dy = newY - object->GetY();
  if (dx == 0 && dy == 0) return;
  object->Move(dx, dy);
  m_changed = true;
}

void CLocationEditor::EditX(const std::string& text) {
  long long value = 0;
  CSceneObject* object = m_location.GetSelectedObject();
  // The range is checked on the long long before the cast, so a huge number is ignored instead of
  // being cut down to some other position. Passing the object's own Y keeps the vertical offset at
  // zero.
  if (object != nullptr && ParseWhole(text, value) && value >= INT32_MIN && value <= INT32_MAX)
    MoveSelected(int(value), object->GetY());
}

void CLocationEditor::EditY(const std::string& text) {
  long long value = 0;
  CSceneObject* object = m_location.GetSelectedObject();
  if (object != nullptr && ParseWhole(text, value) && value >= INT32_MIN && value <= INT32_MAX)
    MoveSelected(object->GetX(), int(value));
}

void CLocationEditor::EditZ(const std::string& text, bool negativeAllowed) {
  long long value = 0;
  CSceneObject* object = m_location.GetSelectedObject();
  // On the layers and hotpoints pages a depth is a whole number from 0.
  if (object == nullptr || !ParseWhole(text, value) || value < (negativeAllowed ? INT32_MIN : 0) ||
      value > INT32_MAX)
    return;
  // Retyping the depth the object already has must not mark the location as changed.
  if (object->GetDepth() == int(value)) return;
  object->SetDepth(int(value));
  m_changed = true;
}

void CLocationEditor::EditScaling(const std::string& text) {
  float value = 0.0f;
  if (std::sscanf(text.c_str(), "%f", &value) != 1) return;
  const float before = m_location.GetObjectsScalingFactor();
  // The comparison uses what the setter returns, not the typed value, because the setter may take
  // a different factor from the one typed.
  if (m_location.SetObjectsScalingFactor(value) != before) m_changed = true;
}

// Shared by both volume fields; the member pointer picks the setter. With a current volume of 80,
// "50" is stored and returned, "150" stores nothing and returns "80", and "abc" comes back
// untouched. As sscanf reads only the leading number, "50%" stores 50 and keeps its text.
std::string CLocationEditor::EditVolume(const std::string& text, int current,
                                        void (CLocation::*set)(int)) {
  int value = 0;
  if (std::sscanf(text.c_str(), "%d", &value) != 1) return text;
  if (value < 0 || value > 100) return std::to_string(current);
  if (value != current) {
    (m_location.*set)(value);
    m_changed = true;
  }
  return text;
}

std::string CLocationEditor::EditMusicVolume(const std::string& text) {
  return EditVolume(text, m_location.GetMusicVolume(), &CLocation::SetMusicVolume);
}

std::string CLocationEditor::EditBackgroundSFXVolume(const std::string& text) {
  return EditVolume(text, m_location.GetBackgroundSFXVolume(), &CLocation::SetBackgroundSFXVolume);
}

std::string CLocationEditor::HotpointId(const std::string& name) const {
  return m_open.act + "\\" + m_open.location + "\\" + name;
}

void CLocationEditor::RenameHotpoint(int i, const std::string& name) {
  CHotpoint* hotpoint = m_location.GetHotpoint(i);
  if (hotpoint == nullptr || name.empty()) return;
  // Both are compared because the name may already match while the id still carries another act or
  // location; the id is then written anew.
  if (hotpoint->GetBitmapName() == name && hotpoint->GetId() == HotpointId(name)) return;
  hotpoint->SetBitmapName(name);
  hotpoint->SetId(HotpointId(name));
  m_changed = true;
}

void CLocationEditor::SetHotpointVisible(int i, bool visible) {
  CHotpoint* hotpoint = m_location.GetHotpoint(i);
  if (hotpoint == nullptr || hotpoint->IsVisible() == visible) return;
  hotpoint->SetVisible(visible);
  m_changed = true;
}

bool CLocationEditor::RowPlaying(EEditorPage page, int row) const {
  const CSceneObject* object = RowObject(page, row);
  return object != nullptr && m_playing.count(object) != 0;
}

void CLocationEditor::SetBackgroundAnimPlaying(int row, bool play) {
  CBackgroundAnim* anim = m_location.GetBackgroundAnim(row);
  // An object that is not ticked for "Show" keeps its earlier "Play" state, which SetShown applies
  // when it is ticked.
  if (anim == nullptr || m_shown.count(anim) == 0) return;
  if (play)
    m_playing.insert(anim);
  else
    m_playing.erase(anim);
  // The rewind comes for play and stop alike, so playing starts from the beginning. The changed
  // flag is left alone: playing here is only a preview in the editor.
  anim->GetAnimation().Rewind();
  anim->SetPlaying(play, play);
}

void CLocationEditor::SetHotpointPlaying(int row, bool play) {
  CHotpoint* hotpoint = m_location.GetHotpoint(row);
  if (hotpoint == nullptr || m_shown.count(hotpoint) == 0) return;
  if (play)
    m_playing.insert(hotpoint);
  else
    m_playing.erase(hotpoint);
  hotpoint->GetIdleAnimation().Rewind();
  hotpoint->SetPlaying(play, play);
}
