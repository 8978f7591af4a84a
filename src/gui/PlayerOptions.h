#pragma once
// The player's chosen options, kept across restarts in the player's folder (CPlayerData),
// apart from the options screen's definition ("optionsconfig.xml", the game's own file,
// never rewritten):
//
//   <Options>
//     <Volumes music="0.800000" effects="1.000000" speech="0.500000"/>   0 .. 1
//     <Display windowed="1"/>                                            1 windowed, 0 full screen
//     <Speech mode="0"/>                                                 0 balloons, 1 subtitles, 2
//     none
//   </Options>
//
// The file is read by element names, as a person might have edited it: a missing element or
// attribute keeps the screen's own value, and a bad one (not a number, a volume outside 0..1,
// an unknown mode) is logged with the file and the text and keeps it too.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

class CXmlDocument;

struct SPlayerOptions {
  static constexpr int kVolumeCount = 3; // music, effects, speech
  std::array<std::optional<float>, kVolumeCount> volumes;
  std::optional<bool> windowed;
  std::optional<int> speechMode;
};

// Reads the file into options (fields the file lacks stay unset). False, logged, when it is
// missing or does not parse; options is then all unset.
bool LoadPlayerOptions(const std::filesystem::path& file, SPlayerOptions& options);
// The same from a parsed document (the cursor on its root); source names it in log lines.
void ReadPlayerOptions(CXmlDocument& xml, const std::string& source, SPlayerOptions& options);
// Writes every set field, atomically (the folder is made when missing). False, logged, when
// the file cannot be written; the old file is then whole.
bool SavePlayerOptions(const std::filesystem::path& file, const SPlayerOptions& options);
