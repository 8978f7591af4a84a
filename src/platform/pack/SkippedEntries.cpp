/*
 * Keeps one process-wide map from pack name and folded entry name to a reason, with a mutex held
 * for each use.
 */
#include "platform/pack/SkippedEntries.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/fs/FileSystem.h"

namespace vt::pack {

namespace {

std::mutex g_mutex;
std::map<std::pair<std::string, std::string>, std::string> g_skipped;

// Folds both noted and asked names, so "\Sounds\Door.WAV" finds "sounds/door.wav". Pack names are
// compared exactly.
std::string Key(std::string_view entry) {
  std::string key = vt::fs::ToLowerAscii(vt::fs::NormalizePath(std::string(entry)));
  while (!key.empty() && key.front() == '/') key.erase(key.begin());
  return key;
}

} // namespace

void NoteSkippedEntry(const std::string& pack, std::string_view entry, const char* problem) {
  std::lock_guard lock(g_mutex);
  // A repeated note replaces the earlier reason; a null one reads back like no note.
  g_skipped[{pack, Key(entry)}] = problem ? problem : "";
}

std::string SkippedEntryProblem(const std::string& pack, std::string_view entry) {
  std::lock_guard lock(g_mutex);
  const auto it = g_skipped.find({pack, Key(entry)});
  return it == g_skipped.end() ? std::string() : it->second;
}

void ForgetSkippedEntries(const std::string& pack) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_skipped, [&](const auto& item) { return item.first.first == pack; });
}

} // namespace vt::pack
