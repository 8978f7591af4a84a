/*
 * Formats printf-style messages of the game tables and passes them to the shared log. Both miss
 * functions run through LogMissV, which builds the root log's text only when the threshold lets it
 * through and then hands the sub-log the raw format. LogDataProblem goes straight to the sub-log.
 */
#include "logic/TableLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vt::logic {

namespace {

std::string FormatV(const char* format, va_list args) {
  // The first vsnprintf only measures, and a va_list is spent once used, so it gets a copy and
  // args stay fresh for the second pass.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  // One char more for the terminating zero: a length of 5 needs 6, and the resize below drops it
  // again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

} // namespace

namespace {

void LogMissV(const char* function, const char* rootFormat, const char* astelFormat, va_list args) {
  CLoging* log = CLoging::GetInstance();
  if (log->GetLoggerPriority(nullptr) <= TRACE_LOG_LEVEL) {
    va_list copy;
    va_copy(copy, args);
    const std::string text = FormatV(rootFormat, copy);
    va_end(copy);
    log->Log(nullptr, TRACE_LOG_LEVEL, __FILE__, function, "%s", text.c_str());
  }
  log->LogV("Astel", TRACE_LOG_LEVEL, __FILE__, function, astelFormat, args);
}

} // namespace

void LogLookupMiss(const char* function, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMissV(function, format, format, args);
  va_end(args);
}

void LogLookupMissTexts(const char* function, const char* rootFormat, const char* astelFormat,
                        ...) {
  va_list args;
  va_start(args, astelFormat);
  LogMissV(function, rootFormat, astelFormat, args);
  va_end(args);
}

void LogDataProblem(const char* function, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CLoging::GetInstance()->LogV("Astel", WARN_LOG_LEVEL, __FILE__, function, format, args);
  va_end(args);
}

} // namespace vt::logic
