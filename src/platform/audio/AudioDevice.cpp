#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/audio/AlsaErrors.h"
#include "platform/log/Loging.h"

namespace vt::audio {

namespace {
constexpr Uint16 kPeriodFrames = 1024; // about 23 ms at 44100 Hz
constexpr std::chrono::milliseconds kSilentPeriod{10};
} // namespace

CAudioDevice::~CAudioDevice() { Close(); }

bool CAudioDevice::Open(std::shared_ptr<CAudioMixer> mixer) {
  Close();
  if (!mixer) return false;
  RouteAlsaErrorsToLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    VT_LOG(nullptr, 20000, "CAudioDevice::Open", "No audio driver: %s", SDL_GetError());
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
  if (m_silent.joinable()) {
    {
      std::lock_guard lock(m_silentMutex);
      m_stopSilent = true;
    }
    m_silentWake.notify_all();
    m_silent.join();
    m_mixer.reset();
  }
  if (m_stepped) {
    m_stepped = false;
    m_mixer.reset();
    std::vector<int16_t>().swap(m_steppedScratch);
  }
  if (m_device == 0) return;
  SDL_CloseAudioDevice(m_device); // returns after a running callback has finished
  m_device = 0;
  m_mixer.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool CAudioDevice::OpenSilent(std::shared_ptr<CAudioMixer> mixer, ESilentPace pace) {
  Close();
  if (!mixer) return false;
  m_mixer = std::move(mixer);
  if (pace == ESilentPace::Stepped) {
    m_stepped = true;
    m_steppedScratch.assign(size_t(kPeriodFrames) * kOutputChannels, 0);
    return true;
  }
  m_stopSilent = false;
  m_silent = std::thread(&CAudioDevice::SilentLoop, this);
  return true;
}

// The frames due since the start are mixed each period, so the sounds keep the clock's pace.
// A thread that wakes more than two periods late lets the rest of the time it missed go, as a
// device's underrun does, instead of racing through it: a sound started meanwhile still plays
// its length, less two periods at most.
void CAudioDevice::SilentLoop() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const uint64_t rate = m_mixer->GetOutputRate();
  uint64_t mixed = 0;
  std::vector<int16_t> scratch(size_t(kPeriodFrames) * kOutputChannels);
  std::unique_lock lock(m_silentMutex);
  while (!m_stopSilent) {
    m_silentWake.wait_for(lock, kSilentPeriod, [this] { return m_stopSilent; });
    if (m_stopSilent) break;
    lock.unlock();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    const uint64_t due = uint64_t(elapsed.count()) * rate / 1000000u;
    const uint64_t mostBehind = 2 * rate * uint64_t(kSilentPeriod.count()) / 1000u;
    if (due > mixed + mostBehind) mixed = due - mostBehind;
    while (mixed < due) {
      const int frames = int(std::min<uint64_t>(due - mixed, kPeriodFrames));
      m_mixer->Mix(scratch.data(), frames);
      mixed += uint64_t(frames);
    }
    lock.lock();
  }
}

bool CAudioDevice::MixSilent(uint32_t frames) {
  if (!m_stepped) return false;
  while (frames > 0) {
    const uint32_t part = std::min<uint32_t>(frames, kPeriodFrames);
    m_mixer->Mix(m_steppedScratch.data(), int(part));
    frames -= part;
  }
  return true;
}

bool CAudioDevice::IsLost() const {
  // The silent output never stops on its own.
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
