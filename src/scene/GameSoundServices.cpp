#include "scene/GameSoundServices.h"

#include "sound/GameSound.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

namespace {

// Holds one reference of the front end's counted buffer for as long as the logic keeps the
// handle; the last logic holder dropping it drops that reference.
class CCountedSoundBuffer : public ISoundBuffer {
public:
  explicit CCountedSoundBuffer(CRefPtr<CSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}
  bool IsPlaying() const override { return m_buffer && m_buffer->IsPlaying(); }
  void Stop() override {
    if (m_buffer) m_buffer->Stop();
  }

private:
  CRefPtr<CSoundBuffer> m_buffer;
};

SoundHandle Wrap(CRefPtr<CSoundBuffer> buffer) {
  if (!buffer) return {};
  return std::make_shared<CCountedSoundBuffer>(std::move(buffer));
}

} // namespace

CGameSoundServices::CGameSoundServices(CGameSound* front) : m_front(front) {}

CGameSound& CGameSoundServices::Front() const {
  return m_front ? *m_front : *CGameSound::GetInstance();
}

SoundHandle CGameSoundServices::PlayFx(const std::string& name) {
  return Wrap(Front().PlayFx(name));
}

SoundHandle CGameSoundServices::PlayTalk(const std::string& name) {
  return Wrap(Front().PlayTalk(name));
}
