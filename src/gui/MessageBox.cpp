/*
 * Runs a modal yes/no box that carries out its answer itself. Load reads the layout and sets the
 * picture folder, which InitDeviceObjects then needs; only after that succeeds does Show open the
 * box. While it is open, Update feeds the mouse to both buttons and OnButton turns their state
 * changes into an answer, which hides the box and runs the stored action through CarryOut.
 */
#include "gui/MessageBox.h"
#include "gui/GuiSingletons.h"

#include <memory>

#include "gui/BitmapFont.h"
#include "gui/MenuHost.h"
#include "gui/MenuXml.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "platform/gfx/Sprite.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

using MessageBoxInstance = vt::CSingleInstance<CMessageBox, vt::singletons::kMessageBox>;

CMessageBox* CMessageBox::GetInstance() {
  return MessageBoxInstance::Get([] { return new CMessageBox(); });
}

void CMessageBox::Release() { MessageBoxInstance::Release(); }

bool CMessageBox::Load(const std::filesystem::path& path) {
  return ReadScreenFile(*this, path, "the message box reader", m_Folder);
}

void CMessageBox::DeSerialize(CXmlDocument* doc) {
  const std::string source = "messagebox.xml";
  // Elements are found by their order, not by name, so these steps must match the order Serialize
  // writes: panel, font, text area, yes, no.
  doc->NextElement(); // MainPanel
  ReadPosition(doc, m_nPanelX, m_nPanelY);
  m_Panel.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // Font
  ReadColourAndScale(doc, m_Colour, m_fScale, source);
  doc->EndElement();
  doc->NextElement(); // TextArea
  ReadArea(doc, m_TextArea);
  doc->EndElement();
  m_Yes.DeSerialize(doc);
  m_No.DeSerialize(doc);
}

void CMessageBox::Serialize(CXmlDocument* doc) {
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nPanelX);
  doc->SetIntAttribute("Y", m_nPanelY);
  m_Panel.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("Font");
  doc->SetHexAttribute("color", static_cast<int>(m_Colour));
  doc->SetFloatAttribute("scale", m_fScale);
  doc->GoToParent();
  WriteArea(doc, "TextArea", m_TextArea);
  doc->GoToParent();
  m_Yes.Serialize(doc);
  m_No.Serialize(doc);
}

void CMessageBox::ReleasePictures() {
  m_Panel.Release();
  m_Yes.ReleaseTextures();
  m_No.ReleaseTextures();
}

HRESULT CMessageBox::InitDeviceObjects(CRenderDevice* device) {
  // The box counts as unloaded until all three pictures are in. A failure releases those already
  // loaded, so Show then keeps the box hidden.
  m_nVisible = m_nLoaded = 0;
  ReleasePictures();
  HRESULT result = m_Panel.LoadFromFile(device, m_Folder);
  if (result >= 0) result = m_Yes.LoadTextures(device, m_Folder);
  if (result >= 0) result = m_No.LoadTextures(device, m_Folder);
  if (result < 0) {
    LogPictureFailure("messagebox.xml", m_Folder);
    ReleasePictures();
    return result;
  }
  m_nLoaded = 1;
  return S_OK;
}

void CMessageBox::DeleteDeviceObjects() {
  m_nVisible = m_nLoaded = 0;
  ReleasePictures();
}

void CMessageBox::Show(bool visible, const std::string& text, int action, int buttonDown) {
  if (!m_nLoaded) {
    m_nVisible = 0;
    return;
  }
  // A question read from the locale text keeps its line end, which would show as a glyph.
  m_strText = visible ? WithoutLineEnds(text) : std::string();
  m_nVisible = visible ? 1 : 0;
  m_nAction = visible ? action : ActionDeleteSave;
  // Both buttons and the remembered press are reset together; a press left over from the last
  // question could otherwise count as an answer to this one.
  m_Yes.Reset(buttonDown);
  m_No.Reset(buttonDown);
  m_nPreviousPressed = 0;
}

void CMessageBox::Update(int x, int y, int buttonDown, float /*dt*/) {
  m_Yes.Update(x, y, buttonDown);
  m_No.Update(x, y, buttonDown);
}

void CMessageBox::CarryOut(int action) {
  switch (action) {
  case ActionDeleteSave: CSaveScreen::GetInstance()->DeleteSave(); break;
  case ActionBeginNameEdit: CSaveScreen::GetInstance()->BeginNameEdit(); break;
  case ActionQuitGame:
    if (IMenuHost* host = GetMenuHost()) host->PostClose();
    break;
  case ActionNewGame: CUserMenu::GetInstance()->StartNewGame(); break;
  case ActionLoadSave: CSaveScreen::GetInstance()->LoadAskedSave(); break;
  // A notice ends here: it has no action, and OnButton has already closed the box.
  default: break;
  }
}

void CMessageBox::OnButton() {
  // A click is recognised by comparing two calls: a button that was pressed before and is only
  // highlighted now was let go with the mouse over it. Any other change, such as letting go
  // elsewhere, just updates the remembered state and answers nothing.
  const int pressed = m_Yes.GetState() == CGuiButton::StatePressed  ? 1
                      : m_No.GetState() == CGuiButton::StatePressed ? 2
                                                                    : 0;
  if (pressed == m_nPreviousPressed) return;
  const int previous = m_nPreviousPressed;
  m_nPreviousPressed = pressed;
  if (previous == 1 && m_Yes.GetState() == CGuiButton::StateHighlight) {
    PlayPushButton();
    // Show overwrites m_nAction, so the action is copied first. The box is hidden before the
    // action runs, so an action that shows the box again with a new message is not undone.
    const int action = m_nAction;
    Show(false, "", ActionDeleteSave);
    CarryOut(action);
  } else if (previous == 2 && m_No.GetState() == CGuiButton::StateHighlight) {
    PlayPushButton();
    Show(false, "", ActionDeleteSave);
  }
}

// A text longer than the area holds at the box's scale is written smaller, down to half of it,
// so the whole of it shows: a notice cut before its last words says something else.
float CMessageBox::FittingScale(const CBitmapFont& font) const {
  // Each step takes 5 percent off. From a scale of 1.0 the last one allowed is the thirteenth,
  // about 0.513, since the next would be about 0.488 and below half. If the text does not fit even
  // there, that scale is returned anyway.
  constexpr float kStep = 0.95f, kSmallest = 0.5f;
  float scale = m_fScale;
  while (!m_strText.empty() && !font.TextFitsInRect(m_strText, m_TextArea, scale) &&
         scale * kStep >= m_fScale * kSmallest)
    scale *= kStep;
  return scale;
}

HRESULT CMessageBox::Draw(CRenderDevice* device, CSprite* sprite) {
  // Visibility is not tested here, so the caller must ask IsVisible first.
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  HRESULT result = m_Panel.Draw(sprite, float(m_nPanelX), float(m_nPanelY));
  if (result < 0) return result;
  // The text area is in screen coordinates, so no transform from an earlier draw may apply to the
  // text.
  sprite->SetTransform(SMatrix4::Identity());
  if (IMenuHost* host = GetMenuHost())
    if (const CBitmapFont* font = host->GetSubtitleFont()) {
      m_fTextScale = FittingScale(*font);
      font->DrawTextInRect(sprite, m_strText, m_TextArea, m_Colour, m_fTextScale, false, true);
    }
  result = m_Yes.Draw(device, sprite);
  if (result >= 0) result = m_No.Draw(device, sprite);
  return result < 0 ? result : S_OK;
}
