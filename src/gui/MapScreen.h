#pragma once
// The map of the current act: a background, a panel and one button per location. Which
// locations show, greyed or hidden, follows two triggers per location; a press on an
// available location closes the map and travels there with a fade; a hovered location
// names itself in the hover label. "powrot" closes the map. Buttons act on the press.
//
// Each act has its own map in the folder "map_scr\<act id>" of the graphics pack: the
// definition "mapconfig.xml" and all its pictures. Its root (any name) holds one element
// whose children are read by position: Background (texture), MainPanel (X, Y, texture),
// Buttons (Size, then one Button per location, its ID the location's name).
//
// Availability of a button with ID L, from the triggers L and L + "_inactive":
//   L missing -> active; L set -> active (with L_inactive set too: logged as inconsistent);
//   L clear and L_inactive set -> greyed; L clear otherwise -> hidden.
// A location button naming no location of the act is hidden, with a warning.
//
// A mouse button still held from what opened the map (the inventory's "mapa", a click in
// the location) is not a press on the map: the first update takes it as held from before.

#include <string>

#include "foundation/SerializableArray.h"
#include "gui/GuiButton.h"

class CMapScreen : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  static CMapScreen* GetInstance();
  static void Release();

  // Opens the map (reads the act's definition and pictures each time and sets the buttons
  // from the triggers) or closes it (releases everything; nothing is read).
  void Show(bool show);
  // Reads the definition and every picture from the graphics reader's current folder,
  // which the caller has set to the act's map folder. The first failure releases
  // everything and is returned.
  HRESULT Load(CRenderDevice* device, const std::string& fileName);
  // Closes the map and releases its pictures.
  int DeleteDeviceObjects();
  // Once a frame while visible, with the pointer and the left button level.
  void Update(int x, int y, int left);
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  // The first button "powrot" (ignoring case) is pressed.
  bool IsBackPressed() const;

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  const std::string& GetHoverName() const { return m_strHoverName; }
  CSerializableArray<CGuiButton>& GetButtons() { return m_Buttons; }
  CGuiButton* FindButton(const std::string& id);

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "MapScreen"; }

private:
  CMapScreen() = default;
  // Loads every picture; the name of the first that fails, else "".
  std::string LoadPictures(CRenderDevice* device, CPackReader* reader);
  void SetAvailabilityFromTriggers();
  void HideUnknownLocations();
  // Travels to the location of the button pressed (the map has closed).
  void Travel(const std::string& location);

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nX = 0;
  int m_nY = 0;
  CTexture m_MainPanel;
  CTexture m_Background;
  CSerializableArray<CGuiButton> m_Buttons;
  std::string m_strHoverName;
  // The next update is the first since the map opened.
  bool m_bJustOpened = false;
};
