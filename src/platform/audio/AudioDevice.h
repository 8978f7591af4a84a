#pragma once
// The sound card: an SDL audio device (44100 Hz, 2 channels, signed 16 bit) whose audio
// thread pulls every period from a CAudioMixer. SDL converts to whatever the hardware wants.
// With SDL_AUDIODRIVER=dummy (or disk) it runs without a sound card. Without any working
// driver Open fails; OpenSilent then pulls the mixer from a thread of its own at the pace of
// the clock and throws the samples away, so every sound still plays its length, silently.
// A program whose clock moves by fixed steps opens it stepped instead: no thread, and the
// mixer moves only when told how many sample frames (MixSilent), so sound time is game time.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace vt::audio {

// What moves the silent output: the clock (a thread) or its owner (MixSilent).
enum class ESilentPace { Clock, Stepped };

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
  // Without a device: a thread mixes what the clock says is due (every 10 ms) into a scratch
  // buffer. Opening closes what was open first. False only without a mixer.
  // Stepped: no thread; nothing plays on until MixSilent.
  bool OpenSilent(std::shared_ptr<CAudioMixer> mixer, ESilentPace pace = ESilentPace::Clock);
  // Stepped silent output only: mixes frames sample frames into a scratch buffer, on the
  // caller's thread. False (nothing mixed) for any other output.
  bool MixSilent(uint32_t frames);
  bool IsOpen() const { return m_device != 0; }
  bool IsSilent() const { return m_silent.joinable() || m_stepped; }
  bool IsStepped() const { return m_stepped; }
  // True when the open device has stopped on its own (unplugged, driver gone). The owner
  // then marks its buffers lost and may Close and Open again.
  bool IsLost() const;
  // The SDL driver in use ("dummy", "pulseaudio", ...), or empty when closed.
  std::string GetDriverName() const;

private:
  static void Callback(void* userdata, unsigned char* stream, int length);
  void SilentLoop();
  uint32_t m_device = 0; // SDL_AudioDeviceID
  std::shared_ptr<CAudioMixer> m_mixer;
  std::thread m_silent;
  std::mutex m_silentMutex;
  std::condition_variable m_silentWake;
  bool m_stopSilent = false;
  bool m_stepped = false;                // a stepped silent output is open
  std::vector<int16_t> m_steppedScratch; // where MixSilent mixes to
};

} // namespace vt::audio
