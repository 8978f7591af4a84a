#pragma once
// The credits: a slide show of pictures cross-fading into each other, the names scrolling up
// through a text area in two bitmap fonts (entries starting with a blank in the title font),
// a framing panel, a back button, the user menu's drifting images on top, and the music
// "credits". Opened from the menu, and by the game frame at the end of the game.
//
// "authorsconfig.xml" (folder "usermenu_scr/authors"), root "AuthorsScreen", by position:
//   MainPanel X Y (+ picture) | Button (back) | Images fadeingtime (+ the pictures) |
//   TextArea x0 y0 x1 y1 lines time | Authors (Author name ...) |
//   FontTitle fontfilename datfilename color scale | FontAuthors (the same)
// The panel's picture may be given as MainPanel's own "texture" attribute, as on every other
// screen, or as a child element carrying "texture"; both are read (the attribute wins).
// At most 1500 entries are kept. The timing is CCreditsTimeline's.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/SerializableArray.h"
#include "gui/CreditsTimeline.h"
#include "gui/GuiButton.h"
#include "gui/MovingImage.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

class CBitmapFont;

inline constexpr int kMaxCreditsEntries = 1500;

struct SCreditsFont {
  std::unique_ptr<CBitmapFont> font;
  ArgbColor colour = 0xFFFFFFFF;
  float scale = 1.0f;
  std::string pictureFile;
  std::string widthFile;
};

class CAuthorsScreen : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  static CAuthorsScreen* GetInstance();
  static void Release();
  ~CAuthorsScreen() override;

  bool Load(const std::filesystem::path& path);
  HRESULT InitDeviceObjects(CRenderDevice* device);
  void DeleteDeviceObjects();
  // Shows (only when loaded; the list and pictures start again, the music starts once) or
  // hides (the music stops).
  void Show(bool show);
  void Update(int x, int y, int buttonDown, float dt);
  void OnButton();
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);

  bool IsVisible() const { return m_nVisible != 0; }
  bool IsLoaded() const { return m_nLoaded != 0; }
  bool HasMusic() const { return bool(m_Music); }
  int GetEntryCount() const { return int(m_Names.size()); }
  const std::string& GetEntry(int index) const { return m_Names[size_t(index)]; }
  const SRectI& GetTextArea() const { return m_TextArea; }
  const CCreditsTimeline& GetTimeline() const { return m_Timeline; }
  CGuiButton& GetBackButton() { return m_Back; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "AuthorsScreen"; }

private:
  CAuthorsScreen() = default;
  void ReleasePictures();
  void ReadPanel(CXmlDocument* doc);
  void ReadNames(CXmlDocument* doc);
  void ConfigureTimeline();
  HRESULT DrawLines(CSprite* sprite) const;

  int m_nVisible = 0;
  int m_nLoaded = 0;
  int m_nPanelX = 0;
  int m_nPanelY = 0;
  CTexture m_Panel;
  CGuiButton m_Back;
  CSerializableArray<CMovingImage> m_Images;
  std::vector<std::string> m_Names;
  SCreditsFont m_TitleFont;
  SCreditsFont m_NamesFont;
  SRectI m_TextArea{0, 0, 0, 0};
  int m_nLines = 1;
  float m_fTotalTime = 0.0f;
  float m_fFadeTime = 0.0f;
  CCreditsTimeline m_Timeline;
  CRefPtr<CSoundBuffer> m_Music;
  int m_nPreviousPressed = 0;
  int m_nButtonDown = 0;
  std::filesystem::path m_Folder;
};
