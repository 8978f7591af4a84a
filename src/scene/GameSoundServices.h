#pragma once
// Binds the game logic's sound services to the sound front end (`CGameSound`): the logic
// owns the interface, the sound subsystem knows nothing of it, and this layer, which sits
// above both, joins them.

#include "logic/services/SoundServices.h"

class CGameSound;

class CGameSoundServices : public ISoundServices {
public:
  // Plays through the given front end, or through CGameSound::GetInstance() when null. The
  // front end must outlive this object.
  explicit CGameSoundServices(CGameSound* front = nullptr);

  SoundHandle PlayFx(const std::string& name) override;
  SoundHandle PlayTalk(const std::string& name) override;

private:
  CGameSound& Front() const;
  CGameSound* m_front;
};
