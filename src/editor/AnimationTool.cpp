/*
 * Holds the numbers the tool's page shows beside the animation they describe, and changes both
 * together. Spins compute a new value, refuse one below its limit and pass the rest on to the
 * animation. The sound methods keep the default-sound tick, the synchronisation tick and the
 * animation's name in step, posting a message when no usable sound is found.
 */
#include "editor/AnimationTool.h"

#include <system_error>

#include "editor/EditorMessages.h"
#include "platform/fs/FileProbes.h"
#include "platform/AsciiText.h"

CAnimationTool::CAnimationTool(IEditorMessages& messages) : m_messages(messages) {}

void CAnimationTool::Init(CRenderDevice* device, std::filesystem::path resourceFolder,
                          std::filesystem::path editorFolder) {
  m_device = device;
  m_resourceFolder = std::move(resourceFolder);
  m_editorFolder = std::move(editorFolder);
  m_animation.SetCycleCount(5);
  m_fps = 12;
  m_animation.SetFps(12.0f);
  // Comes after the folders are stored, because the list file lies under the editor folder.
  LoadAnimationList();
}

std::string CAnimationTool::PhaseText(int cycle) {
  std::string text;
  if (const CCycle* c = m_animation.GetCycle(cycle))
    for (int frame : c->frames) {
      text += CFramesChoice::FrameText(frame) + ",";
      // Stops once the limit is reached, so a long cycle is not turned into text in full; the
      // resize below then cuts an entry that ran over.
      if (text.size() >= kPhaseTextLength) break;
    }
  if (text.size() > kPhaseTextLength) text.resize(kPhaseTextLength);
  return text;
}

void CAnimationTool::SyncRepeatsFromAnimation() {
  // Middle row 0 is cycle 2, since cycles 0 and 1 are Start and End.
  for (int row = 0; row < MiddleCycles(); ++row)
    if (const CCycle* c = m_animation.GetCycle(row + 2)) m_repeats[size_t(row)] = c->repeat;
}

void CAnimationTool::SpinCycles(int delta) {
  const int n = m_animation.SetCycleCount(MiddleCycles() - delta);
  // A row coming back shows the repeat count its cycle has.
  if (delta < 0 && n >= 1)
    if (const CCycle* c = m_animation.GetCycle(n + 1)) m_repeats[size_t(n - 1)] = c->repeat;
}

void CAnimationTool::SpinRepeat(int middleRow, int delta) {
  if (middleRow < 0 || middleRow >= kMiddleRows) return;
  const int v = m_repeats[size_t(middleRow)] - delta;
  // A cycle plays at least once, so a spin below 1 changes neither the shown count nor the
  // animation.
  if (v < 1) return;
  m_repeats[size_t(middleRow)] = v;
  m_animation.SetCycleRepeat(middleRow + 2, v);
}

void CAnimationTool::SpinFps(int delta) {
  const int v = m_fps - delta;
  // Unlike the repeat count, 0 is accepted here.
  if (v < 0) return;
  m_fps = v;
  m_animation.SetFps(float(v));
}

void CAnimationTool::Clear() {
  m_animation.ReleaseTextures();
  m_folderName.clear();
  m_countText.clear();
  m_animation.SetCycleCount(0);
  // Start and End are outside the middle-cycle count, so they are emptied by hand.
  if (CCycle* c = m_animation.GetCycle(0)) *c = CCycle{};
  if (CCycle* c = m_animation.GetCycle(1)) *c = CCycle{};
  m_animation.SetCycleCount(5);
  m_defaultWave = false;
  m_soundSync = false;
}

// Ticking calls the finder and names the sound "default.wav" if it returns a path; otherwise both
// ticks go off. Unticking leaves the animation's sound name as it was.
void CAnimationTool::UseDefaultWave(bool ticked, const std::function<std::string()>& finder,
                                    const std::string& talkSoundsFolder) {
  m_defaultWave = ticked;
  if (!ticked) {
    m_soundSync = false;
    return;
  }
  if (!finder().empty()) {
    m_animation.SetName("default.wav");
    m_soundSync = true;
    return;
  }
  m_messages.Post(kError, "Nie można otworzyc pliku " + talkSoundsFolder +
                              ".\nSprawdź czy podany plik znajduje sie w katalogu aplikacji");
  m_defaultWave = m_soundSync = false;
}

void CAnimationTool::ClickSoundSync() {
  if (!m_soundSync && !m_animation.GetName().empty()) {
    m_soundSync = true;
    return;
  }
  if (m_soundSync) {
    m_soundSync = false;
    return;
  }
  m_messages.Post(kError, "Nie załadowany dźwięk.\nZaznacz opcję 'Użyj standardowego wav'a'\n"
                          "lub otwórz plik dźwiękowy");
}

void CAnimationTool::ChooseSoundFile(const std::filesystem::path& file) {
  // Lower-cased so that ".WAV" and ".Ogg" are accepted too.
  const std::string ext = vt::text::ToLowerAscii(file.extension().string());
  const bool sound = ext == ".wav" || ext == ".ogg";
  const std::optional<std::uint64_t> size = vt::fs::FileSize(file);
  // The missing size is tested before it is dereferenced. A refused file turns synchronisation off
  // but keeps the earlier sound name.
  if (!size || !sound || *size == 0) {
    m_messages.Post(kError, "Pliku nie znaleziono, lub niepoprawny format pliku");
    m_soundSync = false;
    return;
  }
  // The talk sound is looked up by name, as "default.wav" is.
  m_animation.SetName(file.filename().string());
  m_defaultWave = false;
  m_soundSync = true;
}
