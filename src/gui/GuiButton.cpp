/*
 * Runs the push button and the check button from one small state machine: Update turns the pointer
 * and the mouse button level into a state, and that state doubles as the index into m_Pictures. A
 * button's own drawing, size and hit test go through CurrentPicture, so a change of state can also
 * change the area that reacts. DeSerialize gives the pictures their names before a load fetches
 * them. The check button puts a flag and a fourth picture on top of the same machine.
 */
#include "gui/GuiButton.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// Used for writing only. A name's place here is its picture's index, so the order must follow
// EState, with the check picture last.
const char* const kPictureNames[4] = {"StdState", "HighlightState", "PressedState", "CheckedState"};

} // namespace

CGuiButton::CGuiButton() : m_Pictures(3) {}

void CGuiButton::Move(int dx, int dy) {
  m_nX += dx;
  m_nY += dy;
}

void CGuiButton::SetPosition(int x, int y) {
  m_nX = x;
  m_nY = y;
}

HRESULT CGuiButton::LoadTextures(CRenderDevice* device, const std::filesystem::path& folder) {
  for (CTexture& picture : m_Pictures) {
    const HRESULT result = picture.LoadFromFile(device, folder);
    if (result < 0) {
      ReleaseTextures();
      return result;
    }
  }
  return S_OK;
}

HRESULT CGuiButton::LoadTexturesFromPack(CRenderDevice* device, CPackReader* reader) {
  for (CTexture& picture : m_Pictures) {
    const HRESULT result = picture.LoadFromPack(device, reader);
    if (result < 0) {
      ReleaseTextures();
      return result;
    }
  }
  return S_OK;
}

int CGuiButton::ReleaseTextures() {
  for (CTexture& picture : m_Pictures) picture.Release();
  return 0;
}

// SetState takes any number, so the state is checked here before it serves as an index.
const CTexture* CGuiButton::CurrentPicture() const {
  if (m_nState < 0 || size_t(m_nState) >= m_Pictures.size()) return nullptr;
  return &m_Pictures[size_t(m_nState)];
}

int CGuiButton::GetWidth() const {
  const CTexture* picture = CurrentPicture();
  return picture != nullptr && picture->IsLoaded() ? picture->GetWidth() : 0;
}

int CGuiButton::GetHeight() const {
  const CTexture* picture = CurrentPicture();
  return picture != nullptr && picture->IsLoaded() ? picture->GetHeight() : 0;
}

HRESULT CGuiButton::Draw(CRenderDevice* /*device*/, CSprite* sprite) {
  if (m_nAvailability == Hidden) return S_OK;
  const CTexture* picture = CurrentPicture();
  if (picture == nullptr) return E_FAIL;
  return picture->Draw(sprite, float(m_nX), float(m_nY));
}

// A greyed button keeps the state it was frozen in, so the normal picture is fetched by index.
// Without pictures that index would be out of range; Draw then handles the case and returns
// E_FAIL.
HRESULT DrawDarkWhenGreyed(CRenderDevice* device, CSprite* sprite, CGuiButton& button) {
  constexpr ArgbColor kGreyedColor = 0xFF707070;
  if (button.GetAvailability() != CGuiButton::Greyed || button.GetPictureCount() == 0)
    return button.Draw(device, sprite);
  return button.GetPicture(CGuiButton::StateNormal)
      .Draw(sprite, float(button.GetX()), float(button.GetY()), kGreyedColor);
}

// Both edges are inclusive: a picture 10 wide at x 100 holds 100 to 109. An unloaded one has width
// 0, giving 100 to 99, which holds no point.
bool CGuiButton::HitTestBox(int x, int y) const {
  return x >= m_nX && x <= m_nX + GetWidth() - 1 && y >= m_nY && y <= m_nY + GetHeight() - 1;
}

bool CGuiButton::HitTest(int x, int y) const {
  if (m_nAvailability > Greyed || !HitTestBox(x, y)) return false;
  const CTexture* picture = CurrentPicture();
  return picture != nullptr && picture->HitTest(x - m_nX, y - m_nY);
}

// With the pointer over the button, the levels 0, 1, 1, 0 give highlight, pressed, pressed,
// highlight and return 1, 0, 1, 1.
int CGuiButton::Update(int x, int y, int down) {
  if (m_nAvailability != Active) return m_nAvailability;
  if (m_nLatch != 0 && down != 0 && m_nState == StatePressed) return m_nLatch;
  const int latch = m_nLatch;
  // Stored before the hit test, so a mouse button pressed elsewhere and dragged here arrives with
  // the latch set and only highlights.
  m_nLatch = down;
  if (!HitTest(x, y)) {
    m_nState = StateNormal;
    return 0;
  }
  if (down != 0 && latch == 0) {
    m_nState = StatePressed;
    return 0;
  }
  m_nState = StateHighlight;
  return down == 0 ? 1 : latch;
}

void CGuiButton::Reset(int down) {
  // Frozen buttons keep their state, as an update would leave them.
  if (m_nAvailability != Active) return;
  m_nState = StateNormal;
  m_nLatch = down;
}

void CGuiButton::ReadBody(CXmlDocument* doc, int pictures) {
  doc->GetStringAttribute("ID", &m_strID);
  ReadCoordinate(doc, "x", &m_nX);
  ReadCoordinate(doc, "y", &m_nY);
  // Clearing first gives every entry a fresh CTexture; resizing alone would keep those of an
  // earlier read.
  m_Pictures.clear();
  m_Pictures.resize(size_t(pictures));
  for (CTexture& picture : m_Pictures) ReadTextureElement(doc, picture);
}

void CGuiButton::WriteBody(CXmlDocument* doc) {
  doc->SetStringAttribute("ID", m_strID);
  doc->SetIntAttribute("x", m_nX);
  doc->SetIntAttribute("y", m_nY);
}

void CGuiButton::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->NextElement();
  ReadBody(doc, 3);
  doc->EndElement();
}

void CGuiButton::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  WriteBody(doc);
  for (size_t i = 0; i < m_Pictures.size() && i < 4; ++i)
    WriteTextureElement(doc, kPictureNames[i], m_Pictures[i]);
  doc->GoToParent();
}

CCheckButton::CCheckButton() { m_Pictures.resize(4); }

HRESULT CCheckButton::Draw(CRenderDevice* device, CSprite* sprite) {
  HRESULT result = CGuiButton::Draw(device, sprite);
  if (result < 0 || m_nAvailability == Hidden) return result;
  const bool pressed = m_nState == StatePressed;
  if ((m_nCheck != 0 && !pressed) || (m_nCheck == 0 && pressed)) {
    if (m_Pictures.size() < 4) return E_FAIL;
    result = m_Pictures[3].Draw(sprite, float(m_nX), float(m_nY));
  }
  return result;
}

int CCheckButton::Update(int x, int y, int down) {
  // The base update overwrites the state, so the old one is kept to recognise a release. Pressed
  // to highlight sets the check; pressed to normal, a release elsewhere, leaves it but still
  // returns 1.
  const int before = m_nState;
  const int result = CGuiButton::Update(x, y, down);
  if (before == StatePressed && m_nState == StateHighlight && m_nCheck == 0) m_nCheck = 1;
  return before == StatePressed ? 1 : result;
}

void CCheckButton::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->NextElement();
  doc->GetIntAttribute("check", &m_nCheck);
  ReadBody(doc, 4);
  doc->EndElement();
}

void CCheckButton::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  WriteBody(doc);
  doc->SetIntAttribute("check", m_nCheck);
  for (size_t i = 0; i < m_Pictures.size() && i < 4; ++i)
    WriteTextureElement(doc, kPictureNames[i], m_Pictures[i]);
  doc->GoToParent();
}
