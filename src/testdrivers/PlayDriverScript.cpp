// The play driver's script: each command turned into what a player does (see PlayDriver.h).
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/AppForm.h"
#include "testdrivers/PlayDriver.h"
#include "platform/AsciiText.h"
#include "platform/fs/FileSystem.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/SaveScreen.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/PlayerActions.h"
#include "platform/input/KeyCodes.h"
#include "scene/Location.h"

namespace vt::play {

namespace {

std::string Join(const std::vector<std::string>& w) {
  std::string all;
  for (const auto& word : w) all += (all.empty() ? "" : " ") + word;
  return all;
}

} // namespace

// A command that returns false stops the script at its line, while one that raises an Error but
// returns true lets the next lines run. The result also asks for m_errors to be zero, and nothing
// in here resets that count, so errors from before the call make it false too.
bool CPlayDriver::RunScript(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before comments and blank lines drop out, so an error names the line as an editor
    // shows it.
    ++number;
    const size_t hash = line.find('#');
    // The # cuts the line wherever it stands, even inside a word: "click a#b" leaves the two words
    // "click a", which Run refuses.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Run reads w[0] unchecked, so an empty list must not reach it.
    if (w.empty()) continue;
    m_recorder->Log("> " + Join(w));
    if (!Run(w)) {
      Error("line " + std::to_string(number) + " cannot run: " + Join(w));
      return false;
    }
  }
  return m_errors == 0;
}

bool CPlayDriver::RunScriptFile(const std::string& path) {
  std::vector<char> bytes;
  if (!vt::fs::ReadWholeFile(path, bytes)) {
    Error("no script " + path);
    return false;
  }
  return RunScript(std::string(bytes.begin(), bytes.end()));
}

// The verb and the number of words must both fit a branch; otherwise the last return refuses the
// command and RunScript stops.
bool CPlayDriver::Run(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (verb == "wait" && w.size() == 1) return WaitIdle();
  if ((verb == "wait" || verb == "step") && w.size() == 2) {
    const double amount = std::atof(w[1].c_str());
    // A step counts frames and drops the fraction, so "step 2.9" runs 2. A wait counts seconds and
    // rounds to the nearest frame: with a kStepSeconds of 0.02, "wait 0.5" would run 25. Text that
    // is no number reads as 0 and runs none.
    const long frames = verb == "step" ? long(amount) : std::lround(amount / kStepSeconds);
    for (long i = 0; i < frames; ++i) Frame();
    return true;
  }
  if (verb == "click" && w.size() == 3) {
    const int action = CGame::ActionFromWord(w[2]);
    if (action == ACTION_ITEM) return false; // not an action word
    return ClickObject(w[1], action, false);
  }
  if (verb == "reach" && w.size() == 2) return Reach(w[1]);
  if (verb == "point" && w.size() == 2) return Point(w[1]);
  if (verb == "point" && w.size() == 3) return PointAt(w[1], w[2]);
  if (verb == "inventory" && w.size() == 1) return OpenInventory();
  if (verb == "turn" && w.size() == 1) {
    // Button 1 is the right one; the click lands where the pointer already is.
    Click(m_input.x, m_input.y, 1);
    return true;
  }
  if (verb == "use" && w.size() == 3) return Use(w[1], w[2]);
  if (verb == "combine" && w.size() == 3) return Combine(w[1], w[2]);
  if (verb == "look" && w.size() >= 2) return Look({w.begin() + 1, w.end()});
  if (verb == "map" && w.size() == 2) return Travel(w[1]);
  if ((verb == "save" || verb == "load") && w.size() == 2) {
    // A word without leading digits reads as 0 and falls to the range check below.
    const int slot = std::atoi(w[1].c_str());
    if (slot < 1 || slot > 8) return false;
    return verb == "save" ? Save(slot) : Load(slot);
  }
  if (verb == "skip" && w.size() == 1) return Skip();
  if (verb == "close" && w.size() == 1) {
    PressKey(vt::input::DIK_ESCAPE);
    return true;
  }
  if (verb == "state" && w.size() == 1) {
    std::istringstream lines(DescribeState());
    for (std::string line; std::getline(lines, line);) m_recorder->Log("state " + line);
    return true;
  }
  if (verb == "dump" && w.size() == 2) {
    const std::string path = m_setup.dumpFolder + "/" + w[1] + ".png";
    // A picture that fails is an error of the run but no reason to stop it.
    if (!DumpFrame(path)) Error("the picture could not be written to " + path);
    return true;
  }
  if (verb == "expect") return Expect(w);
  return false;
}

// Picks the item up in the inventory, then clicks the target with it in the scene. The inventory
// is closed before the pick's result is looked at, so a failed pick does not leave it open.
bool CPlayDriver::Use(const std::string& item, const std::string& target) {
  if (!OpenInventory()) return false;
  const bool picked = PickUpItem(item);
  CloseInventory();
  if (!picked) return false;
  const bool clicked = ClickObject(target, ACTION_ITEM, true);
  // The item stays in the hand when nothing took it: a right click lets go of it.
  if (Form()->GetGameCursor().GetCurrent() == CGameCursor::ItemCursor &&
      !CGame::GetInstance()->IsClipRunning())
    Click(m_input.x, m_input.y, 1);
  return clicked;
}

// The second item goes into the hand and is clicked on the first: "combine rope hook" holds the
// hook and clicks the rope. The slot of the first is looked up only once the second is held.
bool CPlayDriver::Combine(const std::string& first, const std::string& second) {
  if (!OpenInventory()) return false;
  int x = 0, y = 0;
  const bool ok = PickUpItem(second) && ItemSlotPixel(first, x, y);
  if (ok) {
    MoveTo(x, y);
    Click(x, y, 0);
    // The sign of a reaction is that the item has left the cursor. No reaction is logged but is no
    // error, and the command still counts as done.
    const bool reacted = Form()->GetGameCursor().GetCurrent() != CGameCursor::ItemCursor;
    m_recorder->Log(std::string("inventory ") + (reacted ? "reacts" : "does not react"));
    if (!reacted) Click(x, y, 1); // lets go of the item
  }
  CloseInventory();
  return ok;
}

bool CPlayDriver::Look(const std::vector<std::string>& items) {
  if (!OpenInventory()) return false;
  bool ok = true;
  for (const std::string& item : items) {
    int x = 0, y = 0;
    if (!ItemSlotPixel(item, x, y)) {
      ok = false;
      break;
    }
    // The pointer has to be over the item before the cursor is read, as the eye is expected only
    // there.
    MoveTo(x, y);
    if (Form()->GetGameCursor().GetCurrent() != CursorEye)
      Error("the eye does not show over " + item);
    Click(x, y, 0);
  }
  CloseInventory();
  return ok;
}

// Goes through the map as a player would, by key and click. Each failure here returns false and so
// ends the script, since later commands would run in the wrong place.
bool CPlayDriver::Travel(const std::string& location) {
  if (CGame::GetInstance()->IsMapHidden()) {
    Error("the map is hidden");
    return false;
  }
  PressKey(vt::input::DIK_M);
  CMapScreen* map = CMapScreen::GetInstance();
  if (!map->IsVisible()) {
    Error("the map does not open");
    return false;
  }
  CGuiButton* button = map->FindButton(location);
  if (!button || button->GetAvailability() != CGuiButton::Active) {
    Error("the map does not show " + location);
    // The map is still open at this point, so its key is pressed again before giving up.
    PressKey(vt::input::DIK_M);
    return false;
  }
  // The middle of the button, in whole pixels: x 100 and width 41 give 120.
  const int x = button->GetX() + button->GetWidth() / 2,
            y = button->GetY() + button->GetHeight() / 2;
  MoveTo(x, y);
  Click(x, y, 0);
  if (map->IsVisible()) {
    Error("the map's button for " + location + " did not take the click");
    return false;
  }
  return true;
}

// Skipping with no clip running is an error, yet returns true so the script goes on.
bool CPlayDriver::Skip() {
  if (!CGame::GetInstance()->IsClipRunning()) {
    Error("no clip runs: nothing to skip");
    return true;
  }
  PressKey(vt::input::DIK_SPACE);
  return true;
}

// Scripts number slots from 1 and the save screen from 0, so slot 8 is passed as 7. The state is
// described after a save that worked, for Load to compare with; a failed save leaves the slot's
// earlier description in place.
bool CPlayDriver::Save(int slot) {
  if (CSaveScreen::GetInstance()->SaveGame(slot - 1) == ESaveResult::Failed) {
    Error("save " + std::to_string(slot) + " failed");
    return true;
  }
  m_recorder->Log("saved in slot " + std::to_string(slot));
  m_savedStates[slot] = DescribeState();
  return true;
}

bool CPlayDriver::Load(int slot) {
  if (!CSaveScreen::GetInstance()->LoadGame(slot - 1)) {
    m_recorder->Observe();
    Error("load " + std::to_string(slot) + " failed");
    return true;
  }
  // Observed first, so that the changes the load made stand in the log before the line that names
  // the slot.
  m_recorder->Observe();
  m_recorder->Log("loaded slot " + std::to_string(slot));
  WaitIdle(); // the location fades in
  auto saved = m_savedStates.find(slot);
  if (saved == m_savedStates.end()) return true; // saved by an earlier run: nothing to compare
  // Counts just the loads that had a description to be held against.
  ++m_comparedLoads;
  const std::string now = DescribeState();
  if (now != saved->second)
    Error("slot " + std::to_string(slot) +
          " gives back another state: " + FirstDifference(saved->second, now));
  return true;
}

// Walks both texts line by line and quotes the first pair that differs. With "a", "b" saved and
// only "a" loaded, the second round gives: saved "b", loaded "(nothing)". Texts that differ only
// in a final newline give "none".
std::string CPlayDriver::FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string lineA, lineB;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "none";
    // A getline that fails at the end can leave the previous line in the string, so the text is
    // replaced before the comparison.
    if (!moreA) lineA = "(nothing)";
    if (!moreB) lineB = "(nothing)";
    if (lineA != lineB) return "saved \"" + lineA + "\", loaded \"" + lineB + "\"";
  }
}

// An expectation that is not met raises an Error and returns true, so one run can show several of
// them. False is kept for a form of words that is not known.
bool CPlayDriver::Expect(const std::vector<std::string>& w) {
  if (w.size() == 4 && w[1] == "trigger") {
    const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(w[2]);
    // Any word but "true" asks for a cleared trigger. A trigger that does not exist fails both
    // ways.
    const bool want = w[3] == "true";
    if (!trigger || (trigger->GetState() != 0) != want)
      Error("expected trigger " + w[2] + " " + w[3]);
    return true;
  }
  if (w.size() == 3 && w[1] == "location") {
    if (!vt::text::EqualsNoCase(Location()->GetName(), w[2]))
      Error("expected location " + w[2] + ", in " + Location()->GetName());
    return true;
  }
  if (w.size() == 2 && w[1] == "ended") {
    if (!m_recorder->GameEnded()) Error("expected the game to have ended");
    return true;
  }
  if (w.size() == 2 && w[1] == "credits") {
    if (!m_creditsShown) Error("expected the credits on screen");
    return true;
  }
  if (w.size() == 3 && w[1] == "cursor") {
    const int shown = CGameCursor::IndexFromId(Form()->GetGameCursor().GetCurrent());
    const int action = CGame::ActionFromWord(w[2]);
    // The cursor's index and the action share one numbering, so they compare directly. ACTION_ITEM
    // is what a word that names no action gives, and must fail even while an item is the cursor.
    if (action == ACTION_ITEM || shown != action)
      Error("expected the cursor " + w[2] + ", it shows " + CursorWord());
    return true;
  }
  return false;
}

} // namespace vt::play
