/*
 * Reads the credits screen from XML, holds its pictures, fonts and music, and draws it frame by
 * frame. Load fills the data and the folder, InitDeviceObjects then loads the pictures from that
 * folder, and Show(true) takes effect once that has succeeded. While the screen is up, Update
 * passes the mouse to the back button and the time to the timeline, OnButton turns the button's
 * state into a click, and Draw asks the timeline which pictures and names to show. The XML is read
 * by position, so DeSerialize and Serialize must keep the same order of sections.
 */
#include "gui/AuthorsScreen.h"
#include "gui/GuiSingletons.h"

#include "foundation/DataNames.h"
#include "foundation/GlobalPaths.h"
#include "gui/BitmapFont.h"
#include "gui/MenuHost.h"
#include "gui/MenuXml.h"
#include "gui/UserMenu.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "sound/GameSound.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// A refused file name is emptied. An empty width name later makes InitDeviceObjects build the font
// without a table.
void ReadFont(CXmlDocument* doc, SCreditsFont& font) {
  doc->NextElement();
  doc->GetStringAttribute("fontfilename", &font.pictureFile);
  doc->GetStringAttribute("datfilename", &font.widthFile);
  if (!AcceptDataName(doc, "fontfilename", font.pictureFile)) font.pictureFile.clear();
  if (!AcceptDataName(doc, "datfilename", font.widthFile)) font.widthFile.clear();
  ReadColourAndScale(doc, font.colour, font.scale, "authorsconfig.xml");
  doc->EndElement();
}

void WriteFont(CXmlDocument* doc, const char* name, const SCreditsFont& font) {
  doc->AddChild(name);
  doc->SetStringAttribute("fontfilename", font.pictureFile);
  doc->SetStringAttribute("datfilename", font.widthFile);
  // The cast keeps the bits: opaque white, 0xFFFFFFFF, is -1 as an int.
  doc->SetHexAttribute("color", static_cast<int>(font.colour));
  doc->SetFloatAttribute("scale", font.scale);
  doc->GoToParent();
}

} // namespace

using AuthorsScreenInstance = vt::CSingleInstance<CAuthorsScreen, vt::singletons::kAuthorsScreen>;

CAuthorsScreen* CAuthorsScreen::GetInstance() {
  // The constructor is private; a lambda written inside a member function may still call it.
  return AuthorsScreenInstance::Get([] { return new CAuthorsScreen(); });
}

void CAuthorsScreen::Release() { AuthorsScreenInstance::Release(); }

CAuthorsScreen::~CAuthorsScreen() {
  // Stop comes before Reset because the pointer is needed for the call, and Reset gives up just
  // this screen's reference.
  if (m_Music) m_Music->Stop();
  m_Music.Reset();
  ReleasePictures();
}

// ---- the file ----------------------------------------------------------------------------------

bool CAuthorsScreen::Load(const std::filesystem::path& path) {
  if (!ReadScreenFile(*this, path, "the credits screen reader", m_Folder)) return false;
  // The timeline copies its counts and times from the fields just read, so it is set up after the
  // read has succeeded.
  ConfigureTimeline();
  return true;
}

void CAuthorsScreen::ReadPanel(CXmlDocument* doc) {
  doc->NextElement(); // MainPanel
  ReadPosition(doc, m_nPanelX, m_nPanelY);
  m_Panel.DeSerialize(doc);
  if (m_Panel.GetFileName().empty()) {
    // The picture as a child element carrying "texture".
    const CXmlDocument::SPosition panel = doc->GetPosition();
    doc->NextElement();
    if (doc->HasCurrentElement()) m_Panel.DeSerialize(doc);
    // Back on MainPanel whether or not a child was found, so that the EndElement below closes
    // MainPanel and the button is read next.
    doc->SetPosition({panel.element, true});
  } else {
    doc->EndElement();
    return;
  }
  doc->EndElement();
}

void CAuthorsScreen::ReadNames(CXmlDocument* doc) {
  m_Names.clear();
  doc->NextElement(); // Authors
  if (!doc->HasCurrentElement()) return;
  // Kept so that the loop can tell when it is back on Authors, and so that the position can be
  // restored after the entries.
  const CXmlDocument::SPosition authors = doc->GetPosition();
  int dropped = 0;
  for (doc->NextElement();
       doc->HasCurrentElement() && doc->GetPosition().element != authors.element;
       doc->EndElement(), doc->NextElement()) {
    std::string name;
    doc->GetStringAttribute("name", &name);
    // Entries past the limit are still walked through so that the warning can count them: 1510
    // entries keep 1500 and report 10.
    if (int(m_Names.size()) < kMaxCreditsEntries)
      m_Names.push_back(std::move(name));
    else
      ++dropped;
    // With a sibling left, the loop's step closes this entry and opens the next. The last entry is
    // closed here instead, so NextElement is not called once more after it.
    if (!doc->GetPosition().element.NextSiblingElement().IsNull()) continue;
    doc->EndElement(); // the last entry: back on Authors
    break;
  }
  if (dropped > 0)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAuthorsScreen::DeSerialize",
           "\"authorsconfig.xml\": %d entries beyond %d are left out", dropped, kMaxCreditsEntries);
  doc->SetPosition({authors.element, true});
}

void CAuthorsScreen::DeSerialize(CXmlDocument* doc) {
  ReadPanel(doc);
  m_Back.DeSerialize(doc);
  doc->NextElement(); // Images
  doc->GetFloatAttribute("fadeingtime", &m_fFadeTime);
  m_Images.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // TextArea
  ReadArea(doc, m_TextArea);
  doc->GetIntAttribute("lines", &m_nLines);
  doc->GetFloatAttribute("time", &m_fTotalTime);
  doc->EndElement();
  // A count below 1 is replaced here, before ConfigureTimeline hands it on.
  if (m_nLines < 1) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAuthorsScreen::DeSerialize",
           "\"authorsconfig.xml\": \"lines\" %d is taken as 1", m_nLines);
    m_nLines = 1;
  }
  ReadNames(doc);
  doc->EndElement();
  ReadFont(doc, m_TitleFont);
  ReadFont(doc, m_NamesFont);
}

void CAuthorsScreen::Serialize(CXmlDocument* doc) {
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nPanelX);
  doc->SetIntAttribute("Y", m_nPanelY);
  // The picture is written in the child form, which ReadPanel reads when MainPanel itself names no
  // texture.
  doc->AddChild("Texture");
  m_Panel.Serialize(doc);
  doc->GoToParent();
  doc->GoToParent();
  m_Back.Serialize(doc);
  doc->AddChild("Images");
  doc->SetFloatAttribute("fadeingtime", m_fFadeTime);
  m_Images.Serialize(doc);
  doc->GoToParent();
  WriteArea(doc, "TextArea", m_TextArea);
  doc->SetIntAttribute("lines", m_nLines);
  doc->SetFloatAttribute("time", m_fTotalTime);
  doc->GoToParent();
  doc->AddChild("Authors");
  for (const std::string& name : m_Names) {
    doc->AddChild("Author");
    doc->SetStringAttribute("name", name);
    doc->GoToParent();
  }
  doc->GoToParent();
  WriteFont(doc, "FontTitle", m_TitleFont);
  WriteFont(doc, "FontAuthors", m_NamesFont);
}

void CAuthorsScreen::ConfigureTimeline() {
  m_Timeline.Configure(int(m_Names.size()), m_TextArea.Height(), m_nLines, m_fTotalTime,
                       m_Images.GetSize(), m_fFadeTime);
}

// ---- pictures -------------------------------------------------------------------------------

void CAuthorsScreen::ReleasePictures() {
  // Leaves m_nLoaded and m_nVisible alone; DeleteDeviceObjects clears them itself. Destroying the
  // fonts also takes their sheets out of the count of held pixels.
  m_Panel.Release();
  m_Back.ReleaseTextures();
  for (CMovingImage& image : m_Images) image.DeleteDeviceObjects();
  m_TitleFont.font.reset();
  m_NamesFont.font.reset();
}

HRESULT CAuthorsScreen::InitDeviceObjects(CRenderDevice* device) {
  // Starting from the released state clears the loaded flag too, so after a failure below the
  // screen counts as unloaded and Show(true) keeps it hidden.
  DeleteDeviceObjects();
  ConfigureTimeline();
  HRESULT result = m_Panel.LoadFromFile(device, m_Folder);
  // The first failure stays in result and the loads after it are skipped.
  if (result >= 0) result = m_Back.LoadTextures(device, m_Folder);
  for (CMovingImage& image : m_Images)
    if (result >= 0) result = image.InitDeviceObjects(device, m_Folder);
  if (result < 0) {
    LogPictureFailure("authorsconfig.xml", m_Folder);
    ReleasePictures();
    return result;
  }
  // A font whose sheet cannot be loaded does not fail the screen: the object exists and draws
  // nothing.
  for (SCreditsFont* font : {&m_TitleFont, &m_NamesFont}) {
    // An empty path tells the font that there is no table. Joined to the folder it would no longer
    // be empty and would be tried as a file.
    const std::filesystem::path widths = font->widthFile.empty()
                                             ? std::filesystem::path()
                                             : m_Folder / vt::fs::ConfineInside(font->widthFile);
    font->font = std::make_unique<CBitmapFont>(
        device, m_Folder / vt::fs::ConfineInside(font->pictureFile), widths);
  }
  m_nLoaded = 1;
  return S_OK;
}

void CAuthorsScreen::DeleteDeviceObjects() {
  m_nLoaded = m_nVisible = 0;
  ReleasePictures();
}

// ---- showing and per frame -----------------------------------------------------------------

void CAuthorsScreen::Show(bool show) {
  // Asking to show an unloaded screen gives 0 and so takes the hiding branch below.
  m_nVisible = m_nLoaded && show ? 1 : 0;
  m_Timeline.Restart();
  if (!m_nVisible) {
    if (m_Music) m_Music->Stop();
    m_Music.Reset();
    return;
  }
  m_Back.Reset(m_nButtonDown);
  m_nPreviousPressed = 0;
  // A second Show(true) restarts the list, but music already held is not started again.
  if (!m_Music) m_Music = CGameSound::GetInstance()->PlayMusic("credits");
}

void CAuthorsScreen::Update(int x, int y, int buttonDown, float dt) {
  m_nButtonDown = buttonDown;
  m_Back.Update(x, y, buttonDown);
  m_Timeline.Update(dt);
  CUserMenu::GetInstance()->UpdateImages(dt);
}

// A click is a change from pressed to highlighted, seen by comparing with the state of the
// previous call. Leaving the pressed state in another way, such as by dragging off the button,
// just updates the memory. Update must run first, since it sets the button's state.
void CAuthorsScreen::OnButton() {
  const int pressed = m_Back.GetState() == CGuiButton::StatePressed ? 1 : 0;
  if (pressed == m_nPreviousPressed) return;
  const bool released = m_nPreviousPressed == 1 && m_Back.GetState() == CGuiButton::StateHighlight;
  m_nPreviousPressed = pressed;
  if (released) {
    PlayPushButton();
    Show(false);
  }
}

// ---- drawing ----------------------------------------------------------------------------------

HRESULT CAuthorsScreen::DrawLines(CSprite* sprite) const {
  sprite->SetTransform(SMatrix4::Identity());
  int top = m_TextArea.top - m_Timeline.GetScrollOffset();
  for (int line = 0; line < m_Timeline.GetLines(); ++line, top += m_Timeline.GetLineHeight()) {
    const int entry = m_Timeline.GetFirstLine() + line;
    // The continue still runs the loop's step, so an empty entry leaves a gap of one line.
    if (entry >= int(m_Names.size()) || m_Names[size_t(entry)].empty()) continue;
    const std::string& text = m_Names[size_t(entry)];
    const SCreditsFont& font = text[0] == ' ' ? m_TitleFont : m_NamesFont;
    if (!font.font) continue;
    // The top moves with the line while the bottom stays at the area's edge. The font draws just
    // the rows that fit whole: with 16-pixel rows and the area ending at 400, a line at 384 shows
    // and one at 385 does not.
    const SRectI rect{m_TextArea.left, top, m_TextArea.right, m_TextArea.bottom};
    font.font->DrawTextInRect(sprite, text, rect, font.colour, font.scale, true, true);
  }
  return S_OK;
}

HRESULT CAuthorsScreen::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  const int images = m_Images.GetSize();
  if (images > 0) {
    // The next picture goes below and the current one over it in the fade colour, so fading the
    // upper one uncovers the lower.
    HRESULT result = m_Images[size_t(m_Timeline.GetNextImage())].Draw(device, sprite);
    if (result >= 0)
      result = m_Images[size_t(m_Timeline.GetCurrentImage())].Draw(device, sprite,
                                                                   m_Timeline.GetFadeColour());
    if (result < 0) return result;
  }
  // The names go under the panel, which can thus cover a line that has scrolled past the area's
  // top edge.
  DrawLines(sprite);
  HRESULT result = m_Panel.Draw(sprite, float(m_nPanelX), float(m_nPanelY));
  if (result < 0) return result;
  result = m_Back.Draw(device, sprite);
  if (result < 0) return result;
  CUserMenu::GetInstance()->DrawImages(device, sprite);
  return S_OK;
}
