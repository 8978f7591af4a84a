/*
 * Lists the live triggers as rows and writes a ticked row straight back to its trigger.
 */
#include "editor/EditTriggers.h"

#include "logic/Trigger.h"

std::vector<STriggerRow> CEditTriggers::Rows() const {
  std::vector<STriggerRow> rows;
  for (const CTrigger* t : m_triggers)
    if (t) rows.push_back({t->GetState(), t->GetName(), std::to_string(t->GetId())});
  return rows;
}

void CEditTriggers::SetValue(int row, bool ticked) {
  int i = 0;
  for (CTrigger* t : m_triggers) {
    if (!t) continue;
    // Only non-null triggers are counted, matching the numbering of Rows().
    if (i++ == row) {
      t->SetState(ticked);
      return;
    }
  }
}
