#pragma once
// RIFF WAVE decoder over a stream read piece by piece, with a bounded reader of our own: the
// open reads the chunk headers and the format only, every chunk is checked against the bytes
// present, so a header that lies about its sizes never makes the reader leave the file, and
// the samples are read as they are asked for (the sound's length is what its "data" chunk
// holds, cut to the file's end, never the header's claim). The samples are handed out as they are
// stored (8-bit unsigned or 16-bit signed little-endian PCM for the sounds the mixer plays); 24-
// and 32-bit PCM and 32- and 64-bit floats, mono or stereo, are converted to 16-bit PCM as they are
// read (logged at the info level when the sound opens); any other format opens with a warning that
// says what the file is and what the game plays.
//
// Header rules: the image starts with "RIFF" and the form type "WAVE"; a "fmt " chunk of at
// least 16 bytes gives the format (PCM: those 16 bytes and cbSize 0; any other tag: an
// 18 + cbSize byte format, the cbSize bytes inside the chunk); the first "data" chunk, in
// any order with the others, holds the samples. A declared size larger than the bytes
// present is clamped to them, and the data is cut to whole frames, each with a log line. A
// RIFF size smaller than its chunks is logged and the chunks are read as far as the file
// holds them.
// No "RIFF"/"WAVE", no "fmt ", a short "fmt ", a format with no channels, no rate or no bits,
// or no "data" chunk fails the open with E_FAIL.

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/SoundFile.h"

class CWaveSoundFile : public CSoundFile {
public:
  CWaveSoundFile() = default;
  ~CWaveSoundFile() override;

  HRESULT OpenStream(std::unique_ptr<vt::fs::IReadStream> stream, uint32_t flags) override;
  HRESULT Close() override;
  HRESULT Read(void* buffer, uint32_t size, uint32_t* read) override;
  uint32_t GetSize() override { return m_dataSize; }
  HRESULT ResetFile() override;
  const vt::audio::SWaveFormat* GetFormat() override { return m_format.get(); }
  uint64_t GetHeldBytes() const override;

private:
  bool ReadHeader();
  void AdaptToTheMixer();
  // Reads whole frames of the decoded format: as stored, or converted.
  HRESULT ReadFrames(uint8_t* out, uint32_t size, uint32_t* read);

  std::unique_ptr<vt::audio::SWaveFormat> m_format;
  std::unique_ptr<vt::fs::IReadStream> m_stream;
  // The format as stored when the samples are converted as they are read (else null).
  std::unique_ptr<vt::audio::SWaveFormat> m_stored;
  uint64_t m_dataOffset = 0; // first byte of the samples in the file
  uint32_t m_dataSize = 0;   // bytes of decoded samples (whole frames)
  uint32_t m_position = 0;   // bytes of decoded samples already read
  SFrameRest m_rest;
  bool m_open = false;
};
