/*
 * Turns a folder tree, or a list in memory, into pack files. A folder build first refuses leaving
 * links, then collects and sorts the names its select function takes, and then hands them to a
 * CPackWriter, which must close successfully before the build counts as done. The game build runs
 * that path twice over the same folder with complementary filters, one for sounds and one for the
 * rest, and both filters share one record of what was left out.
 */
#include "packer/Packer.h"
#include "packer/DataLinks.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/pack/PackWriter.h"

namespace stdfs = std::filesystem;

namespace vt::packer {

// The extension is lowercased first, so "Art/Menu.PNG" gives ".png" and is stored without
// compression.
bool ShouldCompress(const std::string& name) {
  std::string extension = vt::fs::ToLowerAscii(stdfs::path(name).extension().string());
  return extension != ".png" && extension != ".jpg" && extension != ".jpeg" && extension != ".ogg";
}

namespace {

struct SFound {
  std::string name; // relative, '/' separators
  stdfs::path path;
  bool folder = false;
};

bool CollectFolder(const stdfs::path& folder, const stdfs::path& packFile, const SelectName& select,
                   std::vector<SFound>& found) {
  std::error_code error;
  stdfs::path packAbsolute = stdfs::weakly_canonical(packFile, error);
  // Both "data" and "data/" become "data" here, so "data/a/b.png" is named "a/b.png" either way.
  const stdfs::path top = folder.has_filename() ? folder : folder.parent_path(); // no final '/'
  stdfs::recursive_directory_iterator it(folder, error), end;
  if (error) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "vt::packer::BuildPack", "Cannot read folder \"%s\": %s",
           folder.c_str(), error.message().c_str());
    return false;
  }
  for (; it != end; it.increment(error)) {
    if (error) break;
    const stdfs::path& path = it->path();
    bool isFolder = it->is_directory(error);
    if (!isFolder && !it->is_regular_file(error)) continue;
    // Resolved paths are compared, so the pack is recognised however the caller spelled its path.
    // Without this test, a rebuild into the same folder would pack the previous pack into the new
    // one.
    if (!isFolder && stdfs::weakly_canonical(path, error) == packAbsolute) continue;
    // Named as it stands in the folder: a link inside it is packed under its own name.
    std::string name = path.lexically_relative(top).generic_string();
    // Refusing a folder does not stop the walk from entering it, so select is also asked about
    // everything inside and must refuse those names itself.
    if (select(name)) found.push_back({std::move(name), path, isFolder});
  }
  // A failed increment turns the iterator into the end iterator, so the loop stops just as it does
  // after a full walk. This check tells the two apart and keeps a partial list from being packed.
  if (error) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "vt::packer::BuildPack", "Cannot read folder \"%s\": %s",
           folder.c_str(), error.message().c_str());
    return false;
  }
  // A folder's name is a prefix of the names inside it, so its entry sorts ahead of its contents:
  // "a" comes before "a/b.png".
  std::sort(found.begin(), found.end(),
            [](const SFound& a, const SFound& b) { return a.name < b.name; });
  return true;
}

// The top folder of a relative name ('/' separators): the name itself at the top.
std::string TopOf(const std::string& name) { return name.substr(0, name.find('/')); }

} // namespace

namespace {

// The hidden part of a name ("a/.git" of "a/.git/config"), or "" when none of its parts is.
std::string HiddenPart(const std::string& name) {
  for (size_t start = 0; start < name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    // The length test keeps a lone "." from counting as hidden. For "a/.git/config", the part "a"
    // is passed over, then start is 2 and end is 6, which returns "a/.git".
    if (end > start + 1 && name[start] == '.') return name.substr(0, end);
    start = end + 1;
  }
  return "";
}

// What an atomic write leaves behind when it is cut short: "<name>.tmp<pid>.<n>".
bool IsWriteLeftover(const std::string& file) {
  // The last ".tmp" must be followed by a digit: "act.xml.tmp12.3" matches, while "a.tmp" and
  // "a.tmpl" do not. The caller passes the name in lower case. The cast is needed because isdigit
  // is undefined for negative char values.
  const size_t tmp = file.rfind(".tmp");
  return tmp != std::string::npos && tmp + 4 < file.size() &&
         std::isdigit(static_cast<unsigned char>(file[tmp + 4]));
}

} // namespace

// The first matching rule wins. Hidden parts are tested first, so ".git/readme.md" is reported as
// hidden and shown as ".git", not as a document.
std::string LeftOutOfGamePacks(const std::string& name, std::string* shown) {
  if (shown) *shown = name;
  const std::string hidden = HiddenPart(name);
  if (!hidden.empty()) {
    if (shown) *shown = hidden;
    return "hidden";
  }
  const stdfs::path path(name);
  const std::string extension = vt::fs::ToLowerAscii(path.extension().string());
  const std::string top = TopOf(name);
  if (IsWriteLeftover(vt::fs::ToLowerAscii(path.filename().string()))) return "temporary";
  if (extension == ".md" || extension == ".txt") return "document";
  // The game writes its logs wherever the settings name them inside the data folder
  // ("logs/astel.log"), and reads no ".log" file: every one is a log.
  if (extension == ".log") return "log";
  // A name equals its top when it has no '/', so "acts.xml" stays out while "levels/acts.xml" goes
  // in.
  if (name == top && extension == ".pac") return "pack";
  if (name == top && extension == ".xml") return "beside the packs"; // settings and acts
  if (vt::fs::EqualsNoCase(name, "Sounds/walksounds.xml")) return "beside the packs";
  if (vt::fs::EqualsNoCase(top, "usermenu_scr") || vt::fs::EqualsNoCase(top, "popups")) {
    if (shown) *shown = top; // the menu's screens and the balloons, whole
    return "beside the packs";
  }
  return "";
}

bool BuildPack(const stdfs::path& folder, const stdfs::path& packFile, SPackSummary* summary) {
  return BuildPackSelected(
      folder, packFile, [](const std::string&) { return true; }, summary);
}

bool BuildGamePacks(const stdfs::path& gameFolder, const stdfs::path& outFolder,
                    SGamePacksSummary* summary) {
  const stdfs::path out = outFolder.empty() ? gameFolder : outFolder;
  std::error_code error;
  if (!stdfs::is_directory(gameFolder, error)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "vt::packer::BuildGamePacks", "No such folder: \"%s\"",
           gameFolder.c_str());
    return false;
  }
  // create_directories returns false for a folder that already exists, so the existence test has
  // to come first.
  if (!stdfs::is_directory(out, error) && !stdfs::create_directories(out, error)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "vt::packer::BuildGamePacks",
           "Cannot make the folder \"%s\": %s", out.c_str(), error.message().c_str());
    return false;
  }
  // The game looks names up without regard to case: so does the split.
  const auto isSounds = [](const std::string& name) {
    return vt::fs::EqualsNoCase(TopOf(name), "Sounds");
  };
  SGamePacksSummary counts;
  const auto packed = [&](const std::string& name) {
    std::string shown;
    const std::string reason = LeftOutOfGamePacks(name, &shown);
    if (reason.empty()) return true;
    // Sets merge repeats: every file under ".git" adds the same shown name, which is kept once.
    // Packs at the top, such as those of an earlier run, are skipped without being recorded.
    if (reason != "pack") counts.leftOut[reason].insert(shown);
    return false;
  };
  // Each filter tests isSounds before packed, so a name is checked and recorded in just one of the
  // two passes. Both passes start at the game folder, which keeps the "Sounds/" prefix on names in
  // sounds.pac. If the graphics pack fails, the sounds pack is not attempted.
  const bool ok =
      BuildPackSelected(
          gameFolder, out / "graphics.pac",
          [&](const std::string& name) { return !isSounds(name) && packed(name); },
          &counts.graphics) &&
      BuildPackSelected(
          gameFolder, out / "sounds.pac",
          [&](const std::string& name) { return isSounds(name) && packed(name); }, &counts.sounds);
  if (ok && summary) *summary = counts;
  return ok;
}

std::string DescribeLeftOut(const SGamePacksSummary& summary) {
  std::string line;
  // The map and its sets are ordered, so equal summaries give the same text.
  for (const auto& [reason, names] : summary.leftOut) {
    line += line.empty() ? "" : "; ";
    line += reason + ":";
    for (const std::string& name : names) line += " " + name;
  }
  return line;
}

bool BuildPackSelected(const stdfs::path& folder, const stdfs::path& packFile,
                       const SelectName& select, SPackSummary* summary) {
  std::error_code error;
  if (!stdfs::is_directory(folder, error)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "vt::packer::BuildPack", "No such folder: \"%s\"",
           folder.c_str());
    return false;
  }
  // A pack holds the folder's own files: a link leading out of it would pack another's.
  if (LogLinksLeadingOut(folder) > 0) {
    // Links anywhere under the folder stop the build, even those that select would leave out.
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "vt::packer::BuildPack",
           "\"%s\" holds links leading out of it (see above); no pack is built", folder.c_str());
    return false;
  }
  std::vector<SFound> found;
  if (!CollectFolder(folder, packFile, select, found)) return false;
  CPackWriter writer;
  if (!writer.Create(packFile)) return false;
  SPackSummary counts;
  for (const SFound& item : found) {
    if (item.folder) {
      if (!writer.AddFolder(item.name)) return false;
      ++counts.folders;
      continue;
    }
    if (!writer.AddFileFromDisk(item.name, item.path, ShouldCompress(item.name))) return false;
    ++counts.files;
    counts.bytes += stdfs::file_size(item.path, error);
  }
  if (!writer.Close()) return false;
  if (summary) *summary = counts;
  return true;
}

bool BuildPackFromEntries(const std::vector<SPackEntry>& entries, const stdfs::path& packFile) {
  CPackWriter writer;
  if (!writer.Create(packFile)) return false;
  for (const SPackEntry& entry : entries) {
    // The empty test guards back(), which is undefined on an empty string; an empty name therefore
    // goes to AddFile. The first entry that fails ends the build.
    bool ok = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\')
                  ? writer.AddFolder(entry.name)
                  : writer.AddFile(entry.name, entry.bytes.data(), entry.bytes.size(),
                                   ShouldCompress(entry.name));
    if (!ok) return false;
  }
  return writer.Close();
}

} // namespace vt::packer
