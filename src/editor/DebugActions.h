#pragma once
// The debug tools' action table: the 24 actions the "Execute Actions" dialog offers, with the
// keyword that chooses the element built for each and an example of its additional
// parameters, and the check of the typed parameters against the row.

#include <string>

struct SDebugAction {
  const char* displayName;
  const char* keyword;
  const char* hint;
  int parts; // parts the additional parameters take: 0 (no rule), 1, 2 or 3
  bool needsText;
};

constexpr int kDebugActionCount = 24;
const SDebugAction& DebugAction(int row);

// The message to show for parameters that do not fit the row ("Parameters field is null!" or
// "Bad parameters"), or empty when they fit. A read-only parameters field always fits.
std::string CheckActionParameters(int row, const std::string& text, bool readOnly);
