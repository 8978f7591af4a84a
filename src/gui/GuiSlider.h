#pragma once
// A slider: a track picture ("Fence") with two end buttons and a knob button between them.
// The knob's place between the end buttons is the value, 0 against the first (decreasing)
// end button, 1 against the second. The knob moves by dragging it or, 500 pixels a second,
// while an end button is held; it never passes the ends. A plain slider is vertical (the
// inventory's scroll bar); CSliderEx makes itself horizontal.
//
// Geometry, with w(b) and h(b) the size of button b's current picture:
//   horizontal: lo = first.x + w(first), hi = second.x - w(knob), value = (knob.x - lo) / (hi - lo)
//   vertical:   lo = first.y + h(first), hi = second.y - h(knob), value = (knob.y - lo) / (hi - lo)
// A track with no room for the knob (hi <= lo) has the value 0.
//
// XML: <Slider X Y> with the children Fence (texture), then three Buttons: first end,
// second end, knob; read by position.

#include <filesystem>

#include "gui/GuiButton.h"

class CGuiSlider : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  // Moves the knob by the drag or by a held end button, keeps it between the ends, then
  // updates the end buttons and the knob. Returns the knob's update result.
  int Update(int x, int y, int down, float dt);
  float GetValue() const;
  // Every part back to normal with the latch at `down` (see CGuiButton::Reset).
  void Reset(int down);
  // The fence at (X, Y), then the first end, the second end and the knob; the first failing
  // result is returned.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  // Fence, knob, first and second end button, from files in `folder`; at the first failure
  // all four are released and the result returned.
  HRESULT LoadTextures(CRenderDevice* device, const std::filesystem::path& folder);
  HRESULT LoadTexturesFromPack(CRenderDevice* device, CPackReader* reader);
  int ReleaseTextures();

  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal) { m_bHorizontal = horizontal; }
  CGuiButton& GetFirstButton() { return m_FirstButton; }
  CGuiButton& GetSecondButton() { return m_SecondButton; }
  CGuiButton& GetKnob() { return m_Knob; }
  CTexture& GetFence() { return m_Fence; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Slider"; }

protected:
  // The knob's bounds along the axis (see the geometry above).
  int Low() const;
  int High() const;
  int KnobPosition() const;
  void SetKnobPosition(int position);
  // Moves the knob along the axis by delta.
  void MoveKnob(int delta);
  // Puts the knob back between the end buttons.
  void ClampKnob();
  // The mouse's movement since the previous update along the axis.
  int DragDelta(int x, int y) const;
  void ReadChildren(CXmlDocument* doc);
  void WriteButtons(CXmlDocument* doc);

  int m_nX = 0;
  int m_nY = 0;
  int m_nPrevX = 0;
  int m_nPrevY = 0;
  CGuiButton m_FirstButton;
  CGuiButton m_SecondButton;
  CGuiButton m_Knob;
  CTexture m_Fence;
  bool m_bHorizontal = false;
};
