#pragma once
// Building packs: every file of a folder into one pack, or a list of named byte strings (how
// tests make their packs). Names inside a pack are relative to the pack's top, with '/'.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vt::packer {

struct SPackEntry {
  std::string name;  // relative, '/' or '\' separators; ending in '/' for a folder entry
  std::string bytes; // the file's content (ignored for a folder entry)
};

struct SPackSummary {
  int files = 0;
  int folders = 0;
  unsigned long long bytes = 0; // the files' total size before compression
};

// True for names whose data is already compressed (".png", ".jpg", ".jpeg", ".ogg"): they are
// stored as they are; everything else is deflated.
bool ShouldCompress(const std::string& name);

// Packs every file and folder under folder, in name order; the pack file itself is left out when it
// lies inside the folder. False, with a log line, when the folder is missing, holds a link leading
// out of it (LinksLeadingOut), or the pack cannot be written.
bool BuildPack(const std::filesystem::path& folder, const std::filesystem::path& packFile,
               SPackSummary* summary = nullptr);

// Packs the files and folders under folder whose relative name ('/' separators) select takes.
using SelectName = std::function<bool(const std::string& name)>;
bool BuildPackSelected(const std::filesystem::path& folder, const std::filesystem::path& packFile,
                       const SelectName& select, SPackSummary* summary = nullptr);

// Packs a game folder as the game reads it: "sounds.pac" holds its "Sounds" folder, and
// "graphics.pac" everything else, but for what LeftOutOfGamePacks names. Both packs go into
// outFolder (the game folder itself when empty), replacing what was there.
struct SGamePacksSummary {
  SPackSummary graphics;
  SPackSummary sounds;
  // What was left out, by reason: the names as DescribeLeftOut shows them.
  std::map<std::string, std::set<std::string>> leftOut;
};
bool BuildGamePacks(const std::filesystem::path& gameFolder, const std::filesystem::path& outFolder,
                    SGamePacksSummary* summary = nullptr);

// Why a file or folder of a game folder (relative name, '/' separators) stays out of the game's
// packs, or "" when it goes in: "hidden" (a name part starting with '.', such as ".git"),
// "temporary" (an atomic write's leftover "<name>.tmp<pid>.<n>"), "document" (".md", ".txt"),
// "log" (".log" at any depth: the game reads none, and writes its logs where its settings say),
// "pack" (at the top, where the game opens its packs), "beside the packs" (what the
// game reads from its folder itself: the settings and the act files at the top, "usermenu_scr",
// "popups" and "Sounds/walksounds.xml"). `shown` gets the name a summary shows for it (the
// hidden part or the top folder for a whole folder left out).
std::string LeftOutOfGamePacks(const std::string& name, std::string* shown = nullptr);

// What was left out, in one line: "document: ASSETS.md README.md; hidden: .git".
std::string DescribeLeftOut(const SGamePacksSummary& summary);

// Packs the entries in the order given.
bool BuildPackFromEntries(const std::vector<SPackEntry>& entries,
                          const std::filesystem::path& packFile);

} // namespace vt::packer
