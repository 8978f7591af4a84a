#pragma once
// How large each kind of file the game reads may be, in one place: the readers refuse what
// passes these bounds before reading or decoding it, with a warning naming the file, and the
// checker of a game's files can judge a folder by the same numbers.
//
// Each bound lies far above what a game of this engine needs (the sample game's largest file
// of each kind is named beside it) and far below the memory of a machine that plays it: a
// file past its bound is not the game's, and reading it whole would cost its size in memory
// and more (a 1 GB act file, a 100 MB Vorbis comment, a picture of gigapixels).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AsciiText.h"

namespace vt::limits {

inline constexpr std::uint64_t kKiB = 1024;
inline constexpr std::uint64_t kMiB = 1024 * kKiB;

// ---- stored sizes, by kind of file ---------------------------------------------------------

// XML definitions: the act files, "appsettings.xml", the locations, the screens,
// "walksounds.xml", the popups (largest in the sample: an act file of 61 KB).
inline constexpr std::uint64_t kMaxXmlFileBytes = 16 * kMiB;
// Pictures as stored: PNG, JPEG, BMP (sample: a 113 KB JPEG background).
inline constexpr std::uint64_t kMaxPictureFileBytes = 32 * kMiB;
// Sounds as stored: Ogg Vorbis and WAV (sample: a 530 KB piece of music); 128 MiB holds two
// hours of Vorbis music, or 12 minutes of CD-quality WAV.
inline constexpr std::uint64_t kMaxSoundFileBytes = 128 * kMiB;
// Animation files, ".anf" (sample: 371 bytes).
inline constexpr std::uint64_t kMaxAnimationFileBytes = 1 * kMiB;
// A bitmap font's width table, ".dat": 256 bytes.
inline constexpr std::uint64_t kMaxWidthTableBytes = 64 * kKiB;
// The locale texts: four lines (sample: 64 bytes).
inline constexpr std::uint64_t kMaxLocaleTextBytes = 64 * kKiB;
// Any other file the game reads whole.
inline constexpr std::uint64_t kMaxOtherFileBytes = 64 * kMiB;

// The entries one pack may hold: 65536, the most a ZIP archive holds without its 64-bit
// extension (sample: 1,071 in the graphics pack). The archive's directory costs a few hundred
// bytes an entry once opened, so a pack past this is refused before it is opened.
inline constexpr std::uint64_t kMaxPackEntries = 65536;
// The bytes of a pack's directory (its entries' names, extra fields and comments): libzip
// reads and keeps all of it when the pack opens, so a pack whose directory passes this is
// refused unopened (sample: about 90 KiB in the graphics pack; 65536 entries with names of
// 200 characters take 16 MiB).
inline constexpr std::uint64_t kMaxPackDirectoryBytes = 16 * kMiB;

struct SFileBound {
  std::uint64_t maxBytes = 0;
  const char* what = ""; // "an XML file", "a picture", ...
};

// The bound of a file by the kind its name's extension tells (ignoring case).
inline SFileBound FileBoundFor(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = leaf.rfind('.');
  const std::string extension =
      dot == std::string_view::npos ? std::string() : vt::text::ToLowerAscii(leaf.substr(dot + 1));
  if (extension == "xml") return {kMaxXmlFileBytes, "an XML file"};
  if (extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "bmp")
    return {kMaxPictureFileBytes, "a picture"};
  if (extension == "ogg" || extension == "wav") return {kMaxSoundFileBytes, "a sound"};
  if (extension == "anf") return {kMaxAnimationFileBytes, "an animation file"};
  if (extension == "dat") return {kMaxWidthTableBytes, "a font's width table"};
  return {kMaxOtherFileBytes, "a data file"};
}

// The reason a file of that size is refused: "it is 1073741824 bytes, more than the 16777216
// bytes an XML file may have".
inline std::string TooLargeReason(std::uint64_t size, const SFileBound& bound) {
  return "it is " + std::to_string(size) + " bytes, more than the " +
         std::to_string(bound.maxBytes) + " bytes " + bound.what + " may have";
}

// ---- decoded pictures -----------------------------------------------------------------------

// What one decoded picture may measure: its sides, and its pixels (4 bytes each decoded, and
// as much again as a texture).
struct SPictureLimit {
  int maxSide = 0;
  long long maxPixels = 0;
  std::string what; // "a location picture"
};

// The largest picture any decoder accepts, whatever it is for.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 32LL * 1024 * 1024;

// A location's background, layers, logic map and shown pictures (sample: 1200 x 600, 0.7
// million pixels): 8 million pixels (4096 x 2048), 32 MB decoded. It is decoded on the
// decoding thread; the frame of play that takes it only copies its pixels into a texture.
inline constexpr long long kMaxLocationPicturePixels = 8LL * 1024 * 1024;
// All the pictures of one location together: its layers and every frame of an animation held
// decoded or in use (sample: the quay's 3 million): 10 million pixels, 40 MB decoded. Entering
// a location decodes its layers and its logic map (as large as its first layer), so they too
// stay within it together: a location with its map is so at most 5 million pixels (2560 x 2048).
inline constexpr long long kMaxLocationTotalPixels = 10LL * 1024 * 1024;
// A frame of an animation or a hotpoint's picture, which may cover its whole location
// (sample: 1200 x 600).
inline constexpr int kMaxFrameSide = kMaxPictureSide;
inline constexpr long long kMaxFramePixels = kMaxLocationPicturePixels;
// A picture of a screen, a cursor, a balloon or a font's glyph sheet (sample: 800 x 600).
inline constexpr int kMaxScreenPictureSide = 8192;
inline constexpr long long kMaxScreenPicturePixels = 8LL * 1024 * 1024;

// All the screens' pictures alive at once (the menus, the inventory, the map, cursors, the act
// intro, and the bitmap fonts' glyph sheets; the sample's every one of them together: 13 million
// pixels): 32 million pixels, 128 MB decoded.
inline constexpr long long kMaxScreenTotalPixels = 32LL * 1024 * 1024;

// The frame files the animations hold in memory, as stored, all together: 64 MiB (sample: 6 MB,
// every picture of the game). A frame file past it is not held: it is read again when shown.
inline constexpr std::uint64_t kMaxHeldFrameFileBytes = 64 * kMiB;

// The time one picture may take to decode, measured as it decodes (its cost cannot be told
// from its pixels: an arithmetic-coded or noisy JPEG costs several times a plain one): two
// seconds, ten times the largest location picture's plain decode on a modest machine (sample:
// 10 ms a picture). A picture still decoding then is given up as a damaged one is. Pictures
// are decoded on a thread of their own, so this bounds the work, not a frame's wait.
inline constexpr long long kMaxPictureDecodeMilliseconds = 2000;
// How long a frame of play waits for a picture still decoding before it is drawn without it:
// half a second, for the first such picture of the frame only (the frame waits for no other
// once a wait has run out). A picture decoded within it shows in the frame that asked for it,
// as the sample's every picture does even under the sanitizers (50 ms at most).
inline constexpr long long kMaxPictureWaitMilliseconds = 500;

// The clip elements one frame of play starts (played, put on the clock or fired when due); the
// clip goes on with the rest in the next frame. An instant action costs a microsecond or so, one
// that starts a walk or a sound some tens: 1,000 stay within a few milliseconds, and a clip of
// 100,000 instant actions plays out in 100 frames (sample: 11 elements in its longest clip).
inline constexpr int kMaxClipElementsPerFrame = 1000;

// What the code relies on: a location holds at least its largest picture, and every decoder
// accepts the largest picture of each kind.
static_assert(kMaxLocationTotalPixels >= kMaxLocationPicturePixels);
static_assert(kMaxLocationPicturePixels <= kMaxPicturePixels &&
              kMaxScreenPicturePixels <= kMaxPicturePixels);

inline SPictureLimit AnyPicture() { return {kMaxPictureSide, kMaxPicturePixels, "a picture"}; }
inline SPictureLimit LocationPicture() {
  return {kMaxPictureSide, kMaxLocationPicturePixels, "a location picture"};
}
inline SPictureLimit AnimationFrame() {
  return {kMaxFrameSide, kMaxFramePixels, "an animation frame"};
}
inline SPictureLimit ScreenPicture() {
  return {kMaxScreenPictureSide, kMaxScreenPicturePixels, "a screen picture"};
}

// A kind's limit for its next picture while the pictures alive of a group (a location, the
// screens) hold usedPixels of the group's total: the kind's own, or what is left of the total
// when that is less.
inline SPictureLimit PictureWithin(SPictureLimit limit, long long totalPixels, long long usedPixels,
                                   const std::string& group, const std::string& whose) {
  const long long left = totalPixels - usedPixels;
  if (left >= limit.maxPixels) return limit;
  limit.maxPixels = left > 0 ? left : 0;
  limit.what = "what is left to " + group + " (" + std::to_string(usedPixels) + " of the " +
               std::to_string(totalPixels) + " pixels " + whose +
               " pictures may have together are taken)";
  return limit;
}

// The limit of a location's next picture when its pictures so far hold usedPixels.
inline SPictureLimit LocationPictureWithin(long long usedPixels) {
  return PictureWithin(LocationPicture(), kMaxLocationTotalPixels, usedPixels, "its location",
                       "a location's");
}

// The limit of a location's first picture, which gives the location its size: when a logic
// map comes with it (as large, decoded in the same frame), the two share the location's
// total, so the picture may have half of it.
inline SPictureLimit LocationFirstPictureWithin(bool withMap) {
  SPictureLimit limit = LocationPicture();
  const long long half = kMaxLocationTotalPixels / 2;
  if (!withMap || limit.maxPixels <= half) return limit;
  limit.maxPixels = half;
  limit.what = "half of the " + std::to_string(kMaxLocationTotalPixels) +
               " pixels a location's pictures may have together (the other half is kept for its "
               "logic map, as large)";
  return limit;
}

// The limit of the next screen picture while the screens' pictures alive hold usedPixels.
inline SPictureLimit ScreenPictureWithin(long long usedPixels) {
  return PictureWithin(ScreenPicture(), kMaxScreenTotalPixels, usedPixels, "the screens",
                       "the screens'");
}

// A progressive JPEG decodes each of its scans over the whole picture: a few hundred of them
// freeze the game for seconds. Encoders write about ten.
inline constexpr int kMaxJpegScans = 64;
// And each scan is a pass over every pixel: a JPEG's scans times its pixels may be at most
// 64 million, the work of eight passes over the largest frame (sample: baseline pictures, one
// pass over 0.7 million pixels; a progressive 1200 x 600 picture of ten scans is 7 million).
// Counted from the file's markers before anything is decoded.
inline constexpr long long kMaxJpegScanPixels = 64LL * 1024 * 1024;

// ---- sounds ---------------------------------------------------------------------------------

// The three Vorbis header packets together (identification, comments, codebooks): the
// decoder holds the comments several times over (sample: 4 KB; a cover picture of a few
// hundred KB fits).
inline constexpr std::uint64_t kMaxVorbisHeaderBytes = 2 * kMiB;

// ---- decoded sounds ---------------------------------------------------------------------------

// A sound played whole (an effect, an interface sound: decoded at once into the mixer) may
// decode to this many bytes: 16 MiB, 95 seconds of CD-quality stereo (sample: 300 KB, the
// snore). Its length is what its data decodes to, never what its header claims: decoding
// stops at the bound, and a sound that would pass it is refused. Music, ambience and speech
// stream, and hold two halves of a second each whatever their length.
inline constexpr std::uint64_t kMaxWholeSoundBytes = 16 * kMiB;
// All the sounds played whole that are alive at once together: 64 MiB (sample: 3.6 MB, every
// effect and interface sound of the game at once).
inline constexpr std::uint64_t kMaxWholeSoundsTotalBytes = 64 * kMiB;
// Music, ambience and speech stream: each reads its file a piece at a time as it plays and
// holds two halves of a second and its decoder's state (a quarter of a MiB or so, more for a
// stream with large Vorbis headers), whatever its length. All the streams alive at once
// together: 24 MiB (sample: music, ambience and a voice, about 1 MiB).
inline constexpr std::uint64_t kMaxStreamedSoundsTotalBytes = 24 * kMiB;
// A sound played whole is decoded on a thread of its own while the game goes on; a decoding
// that takes longer than this (measured as it runs) is given up. A sound at its 16 MiB bound
// decodes in a fraction of it on a modest machine (sample: the longest effect, 0.02 s).
inline constexpr double kMaxWholeSoundDecodeSeconds = 5.0;
// So every sound playing at once holds at most this much.
inline constexpr std::uint64_t kMaxPlayingSoundsBytes =
    kMaxWholeSoundsTotalBytes + kMaxStreamedSoundsTotalBytes;

} // namespace vt::limits
