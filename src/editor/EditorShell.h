#pragma once
// What the editor needs of the game program's form. The program implements it and hands it to
// CEditorHost; the editor never includes the program's classes.

#include <filesystem>
#include <string>
#include <vector>

#include "editor/DebugElement.h"

class CClipTree;
class CTrigger;

class IEditorShell {
public:
  virtual ~IEditorShell() = default;
  // Modal tools stop the game clock; the picture keeps being drawn.
  virtual void Pause(bool paused) = 0;
  // "Editor mode" (graphics from disk first, the draw list with Tevo only) and "Game mode"
  // (the location reloaded as the game shows it).
  virtual void EnterEditorMode() = 0;
  virtual void EnterGameMode() = 0;
  // File/Load: loads the game file the author chose (a file that does not parse leaves the
  // game as it was, with a message); File/Exit (the program asks about unsaved changes
  // first); Alt+Enter.
  virtual void LoadGame(const std::filesystem::path& file) = 0;
  virtual void Exit() = 0;
  virtual void ToggleFullscreen() = 0;
  // The live trigger list, for "Edit Triggers".
  virtual std::vector<CTrigger*> Triggers() = 0;
  // Fills the "Execute Clip" tree for the location on screen; the name of that location.
  virtual void FillClipTree(CClipTree& tree) = 0;
  virtual std::string LocationOnScreen() = 0;
  // Runs the clip at the tree's path as the running clip, aborting any clip that runs.
  virtual void RunClip(const CClipTree& tree, const std::vector<int>& path) = 0;
  // "Execute Actions": the hotpoint ids offered (of the location on screen, or of every
  // location of the act), the act's location names and the game's animation names for the
  // parameters list, whether a clip runs, and the row's element built and played with the
  // checked parameters (a running clip is stopped first). The reason when nothing was
  // played ("Animation doesn't exist!"), else empty.
  virtual std::vector<std::string> HotpointIds(bool allLocations) = 0;
  virtual std::vector<std::string> LocationNames() = 0;
  virtual std::vector<std::string> AnimationNames() = 0;
  virtual bool ClipRunning() = 0;
  virtual std::string ExecuteAction(const SDebugActionInput& input) = 0;
};
