#pragma once
// The sound front end: the one object through which the game plays sounds. Callers name a
// sound and a category; the front end finds the file in the sound pack (or the loose sound
// folders), opens it to be read piece by piece and hands it to the engine to play as a
// one-shot buffer or a stream. Every play returns a handle to the new buffer, or an empty handle
// when nothing plays (no device, no such sound and no "default" either, no free streaming slot,
// data that cannot be decoded). A missing sound is logged once and replaced by the category's
// "default".
//
// Categories, each with its folder (in g_SoundCategoryFolders) and its volume:
//   0 music ("Sounds\Music\", streamed, looped)        PlayMusic
//   1 background effects ("Sounds\BackgroundFx\", streamed, looped)   PlayBackgroundFx
//   2 effects ("Sounds\Fx\", one-shot)                  PlayFx, PlayFxLooped
//   3 talks ("Sounds\Talks\", streamed, not looped)     PlayTalk
//   4 interface effects ("Sounds\UIFx\", one-shot)      PlayUiFx
// A category outside 0..4 plays nothing (logged).
//
// All operations run on the user-interface thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/ReadStream.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundEngine.h"

enum ESoundCategory {
  SOUND_CATEGORY_MUSIC = 0,
  SOUND_CATEGORY_BACKGROUND_FX = 1,
  SOUND_CATEGORY_FX = 2,
  SOUND_CATEGORY_TALKS = 3,
  SOUND_CATEGORY_UI_FX = 4,
  SOUND_CATEGORY_COUNT = 5,
};

// The folder of each category under the resource folder.
extern const char* const g_SoundCategoryFolders[SOUND_CATEGORY_COUNT];

class CGameSound;
// The front end, or null before the first GetInstance and after Release.
extern CGameSound* g_pGameSound;

class CGameSound {
public:
  // Creates the front end on first use (the engine constructed, not started).
  static CGameSound* GetInstance();
  // Shuts the engine down and deletes the front end; a later GetInstance starts afresh.
  static void Release();

  // Every category's volume 100 % and attenuation 0, then the engine started for the
  // window at the priority level. True whatever the engine reports: without a device the
  // game only goes silent. setup lets tests and tools run without a device or threads.
  bool Init(void* window, const SSoundEngineSetup& setup = {});

  // The category's volume in percent, and the attenuation new sounds of it start at
  // (CGlobalPaths::VolumeToDecibels of the percent, truncated). Sounds already playing keep
  // their volume; callers change those through their handles.
  void SetCategoryVolume(int percent, int category);
  int GetCategoryVolume(int category) const;
  int GetCategoryAttenuation(int category) const;

  CRefPtr<CSoundBuffer> PlaySoundFromMemory(const char* name, int category, bool loop);
  CRefPtr<CSoundBuffer> PlayStreamingSoundFromMemory(const char* name, int category, bool loop);
  CRefPtr<CSoundBuffer> PlaySound(const std::string& name, int category, bool loop);
  CRefPtr<CSoundBuffer> PlayStreamingSound(const std::string& name, int category, bool loop);
  CRefPtr<CSoundBuffer> PlayFx(const std::string& name);
  CRefPtr<CSoundBuffer> PlayFxLooped(const std::string& name);
  CRefPtr<CSoundBuffer> PlayUiFx(const std::string& name, bool loop);
  CRefPtr<CSoundBuffer> PlayTalk(const std::string& name);
  CRefPtr<CSoundBuffer> PlayMusic(const std::string& name);
  CRefPtr<CSoundBuffer> PlayBackgroundFx(const std::string& name);

  // Reads the sound file of that name and category whole into *data (empty when it is found
  // nowhere). The name is lower-cased; a name holding ".wav" is read only as WAVE, else one
  // holding ".ogg" only as Ogg Vorbis, else name.wav is tried, then name.ogg. Returns true
  // when the data is (or would have been) Ogg Vorbis. path (when given) receives the path read,
  // as the sounds pack's reader was given it ("Sounds\\Talks\\quay.ogg"). A sound to be played
  // whole (whole) that is a WAVE file longer than such a sound may be is not read (said once).
  static bool FindSound(const char* name, int category, std::vector<uint8_t>* data,
                        std::string* path = nullptr, bool whole = false);
  // The same sound found as FindSound finds it, opened to be read piece by piece as it plays
  // (*file null when it is found nowhere or is refused, which is said on the terminal).
  static bool OpenSound(const char* name, int category, std::unique_ptr<vt::fs::IReadStream>* file,
                        std::string* path = nullptr, bool whole = false);

  // Editor: the path of an existing sound file on disk (resource folder, category folder,
  // the name as given, then with ".ogg", then with ".wav"), or "" when none exists.
  std::string FindSoundFileOnDisk(const char* name, int category) const;

  CSoundEngine& GetEngine() { return m_engine; }

  CGameSound(const CGameSound&) = delete;
  CGameSound& operator=(const CGameSound&) = delete;
  ~CGameSound(); // shuts the engine down

private:
  CGameSound() = default;
  static bool IsCategory(int category, const char* function);
  // FindSound, then the category's "default" with one log line for the miss.
  bool FindWithFallback(const char* name, int category, const char* function,
                        std::unique_ptr<vt::fs::IReadStream>* data, std::string* found, bool whole);
  // The sound found (or its fallback) played whole or streamed; function names the caller in
  // the log lines.
  CRefPtr<CSoundBuffer> PlayFound(const char* name, int category, bool loop, bool streamed,
                                  const char* function);
  // After the sound found could not be played: reads the category's "default" into data
  // (true) when there is one to play instead.
  bool FallsBackToDefault(const std::string& found, int category, const char* function,
                          std::unique_ptr<vt::fs::IReadStream>* data, bool* isOgg);

  int m_attenuation[SOUND_CATEGORY_COUNT] = {};
  int m_volume[SOUND_CATEGORY_COUNT] = {};
  CSoundEngine m_engine;
};
