#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include "platform/log/Loging.h"

namespace vt::audio {

namespace {
constexpr Uint16 kPeriodFrames = 1024; // about 23 ms at 44100 Hz
}

CAudioDevice::~CAudioDevice() {
  Close();
}

bool CAudioDevice::Open(std::shared_ptr<CAudioMixer> mixer) {
  Close();
  if (!mixer) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    VT_LOG(nullptr, 20000, "CAudioDevice::Open", "No audio driver, sound is off: %s",
           SDL_GetError());
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = int(mixer->GetOutputRate());
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kOutputChannels;
  wanted.samples = kPeriodFrames;
  wanted.callback = &CAudioDevice::Callback;
  wanted.userdata = mixer.get(); // kept alive by m_mixer until the device is closed
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts our fixed format to whatever the hardware takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    VT_LOG(nullptr, 20000, "CAudioDevice::Open", "Could not open the audio device: %s",
           SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_mixer = std::move(mixer);
  m_device = device;
  SDL_PauseAudioDevice(device, 0);
  VT_LOG(nullptr, 0, "CAudioDevice::Open", "Audio device open (driver \"%s\")",
         GetDriverName().c_str());
  return true;
}

void CAudioDevice::Close() {
  if (m_device == 0) return;
  SDL_CloseAudioDevice(m_device); // returns after a running callback has finished
  m_device = 0;
  m_mixer.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool CAudioDevice::IsLost() const {
  return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

std::string CAudioDevice::GetDriverName() const {
  if (m_device == 0) return {};
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

void CAudioDevice::Callback(void* userdata, unsigned char* stream, int length) {
  auto* mixer = static_cast<CAudioMixer*>(userdata);
  mixer->Mix(reinterpret_cast<int16_t*>(stream), length / int(kOutputChannels * sizeof(int16_t)));
}

} // namespace vt::audio
