#pragma once
// Where the player's own files live: the saved games with their names and thumbnails, the
// saves map, and the chosen options. They never go into the installed data folder, which may
// be read-only and whose screen definitions are the game's own.
//
// The folder is $XDG_DATA_HOME/vantrelle, else $HOME/.local/share/vantrelle (a relative
// $XDG_DATA_HOME is ignored, as the XDG rules ask). A test or a tool may set another one.
// Inside it:
//   save/              "1.sav" .. "8.sav", "save_<n>_no.bmp", "save_<n>_hg.bmp",
//                      "savenames.xml", "saves_map.xml"
//   options.xml        the player's volumes, window mode and speech display
// Every file there is written atomically (temporary file, then rename). Each is read only up
// to a size far above anything the game writes: a larger file is not the game's, and reading
// it whole would cost its size in memory and more.

#include <cstdint>
#include <filesystem>
#include <string>

// The largest player files read. The game writes saves of a few kilobytes per act (every
// trigger and hotpoint), a names file and an options file of a few hundred bytes, a saves map
// of a line per slot and thumbnails of 103 x 77 pixels (32 KB as 32-bit BMP).
inline constexpr std::uintmax_t kMaxSaveFileBytes = std::uintmax_t(8) * 1024 * 1024;
inline constexpr std::uintmax_t kMaxSaveNamesFileBytes = std::uintmax_t(256) * 1024;
inline constexpr std::uintmax_t kMaxSavesMapFileBytes = std::uintmax_t(1) * 1024 * 1024;
inline constexpr std::uintmax_t kMaxOptionsFileBytes = std::uintmax_t(64) * 1024;
inline constexpr std::uintmax_t kMaxThumbnailFileBytes = std::uintmax_t(1) * 1024 * 1024;

class CPlayerData {
public:
  // The player's folder (not created).
  static std::filesystem::path Folder();
  // Replaces the folder (tests, tools); an empty path goes back to the XDG rule.
  static void SetFolder(const std::filesystem::path& folder);

  // The saves' folder, Folder()/"save".
  static std::filesystem::path SaveFolder();
  // The player's options, Folder()/"options.xml".
  static std::filesystem::path OptionsFile();

  // Creates the folder and its parents when missing. False (logged once per call) when it
  // cannot be made or a file stands in its place.
  static bool EnsureFolder(const std::filesystem::path& folder);

  // False, with a warning naming the file, its size and the bound, when the file (found
  // ignoring case) is larger than maxBytes; what says what it is ("the save"). True otherwise,
  // also when it is missing: its reader reports that.
  static bool SizeAllowed(const std::filesystem::path& file, std::uintmax_t maxBytes,
                          const char* what);

  // The folder the XDG rule gives for these environment values (empty values count as unset).
  static std::filesystem::path FolderFromEnvironment(const char* xdgDataHome, const char* home);
};
