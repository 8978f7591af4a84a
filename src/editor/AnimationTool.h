#pragma once
// The animation tool's model: the edited animation, the numbers its page shows (middle
// cycles, repeat counts, frames per second), the frame-list strings, the rows in use, the
// file and frame counts, reading an animation (".anf" XML or the older text form), saving it,
// and the animation list file. The window layer only draws this state and calls it.
//
// Two folders, kept apart on purpose: frames are loaded from the resource folder's
// "animations", while the list file lives under the editor folder ("animations/animations.xml").

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/FramesChoice.h"
#include "scene/Animation.h"

class CRenderDevice;
class IEditorMessages;

class CAnimationTool {
public:
  static constexpr int kMiddleRows = 5;
  static constexpr size_t kPhaseTextLength = 255;

  explicit CAnimationTool(IEditorMessages& messages);

  // Start-up: 5 middle cycles, 12 frames per second, the list file read once (so that the
  // first addition of a run keeps the names stored before).
  void Init(CRenderDevice* device, std::filesystem::path resourceFolder,
            std::filesystem::path editorFolder);
  CAnimation& Animation() { return m_animation; }
  const std::filesystem::path& ResourceFolder() const { return m_resourceFolder; }
  const std::filesystem::path& EditorFolder() const { return m_editorFolder; }
  void SetEditorFolder(std::filesystem::path folder) { m_editorFolder = std::move(folder); }

  // ---- what the page shows
  // "01,02,10," for the cycle's frames, cut at 255 characters.
  std::string PhaseText(int cycle);
  int MiddleCycles() const { return m_animation.GetMiddleCycleCount(); }
  int Repeat(int middleRow) const { return m_repeats[size_t(middleRow)]; }
  bool RowEnabled(int middleRow) const { return middleRow >= 0 && middleRow < MiddleCycles(); }
  int Fps() const { return m_fps; }
  const std::string& FolderName() const { return m_folderName; }
  const std::string& CountText() const { return m_countText; }

  // ---- spins: the new value is the shown value minus delta (the up arrow proposes -1)
  void SpinCycles(int delta);
  void SpinRepeat(int middleRow, int delta);
  void SpinFps(int delta);
  void Clear();

  // ---- files
  // Reads the animation at path; its folder's name is the frame base name. False (with a
  // message) when the file cannot be read at all.
  bool Open(const std::filesystem::path& anfPath);
  // The list entry: "<editor folder>/animations/<name>/<name>.anf".
  bool OpenFromList(const std::string& name);
  // Writes the animation as ".anf"; a failure is reported, never silent.
  bool Save(const std::filesystem::path& anfPath);
  // "Save animation" does nothing until an animation has been opened.
  bool HasName() const { return !m_name.empty(); }
  std::filesystem::path SaveStartFolder() const;
  const std::filesystem::path& LastOpenedFolder() const { return m_lastOpened; }

  // ---- the animation list
  std::filesystem::path ListFilePath() const;
  const std::vector<std::string>& Names() const { return m_names; }
  bool LoadAnimationList();
  bool SaveAnimationList();
  // The folders of "<editor folder>/animations" not yet in the list, sorted by name.
  std::vector<std::string> AddableFolders() const;
  // Appends the names, saves the list and reads it back.
  void AddAnimations(const std::vector<std::string>& names);

  // ---- sound
  // finder returns the path of the default talk sound, or empty when there is none.
  void UseDefaultWave(bool ticked, const std::function<std::string()>& finder,
                      const std::string& talkSoundsFolder);
  bool DefaultWave() const { return m_defaultWave; }
  bool SoundSync() const { return m_soundSync; }
  // A direct tick of the synchronisation box: accepted only when the animation has a sound.
  void ClickSoundSync();
  // A chosen sound file becomes the animation's sound when it exists and is a sound file.
  void ChooseSoundFile(const std::filesystem::path& file);

  CFramesChoice& FramesChoice() { return m_framesChoice; }
  // Starts the frames choice for a cycle (0 Start, 1 End, 2.. middle).
  void BeginPhase(int cycle) { m_framesChoice.Begin(m_animation.GetCycle(cycle)); }

private:
  static constexpr const char* kError = "Błąd"; // the caption of the tool's error messages
  void ReadInto(const std::filesystem::path& anfPath, const std::string& name);
  void LoadFrames(const std::string& name);
  void SyncRepeatsFromAnimation();

  IEditorMessages& m_messages;
  CAnimation m_animation;
  CFramesChoice m_framesChoice;
  CRenderDevice* m_device = nullptr;
  std::filesystem::path m_resourceFolder;
  std::filesystem::path m_editorFolder;
  std::filesystem::path m_lastOpened;
  std::vector<std::string> m_names;
  std::array<int, kMiddleRows> m_repeats{1, 1, 1, 1, 1};
  std::string m_folderName; // shown; emptied by Clear
  std::string m_name;       // the animation opened last; Clear keeps it
  std::string m_countText;
  int m_fps = 12;
  bool m_defaultWave = false;
  bool m_soundSync = false;
};
