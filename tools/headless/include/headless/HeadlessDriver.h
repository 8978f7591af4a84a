#pragma once
// Drives the game logic over the stand-in scene (HeadlessWorld.h) from a script of player
// actions, with fixed time steps and a fixed random seed, so the same script always gives the
// same trace. It serves logic tests that need a scene they can script; the game itself plays
// through the real program (app/PlayDriver.h).
//
// The script holds one command a line; "#" starts a comment, blank lines are skipped:
//   wait                     advance until no clip runs and the scene owes nothing
//   wait <seconds>           advance that much simulated time
//   step <n>                 advance n time steps
//   click <target> <WORD>    the action word (OKO, REKA, USTA, NOGI, MOVE, OUTLOC) on a hotpoint
//                            of the location on screen (its own id or full id), or on Tevo or
//                            Bramsel
//   use <ITEM> <target>      the held item used on a hotpoint or a character
//   combine <ITEM> <ITEM>    two items (or an item and an action word) in the inventory
//   look <ITEM>              the eye on an item in the inventory
//   map <location>           travel by the map (refused while the map is hidden or does not
//                            show the location yet)
//   skip                     the space bar: the running clip plays to its end at once
//   state                    traces the whole game state (what a save must keep)
//   save <slot>              saves the game in slot 1 to 8 and remembers the whole state
//   load <slot>              loads the game saved in that slot and, when this run saved it,
//                            checks that the whole state came back (DescribeState)
//   expect trigger <name> <true|false>, expect location <name>, expect ended
//                            checks; a failed one is traced as an error and counted
//
// Each command is traced as "> <command>" before what it causes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "headless/HeadlessWorld.h"

namespace vt::headless {

constexpr float kStepSeconds = 1.0f / 30.0f;
constexpr float kMaxWaitSeconds = 600.0f; // a "wait" that takes longer is stuck

class CHeadlessDriver {
public:
  // dataRoot: the resource folder (the act files and the saves live under it). The game, its
  // state and the resource folder are singletons: one driver at a time, and it starts them
  // afresh and releases them when it goes.
  CHeadlessDriver(std::string dataRoot, uint32_t seed);
  ~CHeadlessDriver();
  CHeadlessDriver(const CHeadlessDriver&) = delete;
  CHeadlessDriver& operator=(const CHeadlessDriver&) = delete;

  CHeadlessWorld& World() { return m_world; }
  int Errors() const { return m_errors; }
  // Loads whose state was compared with the state saved in that slot.
  int ComparedLoads() const { return m_comparedLoads; }
  // The saves (and the saves map, in its "save" sub-folder) go into this folder.
  void SetSaveFolder(const std::string& folder);

  // Loads the act file (relative to the data root) and enters its start location.
  bool LoadAct(const std::string& actFile);

  // One game frame of kStepSeconds: timed events, the boredom clock, the scene.
  void Step();

  bool Idle();

  // Advances until idle; false (traced) when that takes longer than kMaxWaitSeconds.
  bool WaitIdle();

  // Runs the script text; stops at the first command that cannot run. False when any error
  // was traced.
  bool RunScript(const std::string& text);

  bool RunScriptFile(const std::string& path);

  // The whole game state a save should keep, one fact a line: act, location, both characters,
  // every trigger, and every logic hotpoint of the act with its click counters.
  std::string DescribeState();

  std::string SlotPath(int slot) const;

private:
  static std::string Join(const std::vector<std::string>& w);

  void Error(const std::string& text);

  // The graphic hotpoint index of a target on screen; -1 when none.
  int FindTarget(const std::string& target);

  static bool IsCharacter(const std::string& name);

  // The player acts on a target: a character or a visible hotpoint.
  bool Act(const std::string& target, int action, const std::string& item);

  bool Run(const std::vector<std::string>& w);

  // The space bar while a clip runs: the rest of the clip plays in 0.03 s steps at once.
  bool Skip();

  // Saves, and remembers the state the slot should give back.
  bool Save(int slot);

  bool Load(int slot);

  static std::string FirstDifference(const std::string& want, const std::string& got);

  bool Expect(const std::vector<std::string>& w);

  CHeadlessWorld m_world;
  std::string m_dataRoot;
  std::string m_saveFolder;
  uint32_t m_seed;
  int m_errors = 0;
  std::map<int, std::string> m_savedStates; // slot -> the state when it was saved
  int m_comparedLoads = 0;
};

} // namespace vt::headless
