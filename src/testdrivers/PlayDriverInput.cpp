// The play driver's hands: snapshots of the mouse and the keys fed to the program one frame
// at a time, and the search for the pixels a player would click.
#include <algorithm>
#include <cmath>

#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "testdrivers/PlayDriver.h"
#include "platform/AsciiText.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "logic/Game.h"
#include "logic/PlayerActions.h"
#include "platform/input/KeyCodes.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

namespace vt::play {

namespace {

constexpr int kTevo = CLocation::kFirstCharacterObject;
constexpr int kBramsel = CLocation::kSecondCharacterObject;
constexpr int kScanStep = 4; // pixels between the probes of the picture search
constexpr int kItemCursor = CGameCursor::ItemCursor;

} // namespace

void CPlayDriver::Feed(const SInputState& state) {
  m_input = state;
  m_recorder->SetSeconds(double(m_frames + 1) * double(kStepSeconds));
  Form()->Input().FeedScripted(state);
  m_app->OnIdle();
  ++m_frames;
  m_recorder->Observe();
  CheckCharacters();
}

void CPlayDriver::MoveTo(int x, int y) {
  SInputState state;
  state.x = x;
  state.y = y;
  Feed(state);
  Feed(state); // a second frame: the hover has chosen the cursor for what lies there
}

void CPlayDriver::Click(int x, int y, int button) {
  SInputState state;
  state.x = x;
  state.y = y;
  state.mouse.rgbButtons[button] = vt::input::kDownBit;
  Feed(state);
  Frame(); // released
}

void CPlayDriver::PressKey(uint8_t key) {
  SInputState state;
  state.x = m_input.x;
  state.y = m_input.y;
  state.keys[key] = vt::input::kDownBit;
  Feed(state);
  Frame();
}

int CPlayDriver::FindObject(const std::string& target) const {
  if (vt::text::EqualsNoCase(target, "Tevo")) return kTevo;
  if (vt::text::EqualsNoCase(target, "Bramsel")) return kBramsel;
  CLocation* location = Location();
  for (int i = 0; i < location->GetHotpointCount(); ++i) {
    const std::string id = location->GetHotpoint(i)->GetId();
    const size_t slash = id.find_last_of('\\');
    const std::string own = slash == std::string::npos ? id : id.substr(slash + 1);
    if (vt::text::EqualsNoCase(id, target) || vt::text::EqualsNoCase(own, target)) return i;
  }
  return -1;
}

// The probes of the window where the object is the one the picking finds; the one nearest
// their middle is taken, so the click lands well inside the picture.
bool CPlayDriver::FindOnScreen(int object, int& x, int& y) const {
  CLocation* location = Location();
  const int scrollX = location->GetScrollX(), scrollY = location->GetScrollY();
  std::vector<std::pair<int, int>> hits;
  for (int sy = kScanStep / 2; sy < CLocation::kScreenHeight; sy += kScanStep)
    for (int sx = kScanStep / 2; sx < CLocation::kScreenWidth; sx += kScanStep)
      if (location->ObjectAt(sx + scrollX, sy + scrollY) == object) hits.emplace_back(sx, sy);
  if (hits.empty()) return false;
  double mx = 0, my = 0;
  for (const auto& [hx, hy] : hits) mx += hx, my += hy;
  mx /= double(hits.size());
  my /= double(hits.size());
  const auto best = std::min_element(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
    return std::hypot(a.first - mx, a.second - my) < std::hypot(b.first - mx, b.second - my);
  });
  x = best->first;
  y = best->second;
  return true;
}

// The view follows Tevo: he is sent to the floor near the edge of the view on the object's
// side, as a player would, until the object shows.
bool CPlayDriver::BringOnScreen(int object) {
  CLocation* location = Location();
  int x = 0, y = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (FindOnScreen(object, x, y)) return true;
    int objectX = -1;
    if (object >= 0 && location->GetHotpoint(object))
      objectX = location->GetHotpoint(object)->GetX();
    if (object < -1 && location->GetCharacter(kTevo - object))
      objectX = location->GetCharacter(kTevo - object)->GetX();
    const int scrollX = location->GetScrollX(), scrollY = location->GetScrollY();
    const bool right = objectX >= scrollX + CLocation::kScreenWidth / 2;
    // Floor near the edge, the rows nearest Tevo's first (a route along the floor he stands
    // on), tried until a walk starts.
    CAnimatedObject* tevo = location->GetCharacter(0);
    std::vector<std::pair<int, int>> floor;
    for (int sx = right ? CLocation::kScreenWidth - 12 : 12;
         sx > 0 && sx < CLocation::kScreenWidth && floor.size() < 40; sx += right ? -20 : 20)
      for (int sy = 5; sy < CLocation::kScreenHeight; sy += 10) {
        const int px = sx + scrollX, py = sy + scrollY;
        if (location->ObjectAt(px, py) == -1 &&
            location->IsWalkable(px, py, CLocation::kGameCellSize) &&
            location->IsFarFromCharacter(px, py, 0))
          floor.emplace_back(sx, sy);
      }
    std::stable_sort(floor.begin(), floor.end(), [&](const auto& a, const auto& b) {
      return std::abs(a.first - floor.front().first) / 20 * 1000 +
                 std::abs(a.second + scrollY - tevo->GetY()) <
             std::abs(b.first - floor.front().first) / 20 * 1000 +
                 std::abs(b.second + scrollY - tevo->GetY());
    });
    bool walking = false;
    for (size_t i = 0; i < floor.size() && i < 12 && !walking; ++i) {
      const auto [sx, sy] = floor[i];
      m_recorder->Log("> (scroll) Tevo sent to " + std::to_string(sx + scrollX) + "," +
                      std::to_string(sy + scrollY));
      MoveTo(sx, sy);
      Click(sx, sy, 0);
      walking = tevo->IsWalking();
    }
    if (!walking) break;
    WaitIdle();
  }
  return FindOnScreen(object, x, y);
}

bool CPlayDriver::ChooseAction(int action, int x, int y) {
  CGameCursor& cursor = Form()->GetGameCursor();
  for (int i = 0; i < 10; ++i) {
    if (CGameCursor::IndexFromId(cursor.GetCurrent()) == action) return true;
    Click(x, y, 1);
  }
  return CGameCursor::IndexFromId(cursor.GetCurrent()) == action;
}

bool CPlayDriver::ClickObject(const std::string& target, int action, bool holdingItem) {
  if (CGame::GetInstance()->IsClipRunning()) {
    Error("a clip runs: the click is not taken");
    return true;
  }
  const int object = FindObject(target);
  if (object == -1 || (object >= 0 && !Location()->GetHotpoint(object)->IsVisible())) {
    Error("no visible hotpoint " + target + " in " + Location()->GetName());
    return false;
  }
  int x = 0, y = 0;
  if (!BringOnScreen(object) || !FindOnScreen(object, x, y)) {
    Error(target + " cannot be brought on screen");
    return false;
  }
  MoveTo(x, y);
  if (holdingItem) {
    if (Form()->GetGameCursor().GetCurrent() != kItemCursor) {
      Error("the cursor does not hold the item");
      return false;
    }
  } else if (!ChooseAction(action, x, y)) {
    Error("the cursor never offers " + CGame::WordFromAction(action) + " on " + target);
    return false;
  }
  Click(x, y, 0);
  return true;
}

bool CPlayDriver::Point(const std::string& target) {
  const int object = FindObject(target);
  int x = 0, y = 0;
  if (object == -1 || !FindOnScreen(object, x, y)) {
    Error(target + " is not on screen in " + Location()->GetName());
    return false;
  }
  MoveTo(x, y);
  return true;
}

// The pointer at a pixel of the window; the trace tells the cursor the hover chose there and
// what lies under it, so a script can follow what a player would see.
bool CPlayDriver::PointAt(const std::string& xText, const std::string& yText) {
  int x = 0, y = 0;
  if (!ParsePixel(xText, CLocation::kScreenWidth, x) ||
      !ParsePixel(yText, CLocation::kScreenHeight, y))
    return false;
  MoveTo(x, y);
  CLocation* location = Location();
  const int px = x + location->GetScrollX(), py = y + location->GetScrollY();
  const int object = ScreenOpen() ? -1 : location->ObjectAt(px, py);
  std::string under = "nothing";
  if (object >= 0 && location->GetHotpoint(object))
    under = location->GetHotpoint(object)->GetId();
  else if (object == kTevo || object == kBramsel)
    under = object == kTevo ? "Tevo" : "Bramsel";
  else if (ScreenOpen())
    under = "a screen";
  else if (location->IsWalkable(px, py, CLocation::kGameCellSize))
    under = "floor";
  m_recorder->Log("point " + std::to_string(x) + "," + std::to_string(y) + " (location " +
                  std::to_string(px) + "," + std::to_string(py) + "): cursor " + CursorWord() +
                  " over " + under);
  return true;
}

// A whole number from 0 to below the limit, nothing else in the word.
bool CPlayDriver::ParsePixel(const std::string& word, int limit, int& value) {
  if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(word);
  return value < limit;
}

// The action word of the cursor shown; "normal" for the arrow, "item" for a held item.
std::string CPlayDriver::CursorWord() const {
  const int shape = Form()->GetGameCursor().GetCurrent();
  if (shape == kItemCursor) return "item";
  const int action = CGameCursor::IndexFromId(shape);
  return action < 0 ? std::string("normal") : CGame::WordFromAction(action);
}

bool CPlayDriver::Reach(const std::string& target) {
  if (CGame::GetInstance()->IsClipRunning()) {
    Error("a clip runs: the right clicks are not taken");
    return true;
  }
  if (vt::text::EqualsNoCase(target, "inventory")) {
    ReachInventory();
    return true;
  }
  if (target != "all") {
    ReachObject(FindObject(target));
    return true;
  }
  std::vector<int> objects;
  for (int i = 0; i < Location()->GetHotpointCount(); ++i)
    if (Location()->GetHotpoint(i)->IsVisible()) objects.push_back(i);
  for (int character = 0; character < 2; ++character)
    if (Location()->GetCharacter(character) && Location()->GetCharacter(character)->IsVisible())
      objects.push_back(kTevo - character);
  for (int object : objects) ReachObject(object);
  ReachInventory();
  return true;
}

// The inventory as a player with a mouse alone opens and leaves it: right clicks over Tevo
// until the hand shows, a left click on him, then a click on the screen's back button.
bool CPlayDriver::ReachInventory() {
  int x = 0, y = 0;
  if (!BringOnScreen(kTevo) || !FindOnScreen(kTevo, x, y)) {
    Error("Tevo cannot be brought on screen to open the inventory");
    return false;
  }
  MoveTo(x, y);
  if (!ChooseAction(ACTION_HAND, x, y)) {
    Error("right clicks over Tevo never reach the hand: the mouse cannot open the inventory");
    return false;
  }
  Click(x, y, 0);
  CInventoryScreen* screen = CInventoryScreen::GetInstance();
  if (!screen->IsVisible()) {
    Error("the hand on Tevo does not open the inventory");
    return false;
  }
  Frame(); // the slots and buttons are laid out
  const CGuiButton* back = nullptr;
  for (const CGuiButton& button : screen->GetButtons())
    if (vt::text::EqualsNoCase(button.GetID(), "powrot")) back = &button;
  if (back != nullptr) {
    const int bx = back->GetX() + back->GetWidth() / 2, by = back->GetY() + back->GetHeight() / 2;
    MoveTo(bx, by);
    Click(bx, by, 0);
  }
  if (screen->IsVisible()) {
    Error("the inventory's back button does not close it");
    PressKey(vt::input::DIK_I);
    return false;
  }
  m_recorder->Log("reach inventory: the hand on Tevo opens it, its back button closes it");
  return true;
}

bool CPlayDriver::ReachObject(int object) {
  CLocation* location = Location();
  std::string name;
  if (object >= 0 && location->GetHotpoint(object))
    name = location->GetHotpoint(object)->GetId();
  else if (object == kTevo || object == kBramsel)
    name = object == kTevo ? "Tevo" : "Bramsel";
  if (name.empty()) {
    Error("nothing to reach");
    return false;
  }
  std::vector<int> offered;
  CGame::GetInstance()->GetHotpointActions(name, offered);
  int x = 0, y = 0;
  if (!BringOnScreen(object) || !FindOnScreen(object, x, y)) {
    // A thing that never shows on screen (covered for good) offers nothing a player can take.
    if (!offered.empty()) Error(name + " cannot be brought on screen");
    return false;
  }
  MoveTo(x, y);
  CGameCursor& cursor = Form()->GetGameCursor();
  std::vector<int> shown{CGameCursor::IndexFromId(cursor.GetCurrent())};
  // Twice the shapes: a turn that comes back where it began has shown all it ever will.
  for (int i = 0; i < 2 * (CGameCursor::ShapeCount + 1); ++i) {
    Click(x, y, 1);
    shown.push_back(CGameCursor::IndexFromId(cursor.GetCurrent()));
  }
  std::string words;
  for (int action : offered) {
    if (action == ACTION_ITEM) continue; // an item is used from the inventory, not chosen here
    const bool reached = std::find(shown.begin(), shown.end(), action) != shown.end();
    words += " " + CGame::WordFromAction(action) + (reached ? "" : "(never)");
    if (!reached)
      Error("right clicks over " + name + " never reach " + CGame::WordFromAction(action));
  }
  m_recorder->Log("reach " + name + ":" + words);
  return true;
}

bool CPlayDriver::OpenInventory() {
  PressKey(vt::input::DIK_I);
  if (!CInventoryScreen::GetInstance()->IsVisible()) {
    Error("the inventory does not open");
    return false;
  }
  Frame(); // the slots are laid out
  return true;
}

bool CPlayDriver::CloseInventory() {
  if (CInventoryScreen::GetInstance()->IsVisible()) PressKey(vt::input::DIK_I);
  return !CInventoryScreen::GetInstance()->IsVisible();
}

bool CPlayDriver::ItemSlotPixel(const std::string& item, int& x, int& y) {
  for (CInventorySlot& slot : CInventoryScreen::GetInstance()->GetSlots())
    if (slot.m_nVisible && vt::text::EqualsNoCase(slot.m_strItemId, item)) {
      x = slot.m_nX + slot.m_Picture.GetWidth() / 2;
      y = slot.m_nY + slot.m_Picture.GetHeight() / 2;
      return true;
    }
  Error("the inventory shows no " + item);
  return false;
}

// In the open inventory: the hand (a right click over the item) and a left click on it.
bool CPlayDriver::PickUpItem(const std::string& item) {
  int x = 0, y = 0;
  if (!ItemSlotPixel(item, x, y)) return false;
  MoveTo(x, y);
  CGameCursor& cursor = Form()->GetGameCursor();
  for (int i = 0; i < 3 && cursor.GetCurrent() != CursorHand; ++i) Click(x, y, 1);
  Click(x, y, 0);
  if (cursor.GetCurrent() != kItemCursor) {
    Error("the item " + item + " is not in the hand");
    return false;
  }
  return true;
}

} // namespace vt::play
