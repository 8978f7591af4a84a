#pragma once
// The one adapter of the sound front end's buffers to the handles the scene and the logic hand
// out (a talk's voice, a footstep, a logic sound): each holds one reference of the buffer for as
// long as its holder keeps the handle, and answers what its interface asks of the buffer. And
// the one choice of the sounds a part of the scene plays through: those installed (a test's
// fake), else the front end.

#include <memory>
#include <string>
#include <utility>

#include "sound/GameSound.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

template <class Handle> class CFrontEndSound : public Handle {
public:
  explicit CFrontEndSound(CRefPtr<CSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}
  // Whichever of these the handle's interface declares, it overrides.
  bool IsPlaying() const { return m_buffer && m_buffer->IsPlaying(); }
  void Stop() {
    if (m_buffer) m_buffer->Stop();
  }
  void SetVolume(int volume) {
    if (m_buffer) m_buffer->SetVolume(volume);
  }
  int GetLengthMs() const { return m_buffer ? int(m_buffer->GetLengthMs()) : 0; }

private:
  CRefPtr<CSoundBuffer> m_buffer;
};

// The handle of a buffer; empty when nothing plays.
template <class Handle> std::shared_ptr<Handle> FrontEndSound(CRefPtr<CSoundBuffer> buffer) {
  if (!buffer) return {};
  return std::make_shared<CFrontEndSound<Handle>>(std::move(buffer));
}

// The front end as one kind of the scene's sounds (`ITalkSounds`, `IFootstepSounds`): plays
// through `CGameSound` once it exists, nothing before (every handle empty).
template <class Sounds, class Handle> class CFrontEndSounds : public Sounds {
public:
  // Whichever of these the interface declares, it overrides.
  std::shared_ptr<Handle> PlayTalk(const std::string& name) {
    return Play(&CGameSound::PlayTalk, name);
  }
  std::shared_ptr<Handle> PlayFxLooped(const std::string& name) {
    return Play(&CGameSound::PlayFxLooped, name);
  }

private:
  using PlayCall = CRefPtr<CSoundBuffer> (CGameSound::*)(const std::string&);
  static std::shared_ptr<Handle> Play(PlayCall play, const std::string& name) {
    if (g_pGameSound == nullptr) return {};
    return FrontEndSound<Handle>((g_pGameSound->*play)(name));
  }
};

// The sounds of one kind a part of the scene plays through: the installed ones when there are
// some, else the front end. Handle is what the kind's plays hand out.
template <class Handle, class Sounds> Sounds* InstalledOrFrontEnd(Sounds* installed) {
  static CFrontEndSounds<Sounds, Handle> frontEnd;
  return installed ? installed : &frontEnd;
}
