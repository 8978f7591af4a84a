#pragma once
// Ogg Vorbis decoder over a file image in memory: vorbisfile reads the image through the
// memory source callbacks below. The decoded format is always 16-bit signed PCM with the
// stream's channels (1 or 2) and rate.

#include <cstdint>
#include <vector>

#include "platform/audio/OggVorbisStream.h"
#include "sound/SoundFile.h"

// The image vorbisfile reads: the bytes, their size and the read position.
struct SOggMemorySource {
  std::vector<uint8_t> data;
  uint32_t size = 0;
  uint32_t position = 0;
};

// The callbacks over SOggMemorySource. Moves are clamped to the image: a position never
// leaves [0, size]. A move that would (backwards past the start) or an unknown whence
// returns -1, as fseek does, and leaves the position alone.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* source);
int VorbisSeek(void* source, int64_t offset, int whence);
int VorbisClose(void* source);
long VorbisTell(void* source);

class COggSoundFile : public CSoundFile {
public:
  COggSoundFile() = default;
  ~COggSoundFile() override;

  HRESULT Open(const char* path, const vt::audio::SWaveFormat* format, uint32_t flags) override;
  HRESULT OpenFromMemory(std::vector<uint8_t> data, const vt::audio::SWaveFormat* format,
                         uint32_t flags) override;
  HRESULT Close() override;
  HRESULT Read(void* buffer, uint32_t size, uint32_t* read) override;
  uint32_t GetSize() override { return m_size; }
  HRESULT ResetFile() override;
  const vt::audio::SWaveFormat* GetFormat() override { return m_open ? &m_format : nullptr; }

private:
  HRESULT Decode(char* out, uint32_t size, uint32_t* read);

  vt::audio::SWaveFormat m_format;
  vt::audio::COggVorbisStream m_stream;
  SOggMemorySource m_source;
  uint32_t m_size = 0;
  bool m_open = false;      // a successful open, until Close
  bool m_endOfData = false; // a later link changed the format: treated as the end
  int m_holes = 0;          // holes met since the open or the last reset
  // vorbisfile hands out whole frames only; a read that ends inside a frame keeps the
  // rest of that frame here for the next one.
  uint8_t m_pending[8] = {};
  uint32_t m_pendingBytes = 0;
  uint32_t m_pendingOffset = 0;
};
