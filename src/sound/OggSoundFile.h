#pragma once
// Ogg Vorbis decoder over a stream read piece by piece (vorbisfile reads through the callbacks
// below): the decoder holds vorbisfile's read window and its own state, never the file. The
// decoded format is always 16-bit signed PCM with the stream's channels (1 or 2) and rate.
//
// Opening reads a bounded amount whatever the file holds: the headers from the start, and the
// last kOggTailBytes for the last page. A stream of one logical bitstream (every sound the
// game ships) ends at that page: vorbisfile is given the stream up to it, and it counts the
// length exactly from the first and last pages. Bytes after the last page are never read. A
// stream of at most kOggWalkedWholeBytes is walked whole as well, chained or not. A longer
// chained stream (several bitstreams one after another), or one whose last page is not in its
// tail, is decoded from the start without a walk of its links: its length is not known
// (GetSize answers kUnknownLength) and a rewind opens it again.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/OggVorbisStream.h"
#include "platform/fs/ReadStream.h"
#include "sound/SoundFile.h"

// What vorbisfile reads: the stream up to size, and the read position.
struct SOggStreamSource {
  vt::fs::IReadStream* stream = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
};

// The callbacks over SOggStreamSource. Moves are clamped to [0, size]. A move that would leave
// it backwards, or an unknown whence, returns -1, as fseek does, and leaves the position alone.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* source);
int VorbisSeek(void* source, int64_t offset, int whence);
int VorbisClose(void* source);
long VorbisTell(void* source);

class COggSoundFile : public CSoundFile {
public:
  // The bytes at the end of a stream looked at for its last page.
  static constexpr uint32_t kOggTailBytes = 64 * 1024;
  // A stream this short is walked whole at the open, chained or not (its length known).
  static constexpr uint32_t kOggWalkedWholeBytes = 1024 * 1024;
  // GetSize of a stream whose length is not known when it opens.
  static constexpr uint32_t kUnknownLength = 0xFFFFFFFC;

  COggSoundFile() = default;
  ~COggSoundFile() override;

  HRESULT OpenStream(std::unique_ptr<vt::fs::IReadStream> stream, uint32_t flags) override;
  HRESULT Close() override;
  HRESULT Read(void* buffer, uint32_t size, uint32_t* read) override;
  uint32_t GetSize() override { return m_size; }
  HRESULT ResetFile() override;
  const vt::audio::SWaveFormat* GetFormat() override { return m_open ? &m_format : nullptr; }
  uint64_t GetHeldBytes() const override;
  // Whether the stream's end was found and its length counted at the open.
  bool IsLengthKnown() const { return m_open && m_scanned; }

private:
  HRESULT Decode(char* out, uint32_t size, uint32_t* read);
  // The decoding's state back to the sound's start.
  void StartOver();
  // Says the hole met last, unless it was where a link started.
  void TellHole();
  // Opens vorbisfile over the source from its start; scan: let it walk to the last page.
  int OpenDecoder();
  bool CheckFormat();
  bool CountLength();
  void LookAtTheTail();

  vt::audio::SWaveFormat m_format;
  vt::audio::COggVorbisStream m_decoder;
  std::unique_ptr<vt::fs::IReadStream> m_stream;
  SOggStreamSource m_source;
  uint32_t m_size = 0;
  bool m_scanned = false;    // vorbisfile was given the stream up to its last page
  bool m_open = false;       // a successful open, until Close
  bool m_endOfData = false;  // a later link changed the format: treated as the end
  int m_holes = 0;           // holes met since the open, the last reset or the last link
  int m_link = 0;            // the link of the last samples decoded
  bool m_holeUntold = false; // a hole met, said unless the next link's samples come next
  bool m_cutShort = false;   // its last page is incomplete: said once it opens as an Ogg file
  SFrameRest m_rest;
};
