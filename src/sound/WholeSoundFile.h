#pragma once
// Decoding a sound file whole, for the sounds the mixer plays from one buffer (effects and
// interface sounds). The length is what the data really decodes to: an Ogg Vorbis file's last
// page or a WAVE header may claim hours, and a buffer made to the claim would cost that much
// memory and the time to fill it with silence. Decoding stops one chunk past the bound, so a
// sound that passes it costs no more than the bound to find out.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sound/SoundFile.h"

enum class EWholeDecode {
  Decoded,  // every sample is in samples (whole frames; possibly none)
  TooLarge, // the sound decodes to more than maxBytes; samples is emptied
  Failed,   // the decoder failed (it logged why); samples is emptied
  TooSlow,  // the decoding took longer than it may (goOn said no); samples is emptied
};

// Decodes file (opened) from its start into samples, at most maxBytes. goOn (when given) is
// asked before each step; when it answers false the decoding is given up.
EWholeDecode DecodeWholeSound(CSoundFile& file, uint64_t maxBytes, std::vector<uint8_t>& samples,
                              const std::function<bool()>& goOn = {});

// The bound a sound played whole has now: the bound of one, or what is left of the total while
// others hold heldBytes, when that is less. what says which ("the 16777216 bytes a sound
// played whole may decode to").
struct SWholeSoundBound {
  uint64_t maxBytes = 0;
  std::string what;
};
SWholeSoundBound WholeSoundBound(uint64_t heldBytes);
