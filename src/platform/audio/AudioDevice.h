#pragma once
// The sound card: an SDL audio device (44100 Hz, 2 channels, signed 16 bit) whose audio
// thread pulls every period from a CAudioMixer. SDL converts to whatever the hardware wants.
// With SDL_AUDIODRIVER=dummy (or disk) it runs without a sound card. Without any working
// driver Open fails and the game carries on silent.

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"

namespace vt::audio {

class CAudioDevice {
public:
  CAudioDevice() = default;
  ~CAudioDevice(); // closes
  CAudioDevice(const CAudioDevice&) = delete;
  CAudioDevice& operator=(const CAudioDevice&) = delete;

  // Opens the default output device and starts pulling from mixer. False (logged) when no
  // device can be opened. Opening an open device closes it first.
  bool Open(std::shared_ptr<CAudioMixer> mixer);
  // Stops the audio thread (waiting for a running callback to return) and closes the device.
  // Idempotent.
  void Close();
  bool IsOpen() const { return m_device != 0; }
  // True when the open device has stopped on its own (unplugged, driver gone). The owner
  // then marks its buffers lost and may Close and Open again.
  bool IsLost() const;
  // The SDL driver in use ("dummy", "pulseaudio", ...), or empty when closed.
  std::string GetDriverName() const;

private:
  static void Callback(void* userdata, unsigned char* stream, int length);
  uint32_t m_device = 0; // SDL_AudioDeviceID
  std::shared_ptr<CAudioMixer> m_mixer;
};

} // namespace vt::audio
