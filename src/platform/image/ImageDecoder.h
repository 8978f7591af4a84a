#pragma once
// Decodes a picture file held in memory by what its bytes are (PNG, JPEG, or an
// uncompressed Windows BMP), whatever its name says.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DataLimits.h"
#include "platform/image/Image.h"

// Largest picture any decoder accepts, so a corrupt header cannot ask for gigabytes.
constexpr int kMaxImageSide = vt::limits::kMaxPictureSide;
constexpr long long kMaxImagePixels = vt::limits::kMaxPicturePixels;

namespace ImageDecoder {

// Decodes the picture when its declared size is within the limit of its kind (a location
// picture, an animation frame, ...); a larger one is refused before anything is allocated,
// error saying so ("picture too large: ...").
bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error = nullptr,
            const vt::limits::SPictureLimit& limit = vt::limits::AnyPicture());

// The picture's size as its header declares it, without decoding it (PNG, JPEG or BMP, as
// Decode tells them apart). False when the bytes are none of these or end before the size.
bool PictureSize(const uint8_t* data, size_t size, long long& width, long long& height);

// True when width x height is within the limits above (and both are positive).
bool SizeAllowed(long long width, long long height);
// True when width x height is within the limit (and the limits above, and both positive).
bool SizeAllowed(long long width, long long height, const vt::limits::SPictureLimit& limit);
// Why a picture of that size passes the limit: "picture too large: 16384 x 2048 (33554432
// pixels), more than the 16777216 pixels of a location picture".
std::string TooLargeText(long long width, long long height, const vt::limits::SPictureLimit& limit);

// Decode for the picture of a file: one that cannot be used, or is used though damaged (a JPEG
// cut short decodes with grey below the cut), is reported once with why
// (vt::log::TellUnreadableFile), followed by "; <effect>" when it is not used and an effect
// (what the game does without it) is given. The reader of a picture file decodes it here, so
// a failed picture never goes unreported. error (when given) receives the decoder's words.
bool DecodeFile(const uint8_t* data, size_t size, SImageRGBA& out, const std::string& file,
                const vt::limits::SPictureLimit& limit, const std::string& effect = std::string(),
                std::string* error = nullptr);

// Why a picture file of size bytes that Decode refused (or decoded with the warning `error`)
// cannot be used, in plain words for the one report of the file: "it is empty", "it is cut
// short (...)", "it is not a PNG, JPEG or BMP picture", else "it is not a picture the game
// can show (...)".
std::string UnusableReason(size_t size, const std::string& error);

} // namespace ImageDecoder
