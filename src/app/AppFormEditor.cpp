// The form's editor part: made with the window, fed the window's events, drawn over each
// presented frame, and the editor-mode frame.
#include "app/AppFormEditor.h"

#include <cstdlib>

#include "app/AppForm.h"
#include "app/TestHooks.h"
#include "foundation/ResourcePacks.h"
#include "logic/ClipElement.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/Narrator.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/input/KeyCodes.h"
#include "platform/log/Loging.h"
#include "scene/BackgroundAnim.h"
#include "scene/Hotpoint.h"
#include "scene/Layer.h"
#include "scene/Location.h"

using vt::framework::HRESULT;

using namespace vt::input;

CAppFormEditor::CAppFormEditor(CAppForm& form) : m_form(form), m_host(*this) {
  // With the editor on, a layer picture that cannot be opened is told to the author.
  CLayer::SetMessageReceiver([this](const std::string& caption, const std::string& text) {
    m_host.Messages().Post(caption, text);
  });
}

CAppFormEditor::~CAppFormEditor() { CLayer::SetMessageReceiver(nullptr); }

void CAppFormEditor::PrepareDevice(CRenderDevice& device) {
  device.SetEditorMargins(CEditorHost::kMenuStripHeight, CEditorHost::kSidePanelWidth);
}

bool CAppFormEditor::AttachDevice(CRenderDevice* device) {
  if (!device) return false;
  m_form.m_inputSnapshot.SetPictureTop(device->GetPictureTop());
  m_form.m_inputSnapshot.SetPictureSide(device->GetPictureSide());
  // The editor's frame decides where the system cursor shows (CEditorHost::Frame).
  m_form.m_inputSnapshot.SetSystemCursorOverPicture(false);
  if (m_host.Ui().IsCreated() && m_renderer != device->SdlRenderer()) m_host.Ui().Destroy();
  if (!m_host.Ui().IsCreated()) {
    if (!m_host.Create(device->SdlWindow(), device->SdlRenderer(), device, m_form.GetDataRoot(),
                       m_host.EditorFolder())) {
      CLoging::GetInstance()->Log(
          "Dovrik", ERROR_LOG_LEVEL, "LocationsEditor", "CAppFormEditor",
          "The editor's interface could not be made; the game runs without it");
      return false;
    }
    m_renderer = device->SdlRenderer();
    m_host.SetPreviewTimer(m_form.GetStartupSettings().timerElapse);
  }
  MakeSheet();
  if (m_sheet) m_sheet->SetDevice(device, m_form.GetSprite());
  device->SetPresentOverlay([this] { m_host.DrawFrame(); }, [this] { return BuildOverlay(); });
  return true;
}

void CAppFormEditor::MakeSheet() {
  if (m_sheet || !m_form.GetLocation()) return;
  m_sheet =
      std::make_unique<CLocationSheet>(*m_form.GetLocation(), m_host.Messages(), m_host.Choosers());
  // A test driving the program through the X server finds the sheet's items in this file.
  if (const std::string items = TestItemsFile(); !items.empty()) m_sheet->SetItemsFile(items);
  m_host.SetSheet(m_sheet.get());
}

void CAppFormEditor::DetachDevice(CRenderDevice* device) {
  if (device) device->SetPresentOverlay(nullptr);
  HoldInput(false, false);
  m_host.AnimationTool().Animation().ReleaseTextures();
  if (m_sheet) m_sheet->ReleaseTextures();
  m_host.Ui().Destroy();
  m_renderer = nullptr;
}

bool CAppFormEditor::InterceptClose() {
  if (!m_sheet || !m_sheet->Editor().IsChanged() || m_sheet->Editor().Folder().empty())
    return false;
  m_host.Command(EEditorCommand::Exit);
  return true;
}

// A key the editor took (an accelerator, typing into a field) is taken back from the game's
// input as well, so the game never reads it, not even after a dialog it opened has closed.
void CAppFormEditor::OnWindowEvent(const SDL_Event& event) {
  if (!m_host.Ui().IsCreated()) return;
  const bool taken = m_host.ProcessEvent(event);
  if (const uint8_t key = KeyPressedBy(event); taken && key != 0)
    m_form.m_inputSnapshot.Devices().TakeKey(key);
}

void CAppFormEditor::HoldInput(bool keyboard, bool mouse) {
  m_form.m_inputSnapshot.Devices().SetCaptured(EDevice::Keyboard, keyboard);
  m_form.m_inputSnapshot.Devices().SetCaptured(EDevice::Mouse, mouse);
}

// Drawn at window resolution after the picture is in place: the menu strip and the windows,
// laid out for the window's size now (the panel right of the picture, however large that is).
// Made before the device decides whether the frame changed, drawn when it did.
uint64_t CAppFormEditor::BuildOverlay() {
  CRenderDevice* device = m_form.GetDevice();
  if (!device) return 0;
  int w = 0, h = 0;
  device->WindowSize(w, h);
  SSheetPlace panel;
  CEditorHost::PanelFor(w, h, &panel.x, &panel.y, &panel.w, &panel.h);
  m_host.SetPanel(panel.x, panel.y, panel.w, panel.h);
  if (m_sheet) m_sheet->SetPlace(panel);
  const SRectI picture = device->GameViewport();
  m_host.SetPicture(picture.left, picture.top, picture.right, picture.bottom);
  const CLocation* location = m_form.GetLocation();
  m_host.SetPictureNote(location && location->GetLayerCount() > 0
                            ? std::string()
                            : "No location is open: Layers > Edit... (Ctrl+L) chooses one");
  const uint64_t signature =
      m_host.BuildFrame(m_form.m_fElapsed, w, h, CUiContext::ReadMouse(device->SdlWindow()));
  // What is pressed while the windows hold the keyboard or the mouse is theirs alone.
  HoldInput(m_host.HoldsKeyboard(), m_host.HoldsMouse());
  return signature;
}

bool CAppFormEditor::DrawPictureInstead() {
  CSprite* sprite = m_form.GetSprite();
  if (m_host.PreviewShown()) {
    // The preview's frame alone, at the picture's origin, on white.
    m_form.GetDevice()->Clear(0xFFFFFFFF);
    CDeviceTexture* frame = m_host.PreviewTexture();
    if (frame && sprite && sprite->Begin()) {
      sprite->SetTransform(SMatrix4::Identity());
      sprite->Draw(frame, nullptr, nullptr, nullptr, 0xFFFFFFFF);
      sprite->End();
    }
    return true;
  }
  if (m_host.ShowMaps() && m_form.GetLocation()) {
    m_host.Sheet()->DrawMapView(m_form.GetLocation()->GetScrollX(), 0);
    return true;
  }
  return false;
}

void CAppFormEditor::UpdateEditorFrame() {
  SInputState& input = m_form.m_Input;
  input.mouse.rgbButtons[0] = 0;
  input.mouse.rgbButtons[1] = 0;
  m_form.m_inputSnapshot.ReadInput(&input);
  FilterFrameInput(input);
  UpdateScreens();
  const float dt = m_form.m_fElapsed;
  if (IEditorSheet* sheet = m_host.Sheet()) sheet->UpdateFrame(input, dt);
  if (!CInventoryScreen::GetInstance()->IsVisible() && !CMapScreen::GetInstance()->IsVisible())
    AnimateDecorations(dt);
  CNarrator::GetInstance()->UpdatePopups(m_form.GetSprite(), dt);
}

// The inventory and the map can be opened and reloaded from their files (R) to check their
// layout; keys are read as held, so R reloads every frame it is down.
void CAppFormEditor::UpdateScreens() {
  const SInputState& in = m_form.m_Input;
  const int x = in.x, y = in.y;
  const int left = IsButtonDown(in, 0) ? 1 : 0, right = IsButtonDown(in, 1) ? 1 : 0;
  CInventoryScreen* inventory = CInventoryScreen::GetInstance();
  CMapScreen* map = CMapScreen::GetInstance();
  if (inventory->IsVisible()) {
    if (IsKeyDown(in, DIK_R)) {
      inventory->Load("Inventoryconfig.xml");
      inventory->InitDeviceObjects(m_form.GetDevice());
      inventory->Show(true);
    } else if (IsKeyDown(in, DIK_ESCAPE)) {
      inventory->Show(false);
    } else {
      inventory->Update(x, y, left, right, m_form.m_fElapsed, &m_form.GetGameCursor());
    }
  } else if (map->IsVisible()) {
    if (IsKeyDown(in, DIK_R)) {
      map->Load(m_form.GetDevice(), "mapconfig.xml");
      map->Show(true);
    } else if (IsKeyDown(in, DIK_ESCAPE)) {
      map->Show(false);
    } else {
      map->Update(x, y, left);
    }
  } else if (IsKeyDown(in, DIK_I)) {
    inventory->Show(true);
  } else if (IsKeyDown(in, DIK_M)) {
    map->Show(true);
  }
}

// The location's decorations keep moving while the editor runs; no clip runs, nothing walks.
void CAppFormEditor::AnimateDecorations(float dt) {
  CLocation* location = m_form.GetLocation();
  if (!location) return;
  for (int i = 0; i < location->GetHotpointCount(); ++i)
    if (CHotpoint* hotpoint = location->GetHotpoint(i)) hotpoint->Update(dt, false);
  for (int i = 0; i < location->GetBackgroundAnimCount(); ++i)
    if (CBackgroundAnim* animation = location->GetBackgroundAnim(i)) animation->Update(dt);
}

// ---- the form's hooks -------------------------------------------------------------------------

// Editor-enabled runs make the editor's part before the device, so the window is made with
// the editor's margins; game-only runs never touch it.
HRESULT CAppForm::InitializeDevice() {
  if (g_bEditorEnabled && !m_editor) {
    m_editor = std::make_unique<CAppFormEditor>(*this);
    if (!m_pDevice) m_pDevice = std::make_unique<CRenderDevice>();
    CAppFormEditor::PrepareDevice(*m_pDevice);
  }
  return CD3DApplication::InitializeDevice();
}

void CAppForm::OnWindowEvent(const SDL_Event& event) {
  if (m_editor) m_editor->OnWindowEvent(event);
}
