/*
 * Runs the main menu: reads its layout from XML, loads and drops its pictures, plays its music and
 * turns button releases into actions. Pictures load either all at once or in two steps, the
 * visible ones first and the rest when the mouse first needs them; both ways end in FinishLoad,
 * which shows the menu the first time. Hiding the menu drops its pictures, so showing it again
 * reloads them. Each frame Update must run before OnButton, which compares the button states
 * Update leaves with the press it remembered.
 */
#include "gui/UserMenu.h"
#include "gui/GuiSingletons.h"

#include <memory>

#include "foundation/AppTimer.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "gui/AuthorsScreen.h"
#include "gui/MenuHost.h"
#include "gui/MenuXml.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "logic/Game.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"
#include "sound/GameSound.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// Lives outside the object, so a menu created anew after Release does not show itself again unless
// ResetFirstShow is called.
bool g_showAtFirstLoad = true;
// The act a new game starts in.
#define VT_FIRST_ACT "PROLOG"
// The macro can be joined to a string literal, as StartNewGame's message does; the constant hands
// the same name to LoadGameXml.
constexpr const char* kFirstAct = VT_FIRST_ACT;

} // namespace

using UserMenuInstance = vt::CSingleInstance<CUserMenu, vt::singletons::kUserMenu>;

CUserMenu* CUserMenu::GetInstance() {
  return UserMenuInstance::Get([] { return new CUserMenu(); });
}

void CUserMenu::Release() { UserMenuInstance::Release(); }

void CUserMenu::ResetFirstShow() { g_showAtFirstLoad = true; }

CUserMenu::~CUserMenu() {
  if (m_Music) m_Music->Stop();
  m_Music.Reset();
  ReleasePictures();
}

std::filesystem::path CUserMenu::NewGamePath() {
  return std::filesystem::path(CResourcePacks::GetInstance()->GetPath()) / "prolog.xml";
}

// ---- the file ----------------------------------------------------------------------------------

bool CUserMenu::Load(const std::filesystem::path& path) {
  return ReadScreenFile(*this, path, "the user menu reader", m_Folder);
}

// The four sections are taken by position, not by name, so their order must match the one
// Serialize writes.
void CUserMenu::DeSerialize(CXmlDocument* doc) {
  doc->NextElement(); // MainPanel
  ReadPosition(doc, m_nPanelX, m_nPanelY);
  m_Panel.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // Buttons
  m_Buttons.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // Images
  m_Images.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // ToothFlash
  ReadPosition(doc, m_nFlashX, m_nFlashY);
  doc->GetIntAttribute("count", &m_nFlashCount);
  std::string prefix, suffix;
  doc->GetStringAttribute("texture", &prefix);
  doc->GetStringAttribute("type", &suffix);
  doc->GetFloatAttribute("frequencytime", &m_fFlashPeriod);
  doc->GetFloatAttribute("changetime", &m_fFlashFrameTime);
  doc->EndElement();
  // The count is held to its range before the loop below uses it to index m_FlashPictures.
  if (m_nFlashCount > kMaxFlashPictures) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CUserMenu::DeSerialize",
           "\"usermenuconfig.xml\": a flash of %d pictures is cut to %d", m_nFlashCount,
           kMaxFlashPictures);
    m_nFlashCount = kMaxFlashPictures;
  }
  if (m_nFlashCount < 0) m_nFlashCount = 0;
  // Files are numbered from 1 and slots from 0: prefix "f", suffix ".tga" and count 3 put "f1.tga"
  // in slot 0 and "f3.tga" in slot 2.
  for (int k = 1; k <= m_nFlashCount; ++k)
    m_FlashPictures[size_t(k - 1)].SetFileName((prefix + std::to_string(k) + suffix).c_str());
  m_Flash.Configure(m_nFlashCount, m_fFlashPeriod, m_fFlashFrameTime);
}

void CUserMenu::Serialize(CXmlDocument* doc) {
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nPanelX);
  doc->SetIntAttribute("Y", m_nPanelY);
  m_Panel.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("Buttons");
  m_Buttons.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("Images");
  m_Images.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("ToothFlash");
  doc->SetIntAttribute("X", m_nFlashX);
  doc->SetIntAttribute("Y", m_nFlashY);
  doc->SetIntAttribute("count", m_nFlashCount);
  std::string prefix, suffix;
  if (m_nFlashCount > 0) {
    const std::string& first = m_FlashPictures[0].GetFileName();
    // Rebuilds the two parts from the first file, whose number is the single digit 1, given a
    // suffix of four characters: "f1.tga" loses its last five characters for the prefix "f" and
    // keeps the last four as ".tga".
    if (first.size() > 4) {
      prefix = first.substr(0, first.size() - 5);
      suffix = first.substr(first.size() - 4);
    } else {
      prefix = first;
    }
  }
  doc->SetStringAttribute("texture", prefix);
  doc->SetStringAttribute("type", suffix);
  doc->SetFloatAttribute("frequencytime", m_fFlashPeriod);
  doc->SetFloatAttribute("changetime", m_fFlashFrameTime);
  doc->GoToParent();
}

// ---- pictures ---------------------------------------------------------------------------------

void CUserMenu::ReleasePictures() {
  m_Panel.Release();
  for (CGuiButton& button : m_Buttons) button.ReleaseTextures();
  for (CMovingImage& image : m_Images) image.DeleteDeviceObjects();
  for (CTexture& picture : m_FlashPictures) picture.Release();
}

// Loads one picture; a failure names the file.
static HRESULT LoadPicture(CTexture& picture, CRenderDevice* device,
                           const std::filesystem::path& folder, std::string* failedFile) {
  const HRESULT result = picture.LoadFromFile(device, folder);
  if (result < 0 && failedFile) *failedFile = picture.GetFileName();
  return result;
}

// Panel, the buttons' normal states, the images: what the menu's first frame shows.
HRESULT CUserMenu::LoadShown(CRenderDevice* device, std::string* failedFile) {
  // After a failure the loops still run but load nothing, so failedFile keeps the name of the
  // first picture that failed.
  HRESULT result = LoadPicture(m_Panel, device, m_Folder, failedFile);
  for (CGuiButton& button : m_Buttons)
    if (result >= 0 && button.GetPictureCount() > 0)
      result = LoadPicture(button.GetPicture(0), device, m_Folder, failedFile);
  for (CMovingImage& image : m_Images)
    if (result >= 0) {
      result = image.InitDeviceObjects(device, m_Folder);
      if (result < 0 && failedFile) *failedFile = image.GetPicture().GetFileName();
    }
  return result;
}

// Starts at picture 1 of each button because LoadShown took picture 0. It loads nothing else
// twice, so the two together cover the menu once.
HRESULT CUserMenu::LoadRemaining(CRenderDevice* device, std::string* failedFile) {
  HRESULT result = S_OK;
  for (CGuiButton& button : m_Buttons)
    for (int i = 1; i < button.GetPictureCount() && result >= 0; ++i)
      result = LoadPicture(button.GetPicture(i), device, m_Folder, failedFile);
  for (int k = 0; k < m_nFlashCount && result >= 0; ++k)
    result = LoadPicture(m_FlashPictures[size_t(k)], device, m_Folder, failedFile);
  return result;
}

// The picture that did not load, by name, then what the menu's file names in all.
void CUserMenu::LogFailedPicture() const {
  if (!m_FailedPicture.empty())
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CUserMenu::InitDeviceObjects",
           "\"usermenuconfig.xml\": the picture \"%s\" (in \"%s\") is missing or broken",
           m_FailedPicture.c_str(), m_Folder.string().c_str());
  LogPictureFailure("usermenuconfig.xml", m_Folder);
}

// The common end of both loading ways. A failure leaves no picture behind, so the menu is either
// usable or empty.
HRESULT CUserMenu::FinishLoad(HRESULT result) {
  if (result < 0) {
    LogFailedPicture();
    ReleasePictures();
    m_nLoaded = 0;
    m_bRemainingPictures = false;
    return result;
  }
  // Must be set before Show(true): with m_nLoaded still 0, Show would start loading the screens
  // all over again.
  m_nLoaded = 1;
  if (g_showAtFirstLoad) {
    // Cleared before the call, so later loads, such as those after a device rebuild, leave the
    // menu's visibility alone.
    g_showAtFirstLoad = false;
    Show(true);
  }
  return S_OK;
}

// Lists what LoadShown and LoadRemaining ask for without loading it; a picture added to either
// belongs here too.
std::vector<std::string> CUserMenu::GetPictureNames() {
  std::vector<std::string> names = {m_Panel.GetFileName()};
  for (CGuiButton& button : m_Buttons)
    for (int i = 0; i < button.GetPictureCount(); ++i)
      names.push_back(button.GetPicture(i).GetFileName());
  for (CMovingImage& image : m_Images) names.push_back(image.GetPicture().GetFileName());
  for (int k = 0; k < m_nFlashCount; ++k) names.push_back(m_FlashPictures[size_t(k)].GetFileName());
  return names;
}

HRESULT CUserMenu::InitDeviceObjects(CRenderDevice* device) {
  // Drops what an earlier load left, so a repeated call does not start from a half-filled menu.
  DeleteDeviceObjects();
  m_FailedPicture.clear();
  // With no device (the checker) nothing loads and nothing is named.
  std::string* failed = device ? &m_FailedPicture : nullptr;
  HRESULT result = LoadShown(device, failed);
  if (result >= 0) result = LoadRemaining(device, failed);
  return FinishLoad(result);
}

HRESULT CUserMenu::InitShownPictures(CRenderDevice* device, std::string* failedFile) {
  DeleteDeviceObjects();
  m_FailedPicture.clear();
  const HRESULT result = LoadShown(device, device ? &m_FailedPicture : nullptr);
  if (failedFile) *failedFile = m_FailedPicture;
  // Set before FinishLoad, which may show the menu at once; Update then sees that the second step
  // is still due.
  m_bRemainingPictures = result >= 0;
  return FinishLoad(result);
}

HRESULT CUserMenu::LoadRemainingPictures(CRenderDevice* device, std::string* failedFile) {
  // With no second step due, the answer is whether the menu is loaded at all, so repeated calls
  // are cheap.
  if (!m_bRemainingPictures) return m_nLoaded ? S_OK : E_FAIL;
  // Cleared before loading, so a failure is not tried again by Update on each following frame.
  m_bRemainingPictures = false;
  std::string file;
  const HRESULT result = LoadRemaining(device, &file);
  if (failedFile) *failedFile = file;
  if (result >= 0) return S_OK;
  m_FailedPicture = file;
  LogFailedPicture();
  // The pictures already on screen go as well. With m_nLoaded at 0, the next Show(true) makes a
  // fresh attempt at the whole set.
  ReleasePictures();
  m_nLoaded = 0;
  return result;
}

void CUserMenu::DeleteDeviceObjects() {
  m_nLoaded = 0;
  m_bRemainingPictures = false;
  ReleasePictures();
}

// ---- showing ----------------------------------------------------------------------------------

void CUserMenu::LoadAllScreens() {
  CRenderDevice* device = CGlobalPaths::GetInstance()->GetDevice();
  InitDeviceObjects(device);
  // The other screens are loaded only once the menu itself is there; their own results do not
  // affect it.
  if (!m_nLoaded) return;
  CSaveScreen::GetInstance()->InitDeviceObjects(device);
  COptionsScreen::GetInstance()->InitDeviceObjects(device);
  CAuthorsScreen::GetInstance()->InitDeviceObjects(device);
}

// Has four cases. Loaded and shown just restarts the music and buttons; loaded and hidden also
// drops the pictures of the menu and its three screens. Not loaded and hidden only clears the flag
// and stops the music; not loaded and shown loads first, and stays hidden if that fails.
void CUserMenu::Show(bool show) {
  if (m_nLoaded) {
    if (!show) {
      COptionsScreen::GetInstance()->DeleteDeviceObjects();
      CSaveScreen::GetInstance()->DeleteDeviceObjects();
      DeleteDeviceObjects();
      CAuthorsScreen::GetInstance()->DeleteDeviceObjects();
    }
    m_nVisible = show ? 1 : 0;
  } else if (!show) {
    m_nVisible = 0;
  } else {
    // Loading shows the menu through the first-load rule, which calls Show again: that inner
    // call already did the music.
    const bool inner = g_showAtFirstLoad;
    // FinishLoad clears g_showAtFirstLoad during this call, so its value had to be saved
    // beforehand.
    LoadAllScreens();
    if (!m_nLoaded) {
      m_nVisible = 0;
      return;
    }
    m_nVisible = 1;
    // Going on would stop and restart the music the inner call has just begun.
    if (inner) return;
  }
  if (m_Music) m_Music->StopByCaller();
  if (m_nVisible) StartMusic();
  if (m_nVisible) {
    // The buttons get the last mouse state Update saw, and the remembered press is forgotten, so a
    // press from before the menu was hidden cannot count as a click now.
    for (CGuiButton& button : m_Buttons) button.Reset(m_nButtonDown);
    m_nPreviousPressed = -1;
  }
}

void CUserMenu::StartMusic() {
  CGameSound* sound = CGameSound::GetInstance();
  // A buffer kept from an earlier showing is replayed with the volume worked out afresh, as the
  // setting may have changed meanwhile. If PlayMusic gives none, m_Music stays empty and the next
  // showing asks again.
  if (m_Music) {
    const int volume =
        int(CGlobalPaths::VolumeToDecibels(float(sound->GetCategoryVolume(SOUND_CATEGORY_MUSIC))));
    m_Music->Play(0, vt::audio::kPlayLooping, volume, -1, 0);
  } else {
    m_Music = sound->PlayMusic("menu");
  }
}

// Reaches only music already obtained; otherwise the number is dropped here.
void CUserMenu::SetMusicVolume(int percent) {
  if (m_Music) m_Music->SetVolume(int32_t(CGlobalPaths::VolumeToDecibels(float(percent))));
}

// ---- per frame ---------------------------------------------------------------------------------

void CUserMenu::Update(int x, int y, int buttonDown, float dt) {
  // The second loading step, put off until the mouse is over a button's box or a mouse button is
  // down anywhere. It comes before the buttons' own Update, so their new states already have
  // pictures in this frame.
  if (m_bRemainingPictures) {
    // A button about to light up or be pressed needs its other pictures.
    bool over = buttonDown != 0;
    for (const CGuiButton& button : m_Buttons) over = over || button.HitTestBox(x, y);
    if (over) LoadRemainingPictures(CGlobalPaths::GetInstance()->GetDevice());
  }
  // Kept for later calls that have no mouse state of their own: Show's button reset and the
  // message box's questions.
  m_nButtonDown = buttonDown;
  m_Flash.Update(dt);
  for (CGuiButton& button : m_Buttons) button.Update(x, y, buttonDown);
  UpdateImages(dt);
}

void CUserMenu::UpdateImages(float dt) {
  for (CMovingImage& image : m_Images)
    image.SetPosition(DriftImage(image.GetX(), float(image.GetWidth()), image.GetSpeed(),
                                 image.IsMovingLeft(), dt),
                      image.GetY());
}

// The lowest index wins if several are pressed; -1 stands for none and is also the starting value
// of m_nPreviousPressed.
int CUserMenu::GetPressedButton() const {
  for (int i = 0; i < m_Buttons.GetSize(); ++i)
    if (m_Buttons[size_t(i)].GetState() == CGuiButton::StatePressed) return i;
  return -1;
}

void CUserMenu::StartNewGame() {
  // The timer stands still during the load and is reset before it starts again, on the failing
  // path too, so the loading time is not taken for play time.
  AppTimer(TimerStop);
  PlayPushButton();
  // Hiding first stops the music and takes the menu's pictures off the held pixel total before the
  // game loads.
  Show(false);
  const std::filesystem::path path = NewGamePath();
  if (!CGame::GetInstance()->LoadGameXml(path.string(), kFirstAct, true)) {
    // No game to go to: the menu comes back rather than leaving an empty screen.
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CUserMenu::OnButton",
           "The new game \"%s\" could not be loaded", path.string().c_str());
    // A file that cannot be read or holds no acts was named by its readers with why; what is
    // left is an act file without the first act.
    vt::log::TellUnreadableFile(path.string(),
                                "it has no act \"" VT_FIRST_ACT "\"; the new game cannot start");
    // Show(false) has dropped the pictures, so this loads them again and restarts the music.
    Show(true);
  }
  AppTimer(TimerReset);
  AppTimer(TimerStart);
}

// A running game would be lost without a word: the message box asks first, and its yes
// closes the program. Without a game, at its end, or with no box to ask in, it closes at once.
void CUserMenu::Exit() {
  PlayPushButton();
  // True means the question is on screen and the box now decides; closing here as well would make
  // the question pointless.
  if (AskBeforeQuitting(m_nButtonDown)) return;
  if (IMenuHost* host = GetMenuHost()) host->PostClose();
}

// New game over a running one asks as Exit does; its yes starts the new game.
void CUserMenu::NewGame() {
  if (AskBeforeLosingTheGame(m_strNewGameQuestion, CMessageBox::ActionNewGame, m_nButtonDown)) {
    // Played only on this path, because StartNewGame plays the sound itself.
    PlayPushButton();
    return;
  }
  StartNewGame();
}

bool CUserMenu::AskBeforeQuitting(int buttonDown) {
  return AskBeforeLosingTheGame(m_strQuitQuestion, CMessageBox::ActionQuitGame, buttonDown);
}

// Returns true while the question is up, so the caller must wait, and false when the caller should
// act at once.
bool CUserMenu::AskBeforeLosingTheGame(const std::string& question, int action, int buttonDown) {
  CGame* game = CGame::GetInstance();
  CMessageBox* box = CMessageBox::GetInstance();
  if (!game->IsGameLoaded() || game->IsEndGame() || !box->IsLoaded() || !IsVisible()) return false;
  // The same question already showing is left alone; a box showing another action is changed to
  // this one.
  if (!box->IsVisible() || box->GetAction() != action)
    box->Show(true, question, action, buttonDown);
  // Asks the box again instead of assuming success: if Show did not bring it up, the caller goes
  // ahead without a question.
  return box->IsVisible();
}

// Acts on release, not on press. Pressing button 2 changes the remembered index from -1 to 2 and
// does nothing else; letting go over it gives -1 with button 2 highlighted, and its action runs.
// Letting go elsewhere leaves it without the highlight, so nothing happens.
void CUserMenu::OnButton() {
  const int pressed = GetPressedButton();
  if (pressed == m_nPreviousPressed) return;
  const int previous = m_nPreviousPressed;
  // Stored before the action runs, because a new game that fails to load calls Show(true), which
  // sets this field itself.
  m_nPreviousPressed = pressed;
  if (previous < 0 || previous >= m_Buttons.GetSize() ||
      m_Buttons[size_t(previous)].GetState() != CGuiButton::StateHighlight)
    return;
  switch (previous) {
  case ButtonNewGame: NewGame(); break;
  case ButtonSaves: PlayPushButton(), CSaveScreen::GetInstance()->Show(true); break;
  case ButtonOptions: PlayPushButton(), COptionsScreen::GetInstance()->Show(true); break;
  case ButtonCredits: PlayPushButton(), CAuthorsScreen::GetInstance()->Show(true); break;
  case ButtonExit: Exit(); break;
  default: break;
  }
}

// ---- drawing --------------------------------------------------------------------------------

HRESULT CUserMenu::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  // The panel goes first, so buttons, flash and drifting images lie on top of it in that order. A
  // failure in the first three ends the frame's drawing.
  HRESULT result = m_Panel.Draw(sprite, float(m_nPanelX), float(m_nPanelY));
  if (result < 0) return result;
  for (CGuiButton& button : m_Buttons) {
    result = button.Draw(device, sprite);
    if (result < 0) return result;
  }
  // Frame k shows picture k (the file numbered k + 1); a frame without a picture shows none.
  const int frame = m_Flash.GetFrame();
  // With a count of 5, frames 1 to 4 draw the files numbered 2 to 5, and frame 0 draws none.
  if (frame > 0 && frame < m_nFlashCount && m_FlashPictures[size_t(frame)].IsLoaded()) {
    result = m_FlashPictures[size_t(frame)].Draw(sprite, float(m_nFlashX), float(m_nFlashY));
    if (result < 0) return result;
  }
  // The result is not passed on, so an image that fails to draw ends only the images and the menu
  // still reports success.
  DrawImages(device, sprite);
  return S_OK;
}

HRESULT CUserMenu::DrawImages(CRenderDevice* device, CSprite* sprite) {
  for (CMovingImage& image : m_Images) {
    const HRESULT result = image.Draw(device, sprite);
    if (result < 0) return result;
  }
  return S_OK;
}
