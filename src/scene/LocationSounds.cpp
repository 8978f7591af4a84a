// The location's own sounds: its music and its ambience, both named after the location and
// looped, at the category's volume scaled by the location's own volume.
#include "foundation/GlobalPaths.h"
#include "scene/Location.h"
#include "sound/GameSound.h"

namespace {

// Multiplies the two percentages: category 50 and location 80 give 40, which is then converted to
// decibels and cut to a whole number.
int32_t VolumeOf(int category, int locationPercent) {
  const int categoryPercent = CGameSound::GetInstance()->GetCategoryVolume(category);
  return int32_t(
      CGlobalPaths::VolumeToDecibels(float(categoryPercent) * 0.01f * float(locationPercent)));
}

// Leaves the pointer empty, so a second call on it does nothing more.
void Release(CRefPtr<CSoundBuffer>& sound) {
  if (sound) sound->Stop();
  sound = CRefPtr<CSoundBuffer>();
}

} // namespace

void CLocation::StartLocationSounds() {
  // Must come first: overwriting the members below would drop the former sounds without a Stop.
  ReleaseLocationSounds();
  CGameSound* sound = CGameSound::GetInstance();
  m_music = sound->PlayMusic(m_name);
  if (m_music) m_music->SetVolume(VolumeOf(SOUND_CATEGORY_MUSIC, m_musicVolume));
  m_ambience = sound->PlayBackgroundFx(m_name);
  if (m_ambience) m_ambience->SetVolume(VolumeOf(SOUND_CATEGORY_BACKGROUND_FX, m_ambienceVolume));
}

void CLocation::PauseSounds(bool pause) {
  const struct {
    CRefPtr<CSoundBuffer>& sound;
    int category;
    int percent;
  } sounds[] = {{m_music, SOUND_CATEGORY_MUSIC, m_musicVolume},
                {m_ambience, SOUND_CATEGORY_BACKGROUND_FX, m_ambienceVolume}};
  for (const auto& entry : sounds) {
    // Either sound may be missing; the other is still paused or resumed.
    if (!entry.sound) continue;
    // Resuming works the volume out afresh, so a category volume changed during the pause takes
    // effect.
    if (pause)
      entry.sound->StopByCaller();
    else
      entry.sound->Play(0, vt::audio::kPlayLooping, VolumeOf(entry.category, entry.percent), -1, 0);
  }
}

void CLocation::ReleaseLocationSounds() {
  Release(m_music);
  Release(m_ambience);
}

bool CLocation::IsMusicPlaying() const { return m_music && m_music->IsPlaying(); }
