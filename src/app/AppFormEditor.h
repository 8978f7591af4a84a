#pragma once
// The form's editor part, made only when "Edit" is 1: it hosts the editor (menu strip,
// accelerators, debug tools, animation tool, choosers, message boxes) in the game window and
// answers what the editor asks of the program (IEditorShell). The window grows by the menu
// strip above the 800 x 600 picture and a panel right of it; the picture stays at real size.
//
// Input: the window's events reach the editor first; the frame's keys and buttons lose what
// the editor's windows own (CEditorHost::FilterFrameInput). Modal tools and choosers stop
// the game (frames move nothing) while the picture and the windows keep being drawn.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/EditorShell.h"
#include "editor/LocationSheet.h"

class CAppForm;
class CClipElement;
class CRenderDevice;
union SDL_Event;

class CAppFormEditor : public IEditorShell {
public:
  explicit CAppFormEditor(CAppForm& form);
  ~CAppFormEditor() override;

  // The window's margins, set on the device before it is made.
  static void PrepareDevice(CRenderDevice& device);
  // After each device creation or reset: the interface on the device's renderer, drawn over
  // each presented frame. False when the interface cannot be made (the game goes on).
  bool AttachDevice(CRenderDevice* device);
  void DetachDevice(CRenderDevice* device);

  void OnWindowEvent(const SDL_Event& event);
  // The window is asked to close: with unsaved changes to the location open in the editor
  // the save question comes first (the program ends once it is answered), and true is
  // returned; otherwise false and the program ends now.
  bool InterceptClose();
  // True while a modal tool or a chooser holds the game.
  bool Paused() const { return m_paused; }
  // The frame's input with what the editor's windows own taken away.
  void FilterFrameInput(SInputState& input) const { m_host.FilterFrameInput(input); }
  // One editor-mode frame (the game frame's place in editor mode).
  void UpdateEditorFrame();
  // Draws the preview's frame or the logic map in place of the location; true when it did.
  bool DrawPictureInstead();

  CEditorHost& Host() { return m_host; }
  // The location editor (null until the form's location exists).
  CLocationSheet* Sheet() { return m_sheet.get(); }

  // ---- IEditorShell
  void Pause(bool paused) override { m_paused = paused; }
  void EnterEditorMode() override;
  void EnterGameMode() override;
  void LoadGame(const std::filesystem::path& file) override;
  void Exit() override;
  void ToggleFullscreen() override;
  std::vector<CTrigger*> Triggers() override;
  void FillClipTree(CClipTree& tree) override;
  std::string LocationOnScreen() override;
  void RunClip(const CClipTree& tree, const std::vector<int>& path) override;
  std::vector<std::string> HotpointIds(bool allLocations) override;
  std::vector<std::string> LocationNames() override;
  std::vector<std::string> AnimationNames() override;
  bool ClipRunning() override;
  std::string ExecuteAction(const SDebugActionInput& input) override;

private:
  uint64_t BuildOverlay();
  // Keeps what is pressed from now on from the game's input (CInputDevices::SetCaptured).
  void HoldInput(bool keyboard, bool mouse);
  void MakeSheet();
  void UpdateScreens();
  void AnimateDecorations(float dt);

  CAppForm& m_form;
  CEditorHost m_host;
  // The location editor over the form's location, made once that exists; after the host,
  // so it goes first.
  std::unique_ptr<CLocationSheet> m_sheet;
  std::vector<std::unique_ptr<CClipElement>> m_playedActions; // see ExecuteAction
  void* m_renderer = nullptr; // the SDL renderer the interface draws with
  bool m_paused = false;
  // Where the running game was when the editor took over: its location and the characters'
  // places. Game mode goes back there when the editor left a location the act does not have.
  struct SGamePlace {
    std::string location;
    std::vector<std::pair<int, int>> characters;
  } m_gamePlace;
};
