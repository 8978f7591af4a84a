// Fuzz target: a RIFF WAVE image decoded completely, in uneven reads, rewound once, and
// its first samples played through the mixer when the mixer takes its format. Its header is
// also read the way a sound to be played whole is measured before it is read, and that length
// never passes what the image holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/log/Loging.h"
#include "sound/WaveDataLength.h"
#include "sound/WaveSoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;

  const std::string start(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
  const std::optional<uint64_t> length = WaveDataLength(start, size);
  if (length && *length > size) __builtin_trap();

  CWaveSoundFile file;
  if (file.OpenFromMemory(std::vector<uint8_t>(data, data + size), nullptr, kSoundFileRead) !=
      vt::audio::S_OK)
    return 0;
  const vt::audio::SWaveFormat format = *file.GetFormat();
  (void)CSoundFile::BytesToMilliseconds(file.GetSize(), format);

  std::vector<uint8_t> buffer(4099);
  uint64_t total = 0;
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t read = 0;
    do {
      if (file.Read(buffer.data(), uint32_t(buffer.size()), &read) != vt::audio::S_OK) break;
      total += read;
    } while (read == buffer.size());
    file.ResetFile();
  }
  if (total != 2ull * file.GetSize()) __builtin_trap();

  // The mixer either refuses the format or plays it; both must be safe.
  auto mixer = vt::audio::CAudioMixer::Create();
  std::unique_ptr<vt::audio::CAudioBuffer> voice;
  const uint32_t bytes = std::min<uint32_t>(file.GetSize(), 1 << 16);
  if (mixer->CreateBuffer(&format, bytes, vt::audio::kCapsCtrlVolume, &voice) == vt::audio::S_OK) {
    void* part1 = nullptr;
    uint32_t size1 = 0;
    if (voice->Lock(0, bytes, &part1, &size1, nullptr, nullptr, 0) == vt::audio::S_OK) {
      uint32_t read = 0;
      file.Read(part1, size1, &read);
      voice->Unlock(part1, read, nullptr, 0);
    }
    voice->Play(vt::audio::kPlayLooping);
    int16_t out[2 * 512];
    mixer->Mix(out, 512);
  }
  return 0;
}
