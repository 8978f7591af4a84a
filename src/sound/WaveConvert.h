#pragma once
// What a WAVE file holds, told in words, and the conversion the loader makes of the formats
// audio editors write by default (24- and 32-bit PCM, 32- and 64-bit floats) into the 16-bit
// PCM the mixer plays. The mixer plays 8-bit unsigned or 16-bit signed PCM, mono or stereo.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/WaveFormat.h"

// The encoding the format's tag (or its extensible sub-format) names.
enum class EWaveEncoding { Pcm, Float, ALaw, MuLaw, MsAdpcm, ImaAdpcm, Other };

EWaveEncoding EncodingOf(const vt::audio::SWaveFormat& format);
// "24-bit PCM, 2 channels, 44100 Hz"; "u-law (8 bits), 1 channel, 8000 Hz".
std::string DescribeWaveFormat(const vt::audio::SWaveFormat& format);

// The mixer plays it as it is.
bool IsPlayableWaveFormat(const vt::audio::SWaveFormat& format);
// ConvertTo16Bit turns it into 16-bit PCM with the same channels and rate.
bool IsConvertibleWaveFormat(const vt::audio::SWaveFormat& format);

// The samples (whole frames of the format) as 16-bit signed little-endian PCM: integers keep
// their top 16 bits, floats are clamped to [-1, 1] and scaled by 32767, rounded.
std::vector<uint8_t> ConvertTo16Bit(const uint8_t* samples, size_t bytes,
                                    const vt::audio::SWaveFormat& format);
