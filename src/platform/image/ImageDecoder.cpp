/*
 * Turns PNG, JPEG or BMP bytes into an RGBA picture within the caller's size limit. Decode first
 * reads the declared size with PictureSize and refuses one that is too large, then passes the
 * bytes to the decoder for their format; BMP is decoded here. DecodeFile wraps Decode for pictures
 * from files and reports trouble through UnusableReason. That function recognises failures by
 * their wording, so the error texts are part of the logic.
 */
#include "platform/image/ImageDecoder.h"
#include "platform/image/DecodeError.h"

#include <cstring>

#include "platform/image/JpegDecoder.h"
#include "platform/image/PngDecoder.h"
#include "platform/log/TerminalNotice.h"

namespace {

// Assembles the value byte by byte, so the data needs no alignment and the machine's byte order
// does not matter.
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Uncompressed 24- and 32-bit Windows bitmaps, bottom-up or top-down: what the game writes
// for its save thumbnails. 32-bit files keep their alpha only when some pixel has a non-zero
// one (plain 32-bit BMP writers leave the byte 0).
bool DecodeBmp(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error,
               const vt::limits::SPictureLimit& limit) {
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed-offset reads
  // below stay inside the data.
  if (size < 54) {
    SetDecodeError(error, "BMP file too short");
    return false;
  }
  const uint32_t pixelOffset = Read32(data + 10);
  const uint32_t headerSize = Read32(data + 14);
  if (headerSize < 40) {
    SetDecodeError(error, "BMP header not supported");
    return false;
  }
  const int32_t width = int32_t(Read32(data + 18));
  const int32_t rawHeight = int32_t(Read32(data + 22));
  const uint16_t bits = Read16(data + 28);
  const uint32_t compression = Read32(data + 30);
  const bool topDown = rawHeight < 0;
  // Widened before the sign is changed, since the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const long long height = topDown ? -(long long)rawHeight : rawHeight;
  if ((bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32))) {
    SetDecodeError(error, "only uncompressed 24- and 32-bit BMP files are read");
    return false;
  }
  // The general bounds come first, which also weeds out zero and negative sizes; the caller's
  // limit is tested next and gets a message with the numbers in it.
  if (!ImageDecoder::SizeAllowed(width, height)) {
    SetDecodeError(error, "BMP picture size not allowed");
    return false;
  }
  if (!ImageDecoder::SizeAllowed(width, height, limit)) {
    SetDecodeError(error, ImageDecoder::TooLargeText(width, height, limit));
    return false;
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  const size_t stride = (size_t(width) * bits / 8 + 3) & ~size_t(3);
  // The offset is tested first because size - pixelOffset would otherwise wrap round to a huge
  // value and let the second test pass.
  if (pixelOffset > size || stride * size_t(height) > size - pixelOffset) {
    SetDecodeError(error, "BMP file ends too early");
    return false;
  }
  SImageRGBA image;
  image.ResizeForOverwrite(width, int(height)); // every row is written below
  bool anyAlpha = false;
  for (int y = 0; y < int(height); ++y) {
    // The output is top-down, so in a bottom-up file of 10 rows output row 0 comes from stored row
    // 9.
    const int srcRow = topDown ? y : int(height) - 1 - y;
    const uint8_t* src = data + pixelOffset + stride * size_t(srcRow);
    uint8_t* dst = image.At(0, y);
    for (int x = 0; x < width; ++x, src += bits / 8, dst += 4) {
      // The file holds blue, green, red, so the first and third bytes change places.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = bits == 32 ? src[3] : 255;
      anyAlpha = anyAlpha || (bits == 32 && src[3] != 0);
    }
  }
  // With alpha 0 in every pixel the picture would be invisible, so it is made opaque instead.
  if (bits == 32 && !anyAlpha)
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  out = std::move(image);
  return true;
}

uint32_t ReadBig32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t ReadBig16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// A JPEG's size stands in its start-of-frame segment: walks the segments before it.
bool JpegSize(const uint8_t* data, size_t size, long long& width, long long& height) {
  size_t at = 2; // after the start-of-image marker
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) { // fill byte
      // Steps one byte, so the second 0xFF is tried as the start of the marker.
      ++at;
      continue;
    }
    const size_t length = ReadBig16(data + at + 2);
    // Start of frame: every 0xC0..0xCF but the tables (C4, C8, CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Nine bytes cover the marker (2), length (2), sample precision (1), height (2) and width
      // (2).
      if (at + 9 > size) return false;
      height = ReadBig16(data + at + 5);
      width = ReadBig16(data + at + 7);
      return true;
    }
    if (length < 2) return false;
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 ends
    // at 20, where the next marker must stand.
    at += 2 + length;
  }
  return false;
}

} // namespace

namespace ImageDecoder {

// Reads just the header, so a size found here does not mean that the picture decodes. The numbers
// are as declared and may be zero or, for a BMP width, negative; callers must check them.
bool PictureSize(const uint8_t* data, size_t size, long long& width, long long& height) {
  if (PngDecoder::IsPng(data, size)) {
    // The header chunk comes first: length, "IHDR", width, height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    width = ReadBig32(data + 16);
    height = ReadBig32(data + 20);
    return true;
  }
  if (JpegDecoder::IsJpeg(data, size)) return JpegSize(data, size, width, height);
  if (data && size >= 26 && data[0] == 'B' && data[1] == 'M') {
    width = int32_t(Read32(data + 18));
    const long long rawHeight = int32_t(Read32(data + 22));
    height = rawHeight < 0 ? -rawHeight : rawHeight;
    return true;
  }
  return false;
}

bool SizeAllowed(long long width, long long height) {
  // The sides are bounded before they are multiplied, so huge declared sizes do not reach the
  // product.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// The caller's limit can narrow the general bounds but not widen them.
bool SizeAllowed(long long width, long long height, const vt::limits::SPictureLimit& limit) {
  return SizeAllowed(width, height) && width <= limit.maxSide && height <= limit.maxSide &&
         width * height <= limit.maxPixels;
}

std::string TooLargeText(long long width, long long height,
                         const vt::limits::SPictureLimit& limit) {
  std::string text = "picture too large: " + std::to_string(width) + " x " +
                     std::to_string(height) + " (" + std::to_string(width * height) +
                     " pixels), more than ";
  // Names the side limit when either side breaks it, even if the pixel count is too high as well.
  // For example, 5000 x 10 against a side limit of 4096 is reported as a side problem.
  if (width > limit.maxSide || height > limit.maxSide)
    return text + "the " + std::to_string(limit.maxSide) + " pixels a side of " + limit.what +
           " may have";
  return text + "the " + std::to_string(limit.maxPixels) + " pixels of " + limit.what;
}

bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error,
            const vt::limits::SPictureLimit& limit) {
  out = SImageRGBA{};
  // The size the header declares is judged before a decoder allocates anything; the decoders
  // check the size they find themselves as well.
  long long width = 0;
  long long height = 0;
  // A size that cannot be read, or is not positive, passes on to the decoder, which can give a
  // more exact reason than "too large".
  if (PictureSize(data, size, width, height) && width > 0 && height > 0 &&
      !SizeAllowed(width, height, limit)) {
    SetDecodeError(error, TooLargeText(width, height, limit));
    return false;
  }
  if (PngDecoder::IsPng(data, size))
    return PngDecoder::Decode(data, size, out, error, nullptr, &limit);
  if (JpegDecoder::IsJpeg(data, size)) return JpegDecoder::Decode(data, size, out, error, &limit);
  if (data && size >= 2 && data[0] == 'B' && data[1] == 'M')
    return DecodeBmp(data, size, out, error, limit);
  SetDecodeError(error, "not a PNG, JPEG or BMP picture");
  return false;
}

bool DecodeFile(const uint8_t* data, size_t size, SImageRGBA& out, const std::string& file,
                const vt::limits::SPictureLimit& limit, const std::string& effect,
                std::string* error) {
  std::string words;
  // A decode can succeed and still leave words behind. The file is then reported too, but without
  // the effect, and the result stays true.
  const bool decoded = data != nullptr && size > 0 && Decode(data, size, out, &words, limit);
  if (!decoded || !words.empty())
    vt::log::TellUnreadableFile(file, UnusableReason(size, words) +
                                          (decoded || effect.empty() ? "" : "; " + effect));
  // The caller gets the decoder's own words, not the sentence that UnusableReason makes for the
  // notice.
  if (error != nullptr) *error = size == 0 ? "it is empty" : words;
  return decoded;
}

std::string UnusableReason(size_t size, const std::string& error) {
  if (size == 0) return "it is empty";
  // The decoders' words for bytes that stop before the picture does.
  static const char* const kCutShort[] = {"ends too early", "file too short", "Premature end"};
  // Matches parts of messages: "BMP file ends too early" becomes "it is cut short (BMP file ends
  // too early)". Rewording a decoder's message without changing this list would move it to the
  // general answer at the end.
  for (const char* words : kCutShort)
    if (error.find(words) != std::string::npos) return "it is cut short (" + error + ")";
  // Must stay in step with the last message in Decode.
  if (error.find("not a PNG, JPEG or BMP picture") != std::string::npos)
    return "it is not a PNG, JPEG or BMP picture";
  return "it is not a picture the game can show (" + error + ")";
}

} // namespace ImageDecoder
