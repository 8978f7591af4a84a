#pragma once
// The push button of every game screen, and the check button.
//
// A button has a picture per visual state (0 normal "StdState", 1 highlight "HighlightState",
// 2 pressed "PressedState") at a fixed screen position, a text ID its screen knows it by, and
// an availability set by its screen (0 active, 1 greyed: drawn, hit-tested but frozen,
// 2 hidden: neither drawn nor hit). Buttons know nothing of click events: each frame the
// screen calls Update with the pointer and the left button's level (0 or 1), then reads the
// state. A press registers only on the frame the mouse button goes down over the button and
// lasts while it is held, wherever the pointer goes; on release the state becomes highlight
// (released over it) or normal.
//
// XML: <Button ID x y> with exactly three children (StdState, HighlightState, PressedState),
// each with a "texture" attribute; a check button is <CheckButton ID x y check> with a fourth
// child "CheckedState". Children are read by position, never by name.

#include <filesystem>
#include <string>
#include <vector>

#include "gui/Texture.h"

class CGuiButton : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  enum EState { StateNormal = 0, StateHighlight = 1, StatePressed = 2 };
  enum EAvailability { Active = 0, Greyed = 1, Hidden = 2 };

  CGuiButton();

  void Move(int dx, int dy);
  // Loads every picture from its file in `folder`. At the first failure every picture is
  // released and that result returned; S_OK on success.
  HRESULT LoadTextures(CRenderDevice* device, const std::filesystem::path& folder);
  // The same from the reader's current folder (the graphics pack, then the disk).
  HRESULT LoadTexturesFromPack(CRenderDevice* device, CPackReader* reader);
  // Releases every picture; the names stay. Returns 0.
  int ReleaseTextures();

  // Draws the current state's picture at (x, y); a hidden button draws nothing and succeeds.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);

  // The current state's picture rectangle holds the point.
  bool HitTestBox(int x, int y) const;
  // Not hidden, inside the box, and the current state's texel there is not transparent.
  bool HitTest(int x, int y) const;
  // Advances the state machine with the pointer and the left button level (0 or 1).
  // Returns non-zero while not active, while held pressed and while hovered without a new
  // press; 0 when the pointer is elsewhere and on the frame a press begins.
  int Update(int x, int y, int down);
  // Back to normal with the latch at `down`: a button held down while its screen opens
  // counts as held from before and never as a new press.
  void Reset(int down = 0);

  const std::string& GetID() const { return m_strID; }
  void SetID(const std::string& id) { m_strID = id; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  void SetPosition(int x, int y);
  int GetState() const { return m_nState; }
  void SetState(int state) { m_nState = state; }
  int GetLatch() const { return m_nLatch; }
  int GetAvailability() const { return m_nAvailability; }
  void SetAvailability(int availability) { m_nAvailability = availability; }
  // The width and height of the current state's picture (0 without one).
  int GetWidth() const;
  int GetHeight() const;
  CTexture& GetPicture(int index) { return m_Pictures[size_t(index)]; }
  const CTexture& GetPicture(int index) const { return m_Pictures[size_t(index)]; }
  int GetPictureCount() const { return int(m_Pictures.size()); }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Button"; }

protected:
  const CTexture* CurrentPicture() const;
  // Reads the attributes and `pictures` children of the element already entered.
  void ReadBody(CXmlDocument* doc, int pictures);
  void WriteBody(CXmlDocument* doc);

  std::string m_strID;
  std::vector<CTexture> m_Pictures;
  int m_nX = 0;
  int m_nY = 0;
  int m_nState = StateNormal;
  int m_nLatch = 0;
  int m_nAvailability = Active;
};

// Draws a button the way a screen that greys places or commands shows them: a greyed button
// dark in its normal look (it shows, but not as a control that can act); any other as the
// button draws itself.
vt::framework::HRESULT DrawDarkWhenGreyed(CRenderDevice* device, CSprite* sprite,
                                          CGuiButton& button);

class CCheckButton : public CGuiButton {
public:
  CCheckButton();

  // Draws the state picture, then the "CheckedState" picture on top while the check is set
  // and the button is not pressed, or the check is clear and it is pressed (a preview).
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  // As the button; a press that ends over it (pressed -> highlight) sets the check, which
  // never clears itself. Returns 1 on the frame a press ends, else the button's result.
  int Update(int x, int y, int down);

  int GetCheck() const { return m_nCheck; }
  void SetCheck(int check) { m_nCheck = check; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "CheckButton"; }

private:
  int m_nCheck = 0;
};
