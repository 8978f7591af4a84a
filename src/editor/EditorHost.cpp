#include "editor/EditorHost.h"

#include <algorithm>
#include <optional>

#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"
#include "scene/Animation.h"

namespace ui = vt::ui;

void CEditorMessageQueue::Dismiss() {
  if (m_queue.empty()) return;
  m_queue.pop_front();
  m_shown = false;
}

float CEditorMessageQueue::MessageWidth() {
  // The box's text stays within three quarters of the window, never narrower than a button row.
  return std::max(200.0f, ui::DisplayWidth() * 0.75f);
}

void CEditorMessageQueue::Draw() {
  if (m_queue.empty()) return;
  const std::string title = m_queue.front().caption + "###message";
  if (!m_shown) {
    ui::OpenModal(title.c_str());
    m_shown = true;
  }
  if (ui::BeginModal(title.c_str())) {
    // A long message (a parse error's path) wraps inside the window, its end in sight.
    ui::TextWrappedWithin(m_queue.front().text, MessageWidth());
    ui::NoteItemRect("message/text");
    const bool ok = ui::Button("OK", 80, 0);
    ui::NoteItemRect("message/OK");
    if (ok) {
      ui::CloseModal();
      Dismiss();
    }
    ui::EndModal();
  }
}

CEditorHost::CEditorHost(IEditorShell& shell)
    : m_shell(shell), m_tool(m_messages), m_preview(m_tool.Animation()) {
  m_choosers.workingFolderChanged = [this](const std::filesystem::path& folder) {
    SetEditorFolder(folder);
  };
}

bool CEditorHost::Create(SDL_Window* window, SDL_Renderer* renderer, CRenderDevice* device,
                         const std::filesystem::path& resourceFolder,
                         const std::filesystem::path& editorFolder) {
  // The editor folder starts at the resource folder and is kept apart from it.
  m_editorFolder = editorFolder.empty() ? resourceFolder : editorFolder;
  m_resourceFolder = resourceFolder;
  m_tool.Init(device, resourceFolder, m_editorFolder);
  return m_ui.Create(window, renderer);
}

void CEditorHost::SetEditorFolder(const std::filesystem::path& folder) {
  m_editorFolder = folder;
  m_tool.SetEditorFolder(folder);
}

bool CEditorHost::ProcessEvent(const SDL_Event& event) {
  const bool taken = m_ui.ProcessEvent(event);
  if (CUiContext::IsKeyRelease(event)) m_keysTaken = false;
  CUiContext::SKeyPress press;
  if (!CUiContext::KeyPressOf(event, &press)) return taken;
  const bool used = press.escape
                        ? CancelTopTool()
                        : OnKey({press.letter, press.function, press.enter, press.ctrl, press.alt});
  // A key the editor used is not the game's as well (Esc would open the game's menu).
  if (used) m_keysTaken = true;
  return used || taken;
}

bool CEditorHost::OnKey(const SEditorKey& key) {
  if (m_ui.WantsText()) return false; // typing into a field
  const EEditorCommand command = CommandForKey(key);
  if (command == EEditorCommand::None) return false;
  Command(command);
  return true;
}

// Esc cancels the modal tool or chooser in front, as it cancels a dialog; the game frame
// does not see it then.
bool CEditorHost::CancelTopTool() {
  if (m_ui.WantsText() && !m_choosers.Open()) return false;
  if (m_choosers.Open()) {
    m_choosers.Answer(false);
    FollowChooserPause();
    return true;
  }
  bool* open = m_clipOpen       ? &m_clipOpen
               : m_actionOpen   ? &m_actionOpen
               : m_triggersOpen ? &m_triggersOpen
                                : nullptr;
  if (!open) return false;
  *open = false;
  m_shell.Pause(false);
  return true;
}

void CEditorHost::FilterFrameInput(SInputState& input) const {
  if (!m_ui.IsCreated()) return;
  if (m_ui.WantsText() || m_keysTaken)
    for (uint8_t& key : input.keys) key = 0;
  if (m_ui.WantsMouse())
    for (uint8_t& button : input.mouse.rgbButtons) button = 0;
}

void CEditorHost::Command(EEditorCommand command) {
  switch (command) {
  case EEditorCommand::Load: LoadGame(); break;
  case EEditorCommand::Exit:
    if (m_sheet)
      m_sheet->RequestLeave([this] { m_shell.Exit(); });
    else
      m_shell.Exit();
    break;
  case EEditorCommand::Fullscreen: m_shell.ToggleFullscreen(); break;
  case EEditorCommand::EditorMode:
    if (!m_gameMode) break;
    m_gameMode = false;
    m_shell.EnterEditorMode();
    break;
  case EEditorCommand::GameMode:
    if (m_gameMode) break; // only from editor mode
    if (m_sheet)
      m_sheet->RequestLeave([this] { EnterGameMode(); });
    else
      EnterGameMode();
    break;
  case EEditorCommand::EditLocations: EditLocations(); break;
  case EEditorCommand::EditTriggers: OpenTriggers(); break;
  case EEditorCommand::ExecuteClip: OpenClips(); break;
  case EEditorCommand::ExecuteActions: OpenActions(); break;
  case EEditorCommand::None: break;
  }
}

void CEditorHost::EnterGameMode() {
  if (m_gameMode) return;
  m_gameMode = true;
  // The sheet goes, and with it "Show Maps" and the pages' windows (the animation tool's).
  if (m_sheet) m_sheet->CloseSheet();
  m_toolOpen = m_framesOpen = m_listOpen = false;
  m_shell.EnterGameMode();
}

void CEditorHost::EditLocations() {
  if (m_gameMode) return;
  if (m_sheet) {
    // A closed sheet comes back; asked again while shown, the sheet asks for the folder
    // again, so a wrong first folder can be mended without a restart.
    if (!m_choosers.Open()) m_sheet->EditLocations(m_editorFolder);
    return;
  }
  m_toolOpen = true;
}

void CEditorHost::LoadGame() {
  if (m_choosers.Open()) return;
  m_choosers.ChooseFile("Load", m_editorFolder.string(), ".xml", [this](const std::string& path) {
    if (!path.empty()) m_shell.LoadGame(path);
  });
  FollowChooserPause();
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

void CEditorHost::OpenActions() {
  if (ToolOpen()) return;
  m_action.Open(m_shell);
  m_actionOpen = true;
  m_shell.Pause(true);
}

// A chooser pauses the game like the modal tools, from the frame it opens to the one it closes.
void CEditorHost::FollowChooserPause() {
  const bool open = m_choosers.Open();
  if (open == m_chooserPaused) return;
  m_chooserPaused = open;
  m_shell.Pause(open);
}

CDeviceTexture* CEditorHost::PreviewTexture() {
  if (m_tool.Animation().GetFrameCount() == 0) return nullptr;
  return m_tool.Animation().GetCurrentTexture();
}

void CEditorHost::AdvancePreviewTimer(float dt) {
  // The frame number is a timer's text: refreshed every "timer_elapse" ms, not every frame.
  m_previewClock += dt * 1000.0f;
  if (m_previewFrameText.empty() || m_previewClock >= float(m_previewTimerMs)) {
    m_previewClock = 0.0f;
    m_previewFrameText = std::to_string(m_preview.FrameNumberShown());
  }
}

void CEditorHost::DrawMenu() {
  if (!ui::BeginMainMenuBar()) return;
  if (ui::BeginMenu("File")) {
    if (ui::MenuItem("Load")) Command(EEditorCommand::Load);
    ui::MenuSeparator();
    if (ui::MenuItem("Exit")) Command(EEditorCommand::Exit);
    ui::EndMenu();
  }
  if (ui::BeginMenu("Layers")) {
    if (ui::MenuItem("Edit...", "Ctrl + L", false, !m_gameMode))
      Command(EEditorCommand::EditLocations);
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

void CEditorHost::DrawToolWindows(float) {
  if (m_triggersOpen && m_triggers) {
    DrawEditTriggers(*m_triggers, &m_triggersOpen);
    if (!m_triggersOpen) m_shell.Pause(false);
  }
  if (m_actionOpen) {
    m_action.Draw(m_shell, m_messages, &m_actionOpen);
    if (!m_actionOpen) m_shell.Pause(false);
  }
  if (m_clipOpen) {
    const CClipTree::Path run = DrawExecuteClip(m_clips, m_clipSelection, m_messages, &m_clipOpen);
    if (!run.empty()) {
      m_shell.RunClip(m_clips, run);
      m_clipLocation = m_shell.LocationOnScreen();
    }
    if (!m_clipOpen) m_shell.Pause(false);
  }
}

void CEditorHost::DrawAnimationToolPage() {
  int phase = -1;
  EAnimationToolFile file = EAnimationToolFile::None;
  DrawAnimationTool(m_tool, &phase, &m_previewOpen, &file);
  if (phase >= 0) {
    m_tool.BeginPhase(phase);
    m_framesView = {};
    m_framesOpen = true;
  }
  AnimationToolFile(file);
}

// The talk sound "default" as the game finds it: "Sounds/Talks" of the resource folder.
std::string CEditorHost::FindDefaultTalkSound() const {
  for (const char* ext : {".wav", ".ogg"}) {
    const std::filesystem::path file =
        m_resourceFolder / "Sounds" / "Talks" / (std::string("default") + ext);
    if (vt::fs::IsFile(file)) return file.string();
  }
  return {};
}

// A file that is there (whatever its letter case) is replaced only when the author says so.
void CEditorHost::SaveAnimationAsked(const std::string& path) {
  if (path.empty()) return;
  const std::optional<std::filesystem::path> found = vt::fs::FindNoCase(path);
  if (!found) {
    m_tool.Save(path);
    return;
  }
  const std::string file = found->string();
  m_replaceQuestion.AskYesNo("Plik " + file + "\nistnieje. Zastąpić go?",
                             [this, file](ESaveAnswer answer) {
                               if (answer == ESaveAnswer::Yes) m_tool.Save(file);
                             });
}

// The page's buttons that go through a chooser or a dialog; the tool does the work.
void CEditorHost::AnimationToolFile(EAnimationToolFile file) {
  const bool busy = m_choosers.Open() || m_listOpen;
  switch (file) {
  case EAnimationToolFile::None: return;
  case EAnimationToolFile::Open:
    if (busy) return;
    m_choosers.ChooseFile("Open", m_editorFolder.string(), ".anf", [this](const std::string& path) {
      if (!path.empty()) m_tool.Open(path);
    });
    break;
  case EAnimationToolFile::Save:
    if (busy || !m_tool.HasName()) return;
    m_choosers.ChooseSaveFile("Save animation", m_tool.SaveStartFolder().string(), ".anf",
                              [this](const std::string& path) { SaveAnimationAsked(path); });
    break;
  case EAnimationToolFile::OpenSound:
    if (busy) return;
    // Talk sounds may be Ogg as well: "All Files" lists them.
    m_choosers.ChooseFile("Open Sound File", m_editorFolder.string(),
                          {{"Wave Files", {".wav"}}, {"All Files", {}}},
                          [this](const std::string& path) {
                            if (!path.empty()) m_tool.ChooseSoundFile(path);
                          });
    break;
  case EAnimationToolFile::AddAnimations:
    if (busy) return;
    m_listDialog.Open(m_tool);
    m_listOpen = true;
    break;
  case EAnimationToolFile::DefaultWaveOn:
  case EAnimationToolFile::DefaultWaveOff:
    m_tool.UseDefaultWave(
        file == EAnimationToolFile::DefaultWaveOn, [this] { return FindDefaultTalkSound(); },
        (m_resourceFolder / "Sounds" / "Talks").string() + "/");
    break;
  }
  FollowChooserPause();
}

void CEditorHost::DrawWindows(float dt) {
  DrawToolWindows(dt);
  m_replaceQuestion.Draw();
  if (m_sheet && m_sheet->SheetShown()) {
    m_sheet->Draw([this] { DrawAnimationToolPage(); });
  } else if (m_toolOpen) {
    ui::SetNextWindowPlace(m_panel[0], m_panel[1], m_panel[2], m_panel[3]);
    if (ui::BeginWindow("Animation tool")) DrawAnimationToolPage();
    ui::EndWindow();
  }
  if (m_framesOpen) DrawFramesChoice(m_tool, m_framesView, &m_framesOpen);
  if (m_listOpen && DrawAnimationsList(m_listDialog, &m_listOpen))
    m_tool.AddAnimations(m_listDialog.Chosen());
  if (m_previewOpen) {
    m_preview.Advance(dt, m_tool.SoundSync() ? 1 : 0);
    AdvancePreviewTimer(dt);
    CAnimation& a = m_tool.Animation();
    CDeviceTexture* frame = PreviewTexture();
    DrawAnimPreview(m_preview, frame ? frame->SdlTexture() : nullptr, a.GetWidth(),
                    a.GetFrameHeight(), m_previewFrameText, m_messages, &m_previewOpen);
  }
  m_choosers.Draw();
  FollowChooserPause();
  m_messages.Draw();
}

void CEditorHost::Frame(float dt, int w, int h, const CUiContext::SMouse& mouse) {
  BuildFrame(dt, w, h, mouse);
  DrawFrame();
}

uint64_t CEditorHost::BuildFrame(float dt, int w, int h, const CUiContext::SMouse& mouse) {
  if (!m_ui.IsCreated()) return 0;
  m_ui.NewFrame(dt, w, h, mouse);
  DrawMenu();
  // A third of the way down: below the frame statistics at the top, clear of the dialogs
  // that open over the picture's middle.
  if (!m_gameMode && !m_pictureNote.empty())
    ui::BackgroundText(float(m_picture[0] + m_picture[2]) / 2.0f,
                       float(m_picture[1] + (m_picture[3] - m_picture[1]) / 3), m_pictureNote);
  DrawWindows(dt);
  // Over the running game's picture only the game's cursor shows; the windows, the menu
  // strip, the panel and a held game keep the system's.
  const bool overPicture = mouse.x >= m_picture[0] && mouse.y >= m_picture[1] &&
                           mouse.x < m_picture[2] && mouse.y < m_picture[3];
  if (m_gameMode && overPicture && !m_ui.WantsMouse() && !HoldsGame()) ui::HideSystemCursor();
  return m_ui.Finish();
}

void CEditorHost::DrawFrame() {
  if (m_ui.IsCreated()) m_ui.Draw();
}

void CEditorHost::SetPicture(int left, int top, int right, int bottom) {
  m_picture[0] = left;
  m_picture[1] = top;
  m_picture[2] = right;
  m_picture[3] = bottom;
}

void CEditorHost::SetPanel(float x, float y, float w, float h) {
  m_panel[0] = x;
  m_panel[1] = y;
  m_panel[2] = w;
  m_panel[3] = h;
}

void CEditorHost::PanelFor(int w, int h, float* x, float* y, float* width, float* height) {
  *x = float(std::max(0, w - kSidePanelWidth) + 4);
  *y = float(kMenuStripHeight + 4);
  *width = float(kSidePanelWidth - 8);
  *height = float(std::max(120, h - kMenuStripHeight - 8));
}

bool CEditorHost::HoldsGame() const {
  return ToolOpen() || m_replaceQuestion.Pending() || !m_messages.Pending().empty();
}

bool CEditorHost::HoldsKeyboard() const {
  return m_ui.IsCreated() && (m_ui.WantsKeyboard() || HoldsGame());
}

bool CEditorHost::HoldsMouse() const {
  return m_ui.IsCreated() && (m_ui.WantsMouse() || HoldsGame());
}
