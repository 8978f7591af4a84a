// "Execute Actions": the row's element built from the typed parameters and played on the
// live game.
#include "app/AppForm.h"
#include "app/AppFormEditor.h"

void CAppFormEditor::ExecuteAction(int, const std::string&, const std::string&) {}
