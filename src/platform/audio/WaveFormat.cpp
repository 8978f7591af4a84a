#include "platform/audio/WaveFormat.h"

#include <cstring>

namespace vt::audio {

namespace {
// KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00aa00389b71, as stored little-endian.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The extensible header's extra bytes: valid bits (2), channel mask (4), sub-format (16).
constexpr size_t kExtensibleExtraBytes = 22;
constexpr size_t kSubFormatOffset = 6;
} // namespace

bool SWaveFormat::IsPcm() const {
  if (formatTag == kWaveFormatPcm) return true;
  if (formatTag != kWaveFormatExtensible || extra.size() < kExtensibleExtraBytes) return false;
  return std::memcmp(extra.data() + kSubFormatOffset, kPcmSubFormat, sizeof kPcmSubFormat) == 0;
}

} // namespace vt::audio
