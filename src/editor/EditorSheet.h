#pragma once
// The location editor's sheet as the editor host drives it: "Edit..." shows it, "Game mode"
// closes it, leaving the open location (game mode, exit) may first ask to save it, "Show
// Maps" replaces the picture, and in editor mode the sheet's editing half of the frame picks,
// drags and nudges. The program plugs the sheet into the host (CEditorHost::SetSheet); a
// host without one offers the animation tool in a window of its own.

#include <filesystem>
#include <functional>

#include "platform/input/InputState.h"

class IEditorSheet {
public:
  virtual ~IEditorSheet() = default;
  // "Edit...": shows the sheet; with an empty location tree the author is asked for the
  // "locations" folder, starting in the editor's working folder.
  virtual void EditLocations(const std::filesystem::path& editorFolder) = 0;
  virtual bool SheetShown() const = 0;
  // "Game mode": the sheet goes, "Show Maps" is cleared with it.
  virtual void CloseSheet() = 0;
  // Runs `then` once the open location may be left (after the save question when it has
  // changes; never when the author cancels).
  virtual void RequestLeave(std::function<void()> then) = 0;
  // Draws the sheet and its dialogs; `animationTool` draws the animation tool's page.
  virtual void Draw(const std::function<void()>& animationTool) = 0;
  // "Show Maps": while true the program draws DrawMapView in place of the location.
  virtual bool ShowMaps() const = 0;
  virtual void DrawMapView(int scrollX, int scrollY) = 0;
  // The editing half of an editor-mode frame. The host has already taken away what its own
  // windows own: the keys while a text field is typed in, the mouse while it is over a
  // window or a drag began on one.
  virtual void UpdateFrame(const SInputState& input, float dt) = 0;
};
