#pragma once
// The files behind the save screen's eight slots, in the player's save folder (CPlayerData):
//   "<n>.sav"            the saved game of slot n (counted from 1), written by CGameState
//   "save_<n>_no.bmp"    its grey thumbnail, "save_<n>_hg.bmp" its colour one (103 x 77)
//   "savenames.xml"      the slots' names: root "Saves", one <SaveName name="..."/> per slot
// A slot has a saved game exactly when its ".sav" file exists: the thumbnails only decorate
// it (a missing or broken one shows a placeholder and the slot still loads).
//
// Names are UTF-8, at most kMaxSaveNameCharacters characters; an emptied slot's name is " ".
// Every file is replaced atomically, so a save killed half-way leaves the previous one whole.

#include <array>
#include <filesystem>
#include <string>

class CXmlDocument;

inline constexpr int kSaveSlotCount = 8;

enum class ESaveResult {
  Saved,   // the game, its saves-map entry and the slot's name are written
  Refused, // no game is running, or a clip runs: nothing is written
  Failed,  // the game could not be written: the slot's old save (if any) is whole
};

class CSaveSlots {
public:
  // The slots of a save folder (made when a save needs it).
  explicit CSaveSlots(std::filesystem::path folder);

  const std::filesystem::path& GetFolder() const { return m_folder; }
  void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }

  // Paths of slot i (counted from 0).
  std::filesystem::path SavePath(int slot) const;
  std::filesystem::path ThumbnailPath(int slot, bool grey) const;
  std::filesystem::path NamesPath() const { return m_folder / "savenames.xml"; }

  // Whether slot i's ".sav" file exists (as a regular file). Out of range: false.
  bool SlotHasSave(int slot) const;

  // Slot i's name ("" out of range).
  const std::string& GetName(int slot) const;
  void SetName(int slot, const std::string& name);

  // Reads up to slotCount names from a names file, by position. A file that is missing or
  // does not parse leaves every name empty and returns false (logged with the file). Names
  // beyond slotCount are ignored and names longer than kMaxSaveNameCharacters are cut, each
  // logged with the file and the slot.
  bool LoadNames(const std::filesystem::path& file, int slotCount = kSaveSlotCount);
  // The same from a parsed names document (the cursor on its root); source names it in logs.
  void ReadNames(CXmlDocument& xml, const std::string& source, int slotCount = kSaveSlotCount);
  // Writes slotCount names to NamesPath(), atomically. False (logged) when it cannot.
  bool SaveNames(int slotCount = kSaveSlotCount) const;

  // Saves the running game into slot i and then writes the names. Refused without a game or
  // while a clip runs; Failed when the game file or the saves map cannot be written (the old
  // save is kept, the names file is not touched).
  ESaveResult SaveGame(int slot) const;
  // Loads slot i's game: stops the frame timer, ends a running clip, loads with the
  // location-entry clips off, then restarts the timer. False (logged) when nothing was loaded.
  bool LoadGame(int slot) const;
  // Removes slot i's game and thumbnails, names it " " and writes the names. False, with
  // nothing changed, when the game's file cannot be removed: it is read-only (the player's
  // protection, as for a save over it) or the removal fails (logged).
  bool DeleteSave(int slot);

  // Captures the current frame once as slot i's two thumbnails, grey and colour. False when
  // the capture or either write fails.
  bool WriteThumbnails(int slot) const;

private:
  std::filesystem::path m_folder;
  std::array<std::string, kSaveSlotCount> m_names;
};
