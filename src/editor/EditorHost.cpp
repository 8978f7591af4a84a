#include "editor/EditorHost.h"

#include "platform/ui/UiWidgets.h"
#include "scene/Animation.h"

namespace ui = vt::ui;

void CEditorMessageQueue::Draw() {
  if (m_queue.empty()) return;
  const std::string title = m_queue.front().caption + "###message";
  if (!m_shown) {
    ui::OpenModal(title.c_str());
    m_shown = true;
  }
  if (ui::BeginModal(title.c_str())) {
    ui::Text(m_queue.front().text);
    if (ui::Button("OK", 80, 0)) {
      ui::CloseModal();
      m_queue.pop_front();
      m_shown = false;
    }
    ui::EndModal();
  }
}

CEditorHost::CEditorHost(IEditorShell& shell)
    : m_shell(shell), m_tool(m_messages), m_preview(m_tool.Animation()) {}

bool CEditorHost::Create(SDL_Window* window, SDL_Renderer* renderer, CRenderDevice* device,
                         const std::filesystem::path& resourceFolder,
                         const std::filesystem::path& editorFolder) {
  // The editor folder starts at the resource folder and is kept apart from it.
  m_tool.Init(device, resourceFolder, editorFolder.empty() ? resourceFolder : editorFolder);
  return m_ui.Create(window, renderer);
}

bool CEditorHost::OnKey(const SEditorKey& key) {
  if (m_ui.WantsText()) return false; // typing into a field
  const EEditorCommand command = CommandForKey(key);
  if (command == EEditorCommand::None) return false;
  Command(command);
  return true;
}

void CEditorHost::Command(EEditorCommand command) {
  switch (command) {
  case EEditorCommand::Load: m_shell.LoadGame(); break;
  case EEditorCommand::Exit: m_shell.Exit(); break;
  case EEditorCommand::Fullscreen: m_shell.ToggleFullscreen(); break;
  case EEditorCommand::EditorMode:
    m_gameMode = false;
    m_shell.EnterEditorMode();
    break;
  case EEditorCommand::GameMode:
    if (m_gameMode) break; // only from editor mode
    m_gameMode = true;
    m_toolOpen = m_framesOpen = false;
    m_shell.EnterGameMode();
    break;
  case EEditorCommand::EditLocations:
    if (m_gameMode) break;
    m_toolOpen = true;
    m_shell.EditLocations();
    break;
  case EEditorCommand::EditTriggers: OpenTriggers(); break;
  case EEditorCommand::ExecuteClip: OpenClips(); break;
  case EEditorCommand::ExecuteActions:
    if (ToolOpen()) break;
    m_action.Open(m_shell);
    m_actionOpen = true;
    m_shell.Pause(true);
    break;
  case EEditorCommand::None: break;
  }
}

void CEditorHost::OpenTriggers() {
  if (ToolOpen()) return;
  m_triggers = std::make_unique<CEditTriggers>(m_shell.Triggers());
  m_triggersOpen = true;
  m_shell.Pause(true);
}

void CEditorHost::OpenClips() {
  if (ToolOpen()) return;
  m_shell.FillClipTree(m_clips);
  // The last selection comes back only on the location where it was executed.
  m_clipSelection = m_shell.LocationOnScreen() == m_clipLocation ? m_clips.RememberedSelection()
                                                                 : CClipTree::Path{};
  m_clipOpen = true;
  m_shell.Pause(true);
}

void CEditorHost::ToolClosed() { m_shell.Pause(false); }

void CEditorHost::DrawMenu() {
  if (!ui::BeginMainMenuBar()) return;
  if (ui::BeginMenu("File")) {
    if (ui::MenuItem("Load")) Command(EEditorCommand::Load);
    ui::MenuSeparator();
    if (ui::MenuItem("Exit")) Command(EEditorCommand::Exit);
    ui::EndMenu();
  }
  if (ui::BeginMenu("Layers")) {
    if (ui::MenuItem("Edit...", "Ctrl + L", false, !m_gameMode)) Command(EEditorCommand::EditLocations);
    ui::EndMenu();
  }
  if (ui::BeginMenu("Mode")) {
    if (ui::MenuItem("Editor mode", "Ctrl+E", !m_gameMode)) Command(EEditorCommand::EditorMode);
    if (ui::MenuItem("Game mode", "Ctrl+G", m_gameMode)) Command(EEditorCommand::GameMode);
    ui::EndMenu();
  }
  if (ui::BeginMenu("Tools")) {
    if (ui::MenuItem("Edit Triggers", "F4")) Command(EEditorCommand::EditTriggers);
    if (ui::MenuItem("Execute Actions", "F5")) Command(EEditorCommand::ExecuteActions);
    if (ui::MenuItem("Execute Clip", "F6")) Command(EEditorCommand::ExecuteClip);
    ui::EndMenu();
  }
  ui::EndMainMenuBar();
}

void CEditorHost::DrawWindows(float dt) {
  if (m_triggersOpen && m_triggers) {
    DrawEditTriggers(*m_triggers, &m_triggersOpen);
    if (!m_triggersOpen) ToolClosed();
  }
  if (m_actionOpen) {
    m_action.Draw(m_shell, m_messages, &m_actionOpen);
    if (!m_actionOpen) ToolClosed();
  }
  if (m_clipOpen) {
    const CClipTree::Path run = DrawExecuteClip(m_clips, m_clipSelection, m_messages, &m_clipOpen);
    if (!run.empty()) {
      m_shell.RunClip(m_clips, run);
      m_clipLocation = m_shell.LocationOnScreen();
    }
    if (!m_clipOpen) ToolClosed();
  }
  if (m_toolOpen) {
    int phase = -1;
    ui::SetNextWindowPlace(810, 30, 460, 600);
    if (ui::BeginWindow("Animation tool")) DrawAnimationTool(m_tool, &phase, &m_previewOpen);
    ui::EndWindow();
    if (phase >= 0) {
      m_tool.BeginPhase(phase);
      m_framesView = {};
      m_framesOpen = true;
    }
  }
  if (m_framesOpen) DrawFramesChoice(m_tool, m_framesView, &m_framesOpen);
  if (m_previewOpen) {
    m_preview.Advance(dt, m_tool.SoundSync() ? 1 : 0);
    CAnimation& a = m_tool.Animation();
    // The frame itself is drawn by the program's preview branch; the window holds its place.
    DrawAnimPreview(m_preview, nullptr, a.GetWidth(),
                    a.GetFrameHeight(), m_messages, &m_previewOpen);
  }
  m_messages.Draw();
}

void CEditorHost::Frame(float dt, int w, int h, const CUiContext::SMouse& mouse) {
  if (!m_ui.IsCreated()) return;
  m_ui.NewFrame(dt, w, h, mouse);
  DrawMenu();
  DrawWindows(dt);
  m_ui.Render();
}
