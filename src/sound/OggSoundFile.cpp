#include "sound/OggSoundFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioBuffer.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

using namespace vt::audio;

namespace {
// A stream with more holes than this is noise, not a sound with a damaged page or two.
constexpr int kMaxHoles = 64;

// Whether the stream's last Ogg page is whole and marks the end of the stream: a file cut
// short (a download or a copy that stopped) ends in a partial page or a page without the
// end-of-stream flag.
bool EndsWhole(const std::vector<uint8_t>& data) {
  constexpr size_t kHeaderBytes = 27;
  for (size_t at = data.size() >= 4 ? data.size() - 4 : 0;; --at) {
    if (std::memcmp(&data[at], "OggS", 4) == 0 && data.size() - at >= kHeaderBytes) {
      const uint8_t flags = data[at + 5];
      const size_t segments = data[at + 26];
      if (data.size() - at < kHeaderBytes + segments) return false;
      size_t body = 0;
      for (size_t i = 0; i < segments; ++i) body += data[at + kHeaderBytes + i];
      return (flags & 0x04) != 0 && data.size() - at >= kHeaderBytes + segments + body;
    }
    if (at == 0) return false;
  }
}
} // namespace

// ---- Memory source ---------------------------------------------------------------------

size_t VorbisRead(void* buffer, size_t size, size_t count, void* source) {
  auto* memory = static_cast<SOggMemorySource*>(source);
  if (size == 0 || count == 0) return 0;
  const size_t wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
  const size_t n = std::min<size_t>(wanted, memory->size - memory->position);
  if (n) std::memcpy(buffer, memory->data.data() + memory->position, n);
  memory->position += uint32_t(n);
  return n;
}

int VorbisSeek(void* source, int64_t offset, int whence) {
  auto* memory = static_cast<SOggMemorySource*>(source);
  int64_t base = 0;
  switch (whence) {
  case SEEK_SET: base = 0; break;
  case SEEK_CUR: base = memory->position; break;
  case SEEK_END: base = memory->size; break;
  default:
    VT_LOG(nullptr, kSoundFileLogPriority, "VorbisSeek",
           "*** ERROR *** Unknown seek command in VorbisSeek");
    return -1;
  }
  // Forward moves stop at the end of the image; a move before its start is refused.
  if (offset < 0 && -offset > base) return -1;
  const int64_t target =
      offset > int64_t(memory->size) - base ? int64_t(memory->size) : base + offset;
  memory->position = uint32_t(target);
  return 0;
}

int VorbisClose(void*) {
  return 0; // the image belongs to the decoder, which frees it
}

long VorbisTell(void* source) { return long(static_cast<SOggMemorySource*>(source)->position); }

// ---- Decoder ---------------------------------------------------------------------------

COggSoundFile::~COggSoundFile() { Close(); }

HRESULT COggSoundFile::Open(const char* path, const SWaveFormat* format, uint32_t flags) {
  if (!path) return E_INVALIDARG;
  // Read once, straight into the image the decoder keeps: a copy would double a long piece
  // of music's cost while it opens.
  vt::fs::CReaderScope scope("the sound decoder");
  std::vector<uint8_t> bytes;
  if (!vt::fs::ReadWholeFile(path, bytes)) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Open",
           "Could not read sound file \"%s\"", path);
    return E_FAIL;
  }
  SetName(path);
  return OpenFromMemory(std::move(bytes), format, flags);
}

HRESULT COggSoundFile::OpenFromMemory(std::vector<uint8_t> data, const SWaveFormat*,
                                      uint32_t flags) {
  Close();
  if (flags != kSoundFileRead) return E_NOTIMPL;
  if (data.size() > UINT32_MAX) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" is too large (%zu bytes)", m_name.c_str(), data.size());
    return E_FAIL;
  }
  m_source.size = uint32_t(data.size());
  m_source.position = 0;
  m_source.data = std::move(data);

  const SOggCallbacks callbacks{&VorbisRead, &VorbisSeek, &VorbisClose, &VorbisTell};
  if (const int result = m_stream.Open(&m_source, callbacks); result != 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" is not a readable Ogg Vorbis file: %s", m_name.c_str(),
           COggVorbisStream::ErrorText(result));
    return E_FAIL;
  }
  const int channels = m_stream.GetChannels(0);
  const long rate = m_stream.GetRate(0);
  if (channels < 1 || channels > 2) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" has an unusable format (%d channels, %ld Hz)", m_name.c_str(), channels,
           rate);
    m_stream.Clear();
    return E_FAIL;
  }
  // The mixer plays only these rates: a sound outside them could be decoded but never played,
  // and would be refused later where its name and the reason are no longer known.
  if (rate < long(kFrequencyMin) || rate > long(kFrequencyMax)) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" cannot be played: its rate of %ld Hz is outside the %u to %u Hz the "
           "mixer plays",
           m_name.c_str(), rate, kFrequencyMin, kFrequencyMax);
    m_stream.Clear();
    return E_FAIL;
  }
  m_format = SWaveFormat::Pcm(uint16_t(channels), uint32_t(rate), 16);
  // The length is fixed here, in 64 bits, so a lying last page cannot wrap it: the links
  // from the first on that keep its format (a later format ends the sound, see Read).
  int64_t frames = 0;
  for (int link = 0; link < m_stream.GetLinkCount(); ++link) {
    if (m_stream.GetChannels(link) != channels || m_stream.GetRate(link) != rate) break;
    const int64_t linkFrames = m_stream.GetPcmTotal(link);
    if (linkFrames < 0) {
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
             "Sound \"%s\" has no readable length: %s", m_name.c_str(),
             COggVorbisStream::ErrorText(int(linkFrames)));
      m_stream.Clear();
      return E_FAIL;
    }
    frames += linkFrames;
  }
  const uint64_t bytes = uint64_t(frames) * m_format.blockAlign;
  const uint32_t largest = UINT32_MAX / m_format.blockAlign * m_format.blockAlign;
  if (bytes > largest) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" claims %llu decoded bytes; counted as %u", m_name.c_str(),
           static_cast<unsigned long long>(bytes), largest);
  }
  m_size = uint32_t(std::min<uint64_t>(bytes, largest));
  // Opening a chained stream scans every part and leaves vorbisfile in the last one;
  // decoding starts from the first.
  if (m_stream.RawSeek(0) != 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" cannot be rewound", m_name.c_str());
    m_stream.Clear();
    return E_FAIL;
  }
  if (m_source.data.size() >= 4 && !EndsWhole(m_source.data)) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" is cut short: its last Ogg page is incomplete or does not end the stream; "
           "the %.2f seconds that are there play",
           m_name.c_str(), double(m_size) / m_format.avgBytesPerSec);
    vt::log::TellUnreadableFile(vt::fs::NormalizePath(m_name),
                                "it is cut short; what is there plays");
  }
  m_open = true;
  m_endOfData = false;
  m_holes = 0;
  m_pendingBytes = m_pendingOffset = 0;
  return S_OK;
}

HRESULT COggSoundFile::Close() {
  m_stream.Clear();
  std::vector<uint8_t>().swap(m_source.data);
  m_source.size = 0;
  m_source.position = 0;
  m_size = 0;
  m_open = false;
  m_endOfData = false;
  m_pendingBytes = m_pendingOffset = 0;
  return S_OK;
}

HRESULT COggSoundFile::Read(void* buffer, uint32_t size, uint32_t* read) {
  if (!buffer || !read) return E_INVALIDARG;
  *read = 0;
  if (!m_open) return CO_E_NOTINITIALIZED;
  if (!m_stream.IsOpen()) return E_FAIL; // ended by an earlier decoding error
  auto* out = static_cast<char*>(buffer);
  uint32_t gathered = std::min(size, m_pendingBytes);
  std::memcpy(out, m_pending + m_pendingOffset, gathered);
  m_pendingOffset += gathered;
  m_pendingBytes -= gathered;

  // Whole frames straight into the caller's buffer.
  const uint32_t frame = m_format.blockAlign;
  const uint32_t wholeFrames = (size - gathered) / frame * frame;
  uint32_t decoded = 0;
  HRESULT result = Decode(out + gathered, wholeFrames, &decoded);
  gathered += decoded;
  // The start of one more frame when the caller asked for a part of it.
  if (result == S_OK && decoded == wholeFrames && gathered < size) {
    uint32_t frameBytes = 0;
    result = Decode(reinterpret_cast<char*>(m_pending), frame, &frameBytes);
    const uint32_t used = std::min(size - gathered, frameBytes);
    std::memcpy(out + gathered, m_pending, used);
    gathered += used;
    m_pendingOffset = used;
    m_pendingBytes = frameBytes - used;
  }
  *read = gathered;
  return result;
}

// Decodes up to size bytes (whole frames) into out.
HRESULT COggSoundFile::Decode(char* out, uint32_t size, uint32_t* read) {
  uint32_t gathered = 0;
  while (gathered < size && !m_endOfData) {
    const int wanted = int(std::min<uint32_t>(size - gathered, INT_MAX / 2));
    int link = 0;
    const long result = m_stream.Read(out + gathered, wanted, &link);
    if (result == 0) break; // the end of the stream
    if (result == kOggHole && ++m_holes <= kMaxHoles) {
      // A page is missing or damaged; the decoder goes on after it, as players of Ogg do.
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Read",
             "Sound \"%s\" has a hole in its data (a missing or damaged page); playing on after it",
             m_name.c_str());
      vt::log::TellUnreadableFile(vt::fs::NormalizePath(m_name),
                                  "it is damaged (a missing or damaged page); it plays on after "
                                  "the damage");
      continue;
    }
    if (result < 0) {
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Read",
             "Sound \"%s\" could not be decoded: %s", m_name.c_str(),
             COggVorbisStream::ErrorText(int(result)));
      vt::log::TellUnreadableFile(vt::fs::NormalizePath(m_name),
                                  std::string("it is damaged (") +
                                      COggVorbisStream::ErrorText(int(result)) +
                                      "); it stops there");
      m_stream.Clear();
      *read = gathered;
      return E_FAIL;
    }
    if (m_stream.GetChannels(link) != m_format.channels ||
        uint32_t(m_stream.GetRate(link)) != m_format.samplesPerSec) {
      // A chained stream whose later part has another format would play at the wrong
      // speed; its first part is the sound.
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Read",
             "Sound \"%s\" changes its format in a later part; the rest is not played",
             m_name.c_str());
      m_endOfData = true;
      break;
    }
    gathered += uint32_t(result);
  }
  *read = gathered;
  return S_OK;
}

HRESULT COggSoundFile::ResetFile() {
  if (!m_open) return CO_E_NOTINITIALIZED;
  if (!m_stream.IsOpen() || m_stream.RawSeek(0) != 0) return E_FAIL;
  m_endOfData = false;
  m_holes = 0;
  m_pendingBytes = m_pendingOffset = 0;
  return S_OK;
}
