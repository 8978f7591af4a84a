#pragma once
// The length of a WAVE file's samples read from its header alone, so a sound too long to be
// played whole is refused before a byte of it is read.

#include <cstdint>
#include <optional>
#include <string>

// The bytes a WAVE file's samples take once decoded, from its header's "data" chunk bounded
// by what the file really holds after it (a header may claim more than is there); none when
// the header within start (the file's first bytes) has no such chunk. fileSize is the whole
// file's size.
std::optional<uint64_t> WaveDataLength(const std::string& start, uint64_t fileSize);
