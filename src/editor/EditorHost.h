#pragma once
// The editor in the game window: the menu strip ("File", "Layers", "Mode", "Tools"), the
// accelerators, the mode switch, the debug tools and the animation tool with its preview,
// the file and folder choosers, and the queue of message boxes. The program creates it only
// when "Edit" is 1, feeds it the window's events, filters the editor frame's input through
// it, and calls Frame after drawing the game picture.
//
// The editor's working folder starts at the resource folder and is kept apart from it: the
// choosers start there and it follows what the author chooses, while the game's data (the
// inventory's reload, the characters, the animation tool's frames) stays on the resource
// folder.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/AnimPreview.h"
#include "editor/AnimationTool.h"
#include "editor/AnimationsListDialog.h"
#include "editor/ChooserHost.h"
#include "editor/ClipTree.h"
#include "editor/EditTriggers.h"
#include "editor/EditorCommands.h"
#include "editor/EditorMessages.h"
#include "editor/EditorSheet.h"
#include "editor/EditorShell.h"
#include "editor/EditorWindows.h"
#include "editor/ExecuteActionWindow.h"
#include "editor/SaveQuestion.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiContext.h"

class CRenderDevice;
class CDeviceTexture;

// Message boxes wait here and show one at a time with an OK button.
class CEditorMessageQueue : public IEditorMessages {
public:
  struct SMessage {
    std::string caption, text;
  };
  void Post(const std::string& caption, const std::string& text) override {
    m_queue.push_back({caption, text});
  }
  const std::deque<SMessage>& Pending() const { return m_queue; }
  // The front message answered (scripts and tests).
  void Dismiss();
  void Draw();

private:
  static float MessageWidth();
  std::deque<SMessage> m_queue;
  bool m_shown = false;
};

class CEditorHost {
public:
  // Where the editor's window puts its parts around the 800 x 600 picture.
  static constexpr int kMenuStripHeight = 20;
  static constexpr int kSidePanelWidth = 480;

  explicit CEditorHost(IEditorShell& shell);

  bool Create(SDL_Window* window, SDL_Renderer* renderer, CRenderDevice* device,
              const std::filesystem::path& resourceFolder,
              const std::filesystem::path& editorFolder);
  // The location editor's sheet (null: none; the animation tool then has its own window).
  void SetSheet(IEditorSheet* sheet) { m_sheet = sheet; }
  IEditorSheet* Sheet() const { return m_sheet; }
  // The preview's frame-number text is refreshed this often ("timer_elapse", ms).
  void SetPreviewTimer(int milliseconds) {
    m_previewTimerMs = milliseconds > 0 ? milliseconds : 66;
  }

  // An event of the window: to the interface first; a key press then runs its accelerator
  // unless a text field has the keyboard. True when the editor took it.
  bool ProcessEvent(const SDL_Event& event);
  // Runs the key's accelerator unless a text field has the keyboard; true when it did.
  bool OnKey(const SEditorKey& key);
  // Esc: the modal tool or chooser in front closes as with Cancel; false when none is open.
  bool CancelTopTool();
  void Command(EEditorCommand command);
  // Takes from a frame's input what the editor's windows own: every key while a text field
  // is typed in, the buttons while the mouse is over a window or a press began on one.
  void FilterFrameInput(SInputState& input) const;
  // Advances the preview while it is shown, draws the menu and the windows, and renders.
  void Frame(float dt, int w, int h, const CUiContext::SMouse& mouse);
  // Frame in two halves: BuildFrame makes the frame's windows and returns the signature of
  // their picture; DrawFrame draws it.
  uint64_t BuildFrame(float dt, int w, int h, const CUiContext::SMouse& mouse);
  void DrawFrame();

  // The window's layout, told before each frame: where the game picture lies (window pixels,
  // right and bottom excluded) and where the panel beside it goes.
  void SetPicture(int left, int top, int right, int bottom);
  // A line shown over the picture in editor mode (empty: none), for a picture
  // that has nothing to edit.
  void SetPictureNote(std::string note) { m_pictureNote = std::move(note); }
  const std::string& PictureNote() const { return m_pictureNote; }
  void SetPanel(float x, float y, float w, float h);
  // The panel for a window of w x h pixels: right of the picture, below the menu strip.
  static void PanelFor(int w, int h, float* x, float* y, float* width, float* height);
  // Whether the editor's windows hold the keyboard or the mouse now: a field or window
  // wants it, or a modal tool, a chooser or a message holds the game. What is pressed
  // meanwhile is theirs alone (the program keeps it from the game's input).
  bool HoldsKeyboard() const;
  bool HoldsMouse() const;
  // Whether the last frame asked for no system cursor: in game mode, the mouse over the
  // picture and over no window, nothing holding the game (the game's own cursor shows).
  bool SystemCursorHidden() const { return m_ui.SystemCursorHidden(); }

  bool GameMode() const { return m_gameMode; }
  bool WantsMouse() const { return m_ui.WantsMouse(); }
  bool WantsKeyboard() const { return m_ui.WantsKeyboard(); }
  bool PreviewShown() const { return m_previewOpen; }
  // The frame the preview shows (null while none is loaded).
  CDeviceTexture* PreviewTexture();
  const std::string& PreviewFrameText() const { return m_previewFrameText; }
  // "Show Maps" as the sheet has it.
  bool ShowMaps() const { return m_sheet && m_sheet->ShowMaps(); }
  // True while a modal tool or a chooser holds the game paused.
  bool ToolOpen() const {
    return m_triggersOpen || m_clipOpen || m_actionOpen || m_choosers.Open();
  }
  bool TriggersOpen() const { return m_triggersOpen; }
  bool ClipOpen() const { return m_clipOpen; }
  bool ActionOpen() const { return m_actionOpen; }
  bool AnimationToolShown() const { return m_toolOpen; }
  bool AnimationsListShown() const { return m_listOpen; }
  CAnimationsListDialog& AnimationsList() { return m_listDialog; }
  CExecuteActionWindow& ExecuteAction() { return m_action; }
  CAnimationTool& AnimationTool() { return m_tool; }
  CAnimPreview& Preview() { return m_preview; }
  CEditorMessageQueue& Messages() { return m_messages; }
  CChooserHost& Choosers() { return m_choosers; }
  CUiContext& Ui() { return m_ui; }
  // "Save animation" over a file that is there asks this first (Yes replaces it).
  CSaveQuestion& ReplaceQuestion() { return m_replaceQuestion; }
  void ShowAnimationTool(bool shown) { m_toolOpen = shown; }
  void ShowPreview(bool shown) { m_previewOpen = shown; }

  const std::filesystem::path& EditorFolder() const { return m_editorFolder; }
  void SetEditorFolder(const std::filesystem::path& folder);

private:
  void DrawMenu();
  void DrawWindows(float dt);
  void DrawToolWindows(float dt);
  void DrawAnimationToolPage();
  void AnimationToolFile(EAnimationToolFile file);
  void SaveAnimationAsked(const std::string& path);
  std::string FindDefaultTalkSound() const;
  void AdvancePreviewTimer(float dt);
  void OpenTriggers();
  void OpenClips();
  void OpenActions();
  void EditLocations();
  void EnterGameMode();
  void LoadGame();
  void FollowChooserPause();
  // A modal tool, a chooser or a message box is up (the game stands still behind it).
  bool HoldsGame() const;

  IEditorShell& m_shell;
  IEditorSheet* m_sheet = nullptr; // not owned
  CUiContext m_ui;
  CEditorMessageQueue m_messages;
  CChooserHost m_choosers;
  CSaveQuestion m_replaceQuestion;
  std::filesystem::path m_editorFolder;
  CAnimationTool m_tool;
  CAnimPreview m_preview;
  std::unique_ptr<CEditTriggers> m_triggers;
  CClipTree m_clips;
  CClipTree::Path m_clipSelection;
  std::string m_clipLocation; // the location of the last executed clip
  SFramesChoiceView m_framesView;
  CAnimationsListDialog m_listDialog;
  std::filesystem::path m_resourceFolder;
  bool m_listOpen = false;
  CExecuteActionWindow m_action;
  std::string m_previewFrameText;
  float m_previewClock = 0.0f;
  int m_previewTimerMs = 66;
  bool m_actionOpen = false;
  bool m_gameMode = true;
  bool m_triggersOpen = false;
  bool m_clipOpen = false;
  bool m_toolOpen = false;
  bool m_framesOpen = false;
  bool m_previewOpen = false;
  bool m_chooserPaused = false;
  bool m_keysTaken = false;        // a key the editor used is held: the frame sees no keys
  int m_picture[4] = {0, 0, 0, 0}; // left, top, right, bottom
  std::string m_pictureNote;
  float m_panel[4] = {810, 30, 460, 600};
};
