/*
 * Runs the options screen: three volume sliders, the windowed and full-screen check buttons, a
 * group of three speech buttons and a Back button. Load reads the layout and lays the player's
 * choices over it, InitDeviceObjects loads the pictures and puts the choices into effect, and Show
 * makes the screen visible only after that has succeeded. Update moves the controls and applies
 * slider changes at once, while OnButton compares the pressed control with the one from its
 * previous call to find presses and releases. The controls themselves hold the current choices,
 * and Save collects them from there.
 */
#include "gui/OptionsScreen.h"
#include "gui/GuiSingletons.h"

#include <memory>

#include "foundation/GlobalPaths.h"
#include "foundation/PlayerData.h"
#include "gui/MenuHost.h"
#include "gui/MenuXml.h"
#include "gui/UserMenu.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "sound/GameSound.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// Load and Save both resolve the path here, so an empty path means the same player's file for
// reading and for writing.
std::filesystem::path PlayerFileOr(const std::filesystem::path& file) {
  return file.empty() ? CPlayerData::OptionsFile() : file;
}

// Cuts off the fraction and does not round: 0.5 gives 50 and 0.999 gives 99.
int Percent(float value) { return static_cast<int>(value * 100.0f); }

} // namespace

using OptionsScreenInstance = vt::CSingleInstance<COptionsScreen, vt::singletons::kOptionsScreen>;

COptionsScreen* COptionsScreen::GetInstance() {
  return OptionsScreenInstance::Get([] { return new COptionsScreen(); });
}

void COptionsScreen::Release() { OptionsScreenInstance::Release(); }

// The sample is stopped explicitly because it is started as a looping sound.
COptionsScreen::~COptionsScreen() {
  StopTestSample();
  ReleasePictures();
}

// ---- files --------------------------------------------------------------------------------------

bool COptionsScreen::Load(const std::filesystem::path& path,
                          const std::filesystem::path& playerFile) {
  constexpr const char* kReader = "the options screen reader";
  vt::fs::CReaderScope scope(kReader); // the player's choices below are read under it too
  // Cleared first, so a load that fails on the way leaves a screen that neither InitDeviceObjects
  // nor Save will work with.
  m_bUsable = false;
  if (!ReadScreenFile(*this, path, kReader, m_Folder)) return false;
  if (!CheckDefinition(path)) return false;
  SPlayerOptions choices;
  // The player's choices come after the screen file because they overwrite the check marks and
  // slider values read from it. If there is no player's file, the values of the screen file stand
  // and the load still succeeds.
  const std::filesystem::path player = PlayerFileOr(playerFile);
  m_bPlayerFileUnreadable = false;
  if (LoadPlayerOptions(player, choices))
    ApplyChoices(choices);
  else if (vt::fs::Exists(player))
    m_bPlayerFileUnreadable = true; // the player's own file stays as it is: see Save
  return true;
}

bool COptionsScreen::CheckDefinition(const std::filesystem::path& path) {
  // The rest of the code uses fixed indices, such as SliderSpeech or modes 0 to 2, so exactly
  // these counts are required. A screen with four speech buttons is refused too: GetPressedControl
  // would give the fourth the number 4, which belongs to the first slider.
  m_bUsable = m_Sliders.GetSize() == SliderCount && m_SpeechGroup.GetSize() == SpeechModeCount;
  if (!m_bUsable)
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "COptionsScreen::Load",
           "\"%s\" has %d sliders and %d speech buttons where 3 and 3 are needed; the options "
           "screen cannot be shown and the player's choices are not written",
           path.string().c_str(), m_Sliders.GetSize(), m_SpeechGroup.GetSize());
  return m_bUsable;
}

// Each choice is optional, and one that is not set leaves its control as the screen file had it.
// Only the controls change here; sound and speech display follow in InitDeviceObjects.
void COptionsScreen::ApplyChoices(const SPlayerOptions& choices) {
  for (int i = 0; i < SliderCount; ++i)
    if (choices.volumes[size_t(i)])
      m_Sliders[size_t(i)].SetStoredValue(*choices.volumes[size_t(i)]);
  if (choices.windowed) {
    // Both buttons are set from the one stored value, so they start as opposites.
    // KeepDisplayPairExclusive relies on that when it swaps them.
    m_Windowed.SetCheck(*choices.windowed ? 1 : 0);
    m_FullScreen.SetCheck(*choices.windowed ? 0 : 1);
  }
  if (choices.speechMode)
    for (int mode = 0; mode < SpeechModeCount; ++mode)
      m_SpeechGroup[size_t(mode)].SetCheck(mode == *choices.speechMode ? 1 : 0);
}

SPlayerOptions COptionsScreen::CurrentChoices() const {
  SPlayerOptions choices;
  for (int i = 0; i < SliderCount && i < m_Sliders.GetSize(); ++i)
    choices.volumes[size_t(i)] = GetSliderValue(i);
  choices.windowed = m_Windowed.GetCheck() != 0;
  const int mode = GetSpeechDisplay();
  // With no speech button checked the mode stays unset, so -1 never gets into the choices as a
  // mode.
  if (mode >= 0) choices.speechMode = mode;
  return choices;
}

// Writes nothing after a failed load, because the controls would not hold the player's choices. A
// player's file that exists but could not be read is also left alone, as writing would replace its
// content with the values of the screen file.
bool COptionsScreen::Save(const std::filesystem::path& playerFile) const {
  if (!m_bUsable) return false;
  if (m_bPlayerFileUnreadable) {
    VT_LOG(
        nullptr, WARN_LOG_LEVEL, "COptionsScreen::Save",
        "\"%s\" could not be read at the start: it is kept as it is, this run's choices are not written",
        PlayerFileOr(playerFile).string().c_str());
    return false;
  }
  return SavePlayerOptions(PlayerFileOr(playerFile), CurrentChoices());
}

// The calls follow the order of the elements in the file, and Serialize must write them in the
// same order. MainPanel, Sliders and CheckButtons are entered and left here; the three single
// buttons are handed the document directly.
void COptionsScreen::DeSerialize(CXmlDocument* doc) {
  doc->NextElement(); // MainPanel
  ReadPosition(doc, m_nPanelX, m_nPanelY);
  m_Panel.DeSerialize(doc);
  doc->EndElement();
  m_Back.DeSerialize(doc);
  m_Windowed.DeSerialize(doc);
  m_FullScreen.DeSerialize(doc);
  doc->NextElement(); // Sliders
  m_Sliders.DeSerialize(doc);
  doc->EndElement();
  doc->NextElement(); // CheckButtons
  m_SpeechGroup.DeSerialize(doc);
  doc->EndElement();
}

void COptionsScreen::Serialize(CXmlDocument* doc) {
  doc->AddChild("MainPanel");
  doc->SetIntAttribute("X", m_nPanelX);
  doc->SetIntAttribute("Y", m_nPanelY);
  m_Panel.Serialize(doc);
  doc->GoToParent();
  m_Back.Serialize(doc);
  m_Windowed.Serialize(doc);
  m_FullScreen.Serialize(doc);
  doc->AddChild("Sliders");
  m_Sliders.Serialize(doc);
  doc->GoToParent();
  doc->AddChild("CheckButtons");
  m_SpeechGroup.Serialize(doc);
  doc->GoToParent();
}

// ---- pictures ---------------------------------------------------------------------------------

void COptionsScreen::ReleasePictures() {
  m_Panel.Release();
  m_Back.ReleaseTextures();
  m_Windowed.ReleaseTextures();
  m_FullScreen.ReleaseTextures();
  for (CSliderEx& slider : m_Sliders) slider.DeleteDeviceObjects();
  for (CCheckButton& button : m_SpeechGroup) button.ReleaseTextures();
}

// May be called again for a new device, since the old pictures are let go first. Loading stops at
// the first failure, and the pictures loaded up to then are released, so the screen never stays
// half loaded. m_nLoaded remains 0 in that case and Show(true) has no effect.
HRESULT COptionsScreen::InitDeviceObjects(CRenderDevice* device) {
  DeleteDeviceObjects();
  if (!m_bUsable) return E_FAIL;
  HRESULT result = m_Panel.LoadFromFile(device, m_Folder);
  for (CSliderEx& slider : m_Sliders)
    if (result >= 0) result = slider.InitDeviceObjects(device, m_Folder);
  if (result >= 0) result = m_Back.LoadTextures(device, m_Folder);
  if (result >= 0) result = m_Windowed.LoadTextures(device, m_Folder);
  if (result >= 0) result = m_FullScreen.LoadTextures(device, m_Folder);
  for (int mode = 0; mode < SpeechModeCount && result >= 0; ++mode) {
    // The checked speech mode is passed to the menu host here, so a choice read from the player's
    // file takes effect without a click.
    if (m_SpeechGroup[size_t(mode)].GetCheck()) ApplySpeechDisplay(mode);
    result = m_SpeechGroup[size_t(mode)].LoadTextures(device, m_Folder);
  }
  if (result < 0) {
    LogPictureFailure("optionsconfig.xml", m_Folder);
    ReleasePictures();
    return result;
  }
  // The volumes are applied only once all pictures have loaded; a failed call leaves them
  // unchanged.
  for (int slider = 0; slider < SliderCount; ++slider) ApplySlider(slider, GetSliderValue(slider));
  m_nLoaded = 1;
  return S_OK;
}

void COptionsScreen::DeleteDeviceObjects() {
  StopTestSample();
  m_nVisible = m_nLoaded = 0;
  ReleasePictures();
}

void COptionsScreen::Show(bool show) {
  // The condition groups as (m_nLoaded && show), so the screen cannot become visible before its
  // pictures are loaded.
  m_nVisible = m_nLoaded && show ? 1 : 0;
  // Hidden with a knob still held (Esc): the test sample must not loop on.
  if (!m_nVisible) StopTestSample();
  // Forgets a control held when the screen was shown or hidden, so its release is not taken for a
  // click the next time OnButton runs.
  m_nPreviousControl = -1;
}

// ---- settings -----------------------------------------------------------------------------

float COptionsScreen::GetSliderValue(int slider) const {
  if (slider < 0 || slider >= m_Sliders.GetSize()) return 0.0f;
  return m_Sliders[size_t(slider)].GetStoredValue();
}

// Gives the first checked button, or -1 if none is. During Update two can be checked for a moment,
// until KeepSpeechGroupExclusive clears the old one.
int COptionsScreen::GetSpeechDisplay() const {
  for (int mode = 0; mode < m_SpeechGroup.GetSize(); ++mode)
    if (m_SpeechGroup[size_t(mode)].GetCheck()) return mode;
  return -1;
}

void COptionsScreen::ApplySpeechDisplay(int mode) {
  if (IMenuHost* host = GetMenuHost()) host->ApplySpeechDisplay(mode);
}

int COptionsScreen::CategoryOfSlider(int slider) const {
  return slider == SliderSpeech ? SOUND_CATEGORY_TALKS : SOUND_CATEGORY_FX;
}

// One slider may drive several categories: the effects slider sets the effects, interface and
// background volumes together. Music also goes to the user menu, which is told its volume
// separately. A value of 0.5 is passed on as 50.
void COptionsScreen::ApplySlider(int slider, float value) const {
  CGameSound* sound = CGameSound::GetInstance();
  const int percent = Percent(value);
  switch (slider) {
  case SliderMusic:
    sound->SetCategoryVolume(percent, SOUND_CATEGORY_MUSIC);
    CUserMenu::GetInstance()->SetMusicVolume(percent);
    break;
  case SliderEffects:
    sound->SetCategoryVolume(percent, SOUND_CATEGORY_FX);
    sound->SetCategoryVolume(percent, SOUND_CATEGORY_UI_FX);
    sound->SetCategoryVolume(percent, SOUND_CATEGORY_BACKGROUND_FX);
    break;
  case SliderSpeech: sound->SetCategoryVolume(percent, SOUND_CATEGORY_TALKS); break;
  default: break;
  }
}

// ---- the test sample ---------------------------------------------------------------------

bool COptionsScreen::IsTestSamplePlaying() const {
  return m_TestSample && m_TestSample->IsPlaying();
}

void COptionsScreen::StopTestSample() {
  if (m_TestSample) m_TestSample->Stop();
  m_TestSample.Reset();
}

void COptionsScreen::StartTestSample(int slider) {
  // A sample that already exists is kept and only gets its volume set again. The last argument
  // makes it loop until StopTestSample is called.
  if (!m_TestSample)
    m_TestSample =
        CGameSound::GetInstance()->PlayUiFx(slider == SliderSpeech ? "gadki" : "efekty", true);
  if (m_TestSample) {
    // The volume is taken from the sound system and not from the slider. The sound system counts
    // in percent while the sample wants decibels, hence the conversion.
    const int percent = CGameSound::GetInstance()->GetCategoryVolume(CategoryOfSlider(slider));
    m_TestSample->SetVolume(int32_t(CGlobalPaths::VolumeToDecibels(float(percent))));
  }
}

// ---- per frame --------------------------------------------------------------------------------

void COptionsScreen::KeepDisplayPairExclusive(int windowedBefore, int fullScreenBefore) {
  // The button that changed passes its old state to the other one. From windowed 0 and full screen
  // 1, a click on windowed makes it 1 and gives full screen the old 0; a click that clears
  // windowed gives full screen the old 1. The sound is played only if the clicked button ends up
  // checked.
  CCheckButton* changed = nullptr;
  if (m_Windowed.GetCheck() != windowedBefore) {
    m_FullScreen.SetCheck(windowedBefore);
    changed = &m_Windowed;
  } else if (m_FullScreen.GetCheck() != fullScreenBefore) {
    m_Windowed.SetCheck(fullScreenBefore);
    changed = &m_FullScreen;
  }
  if (changed && changed->GetCheck()) CGameSound::GetInstance()->PlayUiFx("Checkbox", false);
}

// checkedBefore is the mode that was checked before the buttons were updated. With mode 0 checked
// and a click on mode 2, both are checked for a moment; the loop finds 2 and clears 0. With -1
// there was no old button to clear.
void COptionsScreen::KeepSpeechGroupExclusive(int checkedBefore) {
  for (int mode = 0; mode < m_SpeechGroup.GetSize(); ++mode)
    if (mode != checkedBefore && m_SpeechGroup[size_t(mode)].GetCheck() && checkedBefore >= 0) {
      m_SpeechGroup[size_t(checkedBefore)].SetCheck(0);
      return;
    }
}

void COptionsScreen::Update(int x, int y, int buttonDown, float dt) {
  for (int i = 0; i < m_Sliders.GetSize(); ++i) {
    // The value is compared around the update, so the sound system is called only when a slider
    // really moved, not in every frame.
    const float before = m_Sliders[size_t(i)].GetStoredValue();
    m_Sliders[size_t(i)].Update(x, y, buttonDown, dt);
    const float after = m_Sliders[size_t(i)].GetStoredValue();
    if (after != before) {
      ApplySlider(i, after);
      m_nLastChangedSlider = i;
    }
  }
  // Comes after the loop because ApplySlider must have set the category volume first. A sample
  // that is playing then follows the knob while it is dragged.
  if ((m_nLastChangedSlider == SliderEffects || m_nLastChangedSlider == SliderSpeech) &&
      IsTestSamplePlaying()) {
    const int percent =
        CGameSound::GetInstance()->GetCategoryVolume(CategoryOfSlider(m_nLastChangedSlider));
    m_TestSample->SetVolume(int32_t(CGlobalPaths::VolumeToDecibels(float(percent))));
  }
  m_Back.Update(x, y, buttonDown);
  // The states must be taken before the two buttons are updated; KeepDisplayPairExclusive can only
  // tell which one was clicked by comparing with them. The speech group below needs the same
  // order.
  const int windowedBefore = m_Windowed.GetCheck();
  const int fullScreenBefore = m_FullScreen.GetCheck();
  m_Windowed.Update(x, y, buttonDown);
  m_FullScreen.Update(x, y, buttonDown);
  KeepDisplayPairExclusive(windowedBefore, fullScreenBefore);
  const int checkedBefore = GetSpeechDisplay();
  for (CCheckButton& button : m_SpeechGroup) button.Update(x, y, buttonDown);
  KeepSpeechGroupExclusive(checkedBefore);
  CUserMenu::GetInstance()->UpdateImages(dt);
}

// Numbers the controls for OnButton: 0 is Back, 1 to 3 are the speech modes, 4 to 6 are the
// sliders, and -1 means that nothing is pressed. The windowed and full-screen buttons have no
// number, as Update handles them completely.
int COptionsScreen::GetPressedControl() const {
  if (m_Back.GetState() == CGuiButton::StatePressed) return 0;
  for (int mode = 0; mode < m_SpeechGroup.GetSize(); ++mode)
    if (m_SpeechGroup[size_t(mode)].GetState() == CGuiButton::StatePressed) return 1 + mode;
  for (int slider = 0; slider < m_Sliders.GetSize(); ++slider)
    if (m_Sliders[size_t(slider)].GetState() == CGuiButton::StatePressed) return 4 + slider;
  return -1;
}

void COptionsScreen::OnButton() {
  const int pressed = GetPressedControl();
  // Only a change counts, so a control held over many calls starts its sample or acts once. The
  // new number is stored before anything is done, because Show(false) below resets it to -1.
  if (pressed == m_nPreviousControl) return;
  const int previous = m_nPreviousControl;
  m_nPreviousControl = pressed;
  if (previous == -1) {
    // Pressing a slider starts its sample at once; the music slider has none. The other controls
    // act when they are let go, further below.
    if (pressed == 4 + SliderEffects || pressed == 4 + SliderSpeech) StartTestSample(pressed - 4);
    return;
  }
  // A control that goes from pressed to highlighted was let go with the pointer still on it, which
  // counts as a click. Let go elsewhere, it does nothing, so a press can still be called off.
  if (previous == 0 && m_Back.GetState() == CGuiButton::StateHighlight) {
    PlayPushButton();
    Show(false);
  } else if (previous >= 1 && previous <= 3 &&
             m_SpeechGroup[size_t(previous - 1)].GetState() == CGuiButton::StateHighlight) {
    ApplySpeechDisplay(previous - 1);
  }
  // Reached whenever a pressed control is let go or replaced by another, which ends the loop begun
  // by pressing a slider.
  StopTestSample();
}

HRESULT COptionsScreen::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr) return E_FAIL;
  HRESULT result = m_Panel.Draw(sprite, float(m_nPanelX), float(m_nPanelY));
  // Keeps the first failure and lets the drawing go on, so one control that fails does not hide
  // those after it. The panel is drawn first because the controls lie on top of it.
  const auto keep = [&result](HRESULT next) {
    if (result >= 0 && next < 0) result = next;
  };
  keep(m_Back.Draw(device, sprite));
  keep(m_Windowed.Draw(device, sprite));
  keep(m_FullScreen.Draw(device, sprite));
  for (CSliderEx& slider : m_Sliders) keep(slider.Draw(device, sprite));
  for (CCheckButton& button : m_SpeechGroup) keep(button.Draw(device, sprite));
  CUserMenu::GetInstance()->DrawImages(device, sprite);
  return result < 0 ? result : S_OK;
}
