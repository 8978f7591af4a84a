#pragma once
// What the game logic asks of the sound front end (`CGameSound`) and of a playing sound
// buffer. The logic owns these interfaces; the sound subsystem implements them.

#include <memory>
#include <string>

// One playing (or finished) sound buffer.
class ISoundBuffer {
public:
  virtual ~ISoundBuffer() = default;
  // False when the buffer is gone or has stopped.
  virtual bool IsPlaying() const = 0;
  // Stops the buffer; does nothing when it has none.
  virtual void Stop() = 0;
};

// The counted handle of a sound (the front end's `CRefPtr`): copying shares the sound,
// resetting releases this holder's reference; an empty handle means that nothing plays.
using SoundHandle = std::shared_ptr<ISoundBuffer>;

class ISoundServices {
public:
  virtual ~ISoundServices() = default;
  // Starts the named sound of the effects category once, not looped. Empty when it cannot
  // be played.
  virtual SoundHandle PlayFx(const std::string& name) = 0;
  // Starts the named sound of the talks category once, streamed. Empty when nothing plays.
  virtual SoundHandle PlayTalk(const std::string& name) = 0;
};
