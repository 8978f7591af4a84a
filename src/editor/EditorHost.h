#pragma once
// The editor in the game window: the menu strip ("File", "Layers", "Mode", "Tools"), the
// accelerators, the mode switch, the debug tools and the animation tool with its preview,
// and the queue of message boxes. The program creates it only when "Edit" is 1, feeds it
// events, keys and the mouse, and calls Frame after drawing the game picture.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/AnimPreview.h"
#include "editor/AnimationTool.h"
#include "editor/ClipTree.h"
#include "editor/EditTriggers.h"
#include "editor/EditorCommands.h"
#include "editor/EditorMessages.h"
#include "editor/EditorShell.h"
#include "editor/EditorWindows.h"
#include "editor/ExecuteActionWindow.h"
#include "platform/ui/UiContext.h"

class CRenderDevice;

// Message boxes wait here and show one at a time with an OK button.
class CEditorMessageQueue : public IEditorMessages {
public:
  struct SMessage {
    std::string caption, text;
  };
  void Post(const std::string& caption, const std::string& text) override { m_queue.push_back({caption, text}); }
  const std::deque<SMessage>& Pending() const { return m_queue; }
  void Draw();

private:
  std::deque<SMessage> m_queue;
  bool m_shown = false;
};

class CEditorHost {
public:
  explicit CEditorHost(IEditorShell& shell);

  bool Create(SDL_Window* window, SDL_Renderer* renderer, CRenderDevice* device,
              const std::filesystem::path& resourceFolder, const std::filesystem::path& editorFolder);
  bool ProcessEvent(const SDL_Event& event) { return m_ui.ProcessEvent(event); }
  // Runs the key's accelerator unless a text field has the keyboard; true when it did.
  bool OnKey(const SEditorKey& key);
  void Command(EEditorCommand command);
  // Advances the preview while it is shown, draws the menu and the windows, and renders.
  void Frame(float dt, int w, int h, const CUiContext::SMouse& mouse);

  bool GameMode() const { return m_gameMode; }
  bool WantsMouse() const { return m_ui.WantsMouse(); }
  bool WantsKeyboard() const { return m_ui.WantsKeyboard(); }
  bool PreviewShown() const { return m_previewOpen; }
  // True while a modal tool holds the game paused.
  bool ToolOpen() const { return m_triggersOpen || m_clipOpen || m_actionOpen; }
  CExecuteActionWindow& ExecuteAction() { return m_action; }
  CAnimationTool& AnimationTool() { return m_tool; }
  CEditorMessageQueue& Messages() { return m_messages; }
  void ShowAnimationTool(bool shown) { m_toolOpen = shown; }

private:
  void DrawMenu();
  void DrawWindows(float dt);
  void OpenTriggers();
  void OpenClips();
  void ToolClosed();

  IEditorShell& m_shell;
  CUiContext m_ui;
  CEditorMessageQueue m_messages;
  CAnimationTool m_tool;
  CAnimPreview m_preview;
  std::unique_ptr<CEditTriggers> m_triggers;
  CClipTree m_clips;
  CClipTree::Path m_clipSelection;
  std::string m_clipLocation; // the location of the last executed clip
  SFramesChoiceView m_framesView;
  CExecuteActionWindow m_action;
  bool m_actionOpen = false;
  bool m_gameMode = true;
  bool m_triggersOpen = false;
  bool m_clipOpen = false;
  bool m_toolOpen = false;
  bool m_framesOpen = false;
  bool m_previewOpen = false;
};
