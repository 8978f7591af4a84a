#pragma once
// The game's own mouse cursor: seven animated shapes, one per kind of action, and the
// picture of the inventory item the player holds. The game frame chooses the shape from
// what lies under the mouse and lets the player cycle through them; the render draws the
// cursor last, with the hover label written just below it.
//
// Indices: 0 normal ("NormalCursor"), 1 exit ("OutCursor"), 2 walk ("WalkCursor"), 3 hand
// ("HandCursor"), 4 mouth ("MouthCursor"), 5 eye ("EyeCursor"), 6 move ("MoveCursor"), 7 the
// held item's picture; -1 nothing (before loading).
//
// "cursors.xml" in the folder "cursors" of the graphics pack names each shape: the value v
// of an attribute is the shape's folder "cursors/<v>", which holds the animation file
// "<v>.anf" and its PNG frames. The seven attributes may stand on the root element (as the
// sample files have them) or on its first child (as the cursor writes itself): the root is
// read when it carries any of them. All seven shapes must load for the cursor to show.
// A shape's hot spot is its animation's PopupX, PopupY; the held item's is its centre.

#include <string>
#include <vector>

#include "gui/Texture.h"
#include "scene/Animation.h"

// The shapes by index (see above).
enum ECursorShape {
  CursorNormal = 0,
  CursorExit = 1,
  CursorWalk = 2,
  CursorHand = 3,
  CursorMouth = 4,
  CursorEye = 5,
  CursorMove = 6,
  CursorHeldItem = 7,
};

class CGameCursor : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  // The animated shapes are the indices before the held item's.
  enum { ShapeCount = CursorHeldItem, ItemCursor = CursorHeldItem };

  CGameCursor();
  ~CGameCursor() override;

  // Reads "cursors.xml" and every shape's frames. A missing file, shape or frame destroys
  // every shape and fails: no cursor is drawn. With `shapes` below ShapeCount only the
  // frames of the first `shapes` shapes are read (a start's first frame shows shape 0 alone);
  // LoadRemainingShapes then reads the others, failing the same way.
  HRESULT LoadCursors(CRenderDevice* device, int shapes = ShapeCount);
  HRESULT LoadRemainingShapes(CRenderDevice* device);
  bool HasRemainingShapes() const {
    return m_nShapesLoaded > 0 && m_nShapesLoaded < m_Shapes.size();
  }
  // Releases every frame texture and the item picture's.
  int DeleteDeviceObjects();

  // 1..7 -> 0..6 (action codes are cursor indices minus 1), anything else -1.
  static int IndexFromId(int id);
  // A shape becomes current and rewinds; 7 only while an item picture is loaded; any other
  // index changes nothing.
  void SetCursor(int index);
  // 0, 1, ..., 6, then the held item when there is one, then 0 again.
  void NextCursor();
  // Loads the held item's picture from the graphics reader's current folder (the caller's
  // folder) and selects it; on failure nothing changes.
  HRESULT SetItemCursor(CRenderDevice* device, const std::string& fileName);
  // Releases the item picture; the normal shape becomes current.
  void DropItem();
  // The player's own choice: a right click turned the cursor to its current shape over the
  // named object (a hotpoint id, "Tevo" or "Bramsel"). The hover then keeps that shape while
  // the pointer stays over the same object, so every action the object offers can be reached
  // and used, the walk too where the point under it is not floor.
  void ChooseFor(const std::string& object);
  // Whether the current shape is the one a right click chose over that object.
  bool IsChosenFor(const std::string& object) const;
  void ForgetChoice() { m_nChosen = -1; }
  // Advances the current shape's animation (always looping); returns its frame texture.
  CDeviceTexture* Update(float dt, int spare = 0);
  // Draws the current shape or item at the mouse position, its hot spot on the point. A
  // position left of or above the picture (the pointer is not over it) draws nothing.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite, int x, int y);
  // Where the hover label starts: below the shape (mouse y + frame height - PopupY) or below
  // the item (mouse y + half its height). Without a shape: the mouse position itself.
  void GetLabelPosition(int* x, int* y);

  int GetCurrent() const { return m_nCurrent; }
  int GetShapeCount() const { return int(m_Shapes.size()); }
  CAnimation& GetShape(int index) { return m_Shapes[size_t(index)]; }
  const CTexture& GetItemPicture() const { return m_ItemPicture; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "GameCursor"; }

private:
  void DestroyShapes();
  HRESULT LoadShapes(CRenderDevice* device, CPackReader* reader, size_t count);
  // Whether the cursor stands on an element carrying one of the shape attributes.
  static bool HasShapeAttributes(CXmlDocument* doc);
  void ReadShape(CPackReader* reader, const std::string& folder);

  std::vector<CAnimation> m_Shapes;
  size_t m_nShapesLoaded = 0; // shapes whose frames are read
  // The attribute values the shapes were read from: their folders under "cursors".
  std::vector<std::string> m_ShapeFolders;
  CTexture m_ItemPicture;
  int m_nCurrent = -1;
  int m_nChosen = -1;         // the shape a right click chose, -1 none
  std::string m_strChosenFor; // over which object
  int m_nMouseX = 0;
  int m_nMouseY = 0;
};
