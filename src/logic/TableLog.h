#pragma once
// Log lines of the game tables.
//
// A look-up that finds nothing is logged twice at priority 0: to the root log with the text
// already formatted (passed as an argument, never as a format, so a "%" in an id is written
// unchanged), then to the sub-log "Astel" with the format and its arguments. The text is
// formatted only when the root log would write it, and is never cut short.
//
// A problem in the data (a record skipped, a value replaced by its default) is logged once to
// "Astel" at the warning priority, so it also reaches the root log by default.

#include "platform/log/Loging.h"

namespace vt::logic {

void LogLookupMiss(const char* function, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same where the root log's text differs from the sub-log's (both take the same
// arguments).
void LogLookupMissTexts(const char* function, const char* rootFormat, const char* astelFormat, ...)
    __attribute__((format(printf, 3, 4)));

void LogDataProblem(const char* function, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

} // namespace vt::logic
