#pragma once
// The user menu's screen of settings: three volume sliders (music; effects, background
// effects and interface sounds; speech), the choice of windowed or full-screen display, and
// how speech shows (balloons, subtitles or nothing).
//
// "optionsconfig.xml" (folder "usermenu_scr/options") is the game's own definition and is
// never written: root "OptionsScreen", by position
//   MainPanel X Y texture | Button (back) | CheckButton (windowed) | CheckButton (full screen) |
//   Sliders (3 SliderEx with "value") | CheckButtons (3: balloons, subtitles, nothing)
// Its values are the defaults. The player's choices are kept in the player's options file
// (PlayerOptions.h): read after the definition, written back by Save. A definition that did
// not load, or has other than 3 sliders or 3 speech buttons, is refused (logged): the screen
// cannot be shown and Save writes nothing, so a broken start never overwrites the choices.
//
// While the effects or speech knob is held a looping test sample plays at that volume; it
// stops when the knob is let go, the screen hides or its pictures are released.

#include <filesystem>
#include <string>

#include "foundation/SerializableArray.h"
#include "gui/GuiButton.h"
#include "gui/PlayerOptions.h"
#include "gui/SliderEx.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

class COptionsScreen : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  enum ESlider { SliderMusic = 0, SliderEffects = 1, SliderSpeech = 2, SliderCount = 3 };
  enum ESpeechDisplay {
    SpeechBalloons = 0,
    SpeechSubtitles = 1,
    SpeechNothing = 2,
    SpeechModeCount = 3
  };

  static COptionsScreen* GetInstance();
  static void Release();
  ~COptionsScreen() override;

  // Reads the definition, then the player's choices (playerFile) over it. False when the
  // definition does not load or is not usable.
  bool Load(const std::filesystem::path& path,
            const std::filesystem::path& playerFile = std::filesystem::path());
  // Writes the player's choices (the current slider values and checks) to playerFile,
  // atomically. Nothing is written (false) when the definition was not usable, or when the
  // player's file was there at the start but could not be read (it is the player's to mend).
  bool Save(const std::filesystem::path& playerFile = std::filesystem::path()) const;

  HRESULT InitDeviceObjects(CRenderDevice* device);
  void DeleteDeviceObjects();
  void Show(bool show);
  void Update(int x, int y, int buttonDown, float dt);
  void OnButton();
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  int GetPressedControl() const;

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  bool IsUsable() const { return m_bUsable; }
  // The windowed choice, which the game frame follows (non-zero: windowed).
  int IsWindowed() const { return m_Windowed.GetCheck(); }
  int GetSpeechDisplay() const;
  float GetSliderValue(int slider) const;
  bool IsTestSamplePlaying() const;
  CSliderEx& GetSlider(int slider) { return m_Sliders[size_t(slider)]; }
  CCheckButton& GetWindowedButton() { return m_Windowed; }
  CCheckButton& GetFullScreenButton() { return m_FullScreen; }
  CCheckButton& GetSpeechButton(int mode) { return m_SpeechGroup[size_t(mode)]; }
  CGuiButton& GetBackButton() { return m_Back; }

  // The player's choices as they stand.
  SPlayerOptions CurrentChoices() const;

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "OptionsScreen"; }

private:
  COptionsScreen() = default;
  bool CheckDefinition(const std::filesystem::path& path);
  void ApplyChoices(const SPlayerOptions& choices);
  void ReleasePictures();
  void ApplySlider(int slider, float value) const;
  static void ApplySpeechDisplay(int mode);
  void StopTestSample();
  void StartTestSample(int slider);
  int CategoryOfSlider(int slider) const;
  void KeepDisplayPairExclusive(int windowedBefore, int fullScreenBefore);
  void KeepSpeechGroupExclusive(int checkedBefore);

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nPanelX = 0;
  int m_nPanelY = 0;
  CTexture m_Panel;
  CGuiButton m_Back;
  CSerializableArray<CSliderEx> m_Sliders;
  CCheckButton m_Windowed;
  CCheckButton m_FullScreen;
  CSerializableArray<CCheckButton> m_SpeechGroup;
  CRefPtr<CSoundBuffer> m_TestSample;
  int m_nPreviousControl = -1;
  int m_nLastChangedSlider = -1;
  bool m_bUsable = false;
  bool m_bPlayerFileUnreadable = false; // the player's file exists but did not read
  std::filesystem::path m_Folder;
};
