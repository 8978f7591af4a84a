#pragma once
// The game state: the one owner of the trigger list, and the record of a saved game.
//
// The trigger set is fixed by data: the list is built from the "Triggers" section of a game
// file when the game model loads, or of a save file when a game loads, and is replaced as a
// whole; nothing creates a trigger at run time (setting a trigger that is not in the list
// changes nothing). Between loads only states change, so a CTrigger* stays valid until the
// list is next replaced. Ids and names may repeat: every look-up returns the first trigger in
// list order (names compared ignoring ASCII case).
//
// Look-ups by id and by name are answered from an index built when the list is replaced, so a
// condition with many trigger references stays cheap over thousands of triggers.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/Trigger.h"

struct SSavedGame;

using CTriggerList = std::vector<std::unique_ptr<CTrigger>>;

class ISceneLocation;

class CGameState : public CXmlSerializable {
public:
  static CGameState* GetInstance();
  // Destroys the object (and its triggers); the next GetInstance makes a new, empty one.
  static void Release();

  // ---- the saved game (SavedGame.cpp)
  // Writes the game to the save file path (replacing it atomically), then records in the
  // saves map which game file was running. The save file names its own act and act file, so
  // a kill between the two writes leaves a slot that loads whole (the map only lags). False,
  // with a log line and the old save untouched, when no act is loaded or the save cannot be
  // written; a saves map that cannot be written is logged and the save stands.
  bool SaveGame(const std::string& path);
  // Restores the game saved in path: reads the whole file first, finds its act file from the
  // file's own "ActPath" (the saves map only when that names no file), reloads that act when
  // another one (or none) runs, replaces the triggers, restores the hotpoint states, then
  // shows the saved location and places and turns the characters. The caller has ended any
  // clip and cleared the game's location-entry flag. False, with a log line and the running
  // game untouched, when the file is missing or does not parse, or its act file cannot be
  // found or loaded.
  bool LoadGame(const std::string& path);
  // How a saved game is loaded from the player's screens.
  struct SLoadOptions {
    // Entering the saved location runs its change-location clip and sets its visit triggers.
    bool runEntryClips = true;
  };
  // LoadGame with the game's location-entry flag set as the options say for the time of the
  // load, then as it was.
  bool LoadGame(const std::string& path, const SLoadOptions& options);
  // Writes the five sections under the root the caller has opened.
  void Serialize(CXmlDocument* doc) override;
  // Reads the sections and applies them to the loaded game model (triggers, hotpoint states)
  // and to the saved-game record; the scene is not touched (LoadGame does that).
  void DeSerialize(CXmlDocument* doc) override;
  void SerializeHotpointState(CXmlDocument* doc);
  void DeSerializeHotpointState(CXmlDocument* doc);
  // Applies a save read with ReadSavedGame (the part of DeSerialize after reading).
  void ApplySavedGame(SSavedGame&& saved);
  // The saves map's file: "saves_map.xml" in the player's save folder (CPlayerData).
  static std::string SavesMapPath();
  // The start-up's read of the saved games: removes the temporaries that writes killed part
  // way left in the saves folder, then reads the saves map (a missing map leaves it empty,
  // silently: no game was saved yet). False when a map exists but cannot be read (logged).
  static bool ReadSavesMap();

  // Replaces the trigger list with the "Triggers" section under the document's root
  // (ReadTriggers, then SetTriggers). A document without that section, or with an empty one,
  // leaves the list empty. Logs "triggers count (%d)" to "Astel".
  virtual void DeSerializeTriggers(CXmlDocument* doc);
  // Appends "Triggers" with one "Trigger" per trigger in list order; an empty list writes
  // nothing at all.
  virtual void SerializeTriggers(CXmlDocument* doc);

  // Reads the "Triggers" section under the document's root into a new list, without touching
  // the game state (so a loader can build a whole model and adopt it only on success).
  // Records that are not "Trigger" elements are skipped with a log line. Returns the number
  // read.
  static int ReadTriggers(CXmlDocument* doc, CTriggerList& triggers);

  // Replaces the whole list (null entries are dropped) and rebuilds the look-up index. Ids and
  // names used twice are logged and kept: the first trigger wins every look-up.
  void SetTriggers(CTriggerList triggers);
  // Deletes every trigger.
  void RemoveAllTriggers();

  // The first trigger with this id; null when none, after logging "Trigger doesn't exist (%d)".
  CTrigger* GetTrigger(int id);
  // The first trigger whose name equals name ignoring case; null when none, after logging
  // "Trigger doesn't exist (%s)".
  CTrigger* GetTrigger(const std::string& name);
  // The same two without the log line, for callers that only ask.
  CTrigger* FindTrigger(int id) const;
  CTrigger* FindTrigger(const std::string& name) const;

  // The list itself, in the order of the document it was read from (no null entries).
  int GetTriggerCount() const { return static_cast<int>(m_Triggers.size()); }
  CTrigger* GetTriggerAt(int index) const;
  const CTriggerList& GetTriggers() const { return m_Triggers; }

  // ---- the saved game's record (written and read with the saved game)
  std::string m_strCurrentLocation; // the location on screen
  std::string m_strActId;           // the act's id
  std::string m_strActPath;         // the game file's path as the game loaded it
  int m_nTevoX = 0;
  int m_nTevoY = 0;
  int m_nBramselX = 0;
  int m_nBramselY = 0;
  int m_nTevoVisible = 1; // 0 or 1
  int m_nBramselVisible = 1;
  int m_nTevoDirection = -1; // 1..8 ("A".."H"), 0 when the character was not found
  int m_nBramselDirection = -1;

private:
  CGameState() = default;
  void RebuildIndex();
  // Moves saved character positions outside the location on screen inside it, with a warning.
  void KeepCharactersInside(const ISceneLocation& scene, const std::string& path);

  CTriggerList m_Triggers;
  std::unordered_map<int, CTrigger*> m_TriggerById;           // first trigger of each id
  std::unordered_map<std::string, CTrigger*> m_TriggerByName; // keyed by the lower-case name
};
