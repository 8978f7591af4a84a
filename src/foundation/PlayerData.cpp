/*
 * Works out where the player's files go and guards the reading of them by size. Folder takes the
 * override when one is set and otherwise applies the XDG rule to the current environment; the save
 * folder and options file are built from its result. Asking for a path creates nothing, so a
 * writer calls EnsureFolder first.
 */
#include "foundation/PlayerData.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/log/Loging.h"

namespace {

// A static inside a function is built on first use, so the override can be set or read even while
// other files' globals are still being constructed.
std::filesystem::path& OverrideFolder() {
  static std::filesystem::path folder;
  return folder;
}

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

} // namespace

std::filesystem::path CPlayerData::FolderFromEnvironment(const char* xdgDataHome,
                                                         const char* home) {
  // The XDG rules ask to ignore a relative $XDG_DATA_HOME.
  if (IsSet(xdgDataHome) && std::filesystem::path(xdgDataHome).is_absolute())
    return std::filesystem::path(xdgDataHome) / "vantrelle";
  if (IsSet(home)) return std::filesystem::path(home) / ".local" / "share" / "vantrelle";
  // No home at all (a bare service account): a folder beside the temporary files, so the
  // installed data folder is still never written.
  return vt::fs::TemporaryFolder() / "vantrelle";
}

std::filesystem::path CPlayerData::Folder() {
  if (!OverrideFolder().empty()) return OverrideFolder();
  // The environment is read again on each call without an override; nothing is cached, so a
  // changed variable moves the folder at once.
  return FolderFromEnvironment(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void CPlayerData::SetFolder(const std::filesystem::path& folder) { OverrideFolder() = folder; }

std::filesystem::path CPlayerData::SaveFolder() { return Folder() / "save"; }

std::filesystem::path CPlayerData::OptionsFile() { return Folder() / "options.xml"; }

bool CPlayerData::EnsureFolder(const std::filesystem::path& folder) {
  std::string reason;
  if (vt::fs::CreateFolders(folder, &reason)) return true;
  VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPlayerData::EnsureFolder",
         "Cannot make the player's folder \"%s\": %s", folder.string().c_str(), reason.c_str());
  return false;
}

bool CPlayerData::SizeAllowed(const std::filesystem::path& file, std::uintmax_t maxBytes,
                              const char* what) {
  const std::optional<std::filesystem::path> found = vt::fs::FindNoCase(file);
  if (!found) return true;
  const std::optional<std::uint64_t> length = vt::fs::FileSize(*found);
  // A length that cannot be read passes as allowed, leaving the failure to the reader; a file of
  // exactly maxBytes passes too.
  if (!length || *length <= maxBytes) return true;
  // The %ju in the message needs a uintmax_t, which need not be the same type as uint64_t, so the
  // value is converted before it goes through the variable arguments.
  const std::uintmax_t size = *length;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CPlayerData::SizeAllowed",
         "%s \"%s\" is %ju bytes, more than the game ever writes (%ju); it is not read", what,
         found->string().c_str(), size, maxBytes);
  return false;
}
