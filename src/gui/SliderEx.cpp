/*
 * Turns a value from 0 to 1 into a knob position and a dragged knob back into a value. Loading
 * places the knob from the stored value, Update moves it and refreshes that value, and Draw tiles
 * the track around it. The file holds the value, not the position.
 */
#include "gui/SliderEx.h"

#include <cmath>

#include "platform/gfx/Matrix.h"
#include "platform/gfx/Sprite.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

HRESULT CSliderEx::InitDeviceObjects(CRenderDevice* device, const std::filesystem::path& folder) {
  HRESULT result = LoadTextures(device, folder);
  if (result >= 0) result = m_FenceDown.LoadFromFile(device, folder);
  if (result < 0) {
    DeleteDeviceObjects();
    return result;
  }
  m_bHorizontal = true;
  SetValue(m_fValue);
  return S_OK;
}

int CSliderEx::DeleteDeviceObjects() {
  ReleaseTextures();
  m_FenceDown.Release();
  return 0;
}

// Moves only the knob; m_fValue keeps its old number until the next Update. With lo 100, hi 301
// and value 0.5 the offset 100.5 rounds to 101, so the knob goes to 201.
void CSliderEx::SetValue(float value) {
  if (!(value >= 0.0f)) value = 0.0f; // NaN too
  if (value > 1.0f) value = 1.0f;
  const int lo = Low();
  const int hi = High();
  const int position = hi > lo ? lo + int(std::lround(float(hi - lo) * value)) : lo;
  m_Knob.SetPosition(position, m_Knob.GetY());
}

int CSliderEx::Update(int x, int y, int down, float /*ignored*/) {
  // The state is the one left by the previous call, so a press found below starts to drag at the
  // next Update.
  if (m_Knob.GetState() == CGuiButton::StatePressed) MoveKnob(DragDelta(x, y));
  ClampKnob();
  const int result = m_Knob.Update(x, y, down);
  m_nPrevX = x;
  m_nPrevY = y;
  m_fValue = GetValue();
  return result;
}

HRESULT CSliderEx::DrawTrack(CSprite* sprite, const CTexture& picture, int from, int to) {
  // A picture without width (missing, or 0 pixels wide) would never advance the tiling.
  if (!picture.IsLoaded() || picture.GetWidth() <= 0) return from < to ? E_FAIL : S_OK;
  HRESULT result = S_OK;
  // From 10 to 100 with a width of 32, tiles start at 10, 42 and 74; the last reaches 106, and
  // Draw paints the buttons afterwards.
  for (int px = from; px < to; px += picture.GetWidth()) {
    const HRESULT drawn = picture.Draw(sprite, float(px), float(m_nY));
    // The first failure is kept while the remaining tiles are still drawn.
    if (result >= 0) result = drawn;
  }
  return result;
}

HRESULT CSliderEx::Draw(CRenderDevice* device, CSprite* sprite) {
  if (sprite == nullptr) return E_FAIL;
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Translation(float(m_nX), float(m_nY)));
  HRESULT result = S_OK;
  if (m_bHorizontal) {
    result = DrawTrack(sprite, m_Fence, m_nX, m_Knob.GetX());
    const HRESULT after =
        DrawTrack(sprite, m_FenceDown, m_Knob.GetX() + m_Knob.GetWidth(), m_SecondButton.GetX());
    if (result >= 0) result = after;
  }
  for (CGuiButton* button : {&m_FirstButton, &m_SecondButton, &m_Knob}) {
    const HRESULT drawn = button->Draw(device, sprite);
    if (result >= 0) result = drawn;
  }
  return result;
}

float CSliderEx::CurrentValue() const {
  return m_Knob.GetPicture(0).IsLoaded() ? GetValue() : m_fValue;
}

void CSliderEx::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->NextElement();
  ReadCoordinate(doc, "X", &m_nX);
  ReadCoordinate(doc, "Y", &m_nY);
  doc->GetFloatAttribute("value", &m_fValue);
  // The two pictures are told apart by their order alone.
  ReadTextureElement(doc, m_Fence);
  ReadTextureElement(doc, m_FenceDown);
  ReadChildren(doc);
  doc->EndElement();
}

void CSliderEx::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  doc->SetIntAttribute("X", m_nX);
  doc->SetIntAttribute("Y", m_nY);
  doc->SetFloatAttribute("value", CurrentValue());
  WriteTextureElement(doc, "FenceUp", m_Fence);
  WriteTextureElement(doc, "FenceDown", m_FenceDown);
  WriteButtons(doc);
  doc->GoToParent();
}
