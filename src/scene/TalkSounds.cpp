#include "scene/TalkSounds.h"

#include "sound/GameSound.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

namespace {

// One reference of the front end's buffer, held as long as the animation keeps the handle.
class CFrontEndTalk : public ITalkSound {
public:
  explicit CFrontEndTalk(CRefPtr<CSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}
  bool IsPlaying() const override { return m_buffer && m_buffer->IsPlaying(); }
  void Stop() override {
    if (m_buffer) m_buffer->Stop();
  }
  void SetVolume(int volume) override {
    if (m_buffer) m_buffer->SetVolume(volume);
  }
  int GetLengthMs() const override { return m_buffer ? int(m_buffer->GetLengthMs()) : 0; }

private:
  CRefPtr<CSoundBuffer> m_buffer;
};

class CFrontEndTalks : public ITalkSounds {
public:
  TalkSoundHandle PlayTalk(const std::string& name) override {
    if (g_pGameSound == nullptr) return {};
    CRefPtr<CSoundBuffer> buffer = g_pGameSound->PlayTalk(name);
    if (!buffer) return {};
    return std::make_shared<CFrontEndTalk>(std::move(buffer));
  }
};

ITalkSounds* g_talkSounds = nullptr;

} // namespace

ITalkSounds* GetTalkSounds() {
  static CFrontEndTalks frontEnd;
  return g_talkSounds ? g_talkSounds : &frontEnd;
}

void SetTalkSounds(ITalkSounds* sounds) { g_talkSounds = sounds; }
