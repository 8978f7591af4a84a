// The draw list: at most 100 non-owning pointers into the location's objects, sorted into
// depth order before each frame by an exact bubble sort (the characters' rule is not
// transitive, so a library sort with it would be undefined), searched for picks.

#include <cstdlib>

#include "scene/Location.h"

namespace {
// The sign of a - b, without the overflow a subtraction of extreme depths would have.
int Order(int a, int b) { return (a > b) - (a < b); }
} // namespace

int CLocation::ClearDrawList() {
  m_drawList.fill(nullptr);
  m_drawCount = 0;
  return 0;
}

bool CLocation::AppendToDrawList(CSceneObject* object) {
  if (object == nullptr || m_drawCount >= kMaxDrawList) return false;
  m_drawList[size_t(m_drawCount++)] = object;
  return true;
}

bool CLocation::AddLayerToDrawList(int i) { return AppendToDrawList(GetLayer(i)); }

bool CLocation::AddHotpointToDrawList(int i) { return AppendToDrawList(GetHotpoint(i)); }

bool CLocation::AddBackgroundAnimToDrawList(int i) {
  return AppendToDrawList(GetBackgroundAnim(i));
}

bool CLocation::AddCharacterToDrawList(int i) {
  CSceneObject* character = GetCharacterObject(i);
  if (character == nullptr) return false;
  for (int k = 0; k < m_drawCount; ++k)
    if (m_drawList[size_t(k)] == character) return false;
  return AppendToDrawList(character);
}

void CLocation::RebuildDrawList() {
  ClearDrawList();
  for (int i = 0; i < GetLayerCount(); ++i) AddLayerToDrawList(i);
  for (int i = 0; i < GetHotpointCount(); ++i) AddHotpointToDrawList(i);
  for (int i = 0; i < GetBackgroundAnimCount(); ++i) AddBackgroundAnimToDrawList(i);
  for (int i = 0; i < GetCharacterCount(); ++i) AddCharacterToDrawList(i);
}

int CLocation::CompareDrawOrder(CSceneObject* const* a, CSceneObject* const* b) const {
  CSceneObject* first = *a;
  CSceneObject* second = *b;
  const bool firstIsCharacter = first->GetType() == SCENE_CHARACTER;
  const bool secondIsCharacter = second->GetType() == SCENE_CHARACTER;
  if (firstIsCharacter && secondIsCharacter) {
    // Characters close together: the one lower on screen is in front.
    if (std::llabs((long long)second->GetX() - first->GetX()) < 150 &&
        first->GetY() != second->GetY())
      return Order(first->GetY(), second->GetY());
    if (first->GetDepth() != second->GetDepth())
      return Order(first->GetDepth(), second->GetDepth());
    return int(a - b); // the earlier slot stays first
  }
  if (first->GetDepth() != second->GetDepth()) return Order(first->GetDepth(), second->GetDepth());
  if (firstIsCharacter) return 1;
  if (secondIsCharacter) return -1;
  return 0;
}

void CLocation::SortDrawList() {
  for (int n = m_drawCount; n >= 2; --n)
    for (int i = 0; i + 1 < n; ++i) {
      CSceneObject** slot = &m_drawList[size_t(i)];
      if (CompareDrawOrder(slot, slot + 1) > 0) std::swap(slot[0], slot[1]);
    }
}

CSceneObject* CLocation::GetDrawListObject(int i) const {
  return i >= 0 && i < m_drawCount ? m_drawList[size_t(i)] : nullptr;
}

int CLocation::DrawListIndexAt(int x, int y) {
  if (IsStaticPictureShown()) return -1;
  for (int i = m_drawCount - 1; i >= 0; --i)
    if (m_drawList[size_t(i)]->HitTest(x, y)) return i;
  return -1;
}

CSceneObject* CLocation::SetSelectedObject(CSceneObject* object) {
  m_selected = nullptr;
  for (int i = 0; i < m_drawCount; ++i)
    if (object != nullptr && m_drawList[size_t(i)] == object) m_selected = object;
  return m_selected;
}

void CLocation::DropFromDrawList(CSceneObject* object) {
  int out = 0;
  for (int i = 0; i < m_drawCount; ++i)
    if (m_drawList[size_t(i)] != object) m_drawList[size_t(out++)] = m_drawList[size_t(i)];
  for (int i = out; i < m_drawCount; ++i) m_drawList[size_t(i)] = nullptr;
  m_drawCount = out;
  // The selection never outlives its object.
  if (m_selected == object) m_selected = nullptr;
}
