#pragma once
// The narrator: shows what characters and hotpoints say, as balloons near the speaker and/or
// as subtitles in a fixed area, as "popups.xml" and the options screen choose.
//
// Life cycle: Load ("popups.xml", read from disk; picture and font names in it are relative
// to its folder), InitDeviceObjects, then every frame UpdatePopups (lays out new balloons,
// advances pages and fades) and DrawPopups (balloons, then subtitles). Say and RemovePopup
// are called in the frame step, before UpdatePopups. One user-interface thread does all.
//
// Ids: positive, the lowest one no live popup holds; balloons and subtitles share them. A
// popup keeps its id for as long as it lives, across a device reset and across
// DeleteDeviceObjects / InitDeviceObjects (only the balloons' pictures are rebuilt).
// With both displays on, Say makes a balloon and a subtitle and returns the subtitle's id;
// removing either removes both.
//
// Time: display times run on the popup clock (milliseconds, injectable for tests); pages and
// fades run on the elapsed seconds given to UpdatePopups.
//
// Logging: the sub-log "Brenno" at priority 40000.
//
// The scene's speakers reach the narrator through INarratorServices: the program installs it
// once at start-up with SetNarratorServices(CNarrator::GetInstance()); Release uninstalls it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "gui/BitmapFont.h"
#include "gui/Popup.h"
#include "scene/NarratorServices.h"

class CRenderDevice;
class CSprite;

inline constexpr int kPopupKindCount = 5;

class CNarrator : public CXmlSerializable, public INarratorServices {
public:
  // One of the two fonts and its settings.
  struct SFontSettings {
    std::unique_ptr<CBitmapFont> font;
    ArgbColor color = 0xFFFFFFFF;
    ArgbColor backgroundColor = 0xFF000000; // subtitle font only: the shadow's colour
    float scale = 1.0f;
    std::string pictureFile;
    std::string widthTableFile;
  };
  // The settings of one popup kind.
  struct SKindSettings {
    int marginH = 0;
    int marginV = 0;
    int tailOn = 0; // read and written, not used for drawing
    ArgbColor clientColor = 0xFFFFFFFF;
  };
  using Clock = std::function<uint32_t()>;

  static CNarrator* GetInstance();
  static void Release();

  CNarrator();
  ~CNarrator() override;

  // ---- file -------------------------------------------------------------------------------
  // Reads "popups.xml": 1 when the file opened and was read, 0 otherwise (defaults stay).
  // The file's folder becomes the folder of its pictures and fonts.
  int Load(const std::string& path);
  int Load(const std::string& dataRoot, const std::string& folder, const std::string& file);
  // The same from text in memory; folder is where its pictures and fonts lie.
  int LoadFromBuffer(const std::string& xmlText, const std::filesystem::path& folder);
  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Narrator"; }

  // ---- device -------------------------------------------------------------------------------
  // Loads every picture and both fonts. The fonts are made first and whatever the pictures
  // do; a kind whose body pictures did not all load shows no balloons. S_OK (0), or E_FAIL
  // (-1) without a device, when a picture does not load or a font has no picture name (each
  // logged). Balloons alive from before are laid out again at the next UpdatePopups.
  int InitDeviceObjects(CRenderDevice* device);
  // Frees the pictures and the fonts; the popups stay (their pictures dropped) with their ids.
  int DeleteDeviceObjects();

  // ---- speech -------------------------------------------------------------------------------
  // text is UTF-8. color 0: the font's colour. Returns the id, or 0 when nothing was shown
  // (empty text, both displays off, a kind without balloon pictures).
  int Say(int kind, int x, int y, const std::string& text, int side, int displayMs,
          uint32_t color = 0, bool centred = false) override;
  // Deletes the popup with that id (and its partner); an unknown id does nothing.
  void RemovePopup(int id) override;
  void UpdatePopups(CSprite* sprite, float elapsed);
  // False for a null sprite.
  bool DrawPopups(CSprite* sprite);

  // ---- parts of Say, kept callable ------------------------------------------------------------
  int ShowBalloon(int kind, int x, int y, const std::string& utf8, int side, ArgbColor color,
                  uint32_t displayTime, bool centred);
  int ShowSubtitle(const std::string& utf8, ArgbColor color, ArgbColor backgroundColor,
                   uint32_t displayTime, bool centred);
  int NewPopupId() const;
  void SeparatePopups();
  // False for an empty name; else appends a picture entry to the kind's list.
  bool AddPopupTexture(int kind, const std::string& file);
  // False for an empty picture name; else drops the font and keeps the names and the scale
  // (an empty width-table name keeps the one held).
  bool SetupFont(SFontSettings& settings, const std::string& pictureFile,
                 const std::string& widthTableFile, float scale);

  static int PopupKindFromString(const std::string& text);
  static std::string PopupKindToString(int kind);

  // ---- for the other screens ------------------------------------------------------------------
  // The subtitle font the message box and the save screen draw with. Never null: without a
  // loaded font it is an empty font that draws nothing and measures nothing.
  const CBitmapFont& GetSubtitleFont() const;
  bool HasSubtitleFont() const { return m_subtitleFont.font && m_subtitleFont.font->HasTexture(); }
  float GetSubtitleScale() const { return m_subtitleFont.scale; }
  ArgbColor GetSubtitleColor() const { return m_subtitleFont.color; }
  const CBitmapFont& GetPopupFont() const;

  // The two display switches, written by the options screen.
  bool balloonsOn = false;
  bool subtitlesOn = false;

  // ---- settings and state (tests, the options screen) -------------------------------------------
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  const std::vector<std::unique_ptr<CPopup>>& Popups() const { return m_popups; }
  CPopup* FindPopup(int id) const;
  const PopupPictureList& Pictures(int kind) const { return m_pictures[size_t(ClampKind(kind))]; }
  const SKindSettings& KindSettings(int kind) const { return m_kinds[size_t(ClampKind(kind))]; }
  const SFontSettings& PopupFontSettings() const { return m_popupFont; }
  const SFontSettings& SubtitleFontSettings() const { return m_subtitleFont; }
  SRectI SubtitleArea() const { return m_subtitleArea; }
  int SubtitleLines() const { return m_subtitleLines; }
  float FadingTime() const { return m_fadingTime; }
  ArgbColor BalloonColor() const { return m_balloonColor; }
  ArgbColor BorderColor() const { return m_borderColor; }
  int BalloonWidth() const { return m_balloonWidth; }
  int BalloonHeight() const { return m_balloonHeight; }
  const std::filesystem::path& Folder() const { return m_folder; }

private:
  static int ClampKind(int kind) { return kind < 0 || kind >= kPopupKindCount ? 4 : kind; }
  bool KindHasBody(int kind) const;
  void LayOut(CPopup& popup, CSprite* sprite);
  void ReadPopupElement(CXmlDocument* doc, int index);
  void ReadFont(CXmlDocument* doc, SFontSettings& settings, const char* element);
  void LoadPictures(int& result);
  void MakeFont(SFontSettings& settings, const char* which);
  std::filesystem::path InFolder(const std::string& file) const;
  uint32_t Now() const { return m_clock(); }

  CRenderDevice* m_device = nullptr;
  SFontSettings m_popupFont;
  SFontSettings m_subtitleFont;
  float m_fadingTime = 0.0f;
  ArgbColor m_balloonColor = 0xFFFFFFFF;
  ArgbColor m_borderColor = 0xFF000000;
  int m_balloonWidth = 200;
  int m_balloonHeight = 100;
  std::array<SKindSettings, kPopupKindCount> m_kinds{};
  std::array<PopupPictureList, kPopupKindCount> m_pictures;
  SRectI m_subtitleArea;
  int m_subtitleLines = 1;
  std::vector<std::unique_ptr<CPopup>> m_popups;
  std::filesystem::path m_folder;
  std::string m_fileName; // names the file in log lines
  Clock m_clock;
};
