/*
 * Keeps a knob between two end buttons and turns its place into a value from 0 to 1. The knob's
 * own coordinate is the only store of that value, and the bounds are worked out afresh from the
 * buttons' positions and current picture sizes, which count as 0 until the textures are loaded.
 * Update moves the knob by the states the previous call left, clamps it, and only then advances
 * the buttons.
 */
#include "gui/GuiSlider.h"

#include <cmath>

using vt::framework::HRESULT;

namespace {

// End buttons move the knob this many pixels a second.
constexpr float kStepPixelsPerSecond = 500.0f;

} // namespace

// A first button at x 10 with width 20 gives 30.
int CGuiSlider::Low() const {
  return m_bHorizontal ? m_FirstButton.GetX() + m_FirstButton.GetWidth()
                       : m_FirstButton.GetY() + m_FirstButton.GetHeight();
}

// The knob's position is its left or top edge, so its own size comes off: a second button at x 230
// and a knob 16 wide give 214. With a low end of 30, a knob at 76 then has the value 46 / 184 =
// 0.25.
int CGuiSlider::High() const {
  return m_bHorizontal ? m_SecondButton.GetX() - m_Knob.GetWidth()
                       : m_SecondButton.GetY() - m_Knob.GetHeight();
}

int CGuiSlider::KnobPosition() const { return m_bHorizontal ? m_Knob.GetX() : m_Knob.GetY(); }

void CGuiSlider::SetKnobPosition(int position) {
  if (m_bHorizontal)
    m_Knob.SetPosition(position, m_Knob.GetY());
  else
    m_Knob.SetPosition(m_Knob.GetX(), position);
}

void CGuiSlider::MoveKnob(int delta) { SetKnobPosition(KnobPosition() + delta); }

void CGuiSlider::ClampKnob() {
  // The far end first, as the knob is put against the second end button when it passes it.
  if (KnobPosition() > High())
    SetKnobPosition(High());
  else if (KnobPosition() < Low())
    SetKnobPosition(Low());
}

// The previous point is stored at the end of each Update, so a press at x 100 followed by the
// pointer at 107 moves the knob by 7.
int CGuiSlider::DragDelta(int x, int y) const {
  return m_bHorizontal ? x - m_nPrevX : y - m_nPrevY;
}

float CGuiSlider::GetValue() const {
  const int lo = Low();
  const int hi = High();
  if (hi <= lo) return 0.0f; // no room for the knob: the value would divide by zero
  return float(KnobPosition() - lo) / float(hi - lo);
}

void CGuiSlider::Reset(int down) {
  m_FirstButton.Reset(down);
  m_SecondButton.Reset(down);
  m_Knob.Reset(down);
}

int CGuiSlider::Update(int x, int y, int down, float dt) {
  // Rounded to whole pixels: 0.016 seconds give 8.
  const int step = int(std::lround(dt * kStepPixelsPerSecond));
  if (m_Knob.GetState() == CGuiButton::StatePressed)
    MoveKnob(DragDelta(x, y));
  else if (m_FirstButton.GetState() == CGuiButton::StatePressed)
    MoveKnob(-step);
  else if (m_SecondButton.GetState() == CGuiButton::StatePressed)
    MoveKnob(step);
  // The excess of a drag past the end is dropped, not remembered: the knob starts back as soon as
  // the pointer reverses.
  ClampKnob();
  // Updated after the move, so a press starts moving the knob on the next call, and the movement
  // up to the release still counts.
  m_FirstButton.Update(x, y, down);
  m_SecondButton.Update(x, y, down);
  const int result = m_Knob.Update(x, y, down);
  m_nPrevX = x;
  m_nPrevY = y;
  return result;
}

HRESULT CGuiSlider::Draw(CRenderDevice* device, CSprite* sprite) {
  HRESULT result = m_Fence.Draw(sprite, float(m_nX), float(m_nY));
  for (CGuiButton* button : {&m_FirstButton, &m_SecondButton, &m_Knob}) {
    const HRESULT drawn = button->Draw(device, sprite);
    // Keeps the first failure while the remaining parts are still drawn.
    if (result >= 0) result = drawn;
  }
  return result;
}

HRESULT CGuiSlider::LoadTextures(CRenderDevice* device, const std::filesystem::path& folder) {
  HRESULT result = m_Fence.LoadFromFile(device, folder);
  if (result >= 0) result = m_Knob.LoadTextures(device, folder);
  if (result >= 0) result = m_FirstButton.LoadTextures(device, folder);
  if (result >= 0) result = m_SecondButton.LoadTextures(device, folder);
  // Each button releases only its own pictures on failure, so the parts loaded before it are
  // released here.
  if (result < 0) ReleaseTextures();
  return result;
}

HRESULT CGuiSlider::LoadTexturesFromPack(CRenderDevice* device, CPackReader* reader) {
  HRESULT result = m_Fence.LoadFromPack(device, reader);
  if (result >= 0) result = m_Knob.LoadTexturesFromPack(device, reader);
  if (result >= 0) result = m_FirstButton.LoadTexturesFromPack(device, reader);
  if (result >= 0) result = m_SecondButton.LoadTexturesFromPack(device, reader);
  if (result < 0) ReleaseTextures();
  return result;
}

int CGuiSlider::ReleaseTextures() {
  m_Fence.Release();
  m_Knob.ReleaseTextures();
  m_FirstButton.ReleaseTextures();
  m_SecondButton.ReleaseTextures();
  return 0;
}

// Must keep the order of WriteButtons, since nothing but position tells the three buttons apart.
void CGuiSlider::ReadChildren(CXmlDocument* doc) {
  m_FirstButton.DeSerialize(doc);
  m_SecondButton.DeSerialize(doc);
  m_Knob.DeSerialize(doc);
}

void CGuiSlider::WriteButtons(CXmlDocument* doc) {
  m_FirstButton.Serialize(doc);
  m_SecondButton.Serialize(doc);
  m_Knob.Serialize(doc);
}

void CGuiSlider::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->NextElement();
  ReadCoordinate(doc, "X", &m_nX);
  ReadCoordinate(doc, "Y", &m_nY);
  ReadTextureElement(doc, m_Fence);
  ReadChildren(doc);
  doc->EndElement();
}

void CGuiSlider::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  doc->SetIntAttribute("X", m_nX);
  doc->SetIntAttribute("Y", m_nY);
  WriteTextureElement(doc, "Fence", m_Fence);
  WriteButtons(doc);
  doc->GoToParent();
}
