#pragma once
// Helpers of the decoder tests: fixture bytes, whole decodes and hand-made RIFF images.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OggPages.h"
#include "TestSupport.h"
#include "sound/SoundFile.h"

namespace vt::test {

inline std::vector<uint8_t> SoundFixture(const std::string& name) {
  const std::string bytes = ReadFile(DataPath("sound/" + name));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads the decoder to its end in reads of chunk bytes. Stops at a failure or a short
// read; *failed tells which.
inline std::vector<uint8_t> DecodeAll(CSoundFile& file, uint32_t chunk, bool* failed = nullptr) {
  std::vector<uint8_t> all;
  std::vector<uint8_t> part(chunk);
  if (failed) *failed = false;
  for (;;) {
    uint32_t read = 0;
    const auto result = file.Read(part.data(), chunk, &read);
    all.insert(all.end(), part.begin(), part.begin() + read);
    if (vt::audio::Failed(result)) {
      if (failed) *failed = true;
      break;
    }
    if (read < chunk) break;
  }
  return all;
}

inline void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// One chunk of a hand-made RIFF image; declaredSize overrides the true body size.
struct SRiffChunk {
  std::string id;
  std::vector<uint8_t> body;
  std::optional<uint32_t> declaredSize;
};

// "RIFF", the form size (true, or riffSize), form type, then the chunks, odd ones padded.
inline std::vector<uint8_t> MakeRiff(const std::vector<SRiffChunk>& chunks,
                                     std::optional<uint32_t> riffSize = std::nullopt,
                                     const std::string& formType = "WAVE") {
  std::vector<uint8_t> body(formType.begin(), formType.end());
  for (const SRiffChunk& chunk : chunks) {
    body.insert(body.end(), chunk.id.begin(), chunk.id.end());
    PutU32(body, chunk.declaredSize.value_or(uint32_t(chunk.body.size())));
    body.insert(body.end(), chunk.body.begin(), chunk.body.end());
    if (chunk.body.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
  PutU32(image, riffSize.value_or(uint32_t(body.size())));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

// The body of a "fmt " chunk; extra is appended after a cbSize field when given.
inline std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                    std::optional<uint16_t> blockAlign = std::nullopt,
                                    std::optional<std::vector<uint8_t>> extra = std::nullopt) {
  std::vector<uint8_t> body;
  const uint16_t block = blockAlign.value_or(uint16_t(channels * bits / 8));
  PutU16(body, tag);
  PutU16(body, channels);
  PutU32(body, rate);
  PutU32(body, rate * block);
  PutU16(body, block);
  PutU16(body, bits);
  if (extra) {
    PutU16(body, uint16_t(extra->size()));
    body.insert(body.end(), extra->begin(), extra->end());
  }
  return body;
}

} // namespace vt::test
