#pragma once
// The "Edit Triggers" rows over the live trigger list: ticking a row writes the trigger's
// state at once (there is no OK step and Cancel undoes nothing).

#include <string>
#include <vector>

class CTrigger;

struct STriggerRow {
  bool value;
  std::string name;
  std::string id; // "%d", negative ids with their minus sign
};

class CEditTriggers {
public:
  explicit CEditTriggers(std::vector<CTrigger*> triggers) : m_triggers(std::move(triggers)) {}
  std::vector<STriggerRow> Rows() const;
  // Writes row i's trigger; rows out of range change nothing.
  void SetValue(int row, bool ticked);

private:
  std::vector<CTrigger*> m_triggers; // not owned; null entries are skipped
};
