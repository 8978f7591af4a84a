/*
 * Shows the player's active items as a scrolling grid and turns clicks on them into using, holding
 * and combining. Load reads the layout; Show loads the pictures and builds one slot per active
 * item; Update then runs the buttons and the scroll bar, lays out the slots and handles clicks, in
 * that order. Slots hold copies of item ids and names, so they must be rebuilt after a reaction
 * changes the items. The cursor's shape serves as the mode: the hand picks up, a held item
 * combines, any other shape uses the item with the eye's action.
 */
#include "gui/InventoryScreen.h"
#include "gui/GuiSingletons.h"

#include <cmath>
#include <memory>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "gui/GameCursor.h"
#include "gui/MapScreen.h"
#include "logic/Game.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

constexpr const char* kInventoryFolder = "inventory_scr";
// Button IDs expected in the screen's XML, compared without regard to case.
constexpr const char* kMapId = "mapa";
constexpr const char* kInventoryBackId = "powrot";
constexpr const char* kDefaultPicture = "default.png";
constexpr const char* kDefaultCursor = "default_kurs.png";
// More slots in a row or rows on the panel than a screen can hold.
constexpr int kMaxSlotsPerLine = 1000;

} // namespace

// ---- slots ------------------------------------------------------------------------------

HRESULT CInventorySlot::Load(CRenderDevice* device, const CItem* item, CPackReader* reader) {
  // Without an item the slot reloads the picture name it already has and keeps its id and cursor
  // name, as LoadPictures needs for existing slots.
  if (item == nullptr) return m_Picture.LoadFromPack(device, reader);
  m_strItemId = item->GetId();
  m_strCursorName = item->GetCursorName();
  const HRESULT result = m_Picture.LoadFromPack(device, reader, item->GetPicName().c_str());
  if (result >= 0) return result;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CInventorySlot::Load",
         "Item %s: picture \"%s\" not found; \"%s\" shown", m_strItemId.c_str(),
         item->GetPicName().c_str(), kDefaultPicture);
  // With rename off the default's name is not stored, so a later reload does not take it for the
  // item's own picture.
  return m_Picture.LoadFromPack(device, reader, kDefaultPicture, /*rename=*/false);
}

void CInventorySlot::SetPosition(int x, int y) {
  m_nX = x;
  m_nY = y;
}

// Tests the rectangle alone: transparent texels count, unlike on buttons, and visibility is not
// looked at. LayOutSlots therefore asks only the slots it has just placed.
bool CInventorySlot::HitTestBox(int x, int y) const {
  return x >= m_nX && x <= m_nX + m_Picture.GetWidth() - 1 && y >= m_nY &&
         y <= m_nY + m_Picture.GetHeight() - 1;
}

HRESULT CInventorySlot::Draw(CRenderDevice* /*device*/, CSprite* sprite) {
  if (m_nVisible == 0) return S_OK;
  return m_Picture.Draw(sprite, float(m_nX), float(m_nY));
}

// ---- the screen -------------------------------------------------------------------------

using InventoryScreenInstance =
    vt::CSingleInstance<CInventoryScreen, vt::singletons::kInventoryScreen>;

CInventoryScreen* CInventoryScreen::GetInstance() {
  return InventoryScreenInstance::Get([] { return new CInventoryScreen(); });
}

void CInventoryScreen::Release() { InventoryScreenInstance::Release(); }

void CInventoryScreen::Load(const std::string& fileName) {
  vt::fs::CReaderScope scope("the inventory screen reader");
  CPackReader* reader = GraphicsPackIn(kInventoryFolder);
  if (reader == nullptr) return;
  // Stored before parsing, because the warnings of ValidateCounts name the file.
  m_strFileName = fileName;
  char* text = nullptr;
  int size = 0;
  reader->ReadTextFile(fileName.c_str(), &text, &size);
  // An unreadable file leaves the present definition in place.
  if (text == nullptr) return;
  CXmlFile file(ScreenFilePath(*reader, fileName)); // names it in warnings
  if (file.LoadFromBuffer(text, GetNodeName()) == XML_SUCCESS)
    DeSerialize(&file);
  else
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CInventoryScreen::Load",
           "%s in %s does not parse; the inventory keeps its definition", fileName.c_str(),
           reader->GetCurrentDir());
  // The text belongs to this method and is freed whether or not it parsed.
  CPackReader::FreeBuffer(text);
}

// Returns an empty string on success, otherwise a description of the first picture that failed,
// worded to follow "the picture" in the caller's warning.
std::string CInventoryScreen::LoadPictures(CRenderDevice* device, CPackReader* reader) {
  auto named = [](const char* what, const CTexture& picture) {
    return std::string(what) + " \"" + picture.GetFileName() + "\"";
  };
  if (m_Background.LoadFromPack(device, reader) < 0) return named("Background", m_Background);
  if (m_MainPanel.LoadFromPack(device, reader) < 0) return named("MainPanel", m_MainPanel);
  if (m_HighlightFrame.LoadFromPack(device, reader) < 0)
    return named("HighlightFrame", m_HighlightFrame);
  if (m_ScrollBar.LoadTexturesFromPack(device, reader) < 0) return "of the Slider";
  for (CGuiButton& button : m_Buttons)
    if (button.LoadTexturesFromPack(device, reader) < 0)
      return "of button \"" + button.GetID() + "\"";
  // After a device reset the slots reload by their stored names; an item whose own picture
  // is missing shows "default.png" again rather than closing the whole screen.
  for (CInventorySlot& slot : m_Slots)
    if (slot.Load(device, nullptr, reader) < 0 &&
        slot.m_Picture.LoadFromPack(device, reader, kDefaultPicture, /*rename=*/false) < 0)
      return named("of item", slot.m_Picture);
  return "";
}

HRESULT CInventoryScreen::InitDeviceObjects(CRenderDevice* device) {
  DeleteDeviceObjects();
  CPackReader* reader = GraphicsPackIn(kInventoryFolder);
  // A closed screen or a missing pack also gives S_OK, with nothing loaded. Success alone
  // therefore does not mean the pictures are there; m_nLoaded does.
  if (reader == nullptr || m_nVisible == 0) return S_OK;
  const std::string failed = LoadPictures(device, reader);
  if (!failed.empty()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CInventoryScreen::InitDeviceObjects",
           "%s in %s: the picture %s cannot be read; the inventory does not open",
           m_strFileName.c_str(), reader->GetCurrentDir(), failed.c_str());
    DeleteDeviceObjects();
    return E_FAIL;
  }
  m_nLoaded = 1;
  return S_OK;
}

// The slots themselves stay, with their names, so that InitDeviceObjects can load their pictures
// again. Only the textures go.
int CInventoryScreen::DeleteDeviceObjects() {
  m_nLoaded = 0;
  m_Background.Release();
  m_MainPanel.Release();
  m_HighlightFrame.Release();
  for (CInventorySlot& slot : m_Slots) slot.ReleaseTexture();
  for (CGuiButton& button : m_Buttons) button.ReleaseTextures();
  m_ScrollBar.ReleaseTextures();
  return 0;
}

void CInventoryScreen::BuildSlots(CRenderDevice* device) {
  m_Slots.clear();
  CPackReader* reader = GraphicsPackIn(kInventoryFolder);
  if (reader == nullptr) return;
  for (const std::unique_ptr<CItem>& item : CGame::GetInstance()->GetInventory().GetItems()) {
    // Empty and inactive entries get no slot, so a slot's index is not the item's index in the
    // inventory. Go back to the item through m_strItemId.
    if (!item || !item->IsActive()) continue;
    m_Slots.emplace_back();
    m_Slots.back().Load(device, item.get(), reader);
  }
}

void CInventoryScreen::Show(bool show) {
  if (show == (m_nVisible != 0)) return;
  // Set before the pictures are loaded, because InitDeviceObjects loads nothing while this is 0.
  m_nVisible = show ? 1 : 0;
  if (!show) {
    CGame::GetInstance()->StopItemVoice();
    DeleteDeviceObjects();
    return;
  }
  // Cleared before InitDeviceObjects, which would otherwise load pictures for the old slots just
  // before BuildSlots replaces them.
  m_Slots.clear();
  CRenderDevice* device = CGlobalPaths::GetInstance()->GetDevice();
  InitDeviceObjects(device);
  // Without its pictures the screen counts as closed again, so a later Show(true) is not taken for
  // a repeat and can try once more.
  if (m_nLoaded == 0) {
    m_nVisible = 0;
    return;
  }
  BuildSlots(device);
  m_nVisible = 1;
  for (CGuiButton& button : m_Buttons) button.Reset(0);
  GreyMapWhileHidden();
  m_bJustOpened = true;
}

// While the game hides the map its button could only light up and do nothing: it is greyed
// (frozen in its normal look, drawn dark) until the map is there to open.
void CInventoryScreen::GreyMapWhileHidden() {
  for (CGuiButton& button : m_Buttons)
    if (vt::fs::EqualsNoCase(button.GetID(), kMapId)) {
      const bool hidden = CGame::GetInstance()->IsMapHidden();
      // Reset must come before the greying, since it ignores a button that is not active; in the
      // other order the map button could freeze highlighted or pressed.
      if (hidden && button.GetAvailability() == CGuiButton::Active) button.Reset(0);
      button.SetAvailability(hidden ? CGuiButton::Greyed : CGuiButton::Active);
    }
}

// Returns null when the layout has no such button; the callers then treat it as not pressed.
const CGuiButton* CInventoryScreen::FindButton(const char* id) const {
  for (const CGuiButton& button : m_Buttons)
    if (vt::fs::EqualsNoCase(button.GetID(), id)) return &button;
  return nullptr;
}

bool CInventoryScreen::IsMapPressed() const {
  const CGuiButton* button = FindButton(kMapId);
  return button != nullptr && button->GetState() == CGuiButton::StatePressed;
}

bool CInventoryScreen::IsBackPressed() const {
  const CGuiButton* button = FindButton(kInventoryBackId);
  return button != nullptr && button->GetState() == CGuiButton::StatePressed;
}

CInventorySlot* CInventoryScreen::GetSelectedSlot() {
  // The selection is a bare index kept apart from the slots and can outlive them, for instance
  // when Show clears the list, so it is checked on each use.
  if (m_nSelected < 0 || m_nSelected >= int(m_Slots.size())) return nullptr;
  return &m_Slots[size_t(m_nSelected)];
}

// Places the visible part of the grid and returns the index of the slot under the point, or -1.
// With 23 items, 5 columns and 3 visible rows there are 5 rows and 2 to scroll; a scroll value of
// 0.5 makes row 1 the first, so slots 5 to 19 are shown.
int CInventoryScreen::LayOutSlots(int x, int y) {
  for (CInventorySlot& slot : m_Slots) slot.m_nVisible = 0;
  if (m_Slots.empty()) return -1;
  const int count = int(m_Slots.size());
  // Rounds up so that a partly filled last row counts. The division relies on ValidateCounts
  // keeping the count at 1 or more.
  const int rows = (count + m_nHCount - 1) / m_nHCount;
  const int range = rows > m_nVCount ? rows - m_nVCount : 0;
  const int first = int(std::lround(m_ScrollBar.GetValue() * float(range)));
  // The first slot's picture sets the spacing of the whole grid, so pictures of other sizes do not
  // shift their neighbours.
  const int w0 = m_Slots[0].m_Picture.GetWidth();
  const int h0 = m_Slots[0].m_Picture.GetHeight();
  int hovered = -1;
  for (int r = 0; r < m_nVCount; ++r) {
    for (int c = 0; c < m_nHCount; ++c) {
      const int i = (first + r) * m_nHCount + c;
      // The last row may be short: scrolled to the end, the 23 items above stop after slot 22, and
      // the remaining cells stay empty.
      if (i >= count) return hovered;
      CInventorySlot& slot = m_Slots[size_t(i)];
      slot.m_nVisible = 1;
      // Positions are relative to the main panel's corner, so moving the panel in the layout moves
      // the grid with it.
      slot.SetPosition(m_nX + m_nLeftMargin + c * (w0 + m_nHSpacing),
                       m_nY + m_nTopMargin + r * (h0 + m_nVSpacing));
      if (slot.HitTestBox(x, y)) hovered = i;
    }
  }
  return hovered;
}

// Called once the game reports that a use or a combination had an effect. The items may have
// changed, which makes the selected index and every slot stale, so both are dropped before the
// list is built anew. Pointers and references into m_Slots do not survive this call.
void CInventoryScreen::AfterReaction(CGameCursor* cursor, bool dropItem) {
  m_nSelected = -1;
  m_Slots.clear();
  if (cursor != nullptr) {
    cursor->SetCursor(CursorNormal);
    if (dropItem) cursor->DropItem();
  }
  BuildSlots(CGlobalPaths::GetInstance()->GetDevice());
  GreyMapWhileHidden(); // the reaction may have shown the map
}

// A left press is handled before a right one, and the automatic change of shape happens only on a
// frame without either. The hovered index must come from this frame's LayOutSlots.
void CInventoryScreen::HandleClicks(int hovered, bool leftPress, bool rightPress,
                                    CGameCursor* cursor) {
  CGame* game = CGame::GetInstance();
  const int shape = cursor != nullptr ? cursor->GetCurrent() : CursorNormal;
  CRenderDevice* device = CGlobalPaths::GetInstance()->GetDevice();
  if (leftPress) {
    if (hovered < 0) return;
    // Copies: a reaction rebuilds the slots.
    const std::string itemId = m_Slots[size_t(hovered)].m_strItemId;
    const std::string cursorName = m_Slots[size_t(hovered)].m_strCursorName;
    if (shape == CGameCursor::ItemCursor) {
      const CInventorySlot* held = GetSelectedSlot();
      // Clicking the held item's own slot does nothing. The clicked item is passed first and the
      // held one second; when they do not combine, the item stays in hand.
      if (held != nullptr && hovered != m_nSelected &&
          game->CombineItems(itemId, held->m_strItemId))
        AfterReaction(cursor, /*dropItem=*/true);
    } else if (shape == CursorHand) {
      m_nSelected = hovered;
      if (cursor != nullptr) {
        // The item's own cursor picture is tried first, then the default one. If neither loads,
        // SetCursor refuses the item shape while no item picture is loaded, and the hand stays.
        if (cursor->SetItemCursor(device, cursorName) < 0)
          cursor->SetItemCursor(device, kDefaultCursor);
        cursor->SetCursor(CGameCursor::ItemCursor);
      }
    } else {
      m_nSelected = hovered;
      // Reached with the normal shape as well as the eye, and always sent as the eye's action:
      // cursor index 5 becomes action code 4.
      if (game->UseItem(itemId, CGameCursor::IndexFromId(CursorEye))) AfterReaction(cursor, false);
    }
    return;
  }
  if (cursor == nullptr) return;
  if (rightPress) {
    // Over a slot, right clicks swap the eye and the hand, and any other shape becomes the eye. A
    // held item is put back wherever the click falls; away from the slots the cursor is then left
    // normal.
    if (shape == CursorEye) {
      if (hovered >= 0) cursor->SetCursor(CursorHand);
    } else if (shape == CGameCursor::ItemCursor) {
      cursor->DropItem();
      m_nSelected = -1;
      if (hovered >= 0) cursor->SetCursor(CursorEye);
    } else if (hovered >= 0) {
      cursor->SetCursor(CursorEye);
    }
    return;
  }
  // Only the normal shape and the eye follow the pointer. The hand and a held item are left alone,
  // so they survive crossing the gaps between slots.
  if (shape == CursorNormal && hovered >= 0)
    cursor->SetCursor(CursorEye);
  else if (shape == CursorEye && hovered < 0)
    cursor->SetCursor(CursorNormal);
}

void CInventoryScreen::Update(int x, int y, int left, int right, float dt, CGameCursor* cursor) {
  if (m_bJustOpened) {
    // Levels held from before the screen opened are no presses on it.
    m_nPrevLeft = left;
    m_nPrevRight = right;
    for (CGuiButton& button : m_Buttons) button.Reset(left);
    m_ScrollBar.Reset(left);
    m_bJustOpened = false;
  }
  const int count = int(m_Slots.size());
  // True when every row is visible at once: 15 items in 5 columns need 3 rows, a 16th needs a
  // fourth.
  const bool fits = (count + m_nHCount - 1) / m_nHCount <= m_nVCount;
  // The slider moves its knob by the states left from the last call, so a part still pressed when
  // the items came to fit is let go before the update.
  if (fits) ReleaseScrollBar();
  m_ScrollBar.Update(x, y, left, dt);
  if (fits) ReleaseScrollBar(); // never drawn pressed either
  for (CGuiButton& button : m_Buttons) button.Update(x, y, left);

  if (IsMapPressed()) {
    if (!CGame::GetInstance()->IsMapHidden()) {
      Show(false);
      CMapScreen::GetInstance()->Show(true);
    }
  } else if (IsBackPressed()) {
    // Leaving without recording the mouse levels does no harm: the next opening takes them afresh
    // through m_bJustOpened.
    Show(false);
    return;
  }

  // Comes after the scroll bar's update, so the slots drawn and the slot clicked both match the
  // knob's new place.
  const int hovered = LayOutSlots(x, y);
  m_strHoverName.clear();
  if (hovered >= 0)
    if (const CItem* item =
            CGame::GetInstance()->GetInventory().GetItem(m_Slots[size_t(hovered)].m_strItemId))
      m_strHoverName = item->GetDisplayName();

  // HandleClicks may load a cursor picture from the graphics reader's current folder, so the
  // inventory folder is requested just before it.
  if (GraphicsPackIn(kInventoryFolder) == nullptr) return;
  // A press is the change from 0 to 1, so holding a button acts once.
  HandleClicks(hovered, left == 1 && m_nPrevLeft == 0, right == 1 && m_nPrevRight == 0, cursor);
  m_nPrevLeft = left;
  m_nPrevRight = right;
}

// Changes the state but not the latch, so a mouse button still held does not count as a new press
// on the next update.
void CInventoryScreen::ReleaseScrollBar() {
  for (CGuiButton* part :
       {&m_ScrollBar.GetFirstButton(), &m_ScrollBar.GetSecondButton(), &m_ScrollBar.GetKnob()})
    if (part->GetState() == CGuiButton::StatePressed) part->SetState(CGuiButton::StateNormal);
}

// Centres the frame on the selected picture: a frame 70 wide around a picture 60 wide starts 5
// pixels further left. A selected slot that is scrolled out of view gets no frame.
HRESULT CInventoryScreen::DrawHighlight(CSprite* sprite) {
  const CInventorySlot* slot = GetSelectedSlot();
  if (slot == nullptr || slot->m_nVisible == 0) return S_OK;
  const int dx = (m_HighlightFrame.GetWidth() - slot->m_Picture.GetWidth()) / 2;
  const int dy = (m_HighlightFrame.GetHeight() - slot->m_Picture.GetHeight()) / 2;
  return m_HighlightFrame.Draw(sprite, float(slot->m_nX - dx), float(slot->m_nY - dy));
}

// Draws from back to front and stops at the first failure. The highlight frame comes before the
// slots, so the item's picture lies on top of it.
HRESULT CInventoryScreen::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  HRESULT result = m_Background.Draw(sprite, 0.0f, 0.0f);
  if (result < 0) return result;
  if ((result = m_MainPanel.Draw(sprite, float(m_nX), float(m_nY))) < 0) return result;
  if ((result = DrawHighlight(sprite)) < 0) return result;
  for (CGuiButton& button : m_Buttons)
    if ((result = DrawDarkWhenGreyed(device, sprite, button)) < 0) return result;
  for (CInventorySlot& slot : m_Slots)
    if ((result = slot.Draw(device, sprite)) < 0) return result;
  return m_ScrollBar.Draw(device, sprite);
}

// Keeps both counts between 1 and kMaxSlotsPerLine. The lower bound protects the divisions by
// m_nHCount in Update and LayOutSlots; the upper one bounds the grid loops.
void CInventoryScreen::ValidateCounts() {
  for (int* count : {&m_nHCount, &m_nVCount}) {
    const char* name = count == &m_nHCount ? "HCount" : "VCount";
    if (*count < 1) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CInventoryScreen::DeSerialize",
             "%s: Slots %s=\"%d\" is below 1; read as 1", m_strFileName.c_str(), name, *count);
      *count = 1;
    } else if (*count > kMaxSlotsPerLine) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CInventoryScreen::DeSerialize",
             "%s: Slots %s=\"%d\" is above %d; read as %d", m_strFileName.c_str(), name, *count,
             kMaxSlotsPerLine, kMaxSlotsPerLine);
      *count = kMaxSlotsPerLine;
    }
  }
}

// Elements are entered by position, so the order here must match Serialize: background, slots,
// main panel, buttons, slider. Each NextElement needs its EndElement, or the following reads
// happen at the wrong depth.
void CInventoryScreen::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  m_Buttons.clear();
  doc->NextElement(); // "Inventory"
  ReadTextureElement(doc, m_Background);
  doc->NextElement(); // "Slots"
  ReadCoordinate(doc, "leftMargin", &m_nLeftMargin);
  ReadCoordinate(doc, "topMargin", &m_nTopMargin);
  ReadCoordinate(doc, "HSpacing", &m_nHSpacing);
  ReadCoordinate(doc, "VSpacing", &m_nVSpacing);
  doc->GetIntAttribute("HCount", &m_nHCount);
  doc->GetIntAttribute("VCount", &m_nVCount);
  ReadTextureElement(doc, m_HighlightFrame);
  doc->EndElement();
  doc->NextElement(); // "MainPanel"
  ReadCoordinate(doc, "X", &m_nX);
  ReadCoordinate(doc, "Y", &m_nY);
  m_MainPanel.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // "Buttons"
  if (doc->HasCurrentElement()) m_Buttons.DeSerialize(doc);
  doc->EndElement();
  m_ScrollBar.DeSerialize(doc);
  doc->EndElement();
  // Runs after the whole element is read, so no count from the file reaches the layout unchecked.
  ValidateCounts();
}

// Each AddChild is closed by a GoToParent, which keeps the four groups side by side under
// "Inventory" as DeSerialize expects.
void CInventoryScreen::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild("Inventory");
  WriteTextureElement(doc, "Background", m_Background);
  doc->AddChild("Slots");
  doc->SetIntAttribute("leftMargin", m_nLeftMargin);
  doc->SetIntAttribute("topMargin", m_nTopMargin);
  doc->SetIntAttribute("HSpacing", m_nHSpacing);
  doc->SetIntAttribute("VSpacing", m_nVSpacing);
  doc->SetIntAttribute("HCount", m_nHCount);
  doc->SetIntAttribute("VCount", m_nVCount);
  WriteTextureElement(doc, "HighlightFrame", m_HighlightFrame);
  doc->GoToParent();
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nX);
  doc->SetIntAttribute("Y", m_nY);
  m_MainPanel.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("Buttons");
  m_Buttons.Serialize(doc);
  doc->GoToParent();
  m_ScrollBar.Serialize(doc);
  doc->GoToParent();
}
