#include "sound/SoundFile.h"

#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"

CSoundFile::HRESULT CSoundFile::Open(const char* path, const vt::audio::SWaveFormat*,
                                     uint32_t flags) {
  if (!path) return vt::audio::E_INVALIDARG;
  vt::fs::CReaderScope scope("the sound decoder");
  std::string why;
  std::unique_ptr<vt::fs::IReadStream> stream =
      vt::fs::OpenFileStream(path, vt::limits::kMaxSoundFileBytes, &why);
  if (!stream) {
    VT_LOG(nullptr, kSoundFileLogPriority, "CSoundFile::Open",
           "Could not read sound file \"%s\"%s%s", path, why.empty() ? "" : ": ", why.c_str());
    return vt::audio::E_FAIL;
  }
  SetName(path);
  return OpenStream(std::move(stream), flags);
}

CSoundFile::HRESULT CSoundFile::OpenFromMemory(std::vector<uint8_t> data,
                                               const vt::audio::SWaveFormat*, uint32_t flags) {
  return OpenStream(vt::fs::MemoryStream(std::move(data)), flags);
}

uint32_t CSoundFile::BytesToMilliseconds(uint64_t bytes, const vt::audio::SWaveFormat& format) {
  const uint64_t bytesPerSample = format.bitsPerSample / 8;
  const uint64_t samplesPerMs = format.samplesPerSec / 1000;
  uint64_t ms = 0;
  if (bytesPerSample && format.channels && samplesPerMs) {
    // The historic count: three truncating divisions (1 s of 44100 Hz gives 1002).
    ms = bytes / bytesPerSample / format.channels / samplesPerMs;
  } else {
    // Steps that would divide by zero: count exactly, in bits, so 4-bit or 12-bit
    // formats and rates below 1000 Hz still get a length.
    const uint64_t bitsPerSecond =
        uint64_t(format.samplesPerSec) * format.channels * format.bitsPerSample;
    if (bitsPerSecond == 0) return 0;
    ms = bytes * 8000 / bitsPerSecond;
  }
  return ms > UINT32_MAX ? UINT32_MAX : uint32_t(ms);
}
