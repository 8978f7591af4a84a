#pragma once
// The inventory: the items the player carries as pictures in a grid of slots on a panel,
// scrolled by a vertical slider when there are more rows than the panel shows. The player
// picks an item up as the cursor (hand), looks at an item (any other cursor), uses the held
// item on another item, switches to the map ("mapa") or closes the screen ("powrot"); the
// buttons act on the press. While the game hides the map (trigger "hidemap") the map button
// is greyed: drawn dark, it neither lights up nor presses. The cursor turns into the eye over an
// item and back to normal away from items; a right click switches eye and hand, or drops the held
// item.
//
// "Inventoryconfig.xml" in the folder "inventory_scr" of the graphics pack, with every
// picture of the screen and of the items. Its root (any name) holds one element whose
// children are read by position: Background (texture); Slots (leftMargin, topMargin,
// HSpacing, VSpacing, HCount, VCount) with a HighlightFrame (texture); MainPanel (X, Y,
// texture); Buttons (Size, then Buttons); Slider (the scroll bar). HCount and VCount below 1
// are warned about and read as 1.
//
// Pictures exist only while the screen is open: opening loads them and builds one slot per
// carried item (CItem::IsActive), in the inventory's order; an item picture that cannot be
// read shows "default.png" of the same folder. A mouse button still held from what opened
// the screen (the hand on Tevo, a key) is not a press on it: the first update takes the
// levels it sees as held from before.

#include <string>
#include <vector>

#include "foundation/SerializableArray.h"
#include "gui/GuiButton.h"
#include "gui/GuiSlider.h"

class CGameCursor;
class CItem;

struct CInventorySlot {
  using HRESULT = vt::framework::HRESULT;

  // Loads the item's picture ("picname", which becomes the picture's name), falling back to
  // "default.png" of the same folder without renaming; without an item, the stored name
  // and no fallback. The result is the last load's.
  HRESULT Load(CRenderDevice* device, const CItem* item, CPackReader* reader);
  void SetPosition(int x, int y);
  // Inside the slot's own picture: [x, x + w - 1] x [y, y + h - 1].
  bool HitTestBox(int x, int y) const;
  // Nothing when not visible; else the picture at (x, y).
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  void ReleaseTexture() { m_Picture.Release(); }

  std::string m_strCursorName;
  CTexture m_Picture;
  int m_nVisible = 0;
  std::string m_strItemId;
  int m_nX = 0;
  int m_nY = 0;
};

class CInventoryScreen : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  static CInventoryScreen* GetInstance();
  static void Release();

  // Reads the definition from the graphics pack's "inventory_scr".
  void Load(const std::string& fileName);
  // Loads the screen's pictures, only while it is open; any failure releases them all.
  HRESULT InitDeviceObjects(CRenderDevice* device);
  // Releases every picture; the screen stays open (its pictures come back with the device).
  int DeleteDeviceObjects();
  // Opens (rebuilding the slots from the carried items) or closes (stopping the item's voice).
  void Show(bool show);
  // Once a frame while open: the pointer, the left and right levels (0 or 1), the frame's
  // seconds and the game cursor (may be null: no cursor to change).
  void Update(int x, int y, int left, int right, float dt, CGameCursor* cursor);
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);

  // The selected slot (the held item, or the item last looked at); null when none.
  CInventorySlot* GetSelectedSlot();
  bool IsMapPressed() const;
  bool IsBackPressed() const;

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  int GetSelected() const { return m_nSelected; }
  void SetSelected(int selected) { m_nSelected = selected; }
  const std::string& GetHoverName() const { return m_strHoverName; }
  std::vector<CInventorySlot>& GetSlots() { return m_Slots; }
  CGuiSlider& GetScrollBar() { return m_ScrollBar; }
  CSerializableArray<CGuiButton>& GetButtons() { return m_Buttons; }
  int GetHCount() const { return m_nHCount; }
  int GetVCount() const { return m_nVCount; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "InventoryScreen"; }

private:
  CInventoryScreen() = default;
  // Empties the slots and appends one per carried item, loading its picture.
  void BuildSlots(CRenderDevice* device);
  // Loads every picture of the screen; the description of the first that fails, else "".
  std::string LoadPictures(CRenderDevice* device, CPackReader* reader);
  const CGuiButton* FindButton(const char* id) const;
  // Places the slots of the rows shown; returns the hovered slot (the last hit), or -1.
  int LayOutSlots(int x, int y);
  void HandleClicks(int hovered, bool leftPress, bool rightPress, CGameCursor* cursor);
  // The slot list is rebuilt after a reaction: nothing selected, the normal cursor.
  void AfterReaction(CGameCursor* cursor, bool dropItem);
  HRESULT DrawHighlight(CSprite* sprite);
  // The map button is greyed while the game hides the map, active otherwise.
  void GreyMapWhileHidden();
  // Takes every part of the scroll bar out of its pressed state (everything fits).
  void ReleaseScrollBar();
  void ValidateCounts();

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nX = 0;
  int m_nY = 0;
  CTexture m_MainPanel;
  CTexture m_Background;
  CTexture m_HighlightFrame;
  std::vector<CInventorySlot> m_Slots;
  CSerializableArray<CGuiButton> m_Buttons;
  CGuiSlider m_ScrollBar;
  int m_nLeftMargin = 0;
  int m_nTopMargin = 0;
  int m_nHSpacing = 0;
  int m_nVSpacing = 0;
  int m_nHCount = 1;
  int m_nVCount = 1;
  int m_nSelected = -1;
  std::string m_strHoverName;
  std::string m_strFileName = "Inventoryconfig.xml";
  // The left and right levels seen by the previous update (kept while the screen is closed).
  int m_nPrevLeft = 0;
  int m_nPrevRight = 0;
  bool m_bJustOpened = false;
};
