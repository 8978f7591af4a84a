// The location's characters: adding them (Tevo first, then Bramsel), finding them, the view
// following the first one, and the distances the game frame asks for.

#include <cmath>

#include "foundation/GlobalPaths.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

// The list of characters every character consults, rebuilt from the location's array after
// every change, success or failure, so it never holds a character that is gone.
void CLocation::RebuildCharacterList() {
  g_Characters.clear();
  for (auto& object : m_characters)
    g_Characters.push_back(static_cast<CAnimatedObject*>(object.get()));
}

HRESULT CLocation::AddCharacter(const char* name, int, int, int, int) {
  if (name == nullptr) return E_FAIL;
  for (int i = 0; i < GetCharacterCount(); ++i)
    if (vt::fs::EqualsNoCase(GetCharacter(i)->GetName(), name)) return E_FAIL;
  auto character = std::make_unique<CAnimatedObject>(this);
  const HRESULT result = character->Load(name, m_device);
  if (result < 0) {
    RebuildCharacterList();
    return result;
  }
  character->speed = 200.0f;
  m_characters.push_back(std::move(character));
  RebuildCharacterList();
  // A new technical map replaces the grid: the characters forget their cells (without
  // writing into the new grid) and block them again on it.
  beforeWalkGridRebuild = [this] {
    for (int i = 0; i < GetCharacterCount(); ++i) GetCharacter(i)->ForgetCells();
    g_OccupiedCells.clear();
  };
  afterWalkGridRebuild = [this] {
    for (int i = 0; i < GetCharacterCount(); ++i) GetCharacter(i)->OccupyCells(true);
  };
  return S_OK;
}

CAnimatedObject* CLocation::GetCharacter(int i) {
  if (i < 0 || i >= GetCharacterCount()) return nullptr;
  return static_cast<CAnimatedObject*>(m_characters[size_t(i)].get());
}

int CLocation::GetCharacterDirection(const std::string& name, int* index) {
  for (int i = 0; i < GetCharacterCount(); ++i)
    if (vt::fs::EqualsNoCase(GetCharacter(i)->GetName(), name)) {
      if (index) *index = i;
      return GetCharacter(i)->GetDirection();
    }
  VT_LOG(nullptr, TRACE_LOG_LEVEL, "CLocation::GetCharacterDirection", "Can't find character %s",
         name.c_str());
  return 0;
}

void CLocation::FollowCharacter() {
  if (CAnimatedObject* first = GetCharacter(0)) {
    const int x = first->GetX(), m = edgeMargin;
    int s = m_scrollX;
    if (x < s + m && s > 0) {
      s = std::max(x - m, 0);
    } else if (x > s - m + kScreenWidth && s + kScreenWidth < m_width) {
      s = std::min(x + m - kScreenWidth, m_width - kScreenWidth);
    }
    m_scrollX = s;
  }
  CGlobalPaths::GetInstance()->SetScroll(m_scrollX, m_scrollY);
}

bool CLocation::IsFarFromCharacter(int x, int y, int i) {
  CAnimatedObject* character = GetCharacter(i);
  if (character == nullptr) return false;
  const double dx = double(character->GetX()) - x, dy = double(character->GetY()) - y;
  return std::sqrt(dx * dx + dy * dy) >= double(clickDistance);
}

int CLocation::CharacterDistanceSq(int i, int j) {
  CAnimatedObject* a = GetCharacter(i);
  CAnimatedObject* b = GetCharacter(j);
  if (a == nullptr || b == nullptr) return -1;
  const long long dx = (long long)a->GetX() - b->GetX(), dy = (long long)a->GetY() - b->GetY();
  return int(std::min<long long>(dx * dx + dy * dy, INT32_MAX));
}
