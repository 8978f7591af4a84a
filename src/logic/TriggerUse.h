#pragma once
// The triggers a game's conditions test against what can ever change them: a condition that
// tests a trigger nothing sets away from its starting state reads that state for ever (a door
// whose condition waits for a trigger no clip sets never opens). What changes a trigger is a
// "settrigger" of any act of any game file (triggers carry over from act to act) and the
// game's own visit triggers ("<location>", "<location>_visited", "<location>_multivisited",
// set true on entering a location).
//
// The authors' check gathers every act of every game file (Gather after each load), then
// reports each condition's trigger that never changes (Report), with the game file and line.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CGame;

class CTriggerUse {
public:
  // Adds what the loaded act of `file` declares, tests and sets.
  void Gather(CGame& game, const std::string& file);
  // Logs one warning per trigger of a condition that stays as it starts; returns their number.
  int Report() const;

private:
  struct SDeclared {
    std::string name;
    bool state = false;
  };
  struct SCondition {
    std::string file, id, expression;
    int line = 0;
  };
  void GatherSets(CGame& game);
  void Sets(int id, bool state) { m_sets.insert({id, state}); }

  std::map<int, SDeclared> m_declared;       // by id, as the first game file declares it
  std::set<std::pair<int, bool>> m_sets;     // (trigger, state) something sets
  std::map<std::string, SCondition> m_tests; // by file and condition id
};
