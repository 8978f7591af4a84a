/*
 * Walks a folder tree without entering linked folders and gathers the links whose real path lies
 * outside it. The result is sorted by path, because directory iteration has no fixed order. The
 * logging function wraps that search and returns the count, so a caller can refuse the folder when
 * it is above zero.
 */
#include "packer/DataLinks.h"

#include <algorithm>
#include <system_error>

#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace stdfs = std::filesystem;

namespace vt::packer {

std::vector<SLeavingLink> LinksLeadingOut(const stdfs::path& folder) {
  std::vector<SLeavingLink> links;
  std::error_code error;
  for (stdfs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_symlink(error) || vt::fs::LiesInside(it->path(), folder)) continue;
    std::error_code ignored;
    const stdfs::path target = stdfs::weakly_canonical(it->path(), ignored);
    // Braced initialisers run left to right, so ignored still holds the result of resolving the
    // target here, before is_directory overwrites it.
    links.push_back({it->path(), ignored ? stdfs::path() : target, it->is_directory(ignored)});
  }
  std::sort(links.begin(), links.end(),
            [](const SLeavingLink& a, const SLeavingLink& b) { return a.link < b.link; });
  return links;
}

int LogLinksLeadingOut(const stdfs::path& folder) {
  const std::vector<SLeavingLink> links = LinksLeadingOut(folder);
  for (const SLeavingLink& link : links)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "vt::packer::LinksLeadingOut",
           "\"%s\" is a %s leading out of the data folder (to \"%s\"); the game does not read "
           "%s",
           link.link.c_str(), link.folder ? "folder link" : "link", link.target.c_str(),
           link.folder ? "anything through it" : "it");
  return int(links.size());
}

} // namespace vt::packer
