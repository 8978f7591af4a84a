#pragma once
// The decoders of sound files: a common interface over Ogg Vorbis (COggSoundFile) and RIFF
// WAVE (CWaveSoundFile). A decoder reads its file piece by piece as it decodes (a stream of the
// sound pack's entry or of a file: never the whole file at once), or a file image in memory
// (tests and tools); it takes the stream over (it owns and frees it, also when the open
// fails), reports the PCM format and the decoded size, and hands out decoded bytes in order
// until the end, any number of times over (ResetFile).
//
// Results are vt::audio HRESULTs: S_OK, E_FAIL for data that cannot be decoded,
// CO_E_NOTINITIALIZED before a successful open, E_INVALIDARG for null arguments, E_NOTIMPL
// for the write mode (never used by the game). Every failure caused by the data is logged to
// the root log with the sound's name (SetName) so a person can find the file.
//
// A decoder is used by one thread at a time; GetFormat and GetSize are fixed at open and
// can be read by any thread while another reads samples.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioResult.h"
#include "platform/audio/WaveFormat.h"
#include "platform/fs/ReadStream.h"
#include "platform/log/Loging.h"

// The flag of Open and OpenFromMemory: open for reading.
inline constexpr uint32_t kSoundFileRead = 1;

// Every line a decoder logs is about a file an author made: a warning, so the authors' check
// (vtcheck) reports it.
inline constexpr int kSoundFileLogPriority = WARN_LOG_LEVEL;

class CSoundFile {
public:
  using HRESULT = vt::audio::HRESULT;

  virtual ~CSoundFile() = default;

  // Opens the sound read piece by piece from stream, which the decoder owns from here on,
  // whatever the result. flags other than kSoundFileRead give E_NOTIMPL. What the open reads
  // is bounded whatever the file holds (a header, a bounded tail), never the whole file.
  virtual HRESULT OpenStream(std::unique_ptr<vt::fs::IReadStream> stream, uint32_t flags) = 0;
  // Opens the file at path (by the file layer's rules, within the bound of a sound file) as
  // OpenStream does. format is not used when reading (pass null).
  HRESULT Open(const char* path, const vt::audio::SWaveFormat* format, uint32_t flags);
  // Opens a file image in memory as OpenStream does.
  HRESULT OpenFromMemory(std::vector<uint8_t> data, const vt::audio::SWaveFormat* format,
                         uint32_t flags);
  // Releases the stream and the image. The decoder can be opened again afterwards.
  virtual HRESULT Close() = 0;
  // Copies up to size decoded bytes into buffer; *read = how many. Fewer than asked (and
  // S_OK) means the end of the sound; 0 after it. A decoding error mid-stream gives E_FAIL
  // with *read = the bytes decoded before it; the stream is then over: every later Read and
  // ResetFile answers E_FAIL, so a caller that rewinds on a short read cannot spin.
  virtual HRESULT Read(void* buffer, uint32_t size, uint32_t* read) = 0;
  // Decoded size in bytes (whole frames); 0 before a successful open.
  virtual uint32_t GetSize() = 0;
  // Back to the first sample.
  virtual HRESULT ResetFile() = 0;
  // The PCM format of the decoded bytes; null before a successful open.
  virtual const vt::audio::SWaveFormat* GetFormat() = 0;

  // The bytes the decoder holds while it is open (its read window, its decoder's state), as
  // the engine counts them against what all playing sounds may hold.
  virtual uint64_t GetHeldBytes() const { return 0; }

  // The name used in log lines (the file name in the pack); "sound" by default.
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& GetName() const { return m_name; }

  // Milliseconds of bytes in format, as the sound code has always counted them: bytes /
  // (bits / 8) / channels / (rate / 1000), each step an unsigned integer division (one
  // second of 44100 Hz gives 1002). A format whose steps would divide by zero (fewer than 8
  // bits, no channels, a rate below 1000) is counted exactly instead,
  // bytes x 1000 / (rate x channels x bits / 8), and 0 when even that has no divisor.
  static uint32_t BytesToMilliseconds(uint64_t bytes, const vt::audio::SWaveFormat& format);

protected:
  // A decoder that hands out whole frames only keeps here the rest of a frame a read ended in,
  // for the next read.
  struct SFrameRest {
    uint8_t bytes[8] = {};
    uint32_t count = 0;
    uint32_t offset = 0;
  };
  // Reads size bytes into buffer through decode, which writes whole frames of frameBytes only
  // (at most 8): the rest of a frame goes to rest. *read = the bytes written.
  template <class Decode>
  static HRESULT ReadWithRest(uint8_t* out, uint32_t size, uint32_t frameBytes, SFrameRest& rest,
                              uint32_t* read, Decode&& decode);

  std::string m_name = "sound";
};

template <class Decode>
CSoundFile::HRESULT CSoundFile::ReadWithRest(uint8_t* out, uint32_t size, uint32_t frameBytes,
                                             SFrameRest& rest, uint32_t* read, Decode&& decode) {
  uint32_t gathered = std::min(size, rest.count);
  std::copy_n(rest.bytes + rest.offset, gathered, out);
  rest.offset += gathered;
  rest.count -= gathered;
  const uint32_t wholeFrames = (size - gathered) / frameBytes * frameBytes;
  uint32_t decoded = 0;
  HRESULT result = decode(out + gathered, wholeFrames, &decoded);
  gathered += decoded;
  // The start of one more frame when the caller asked for a part of it.
  if (result == 0 && decoded == wholeFrames && gathered < size) {
    uint32_t frameRead = 0;
    result = decode(rest.bytes, frameBytes, &frameRead);
    const uint32_t used = std::min(size - gathered, frameRead);
    std::copy_n(rest.bytes, used, out + gathered);
    gathered += used;
    rest.offset = used;
    rest.count = frameRead - used;
  }
  *read = gathered;
  return result;
}
