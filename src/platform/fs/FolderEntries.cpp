/*
 * Turns directory iteration into plain entry records that the name lists filter, and answers
 * yes-or-no questions about single paths. ListFolder, IsReadableFile and CreateFolders ask
 * StaysInDataFolder before doing their own work; ListAnyFolder and IsPlainFile do not. System
 * errors are collected in error codes, so a failure shows as a missing entry, a shorter list or
 * false.
 */
#include "platform/fs/FolderEntries.h"

#include <cstdio>
#include <system_error>
#include <unistd.h>

#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;

namespace vt::fs {

namespace {

std::vector<SFolderEntry> List(const stdfs::path& folder) {
  std::vector<SFolderEntry> entries;
  std::error_code error;
  // The error is tested before the end, so a folder that fails halfway still gives the entries
  // gathered so far.
  for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    SFolderEntry entry;
    entry.name = it->path().filename().string();
    std::error_code kindError;
    entry.isFolder = it->is_directory(kindError) && !kindError;
    // Both kinds follow links: a link to a folder has isFolder and isLink set, and isFile stays
    // false.
    entry.isFile = !entry.isFolder && it->is_regular_file(kindError) && !kindError;
    std::error_code linkError; // a fresh one: a dangling link's kind error stays in the other
    entry.isLink = it->is_symlink(linkError) && !linkError;
    entries.push_back(std::move(entry));
  }
  return entries;
}

template <typename Keep> std::vector<std::string> Names(const stdfs::path& folder, Keep keep) {
  std::vector<std::string> names;
  // The loop keeps the returned list alive, and its entries are not const so that a kept name can
  // be moved out.
  for (SFolderEntry& entry : ListFolder(folder))
    if (keep(entry)) names.push_back(std::move(entry.name));
  return names;
}

} // namespace

std::vector<SFolderEntry> ListFolder(const stdfs::path& folder) {
  if (!StaysInDataFolder(folder, "listed")) return {};
  return List(folder);
}

std::vector<SFolderEntry> ListAnyFolder(const stdfs::path& folder) { return List(folder); }

std::vector<std::string> FolderNames(const stdfs::path& folder) {
  return Names(folder, [](const SFolderEntry& entry) { return entry.isFolder; });
}

std::vector<std::string> FileNames(const stdfs::path& folder) {
  return Names(folder, [](const SFolderEntry& entry) { return entry.isFile; });
}

bool IsReadableFile(const stdfs::path& path) {
  if (!StaysInDataFolder(path, "read")) return false;
  const int descriptor = OpenRegularFile(path);
  if (descriptor >= 0) ::close(descriptor);
  return descriptor >= 0;
}

bool IsPlainFile(const stdfs::path& path) {
  std::error_code error;
  // symlink_status does not follow the link, so a link to a regular file gives false, as does a
  // missing path.
  return stdfs::is_regular_file(stdfs::symlink_status(path, error));
}

bool CreateFolders(const stdfs::path& folder, std::string* reason) {
  if (!StaysInDataFolder(folder, "created")) {
    if (reason) *reason = "it would lead out of the data folder";
    return false;
  }
  std::error_code error;
  if (stdfs::is_directory(folder, error)) return true;
  stdfs::create_directories(folder, error);
  // No error is not enough: the path must also prove to be a folder, otherwise the second reason
  // below applies.
  if (!error && stdfs::is_directory(folder, error)) return true;
  if (reason) *reason = error ? error.message() : "a file stands in its place";
  return false;
}

} // namespace vt::fs
