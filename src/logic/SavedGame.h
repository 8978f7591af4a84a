#pragma once
// A saved game as read from its file, before any of it touches the running game.
//
// The file (root "Game", written by CGameState::Serialize) holds, in this order: "Triggers"
// (only when there are triggers), "Hotpoints" (for each location of the act one "Location"
// with its "techmap", followed by that location's "Hotpoint" elements with their
// "HotpointClip" children), "CurrentAct", "CurrentLocation" and "CharactersPos".
//
// The reader finds the sections by name and groups the hotpoints under the "Location" before
// them, so a file edited by hand with an element more or less only loses what is missing.
// Values are taken as written here and checked when they are applied (CGameState).

#include <optional>
#include <string>
#include <vector>

#include "logic/GameState.h"

class CXmlDocument;

struct SSavedHotpointClip {
  std::string affector; // the action word ("" or an unknown word: the use of an item)
  std::string itemId;
  int clicks = 1;
};

struct SSavedHotpoint {
  std::string id;
  std::string display; // "" visible, any other text hidden
  std::string idleAnim;
  int offsetX = 0;
  int offsetY = 0;
  int depth = -1;
  std::vector<SSavedHotpointClip> clips;
};

struct SSavedLocation {
  std::optional<std::string> techMap; // unset when the "Location" lacks "techmap"
  std::vector<SSavedHotpoint> hotpoints;
};

struct SSavedGame {
  std::string source;                    // the file, as log lines name it ("\"<path>\"")
  CTriggerList triggers;                 // empty when the file has no "Triggers"
  std::vector<SSavedLocation> locations; // in the act's order of locations
  std::optional<std::string> actId, actPath, location;
  std::optional<int> tevoX, tevoY, bramselX, bramselY;
  std::optional<int> tevoVisible, bramselVisible, tevoDirection, bramselDirection;
};

// Reads the sections under the document's root (the cursor as Open or LoadFromBuffer leaves
// it). Unknown elements are logged and skipped. The cursor ends where it started.
void ReadSavedGame(CXmlDocument* doc, SSavedGame& saved);

// The saves-map key of a save file (and the value of a game file): the path with '/'
// separators, in lower case, with the lower-case resource folder removed from its start (only
// there, and only a whole folder: "/r" is not taken from "/rx/y"). An empty folder removes
// nothing.
std::string SavesMapKey(const std::string& path, const std::string& resourceFolder);
