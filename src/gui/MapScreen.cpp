/*
 * Opens an act's map from the graphics pack, turns presses on its buttons into travel, and closes
 * again. Show picks the act's folder, has Load parse the definition and load the pictures, then
 * sets each button's availability from the game's triggers and the act's locations. Update feeds
 * the pointer to the buttons, derives the hover label, and on a press closes the map before asking
 * the scene to change location. DeleteDeviceObjects is the common way out: closing, reloading and
 * a failed picture load go through it, and it clears both the visible and the loaded flag.
 */
#include "gui/MapScreen.h"
#include "gui/GuiSingletons.h"

#include <memory>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

constexpr const char* kMapFile = "mapconfig.xml";
constexpr const char* kMapBackId = "powrot";

} // namespace

using MapScreenInstance = vt::CSingleInstance<CMapScreen, vt::singletons::kMapScreen>;

CMapScreen* CMapScreen::GetInstance() {
  return MapScreenInstance::Get([] { return new CMapScreen(); });
}

void CMapScreen::Release() { MapScreenInstance::Release(); }

// Gives the first match, ignoring case. The pointer goes into m_Buttons, so it must not be kept
// across a Load, which clears and refills that list.
CGuiButton* CMapScreen::FindButton(const std::string& id) {
  for (CGuiButton& button : m_Buttons)
    if (vt::fs::EqualsNoCase(button.GetID(), id)) return &button;
  return nullptr;
}

bool CMapScreen::IsBackPressed() const {
  for (const CGuiButton& button : m_Buttons)
    if (vt::fs::EqualsNoCase(button.GetID(), kMapBackId))
      return button.GetState() == CGuiButton::StatePressed;
  return false;
}

void CMapScreen::Show(bool show) {
  // Closing reads nothing: the definition and pictures are only released.
  if (!show) {
    DeleteDeviceObjects();
    return;
  }
  const std::string actId = CGame::GetInstance()->GetActId();
  if (actId.empty()) return;
  // Load fetches the graphics reader again and reads names relative to its current folder, so the
  // act's folder has to be selected here first.
  CPackReader* reader = GraphicsPackIn("map_scr/" + actId);
  if (reader == nullptr) return;
  if (reader->ListFiles("").empty()) {
    m_nVisible = 0;
    m_nLoaded = 0;
    return;
  }
  Load(CGlobalPaths::GetInstance()->GetDevice(), kMapFile);
  // Load's result is not needed: it sets m_nLoaded to 1 only as its last step, after the
  // definition and every picture have been read.
  if (m_nLoaded == 0) {
    m_nVisible = 0;
    return;
  }
  // The order matters: the trigger step sets every button and makes one without a trigger active,
  // so run second it would bring back the buttons hidden for naming no location.
  SetAvailabilityFromTriggers();
  HideUnknownLocations();
  m_strHoverName.clear();
  m_nVisible = 1;
  m_bJustOpened = true;
}

// Covers "powrot" as well, which stays active as long as no trigger has that name. For a button
// "port", trigger "port" clear and "port_inactive" set gives greyed; with both clear it is hidden.
void CMapScreen::SetAvailabilityFromTriggers() {
  CGameState* state = CGameState::GetInstance();
  for (CGuiButton& button : m_Buttons) {
    const CTrigger* location = state->GetTrigger(button.GetID());
    const CTrigger* inactive = state->GetTrigger(button.GetID() + "_inactive");
    int availability = CGuiButton::Active;
    if (location != nullptr && location->GetState()) {
      if (inactive != nullptr && inactive->GetState())
        VT_LOG(nullptr, TRACE_LOG_LEVEL, "CMapScreen::Show",
               "Inconsistent triggers for location %s", button.GetID().c_str());
    } else if (location != nullptr) {
      availability =
          inactive != nullptr && inactive->GetState() ? CGuiButton::Greyed : CGuiButton::Hidden;
    }
    button.SetAvailability(availability);
  }
}

void CMapScreen::HideUnknownLocations() {
  const CAct* act = CGame::GetInstance()->GetAct();
  if (act == nullptr) return;
  for (CGuiButton& button : m_Buttons) {
    if (vt::fs::EqualsNoCase(button.GetID(), kMapBackId) ||
        act->FindLocation(button.GetID()) != nullptr)
      continue;
    // A button the triggers have already hidden gets no warning, since the outcome is the same.
    if (button.GetAvailability() != CGuiButton::Hidden)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CMapScreen::Show",
             "%s of act %s: button \"%s\" names no location of the act; it is hidden", kMapFile,
             act->GetId().c_str(), button.GetID().c_str());
    button.SetAvailability(CGuiButton::Hidden);
  }
}

HRESULT CMapScreen::Load(CRenderDevice* device, const std::string& fileName) {
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  if (reader == nullptr) return E_FAIL;
  // Clears the flags along with the old pictures, so the failures below leave the map closed and
  // not loaded.
  DeleteDeviceObjects();
  char* text = nullptr;
  int size = 0;
  reader->ReadTextFile(fileName.c_str(), &text, &size);
  if (text == nullptr) return E_FAIL;
  CXmlFile file(ScreenFilePath(*reader, fileName)); // names it in warnings
  const int parsed = file.LoadFromBuffer(text, GetNodeName());
  // Freed before the result is looked at, so the failing path releases the text too.
  CPackReader::FreeBuffer(text);
  if (parsed != XML_SUCCESS) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CMapScreen::Load",
           "%s in %s does not parse; the map does not open", fileName.c_str(),
           reader->GetCurrentDir());
    return E_FAIL;
  }
  DeSerialize(&file);
  const std::string failed = LoadPictures(device, reader);
  if (!failed.empty()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CMapScreen::Load",
           "%s in %s: the picture %s cannot be read; the map does not open", fileName.c_str(),
           reader->GetCurrentDir(), failed.c_str());
    DeleteDeviceObjects();
    return E_FAIL;
  }
  m_nLoaded = 1;
  return S_OK;
}

// Stops at the first failure and leaves what is already loaded in place; Load releases it when the
// returned text is not empty.
std::string CMapScreen::LoadPictures(CRenderDevice* device, CPackReader* reader) {
  auto named = [](const CTexture& picture, const char* what) {
    return std::string(what) + " \"" + picture.GetFileName() + "\"";
  };
  if (m_Background.LoadFromPack(device, reader) < 0) return named(m_Background, "Background");
  if (m_MainPanel.LoadFromPack(device, reader) < 0) return named(m_MainPanel, "MainPanel");
  for (CGuiButton& button : m_Buttons)
    if (button.LoadTexturesFromPack(device, reader) < 0)
      return "of button \"" + button.GetID() + "\"";
  return "";
}

int CMapScreen::DeleteDeviceObjects() {
  m_nVisible = 0;
  m_nLoaded = 0;
  m_Background.Release();
  m_MainPanel.Release();
  for (CGuiButton& button : m_Buttons) button.ReleaseTextures();
  return 0;
}

void CMapScreen::Update(int x, int y, int left) {
  if (m_bJustOpened) {
    // Must run before the buttons' own update, which would otherwise take a button still held from
    // the opening for a new press.
    for (CGuiButton& button : m_Buttons) button.Reset(left);
    m_bJustOpened = false;
  }
  for (CGuiButton& button : m_Buttons) button.Update(x, y, left);
  const CGuiButton* clicked = nullptr;
  const CGuiButton* hovered = nullptr;
  // The first active pressed button wins and ends the search. A greyed button is hit-tested
  // directly so that it can still name itself.
  for (const CGuiButton& button : m_Buttons) {
    const int availability = button.GetAvailability();
    if (availability == CGuiButton::Active && button.GetState() == CGuiButton::StatePressed) {
      clicked = &button;
      break;
    }
    if ((availability == CGuiButton::Active && button.GetState() == CGuiButton::StateHighlight) ||
        (availability == CGuiButton::Greyed && button.HitTest(x, y)))
      hovered = &button;
  }
  // Cleared each frame, so the label goes once the pointer leaves. A button whose ID is no
  // location of the act, as "powrot" normally is, leaves it empty.
  m_strHoverName.clear();
  const CAct* act = CGame::GetInstance()->GetAct();
  if (hovered != nullptr && act != nullptr)
    if (const CLogicLocation* location = act->FindLocation(hovered->GetID()))
      m_strHoverName = location->GetDisplayName();
  // Comes before the travel below because "powrot" is in the same list and may be the clicked
  // button itself; its ID would then be passed on as a destination.
  if (IsBackPressed()) {
    Show(false);
    return;
  }
  if (clicked == nullptr) return;
  const std::string target = clicked->GetID(); // the buttons go with the map's closing
  Show(false);
  Travel(target);
}

void CMapScreen::Travel(const std::string& location) {
  CGame* game = CGame::GetInstance();
  ISceneLocation* scene = game->GetSceneLocation();
  if (scene == nullptr) return;
  // Choosing the location the player is already in only closes the map.
  if (vt::fs::EqualsNoCase(location, scene->GetName())) return;
  scene->SetStartPlacement(true);
  SLocationChange change;
  change.fadeOut = true;
  scene->ChangeLocation(game->GetActId(), location, change);
}

HRESULT CMapScreen::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  // Painted back to front: background, panel, buttons. A negative result skips everything after it
  // and is returned.
  HRESULT result = m_Background.Draw(sprite, 0.0f, 0.0f);
  if (result >= 0) result = m_MainPanel.Draw(sprite, float(m_nX), float(m_nY));
  // A place not yet reachable (greyed) is drawn dark: it names itself under the pointer, but
  // does not look like a place a click goes to.
  for (CGuiButton& button : m_Buttons)
    if (result >= 0) result = DrawDarkWhenGreyed(device, sprite, button);
  return result;
}

// Each NextElement here has its EndElement, three of each, so an element added to the format needs
// both or the later ones are read from the wrong level.
void CMapScreen::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  m_Buttons.clear();
  doc->NextElement(); // "Map"
  ReadTextureElement(doc, m_Background);
  doc->NextElement(); // "MainPanel"
  ReadCoordinate(doc, "X", &m_nX);
  ReadCoordinate(doc, "Y", &m_nY);
  m_MainPanel.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // "Buttons"
  // Without a Buttons element the list stays empty, as it was cleared above.
  if (doc->HasCurrentElement()) m_Buttons.DeSerialize(doc);
  doc->EndElement();
  doc->EndElement();
}

// Writes the children in the order DeSerialize reads them, which goes by position; the two must
// change together.
void CMapScreen::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild("Map");
  WriteTextureElement(doc, "Background", m_Background);
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nX);
  doc->SetIntAttribute("Y", m_nY);
  m_MainPanel.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("Buttons");
  m_Buttons.Serialize(doc);
  doc->GoToParent();
  doc->GoToParent();
}
