#include "sound/WholeSoundFile.h"

#include <algorithm>

#include "platform/DataLimits.h"

namespace {
// Decoded in steps of this size; the vector grows by doubling, so a sound costs at most twice
// its size while it decodes, and its size once it is done.
constexpr uint32_t kStepBytes = 64 * 1024;
} // namespace

EWholeDecode DecodeWholeSound(CSoundFile& file, uint64_t maxBytes, std::vector<uint8_t>& samples,
                              const std::function<bool()>& goOn) {
  samples.clear();
  if (vt::audio::Failed(file.ResetFile())) {
    samples.shrink_to_fit();
    return EWholeDecode::Failed;
  }
  // The header's claim sizes the first reservation only when it is within the bound: the
  // pages it reserves are not touched (not resident) unless the samples are really there.
  samples.reserve(size_t(std::min<uint64_t>(file.GetSize(), maxBytes)));
  for (;;) {
    const size_t at = samples.size();
    if (at > maxBytes) {
      std::vector<uint8_t>().swap(samples);
      return EWholeDecode::TooLarge;
    }
    if (goOn && !goOn()) {
      std::vector<uint8_t>().swap(samples);
      return EWholeDecode::TooSlow;
    }
    samples.resize(at + kStepBytes);
    uint32_t read = 0;
    const vt::audio::HRESULT result = file.Read(samples.data() + at, kStepBytes, &read);
    samples.resize(at + std::min(read, kStepBytes));
    if (vt::audio::Failed(result)) {
      std::vector<uint8_t>().swap(samples);
      return EWholeDecode::Failed;
    }
    if (read < kStepBytes) break;
  }
  if (samples.size() > maxBytes) {
    std::vector<uint8_t>().swap(samples);
    return EWholeDecode::TooLarge;
  }
  // A buffer much larger than its sound (a lying claim reserved it) gives back the rest.
  if (samples.capacity() - samples.size() > kStepBytes) samples.shrink_to_fit();
  return EWholeDecode::Decoded;
}

SWholeSoundBound WholeSoundBound(uint64_t heldBytes) {
  using namespace vt::limits;
  const uint64_t left =
      heldBytes < kMaxWholeSoundsTotalBytes ? kMaxWholeSoundsTotalBytes - heldBytes : 0;
  if (left >= kMaxWholeSoundBytes)
    return {kMaxWholeSoundBytes, "the " + std::to_string(kMaxWholeSoundBytes) +
                                     " bytes a sound played whole may decode to"};
  return {left, "the " + std::to_string(left) + " bytes left of the " +
                    std::to_string(kMaxWholeSoundsTotalBytes) +
                    " bytes all sounds played whole may hold together (" +
                    std::to_string(heldBytes) + " are held by sounds still playing)"};
}
