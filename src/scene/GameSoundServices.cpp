/*
 * Forwards the game logic's sound requests to the front end given at construction, or else to the
 * shared instance, and passes each result through FrontEndSound to make the handle.
 */
#include "scene/GameSoundServices.h"

#include "scene/FrontEndSound.h"
#include "sound/GameSound.h"

CGameSoundServices::CGameSoundServices(CGameSound* front) : m_front(front) {}

CGameSound& CGameSoundServices::Front() const {
  return m_front ? *m_front : *CGameSound::GetInstance();
}

SoundHandle CGameSoundServices::PlayFx(const std::string& name) {
  return FrontEndSound<ISoundBuffer>(Front().PlayFx(name));
}

SoundHandle CGameSoundServices::PlayTalk(const std::string& name) {
  return FrontEndSound<ISoundBuffer>(Front().PlayTalk(name));
}
