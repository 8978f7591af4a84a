#pragma once
// The PCM format of a sound: what a decoder produces and what an audio buffer is created
// with. The fields are those of the classic WAVEFORMATEX header; cbSize is extra.size().

#include <cstdint>
#include <vector>

namespace vt::audio {

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

struct SWaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra; // the cbSize bytes after the 18-byte header

  // Size of the header as a file or a device sees it: 18 + cbSize.
  uint32_t HeaderSize() const { return 18u + uint32_t(extra.size()); }

  // A plain PCM format with blockAlign and avgBytesPerSec derived from the rest.
  static SWaveFormat Pcm(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample) {
    SWaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.bitsPerSample = bitsPerSample;
    format.blockAlign = uint16_t(channels * (bitsPerSample / 8));
    format.avgBytesPerSec = samplesPerSec * format.blockAlign;
    return format;
  }

  // True for PCM (tag 1, or the extensible header with the PCM sub-format).
  bool IsPcm() const;

  // The byte that plays as silence: 0x80 for 8-bit samples, 0 for any other width.
  uint8_t SilenceByte() const { return bitsPerSample == 8 ? 0x80 : 0x00; }

  bool operator==(const SWaveFormat&) const = default;
};

} // namespace vt::audio
