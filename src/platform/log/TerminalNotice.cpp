#include "platform/log/TerminalNotice.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/log/LogText.h"

namespace vt::log {

namespace {

std::mutex g_mutex;
bool g_enabled = false;
std::set<std::string> g_named;
bool g_toldMore = false;

} // namespace

void EnableTerminalNotices(bool on) {
  std::lock_guard lock(g_mutex);
  g_enabled = on;
}

bool TerminalNoticesEnabled() {
  std::lock_guard lock(g_mutex);
  return g_enabled;
}

void TellUnreadableFile(const std::string& file, const std::string& detail) {
  std::lock_guard lock(g_mutex);
  if (!g_enabled || g_named.count(file) != 0) return;
  if (int(g_named.size()) >= kMaxTerminalNotices) {
    if (!g_toldMore) std::fprintf(stderr, "vantrelle: more files could not be read\n");
    g_toldMore = true;
    return;
  }
  g_named.insert(file);
  // A name from a hostile file may be megabytes long: cut as the log cuts it.
  std::string line = "could not read \"" + file + "\"" + (detail.empty() ? "" : ": " + detail);
  CutLongValues(line);
  std::fprintf(stderr, "vantrelle: %s\n", line.c_str());
  std::fflush(stderr);
}

void ResetTerminalNotices() {
  std::lock_guard lock(g_mutex);
  g_named.clear();
  g_toldMore = false;
}

} // namespace vt::log
