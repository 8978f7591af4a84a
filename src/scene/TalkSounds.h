#pragma once
// The talk sounds (voices) an animation starts itself while its middle phases play. The
// scene asks for them through this interface so that animations play against the real
// sound front end in the game and against a scripted fake in tests.

#include <memory>
#include <string>

class ITalkSound {
public:
  virtual ~ITalkSound() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
  // Attenuation in hundredths of a decibel (-10000 is silence).
  virtual void SetVolume(int volume) = 0;
  // The sound's whole length in milliseconds.
  virtual int GetLengthMs() const = 0;
};

// A counted handle; empty when nothing plays.
using TalkSoundHandle = std::shared_ptr<ITalkSound>;

class ITalkSounds {
public:
  virtual ~ITalkSounds() = default;
  // Starts the named sound of the talks category once. Empty when nothing plays.
  virtual TalkSoundHandle PlayTalk(const std::string& name) = 0;
};

// The talk sounds animations use: the one set by SetTalkSounds, else the sound front end
// (`CGameSound`) once it exists, else none (every play is empty).
ITalkSounds* GetTalkSounds();
void SetTalkSounds(ITalkSounds* sounds);
