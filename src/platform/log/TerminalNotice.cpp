#include "platform/log/TerminalNotice.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/log/LogText.h"
#include "platform/log/Loging.h"

namespace vt::log {

namespace {

std::mutex g_mutex;
bool g_enabled = false;
int g_limit = kMaxTerminalNotices;
std::set<std::string> g_logged; // every file told, by its key
std::set<std::string> g_named;  // the files the terminal named, by their key
bool g_toldMore = false;

// The same file reached by two readers may be written "a\\B.png" by one and "a/b.png" by
// the other (the data's names match ignoring case): one key for both.
std::string KeyOf(const std::string& file) {
  std::string key;
  for (char c : file) {
    if (c == '\\') c = '/';
    if (c == '/' && !key.empty() && key.back() == '/') continue;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    key += c;
    if (key.size() >= 3 && key.compare(key.size() - 3, 3, "/./") == 0) key.resize(key.size() - 2);
  }
  if (key.size() > 2 && key.compare(0, 2, "./") == 0) key.erase(0, 2);
  return key;
}

void SayOnTerminal(const std::string& key, const std::string& file, const std::string& detail) {
  if (int(g_named.size()) >= g_limit) {
    if (!g_toldMore) std::fprintf(stderr, "vantrelle: more files could not be read\n");
    g_toldMore = true;
    return;
  }
  g_named.insert(key);
  // A name from a hostile file may be megabytes long: cut as the log cuts it.
  std::string line = "could not read \"" + file + "\"" + (detail.empty() ? "" : ": " + detail);
  CutLongValues(line);
  std::fprintf(stderr, "vantrelle: %s\n", line.c_str());
  std::fflush(stderr);
}

} // namespace

void EnableTerminalNotices(bool on) {
  std::lock_guard lock(g_mutex);
  g_enabled = on;
}

bool TerminalNoticesEnabled() {
  std::lock_guard lock(g_mutex);
  return g_enabled;
}

void SetTerminalNoticeLimit(int files) {
  std::lock_guard lock(g_mutex);
  g_limit = files < 0 ? 0 : files;
}

void TellUnreadableFile(const std::string& file, const std::string& detail) {
  const std::string key = KeyOf(file);
  bool log = false;
  {
    std::lock_guard lock(g_mutex);
    log = g_logged.insert(key).second;
    // A file told before the game turned the terminal on (its settings) is named when told again.
    if (g_enabled && g_named.count(key) == 0) SayOnTerminal(key, file, detail);
  }
  // Outside the lock: the logger may report its own trouble through here.
  if (log)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "TellUnreadableFile", "\"%s\" cannot be used%s%s", file.c_str(),
           detail.empty() ? "" : ": ", detail.c_str());
}

std::string ReadFailure(const std::string& reason, const std::string& effect) {
  return (reason.empty() ? std::string("it is missing") : reason) +
         (effect.empty() ? "" : "; " + effect);
}

bool WasToldUnreadable(const std::string& file) {
  std::lock_guard lock(g_mutex);
  return g_logged.count(KeyOf(file)) != 0;
}

void ResetTerminalNotices() {
  std::lock_guard lock(g_mutex);
  g_logged.clear();
  g_named.clear();
  g_toldMore = false;
}

} // namespace vt::log
