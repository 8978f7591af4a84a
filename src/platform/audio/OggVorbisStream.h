#pragma once
// A thin wrapper of ours over vorbisfile, so that only the platform layer includes it.
// The caller supplies the data source as four callbacks of plain C types (read, seek,
// close, tell, with the stdio meanings vorbisfile expects); the wrapper passes them on.
// Reads give 16-bit signed little-endian interleaved samples.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vt::audio {

struct SOggCallbacks {
  // Copies up to size x count bytes; returns the bytes copied (0 at the end).
  size_t (*read)(void* buffer, size_t size, size_t count, void* source) = nullptr;
  // whence is SEEK_SET, SEEK_CUR or SEEK_END; returns 0, or -1 when the move is impossible.
  int (*seek)(void* source, int64_t offset, int whence) = nullptr;
  int (*close)(void* source) = nullptr;
  long (*tell)(void* source) = nullptr;
};

// vorbisfile's error codes, as the wrapper returns them.
inline constexpr int kOggHole = -3;      // OV_HOLE: a gap in the data (recoverable)
inline constexpr int kOggBadLink = -137; // OV_EBADLINK
// Ours: the stream's three Vorbis header packets together are larger than
// vt::limits::kMaxVorbisHeaderBytes (a huge comment), so it is not opened.
inline constexpr int kOggHeadersTooLarge = -1000;

class COggVorbisStream {
public:
  COggVorbisStream();
  ~COggVorbisStream(); // Clear
  COggVorbisStream(const COggVorbisStream&) = delete;
  COggVorbisStream& operator=(const COggVorbisStream&) = delete;

  // Opens over the source (ov_open_callbacks with no initial bytes). 0 on success, else a
  // negative vorbisfile code; on failure the stream stays closed (the close callback is not
  // called by a failed open). A seekable source's Ogg pages are walked first, and a stream
  // whose header packets pass vt::limits::kMaxVorbisHeaderBytes is refused with
  // kOggHeadersTooLarge before the decoder reads them (it keeps a comment several times over).
  // Without scan, vorbisfile is not let seek: it reads from the start as the sound plays and
  // does not walk the stream to its end (no length, no links, no RawSeek; open again to go
  // back to the start).
  int Open(void* source, const SOggCallbacks& callbacks, bool scan = true);
  // The bytes of the Vorbis header packets the walk counted at the open (0 when it could not).
  uint64_t GetHeaderBytes() const;
  // Releases the decoder (ov_clear); calls the close callback. Idempotent.
  void Clear();
  bool IsOpen() const;

  // Channels and rate of a link (-1: the current one); 0 when closed or out of range.
  int GetChannels(int link = -1) const;
  long GetRate(int link = -1) const;
  int GetLinkCount() const;
  // Total frames of one link, or of the whole stream (all links) for -1; or a negative code.
  int64_t GetPcmTotal(int link = -1) const;

  // Decodes up to bytes bytes (ov_read, little-endian, 16-bit, signed). Returns the bytes
  // written (> 0), 0 at the end of the stream, or a negative code. *link gets the link the
  // bytes belong to.
  long Read(char* buffer, int bytes, int* link);
  // Back to a raw byte position (ov_raw_seek); 0 on success, else a negative code.
  int RawSeek(int64_t position);

  // A short English description of a vorbisfile code, for log lines.
  static const char* ErrorText(int code);

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace vt::audio
