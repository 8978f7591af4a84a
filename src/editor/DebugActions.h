#pragma once
// The debug tools' action table: the 24 actions the "Execute Actions" dialog offers, with the
// clip action each builds (or the clip animation) and an example of its additional
// parameters, and the check of the typed parameters against the row. What each kind of
// element takes from the dialog is the debug tools' row of that kind (DebugElement.cpp).

#include <optional>
#include <string>

#include "logic/ClipActionsTable.h"

struct SDebugAction {
  const char* displayName;
  std::optional<EClipAction> action; // none: the clip animation ("Play animation")
  const char* hint;
  int parts; // parts the additional parameters take: 0 (no rule), 1, 2 or 3
  bool needsText;
  // The keyword that names the element: the action's, or "Animation".
  const char* Keyword() const;
};

constexpr int kDebugActionCount = 24;
const SDebugAction& DebugAction(int row);

// The message to show for parameters that do not fit the row ("Parameters field is null!" or
// "Bad parameters"), or empty when they fit. A read-only parameters field always fits.
std::string CheckActionParameters(int row, const std::string& text, bool readOnly);
