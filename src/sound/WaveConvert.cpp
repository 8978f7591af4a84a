/*
 * Sorts wave formats by encoding and turns wide PCM and float samples into 16-bit PCM. EncodingOf
 * is the one place where a tag becomes an encoding, and the description, both format checks and
 * the conversion build on it. No format passes both checks, and ConvertTo16Bit tests nothing
 * itself, so call it only for a format that IsConvertibleWaveFormat accepts.
 */
#include "sound/WaveConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using vt::audio::SWaveFormat;

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagMsAdpcm = 2;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagALaw = 6;
constexpr uint16_t kTagMuLaw = 7;
constexpr uint16_t kTagImaAdpcm = 0x11;

// The tag that decides the encoding: the extensible header's sub-format (the first two bytes
// of its GUID, after the valid bits and the channel mask).
uint16_t EffectiveTag(const SWaveFormat& format) {
  if (format.formatTag != vt::audio::kWaveFormatExtensible) return format.formatTag;
  // Too short an extra block gives 0, which EncodingOf turns into Other.
  if (format.extra.size() < 8) return 0;
  // Low byte first: the bytes 3 and 0 give 3, the float tag.
  return uint16_t(format.extra[6] | (format.extra[7] << 8));
}

int16_t FromFloat(double value) {
  // A NaN would pass through the clamp and has no integer value, so it becomes silence first.
  if (!(value == value)) return 0; // NaN
  value = std::clamp(value, -1.0, 1.0);
  // 0.5 gives 16383.5, rounded to 16384; -1 gives -32767, so -32768 never comes out.
  return int16_t(std::lround(value * 32767.0));
}

// bytes must be 4 or 8 for floats and at least 2 for integers. Integers are cut, not rounded: the
// 24-bit sample stored as 56 34 12 (hex) gives 0x1234.
int16_t SampleAt(const uint8_t* at, EWaveEncoding encoding, unsigned bytes) {
  if (encoding == EWaveEncoding::Float) {
    if (bytes == 4) {
      float value;
      // The sample may lie at an unaligned address, so it is copied rather than read through a
      // cast pointer.
      std::memcpy(&value, at, 4);
      return FromFloat(value);
    }
    double value;
    std::memcpy(&value, at, 8);
    return FromFloat(value);
  }
  // Little-endian integers: the top two bytes are the 16-bit sample.
  return int16_t(uint16_t(at[bytes - 2] | (at[bytes - 1] << 8)));
}

} // namespace

EWaveEncoding EncodingOf(const SWaveFormat& format) {
  switch (EffectiveTag(format)) {
  case kTagPcm: return EWaveEncoding::Pcm;
  case kTagFloat: return EWaveEncoding::Float;
  case kTagALaw: return EWaveEncoding::ALaw;
  case kTagMuLaw: return EWaveEncoding::MuLaw;
  case kTagMsAdpcm: return EWaveEncoding::MsAdpcm;
  case kTagImaAdpcm: return EWaveEncoding::ImaAdpcm;
  default: return EWaveEncoding::Other;
  }
}

std::string DescribeWaveFormat(const SWaveFormat& format) {
  const std::string bits = std::to_string(format.bitsPerSample);
  std::string encoding;
  switch (EncodingOf(format)) {
  case EWaveEncoding::Pcm: encoding = bits + "-bit PCM"; break;
  case EWaveEncoding::Float: encoding = bits + "-bit float"; break;
  case EWaveEncoding::ALaw: encoding = "A-law (" + bits + " bits)"; break;
  case EWaveEncoding::MuLaw: encoding = "u-law (" + bits + " bits)"; break;
  case EWaveEncoding::MsAdpcm: encoding = "MS ADPCM (" + bits + " bits)"; break;
  case EWaveEncoding::ImaAdpcm: encoding = "IMA ADPCM (" + bits + " bits)"; break;
  case EWaveEncoding::Other: {
    char tag[16];
    std::snprintf(tag, sizeof tag, "0x%04X", unsigned(EffectiveTag(format)));
    encoding = std::string("format tag ") + tag + " (" + bits + " bits)";
    break;
  }
  }
  return encoding + ", " + std::to_string(format.channels) +
         (format.channels == 1 ? " channel, " : " channels, ") +
         std::to_string(format.samplesPerSec) + " Hz";
}

bool IsPlayableWaveFormat(const SWaveFormat& format) {
  return EncodingOf(format) == EWaveEncoding::Pcm &&
         (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.channels >= 1 &&
         format.channels <= 2;
}

bool IsConvertibleWaveFormat(const SWaveFormat& format) {
  if (format.channels < 1 || format.channels > 2) return false;
  const EWaveEncoding encoding = EncodingOf(format);
  // 8- and 16-bit PCM is refused here because it needs no conversion.
  if (encoding == EWaveEncoding::Pcm)
    return format.bitsPerSample == 24 || format.bitsPerSample == 32;
  if (encoding == EWaveEncoding::Float)
    return format.bitsPerSample == 32 || format.bitsPerSample == 64;
  return false;
}

std::vector<uint8_t> ConvertTo16Bit(const uint8_t* samples, size_t bytes,
                                    const SWaveFormat& format) {
  const unsigned width = format.bitsPerSample / 8u;
  const EWaveEncoding encoding = EncodingOf(format);
  // A width of 0 (under 8 bits) gives an empty result, and a cut last sample is dropped: 10 bytes
  // of 24-bit PCM give 3 samples, 6 bytes out.
  const size_t count = width ? bytes / width : 0;
  std::vector<uint8_t> out(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t sample = uint16_t(SampleAt(samples + i * width, encoding, width));
    out[2 * i] = uint8_t(sample & 0xFF);
    out[2 * i + 1] = uint8_t(sample >> 8);
  }
  return out;
}
