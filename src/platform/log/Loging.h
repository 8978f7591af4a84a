#pragma once
// The game's logger: a root log and named sub-logs ("Astel", "Brenno", "Cyrrin", "Dovrik"),
// each with a priority threshold and an optional file. A message is written to a log only
// when its priority is at least that log's threshold; below every threshold nothing is
// formatted. Thread-safe.
//
// Routing: a message for a registered sub-log goes to that sub-log's file when it passes the
// sub-log's threshold, and also to the root log when it passes the root's threshold. A message
// for a null or unregistered sub-log name goes to the root log only.
// The root log writes to standard error until SetRootFile names a file.

#include <cstdarg>
#include <functional>
#include <memory>
#include <string>

// The level names of the logging configuration and their priorities.
enum ELogLevel {
  TRACE_LOG_LEVEL = 0,
  DEBUG_LOG_LEVEL = 10000,
  INFO_LOG_LEVEL = 20000,
  WARN_LOG_LEVEL = 30000,
  ERROR_LOG_LEVEL = 40000,
  OTHER_LOG_LEVEL = 50000,  // any name that is not one of the above
  SILENT_LOG_LEVEL = 60000, // above every priority the program uses
};

// "TRACE_LOG_LEVEL" -> 0 ... "ERROR_LOG_LEVEL" -> 40000; any other text -> 50000.
int LogLevelFromName(const std::string& name);

// One message as it was written, for observers (tests, the debug console).
struct SLogRecord {
  std::string subLog; // empty for the root log
  int priority = 0;
  std::string sourceFile;
  std::string function;
  std::string message;
};

class CLoging {
public:
  static CLoging* GetInstance();
  // Destroys the logger. A later GetInstance makes a fresh one whose root log writes where
  // the released one's did (its file, reopened for appending, or standard error) at the same
  // threshold, and with no sub-logs: a line logged late in the shut-down never breaks the
  // game's silence. A root file that cannot be opened again silences the root.
  static void Release();

  // Formats and writes one message (see the routing above). Returns true when it was written
  // somewhere. The format is printf-style; never pass data text as the format.
  bool Log(const char* subLog, int priority, const char* sourceFile, const char* function,
           const char* format, ...) __attribute__((format(printf, 6, 7)));
  bool LogV(const char* subLog, int priority, const char* sourceFile, const char* function,
            const char* format, va_list args);

  // Registers (or re-registers) a sub-log with its threshold, appending to fileName
  // (empty: no file of its own). Returns false when the file cannot be opened; the sub-log
  // is registered anyway and its messages still reach the root log. A log file is never
  // written through a link and is always a regular file: a link, a FIFO or a device in its
  // place is refused with a warning naming it (and opening never waits on a FIFO).
  bool AddLogger(const char* name, int priority, const char* fileName);
  // Sets a log's threshold; a null name means the root log. Unknown names are ignored.
  void SetLoggerPriority(const char* name, int priority);
  int GetLoggerPriority(const char* name) const;

  // Sends the root log to a file (appending); empty sends it back to standard error.
  bool SetRootFile(const std::string& fileName);

  // Every written message is also handed to the observer (one at a time, under the
  // logger's lock, so an observer must not log). Returns an id for RemoveObserver.
  using Observer = std::function<void(const SLogRecord&)>;
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

  ~CLoging();

private:
  CLoging();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Logs with this source file and the given function name.
#define VT_LOG(subLog, priority, function, ...)                                                    \
  CLoging::GetInstance()->Log((subLog), (priority), __FILE__, (function), __VA_ARGS__)
