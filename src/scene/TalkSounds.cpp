#include "scene/TalkSounds.h"

#include "scene/FrontEndSound.h"
#include "sound/GameSound.h"

namespace {

class CFrontEndTalks : public ITalkSounds {
public:
  TalkSoundHandle PlayTalk(const std::string& name) override {
    if (g_pGameSound == nullptr) return {};
    return FrontEndSound<ITalkSound>(g_pGameSound->PlayTalk(name));
  }
};

ITalkSounds* g_talkSounds = nullptr;

} // namespace

ITalkSounds* GetTalkSounds() {
  static CFrontEndTalks frontEnd;
  return g_talkSounds ? g_talkSounds : &frontEnd;
}

void SetTalkSounds(ITalkSounds* sounds) { g_talkSounds = sounds; }
