#pragma once
// The game's main menu: a panel with five buttons (new game, save and load, options,
// credits, exit), images drifting across the screen, a short flash animation replayed at a
// fixed period, and the menu music "menu". It is the parent of the save, options and credits
// screens: showing it loads the pictures of all four, hiding it releases them.
//
// "usermenuconfig.xml" (folder "usermenu_scr"), root "UserMenu", by position:
//   MainPanel X Y texture | Buttons | Images | ToothFlash X Y count texture type
//   frequencytime changetime
// Flash picture k (1..count, at most 10) is the file texture + k + type. Buttons act by their
// position: 0 new game, 1 save screen, 2 options, 3 credits, 4 exit (which first asks, when a
// game is running, as does new game); any further button is drawn and lights up but does nothing.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/SerializableArray.h"
#include "gui/GuiButton.h"
#include "gui/MenuAnimation.h"
#include "gui/MovingImage.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

inline constexpr int kMaxFlashPictures = 10;

class CUserMenu : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  enum EButton {
    ButtonNewGame = 0,
    ButtonSaves = 1,
    ButtonOptions = 2,
    ButtonCredits = 3,
    ButtonExit = 4
  };

  static CUserMenu* GetInstance();
  static void Release();
  ~CUserMenu() override;

  bool Load(const std::filesystem::path& path);
  // Loads the menu's pictures; the first success of the run shows the menu.
  HRESULT InitDeviceObjects(CRenderDevice* device);
  // The same in two halves, for a start that shows the menu before all is loaded:
  // InitShownPictures loads what the menu's first frame shows (the panel, each button's
  // picture of its normal state, the drifting images) and counts as the load;
  // LoadRemainingPictures loads the rest (the buttons' other states, the flash). Until then
  // the menu takes no pointer over a button and no press (the first Update that sees one loads
  // the rest at once) and shows no flash. A failure of either releases everything and returns
  // the error, as InitDeviceObjects does; `failedFile` then names the picture.
  HRESULT InitShownPictures(CRenderDevice* device, std::string* failedFile = nullptr);
  HRESULT LoadRemainingPictures(CRenderDevice* device, std::string* failedFile = nullptr);
  bool HasRemainingPictures() const { return m_bRemainingPictures; }
  // The first picture the last load (of every picture, the shown ones or the rest) could not
  // load; "" when none failed.
  const std::string& FailedPicture() const { return m_FailedPicture; }
  void DeleteDeviceObjects();
  // Shows the menu (loading its pictures and those of the save, options and credits screens
  // when they are not loaded) or hides it (releasing them), and starts or stops the music.
  void Show(bool show);
  void Update(int x, int y, int buttonDown, float dt);
  void OnButton();
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  void SetMusicVolume(int percent);
  void UpdateImages(float dt);
  HRESULT DrawImages(CRenderDevice* device, CSprite* sprite);
  int GetPressedButton() const;

  // The game file a new game starts: the resource folder + "/prolog.xml", act "PROLOG".
  static std::filesystem::path NewGamePath();

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  // Every picture the file names, in the order InitDeviceObjects loads them (the checker's).
  std::vector<std::string> GetPictureNames();
  int GetFlashFrame() const { return m_Flash.GetFrame(); }
  // The menu music is heard: it plays while the menu shows, and is stopped when it hides.
  bool IsMusicPlaying() const { return m_Music && m_Music->IsPlaying(); }
  CGuiButton& GetButton(int index) { return m_Buttons[size_t(index)]; }
  int GetButtonCount() const { return m_Buttons.GetSize(); }
  CMovingImage& GetImage(int index) { return m_Images[size_t(index)]; }
  int GetImageCount() const { return m_Images.GetSize(); }
  // Tests: the next first load shows the menu again.
  static void ResetFirstShow();

  // Asks the quit question over the shown menu when a running game would be lost (the exit
  // button, the window's close button); true when the question is shown (or already was).
  // False when nothing would be lost, or there is no box or menu to ask in.
  bool AskBeforeQuitting(int buttonDown);
  // The same for any step that would lose the running game (a new game, a load): asks
  // `question` with `action` pending; true when it is shown.
  bool AskBeforeLosingTheGame(const std::string& question, int action, int buttonDown);
  // Stops the frame timer, hides the menu and loads the first act; back to the menu when it
  // cannot load. Asks nothing (the new game button asks first, through NewGame).
  void StartNewGame();

  // Asked through the message box before the exit button ends a running game (a game that
  // has reached its end, or none, closes at once). The host may replace it (locale text).
  std::string m_strQuitQuestion = "Quit the game? All that is not saved will be lost.";
  // Asked the same way before the new game button replaces a running game.
  std::string m_strNewGameQuestion = "Start a new game? All that is not saved will be lost.";

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "UserMenu"; }

private:
  CUserMenu() = default;
  void ReleasePictures();
  HRESULT LoadShown(CRenderDevice* device, std::string* failedFile);
  HRESULT LoadRemaining(CRenderDevice* device, std::string* failedFile);
  HRESULT FinishLoad(HRESULT result);
  void LogFailedPicture() const;
  void LoadAllScreens();
  void StartMusic();
  void NewGame();
  void Exit();

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nPanelX = 0;
  int m_nPanelY = 0;
  CTexture m_Panel;
  CSerializableArray<CGuiButton> m_Buttons;
  CSerializableArray<CMovingImage> m_Images;
  int m_nFlashCount = 0;
  float m_fFlashPeriod = 0.0f;
  float m_fFlashFrameTime = 0.0f;
  int m_nFlashX = 0;
  int m_nFlashY = 0;
  std::array<CTexture, kMaxFlashPictures> m_FlashPictures;
  CMenuFlash m_Flash;
  CRefPtr<CSoundBuffer> m_Music;
  int m_nPreviousPressed = -1;
  int m_nButtonDown = 0;
  std::filesystem::path m_Folder;
  bool m_bRemainingPictures = false; // loaded by InitShownPictures; the rest still to load
  std::string m_FailedPicture;
};
