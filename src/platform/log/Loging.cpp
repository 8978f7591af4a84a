#include "platform/log/Loging.h"
#include "platform/log/LogText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct LogSink {
  int threshold = TRACE_LOG_LEVEL;
  std::FILE* file = nullptr; // owned; null writes nowhere (sub-log) or to stderr (root)
};

std::mutex g_instanceMutex;
CLoging* g_instance = nullptr;

// Where the root log of the last released logger wrote: a logger made after a Release (a
// line logged late in the shut-down) writes there too, at the same threshold, instead of
// breaking the game's silence on standard error.
struct SReleasedRoot {
  bool set = false;
  int threshold = INFO_LOG_LEVEL;
  std::string fileName; // empty: standard error
};
SReleasedRoot g_releasedRoot;

std::string Timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  int millis = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[96]; // room for any year the clock could give
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
  return text;
}

// Opens a log file for appending, never through a link and never anything but a regular file:
// a log name in data may stand for a link to any file the player can write, or for a FIFO
// that would block the start forever. Null with the reason in `refusal` when the file is
// refused (empty when it merely could not be opened).
std::FILE* OpenForAppending(const std::string& fileName, std::string& refusal) {
  refusal.clear();
  struct stat status {};
  if (::lstat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    refusal = S_ISLNK(status.st_mode) ? "is a link" : "is not a regular file";
    return nullptr;
  }
  // Without blocking: a FIFO put in place since the look above must not hang the open.
  const int descriptor = ::open(
      fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno == ELOOP) refusal = "is a link";
    if (errno == ENXIO) refusal = "is not a regular file";
    return nullptr;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    refusal = "is not a regular file";
    ::close(descriptor);
    return nullptr;
  }
  std::FILE* file = ::fdopen(descriptor, "a");
  if (!file) ::close(descriptor);
  return file;
}

void CloseFile(std::FILE*& file) {
  if (file) std::fclose(file);
  file = nullptr;
}

} // namespace

int LogLevelFromName(const std::string& name) {
  static const std::pair<const char*, int> levels[] = {{"TRACE_LOG_LEVEL", TRACE_LOG_LEVEL},
                                                       {"DEBUG_LOG_LEVEL", DEBUG_LOG_LEVEL},
                                                       {"INFO_LOG_LEVEL", INFO_LOG_LEVEL},
                                                       {"WARN_LOG_LEVEL", WARN_LOG_LEVEL},
                                                       {"ERROR_LOG_LEVEL", ERROR_LOG_LEVEL}};
  for (const auto& [levelName, priority] : levels)
    if (name == levelName) return priority;
  return OTHER_LOG_LEVEL;
}

struct CLoging::Impl {
  mutable std::mutex mutex;
  LogSink root{INFO_LOG_LEVEL, nullptr};
  std::string rootFileName; // empty: standard error
  std::map<std::string, LogSink> subLogs;
  std::vector<std::pair<int, Observer>> observers;
  int nextObserverId = 1;
  // The lowest threshold of all the logs, kept under the lock as any changes: a message below
  // it is written nowhere, and is told so without taking the lock (the loaders trace every
  // record they read).
  std::atomic<int> lowest{INFO_LOG_LEVEL};

  void NoteThresholds() {
    int least = root.threshold;
    for (const auto& [name, sink] : subLogs) least = std::min(least, sink.threshold);
    lowest.store(least, std::memory_order_relaxed);
  }
};

CLoging::CLoging() : m_impl(std::make_unique<Impl>()) {}

CLoging::~CLoging() {
  CloseFile(m_impl->root.file);
  for (auto& [name, sink] : m_impl->subLogs) CloseFile(sink.file);
}

CLoging* CLoging::GetInstance() {
  std::lock_guard lock(g_instanceMutex);
  if (!g_instance) {
    g_instance = new CLoging();
    if (g_releasedRoot.set) {
      Impl& impl = *g_instance->m_impl;
      impl.root.threshold = g_releasedRoot.threshold;
      impl.rootFileName = g_releasedRoot.fileName;
      if (!impl.rootFileName.empty()) {
        std::string refusal;
        impl.root.file = OpenForAppending(impl.rootFileName, refusal);
        // A file that cannot be opened again silences the root rather than move it to stderr.
        if (!impl.root.file) impl.root.threshold = SILENT_LOG_LEVEL;
      }
      impl.NoteThresholds();
    }
  }
  return g_instance;
}

void CLoging::Release() {
  std::lock_guard lock(g_instanceMutex);
  if (g_instance) {
    std::lock_guard inner(g_instance->m_impl->mutex);
    g_releasedRoot = {true, g_instance->m_impl->root.threshold, g_instance->m_impl->rootFileName};
  }
  delete g_instance;
  g_instance = nullptr;
}

bool CLoging::Log(const char* subLog, int priority, const char* sourceFile, const char* function,
                  const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool written = LogV(subLog, priority, sourceFile, function, format, args);
  va_end(args);
  return written;
}

bool CLoging::LogV(const char* subLog, int priority, const char* sourceFile, const char* function,
                   const char* format, va_list args) {
  if (priority < m_impl->lowest.load(std::memory_order_relaxed)) return false;
  std::lock_guard lock(m_impl->mutex);
  LogSink* sub = nullptr;
  if (subLog) {
    auto found = m_impl->subLogs.find(subLog);
    if (found != m_impl->subLogs.end()) sub = &found->second;
  }
  bool toSub = sub && priority >= sub->threshold;
  bool toRoot = priority >= m_impl->root.threshold;
  if (!toSub && !toRoot) return false; // below every threshold: nothing is formatted

  SLogRecord record;
  record.subLog = sub ? subLog : "";
  record.priority = priority;
  record.sourceFile = sourceFile ? sourceFile : "";
  record.function = function ? function : "";
  if (format) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
      record.message.resize(size_t(length) + 1);
      std::vsnprintf(record.message.data(), record.message.size(), format, args);
      record.message.resize(size_t(length));
      vt::log::CutLongValues(record.message);
    }
  }

  std::string line = Timestamp() + " [" + (record.subLog.empty() ? "root" : record.subLog) + "] " +
                     std::to_string(priority) + " " + record.function + ": " + record.message +
                     "\n";
  if (toSub && sub->file) {
    std::fputs(line.c_str(), sub->file);
    std::fflush(sub->file);
  }
  if (toRoot) {
    std::FILE* out = m_impl->root.file ? m_impl->root.file : stderr;
    std::fputs(line.c_str(), out);
    std::fflush(out);
  }
  for (auto& [id, observer] : m_impl->observers) observer(record);
  return true;
}

bool CLoging::AddLogger(const char* name, int priority, const char* fileName) {
  if (!name) return false;
  std::string refusal;
  {
    std::lock_guard lock(m_impl->mutex);
    LogSink& sink = m_impl->subLogs[name];
    sink.threshold = priority;
    m_impl->NoteThresholds();
    CloseFile(sink.file);
    if (!fileName || !*fileName) return true;
    sink.file = OpenForAppending(fileName, refusal);
    if (sink.file) return true;
  }
  if (!refusal.empty())
    Log(nullptr, WARN_LOG_LEVEL, __FILE__, "CLoging::AddLogger",
        "Sub-log \"%s\": its file \"%s\" %s; it is not written", name, fileName, refusal.c_str());
  return false;
}

void CLoging::SetLoggerPriority(const char* name, int priority) {
  std::lock_guard lock(m_impl->mutex);
  if (!name) {
    m_impl->root.threshold = priority;
  } else if (auto found = m_impl->subLogs.find(name); found != m_impl->subLogs.end()) {
    found->second.threshold = priority;
  }
  m_impl->NoteThresholds();
}

int CLoging::GetLoggerPriority(const char* name) const {
  std::lock_guard lock(m_impl->mutex);
  if (!name) return m_impl->root.threshold;
  auto found = m_impl->subLogs.find(name);
  return found != m_impl->subLogs.end() ? found->second.threshold : m_impl->root.threshold;
}

bool CLoging::SetRootFile(const std::string& fileName) {
  std::string refusal;
  {
    std::lock_guard lock(m_impl->mutex);
    CloseFile(m_impl->root.file);
    m_impl->rootFileName = fileName;
    if (fileName.empty()) return true;
    m_impl->root.file = OpenForAppending(fileName, refusal);
    if (m_impl->root.file) return true;
    m_impl->rootFileName.clear(); // it writes to stderr, as it says
  }
  if (!refusal.empty())
    Log(nullptr, WARN_LOG_LEVEL, __FILE__, "CLoging::SetRootFile",
        "The root log's file \"%s\" %s; it is not written", fileName.c_str(), refusal.c_str());
  return false;
}

int CLoging::AddObserver(Observer observer) {
  std::lock_guard lock(m_impl->mutex);
  int id = m_impl->nextObserverId++;
  m_impl->observers.emplace_back(id, std::move(observer));
  return id;
}

void CLoging::RemoveObserver(int id) {
  std::lock_guard lock(m_impl->mutex);
  std::erase_if(m_impl->observers, [id](const auto& entry) { return entry.first == id; });
}
