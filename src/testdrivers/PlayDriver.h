#pragma once
// A test hook of the game program: plays the real program in-process, headless (SDL's dummy
// video and sound drivers, the software renderer, a fixed step of 1/30 s, the sound mixed one
// step a frame), from a script of player actions. Every action becomes the input a player
// would give: clicks at real pixels of the pictures on screen, right clicks to turn the
// cursor to the action wanted, keys. Tools and tests use it; a player's run never does.
//
// The script holds one command a line; "#" starts a comment, blank lines are skipped:
//   wait                     frames until no clip runs, both characters stand idle, no fade,
//                            change or static picture is under way and no timed event waits,
//                            or until a screen opened over the location waits for the player
//   wait <seconds>, step <n> that much play time, that many frames
//   click <target> <WORD>    the action word (OKO, REKA, USTA, NOGI, MOVE, OUTLOC) on a
//                            hotpoint of the location (its own id or full id), or on Tevo or
//                            Bramsel: the cursor goes to a pixel of its picture (Tevo first
//                            walks towards it while it lies beyond the edge of the view), right
//                            clicks turn the cursor until it shows the action, a left click acts
//   reach <target>|all       the pointer over the target (every visible hotpoint and both
//                            characters for "all") and right clicks through a whole turn of
//                            the cursor, as a player looking for an action would: every action
//                            the target offers must show; traced as "reach <target>: <words>"
//   point <target>           the pointer over the target as it is on screen, nothing pressed
//                            (also while a clip runs; the view does not move)
//   point <x> <y>            the pointer at that pixel of the window, nothing pressed; traced
//                            as "point <x>,<y> (location <x>,<y>): cursor <WORD> over <what>",
//                            the cursor's action word ("normal" for the arrow, "item" for a
//                            held item) and the hotpoint's id, Tevo, Bramsel, "floor",
//                            "a screen" or "nothing"
//   turn                     a right click where the pointer is
//   inventory                I: the inventory opens and stays open ("close" closes it)
//   reach inventory          (also part of "all") the inventory opened by the mouse alone: the
//                            hand on Tevo, then the screen's back button; traced as
//                            "reach inventory: ..."
//   use <ITEM> <target>      I, the item picked up with the hand, I, a click on the target
//   combine <ITEM> <ITEM>    I, the second item picked up, a click on the first, I
//   look <ITEM>...           I, the eye's click on each item in turn, I
//   map <location>           M and a click on the location's button of the map
//   skip                     the space bar while a clip runs
//   close                    Esc: closes the screen on top (the map a clip opened)
//   state                    traces the whole game state (what a save must keep)
//   save <slot>, load <slot> the save screen's own save and load of slot 1 to 8 (without
//                            its clicks); a load of a slot this run saved checks that the
//                            whole state came back
//   dump <name>              writes the picture on screen to <dump folder>/<name>.png
//   expect trigger <name> <true|false>, expect location <name>, expect ended,
//   expect credits, expect cursor <WORD>
//                            checks; a failed one is traced as an error and counted
// Each command is traced as "> <command>" before what it causes (see PlayRecorder.h).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testdrivers/PlayRecorder.h"
#include "platform/input/InputRecord.h"

class CAppForm;
class CLocation;
class CLocationsEditorApp;

namespace vt::play {

constexpr float kStepSeconds = 1.0f / 30.0f;
constexpr float kMaxWaitSeconds = 600.0f; // a "wait" that takes longer is stuck

struct SPlaySetup {
  std::string dataFolder;    // the game's folder, its settings file included (data/demo)
  std::string scratchFolder; // the player's folder (saves, options)
  uint32_t seed = 1;         // the game's random draws
  std::string dumpFolder;    // where "dump" writes; empty: the scratch folder
};

class CPlayDriver {
public:
  explicit CPlayDriver(SPlaySetup setup);
  ~CPlayDriver();
  CPlayDriver(const CPlayDriver&) = delete;
  CPlayDriver& operator=(const CPlayDriver&) = delete;

  // Starts the program on the data folder and waits for its menu.
  bool StartProgram();
  // Starts the program (unless StartProgram did) and clicks the menu's "new game" button; true once
  // the first location stands idle.
  bool Start();
  // Runs the script; stops at the first command that cannot run. False when any error was
  // traced.
  bool RunScript(const std::string& text);
  bool RunScriptFile(const std::string& path);
  bool WaitIdle();
  bool Idle() const;
  // One frame with the cursor where it is and nothing pressed.
  void Frame();
  bool DumpFrame(const std::string& path);
  // The whole game state a save should keep, one fact a line.
  std::string DescribeState();

  // Why the program did not start ("" when it did, or gave no reason).
  std::string StartupError() const;
  // Valid once StartProgram has succeeded.
  CPlayRecorder& Recorder() { return *m_recorder; }
  const std::vector<std::string>& Trace() const { return m_recorder->Trace(); }
  SPlayCounts Counts() const { return m_recorder->Counts(); }
  int Errors() const { return m_errors; }
  int ComparedLoads() const { return m_comparedLoads; }
  bool CreditsShown() const { return m_creditsShown; }
  int Frames() const { return m_frames; }
  CAppForm* Form() const;
  CLocation* Location() const;

private:
  struct SWalkWatch {
    bool walking = false;
    int lastX = 0, lastY = 0;
  };

  // ---- input (PlayDriverInput.cpp)
  void Feed(const SInputState& state);
  void MoveTo(int x, int y);
  void Click(int x, int y, int button);
  void PressKey(uint8_t key);
  // The hotpoint index of a target, or -2 Tevo, -3 Bramsel; -1 when none.
  int FindObject(const std::string& target) const;
  // A pixel of the window inside the object's picture (it must be the topmost there).
  bool FindOnScreen(int object, int& x, int& y) const;
  // Walks Tevo towards the object until it shows on screen.
  bool BringOnScreen(int object);
  // Right clicks until the cursor shows the action; false when the object never offers it.
  bool ChooseAction(int action, int x, int y);
  bool ClickObject(const std::string& target, int action, bool holdingItem);
  // Right clicks over the object through a whole turn; an error for each offered action
  // that never showed.
  bool Reach(const std::string& target);
  // The pointer over the target where it shows now; false when it is not on screen.
  bool Point(const std::string& target);
  // The pointer at a pixel of the window, the cursor shown there traced; false for a word that
  // is no pixel of the window.
  bool PointAt(const std::string& xText, const std::string& yText);
  static bool ParsePixel(const std::string& word, int limit, int& value);
  // The word of the cursor shown (see "point <x> <y>").
  std::string CursorWord() const;
  bool ReachObject(int object);
  // The hand on Tevo opens the inventory and its back button closes it; an error otherwise.
  bool ReachInventory();
  bool OpenInventory();
  bool CloseInventory();
  bool ItemSlotPixel(const std::string& item, int& x, int& y);
  bool PickUpItem(const std::string& item);

  // ---- commands (PlayDriverScript.cpp)
  bool Run(const std::vector<std::string>& w);
  bool Use(const std::string& item, const std::string& target);
  bool Combine(const std::string& first, const std::string& second);
  bool Look(const std::vector<std::string>& items);
  bool Travel(const std::string& location);
  bool Skip();
  bool Save(int slot);
  bool Load(int slot);
  bool Expect(const std::vector<std::string>& w);
  static std::string FirstDifference(const std::string& want, const std::string& got);

  void Error(const std::string& text);
  // After each frame: walks that ended, steps on cells the logic map forbids, the credits.
  void CheckCharacters();
  void ObserveScreens();
  static bool ScreenOpen();

  SPlaySetup m_setup;
  std::unique_ptr<CLocationsEditorApp> m_app;
  std::unique_ptr<CPlayRecorder> m_recorder;
  SInputState m_input{};
  int m_frames = 0;
  int m_errors = 0;
  int m_comparedLoads = 0;
  bool m_creditsShown = false;
  std::map<int, std::string> m_savedStates;
  std::vector<SWalkWatch> m_walks;
  std::string m_walksLocation; // the location the watched walks belong to
  std::map<std::string, bool> m_screensSeen;
};

} // namespace vt::play
