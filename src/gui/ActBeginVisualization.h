#pragma once
// The act intro, shown while an act's game file loads (the load blocks the program): full-
// screen background frames that advance with the loader's steps, the act's title picture
// from a given frame on, and a thunder at the start. There is no clock: the frames advance
// only when the loader calls NextFrame, and the shell draws a loading frame after each call.
//
// Definition "act_intro.xml" in the folder "act_intro" of the graphics pack, with all the
// intro's pictures. Its root (any name) holds one element with the attributes
// "BackroundFramesCount" (spelled so), "BackgroundFrame0".."BackgroundFrame<n-1>",
// "TitlesCount", "Title0".."Title<m-1>" (by act index) and "TitleStart".
//
// Act indices, ignoring case: "Prolog" 0, "Akt 1" 1, "Akt 2" 2, "Akt 3" 3, "Koniec" 4; any
// other name -1 (no title).

#include <string>
#include <vector>

#include "gui/Texture.h"
#include "logic/services/SoundServices.h"

class CActBeginVisualization : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  static CActBeginVisualization* GetInstance();
  static void Release();

  // Reads "act_intro.xml"; failures leave the intro without frames (it never shows). A file
  // that cannot be read or parsed, names no frame or names a picture that is not in the
  // folder is logged as a warning naming it.
  void Load();
  // Starts the intro for the act: frame 0, the thunder ("piorun1" or "piorun2" at random),
  // the act's title. Stays hidden when frame 0 cannot be loaded.
  void Begin(CRenderDevice* device, const std::string& actName);
  // Advances one frame, stopping on the last one.
  void NextFrame(CRenderDevice* device);
  // Releases the pictures, hides, stops the thunder.
  void End();
  // The background at (0, 0) and, from TitleStart on, the title centred. E_FAIL without a
  // device, sprite or background, or while hidden.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  // Releases both pictures; the visible flag stays.
  int DeleteDeviceObjects();

  static int ActIndex(const std::string& actName);

  // Where the thunder plays; null (the default) plays through the game's sound services.
  void SetSound(ISoundServices* sound) { m_pSound = sound; }

  bool IsVisible() const { return m_nVisible != 0; }
  int GetCurrentFrame() const { return m_nCurrentFrame; }
  int GetActIndex() const { return m_nActIndex; }
  int GetTitleStart() const { return m_nTitleStart; }
  const std::vector<std::string>& GetFrameNames() const { return m_FrameNames; }
  const std::vector<std::string>& GetTitleNames() const { return m_TitleNames; }
  const CTexture& GetBackground() const { return m_Background; }
  const CTexture& GetTitle() const { return m_Title; }
  const SoundHandle& GetThunder() const { return m_Thunder; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "ActBeginVisualization"; }

private:
  CActBeginVisualization() = default;
  ISoundServices* Sound() const;
  // Warns of a file without frames and of names that are no picture of the folder.
  void CheckNames(CPackReader& reader, const std::string& path) const;
  // Reads a counted list of names "<prefix>0".."<prefix><n-1>".
  void ReadNames(CXmlDocument* doc, const char* countName, const char* prefix,
                 std::vector<std::string>& names);

  int m_nVisible = 0;
  CTexture m_Background;
  CTexture m_Title;
  int m_nCurrentFrame = 0;
  int m_nActIndex = 0;
  int m_nTitleStart = 0;
  std::vector<std::string> m_FrameNames;
  std::vector<std::string> m_TitleNames;
  SoundHandle m_Thunder;
  ISoundServices* m_pSound = nullptr; // not owned
};
