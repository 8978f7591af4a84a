#include "sound/WaveSoundFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/audio/AudioBuffer.h"
#include "platform/log/Loging.h"
#include "sound/WaveConvert.h"

using namespace vt::audio;

namespace {

constexpr uint32_t kChunkHeaderBytes = 8;
constexpr uint32_t kPcmFormatBytes = 16;

uint16_t ReadU16(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
         (uint32_t(bytes[3]) << 24);
}

// One chunk of the RIFF form: where its body starts in the file and how many of its bytes
// are really there.
struct SChunk {
  uint64_t bodyOffset = 0;
  uint32_t declaredSize = 0;
  uint32_t size = 0; // declaredSize clamped to the bytes present
};

// A file whose "fmt " or "data" chunk comes after this many others is not a sound anybody
// wrote: the walk stops there rather than read millions of chunk headers.
constexpr int kMaxChunksWalked = 4096;

// Walks the chunks of the RIFF form [begin, end) looking for id, reading only their headers;
// never reads past end.
std::optional<SChunk> FindChunk(vt::fs::IReadStream& stream, uint64_t begin, uint64_t end,
                                const char* id) {
  uint64_t offset = begin;
  for (int walked = 0; walked < kMaxChunksWalked && end - offset >= kChunkHeaderBytes; ++walked) {
    uint8_t header[kChunkHeaderBytes];
    if (stream.ReadAt(offset, header, sizeof header) != int64_t(sizeof header)) break;
    SChunk chunk;
    chunk.bodyOffset = offset + kChunkHeaderBytes;
    chunk.declaredSize = ReadU32(header + 4);
    chunk.size = uint32_t(std::min<uint64_t>(chunk.declaredSize, end - chunk.bodyOffset));
    if (std::memcmp(header, id, 4) == 0) return chunk;
    // Odd-sized chunks are followed by a pad byte.
    const uint64_t next = chunk.bodyOffset + chunk.declaredSize + (chunk.declaredSize & 1);
    if (next >= end) break;
    offset = next;
  }
  return std::nullopt;
}

// The most a "fmt " chunk may need: the format, cbSize and its 65535 bytes.
constexpr uint32_t kMaxFormatBytes = 18 + 0xFFFF;
// Stored samples read at once when they are converted.
constexpr uint32_t kConvertStepBytes = 48 * 1024;

} // namespace

CWaveSoundFile::~CWaveSoundFile() { Close(); }

uint64_t CWaveSoundFile::GetHeldBytes() const {
  return kConvertStepBytes * 3 + (m_format ? m_format->extra.size() : 0);
}

HRESULT CWaveSoundFile::OpenStream(std::unique_ptr<vt::fs::IReadStream> stream, uint32_t flags) {
  Close();
  if (flags != kSoundFileRead) {
    // Writing WAVE files is not something the game does.
    VT_LOG(nullptr, kSoundFileLogPriority, "CWaveSoundFile::Open",
           "Writing \"%s\" is not supported", m_name.c_str());
    return E_NOTIMPL;
  }
  if (!stream) return E_INVALIDARG;
  m_stream = std::move(stream);
  if (!ReadHeader()) {
    // A bad header is a failure, never a success without a format.
    Close();
    return E_FAIL;
  }
  m_position = 0;
  m_rest = {};
  m_open = true;
  return S_OK;
}

bool CWaveSoundFile::ReadHeader() {
  const char* name = m_name.c_str();
  const char* function = "CWaveSoundFile::OpenFromMemory";
  if (m_stream->Size() > UINT32_MAX) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" is too large", name);
    return false;
  }
  const uint32_t imageSize = uint32_t(m_stream->Size());
  uint8_t riff[12] = {};
  if (imageSize < 12 || m_stream->ReadAt(0, riff, sizeof riff) != int64_t(sizeof riff) ||
      std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" is not a RIFF WAVE file", name);
    return false;
  }
  // The chunks are read as far as the file holds them, whatever the RIFF size says: a size
  // written too small must not drop samples that are there.
  const uint32_t formEnd = imageSize;
  const uint32_t riffSize = ReadU32(riff + 4);
  if (uint64_t(riffSize) + 8 > imageSize)
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\": the RIFF chunk declares %u bytes, %u are present; reading what is there",
           name, riffSize, imageSize - 8);

  const std::optional<SChunk> fmt = FindChunk(*m_stream, 12, formEnd, "fmt ");
  if (!fmt) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" has no \"fmt \" chunk", name);
    return false;
  }
  if (fmt->size < kPcmFormatBytes) {
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\": the \"fmt \" chunk has %u bytes, at least 16 are needed", name,
           fmt->size);
    return false;
  }
  std::vector<uint8_t> formatBytes(std::min(fmt->size, kMaxFormatBytes));
  if (m_stream->ReadAt(fmt->bodyOffset, formatBytes.data(), formatBytes.size()) !=
      int64_t(formatBytes.size())) {
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\": its \"fmt \" chunk cannot be read", name);
    return false;
  }
  const uint8_t* header = formatBytes.data();
  auto format = std::make_unique<SWaveFormat>();
  format->formatTag = ReadU16(header);
  format->channels = ReadU16(header + 2);
  format->samplesPerSec = ReadU32(header + 4);
  format->avgBytesPerSec = ReadU32(header + 8);
  format->blockAlign = ReadU16(header + 12);
  format->bitsPerSample = ReadU16(header + 14);
  if (format->formatTag != kWaveFormatPcm) {
    // Other tags carry cbSize and that many bytes, all inside the chunk.
    const uint32_t extraSize = fmt->size >= 18 ? ReadU16(header + 16) : UINT32_MAX;
    if (fmt->size < 18 || extraSize > formatBytes.size() - 18) {
      VT_LOG(nullptr, kSoundFileLogPriority, function,
             "Sound \"%s\": the format (tag %u) is cut short in its \"fmt \" chunk", name,
             unsigned(format->formatTag));
      return false;
    }
    format->extra.assign(header + 18, header + 18 + extraSize);
  }
  if (format->channels == 0 || format->samplesPerSec == 0 || format->bitsPerSample == 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\" declares an impossible format (%u channels, %u Hz, %u bits)", name,
           unsigned(format->channels), format->samplesPerSec, unsigned(format->bitsPerSample));
    return false;
  }
  if (format->samplesPerSec < vt::audio::kFrequencyMin ||
      format->samplesPerSec > vt::audio::kFrequencyMax) {
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\" cannot be played: its rate of %u Hz is outside the %u to %u Hz the mixer "
           "plays",
           name, format->samplesPerSec, vt::audio::kFrequencyMin, vt::audio::kFrequencyMax);
    return false;
  }
  if (format->IsPcm()) {
    // For PCM the frame size follows from the rest; a header that disagrees is corrected.
    const uint32_t frameBytes = uint32_t(format->channels) * ((format->bitsPerSample + 7u) / 8u);
    if (frameBytes > 0xFFFF) {
      VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" declares %u channels", name,
             unsigned(format->channels));
      return false;
    }
    if (format->blockAlign != frameBytes ||
        format->avgBytesPerSec != uint64_t(format->samplesPerSec) * frameBytes) {
      VT_LOG(nullptr, kSoundFileLogPriority, function,
             "Sound \"%s\": block align %u and %u bytes per second do not match its format; "
             "using %u and %llu",
             name, unsigned(format->blockAlign), format->avgBytesPerSec, frameBytes,
             static_cast<unsigned long long>(uint64_t(format->samplesPerSec) * frameBytes));
      format->blockAlign = uint16_t(frameBytes);
      format->avgBytesPerSec =
          uint32_t(std::min<uint64_t>(uint64_t(format->samplesPerSec) * frameBytes, UINT32_MAX));
    }
  } else if (format->blockAlign == 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" declares a block align of 0",
           name);
    return false;
  }

  const std::optional<SChunk> data = FindChunk(*m_stream, 12, formEnd, "data");
  if (!data) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" has no \"data\" chunk", name);
    return false;
  }
  if (uint64_t(riffSize) + 8 < uint64_t(data->bodyOffset) + data->size)
    VT_LOG(
        nullptr, kSoundFileLogPriority, function,
        "Sound \"%s\": the RIFF chunk declares %u bytes, but its \"data\" chunk runs on to byte %u of the "
        "file; all %u bytes of samples are read",
        name, riffSize, uint32_t(data->bodyOffset + data->size), data->size);
  uint32_t size = data->size;
  if (data->declaredSize > data->size) {
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\": the \"data\" chunk declares %u bytes, only %u are present", name,
           data->declaredSize, data->size);
  }
  if (size % format->blockAlign) {
    const uint32_t whole = size - size % format->blockAlign;
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\": %u bytes of samples are not whole frames of %u bytes; using %u", name,
           size, unsigned(format->blockAlign), whole);
    size = whole;
  }
  m_format = std::move(format);
  m_dataOffset = data->bodyOffset;
  m_dataSize = size;
  AdaptToTheMixer();
  return true;
}

// What the mixer cannot play is either converted here (the formats audio editors write by
// default) or said plainly, with what the game plays instead.
void CWaveSoundFile::AdaptToTheMixer() {
  const char* function = "CWaveSoundFile::OpenFromMemory";
  const SWaveFormat& format = *m_format;
  if (IsPlayableWaveFormat(format)) return;
  const std::string described = DescribeWaveFormat(format);
  if (!IsConvertibleWaveFormat(format)) {
    VT_LOG(
        nullptr, kSoundFileLogPriority, function,
        "Sound \"%s\" is %s; the game plays 8- or 16-bit PCM, mono or stereo, so it stays silent",
        m_name.c_str(), described.c_str());
    return;
  }
  const uint32_t frameBytes = uint32_t(format.channels) * (format.bitsPerSample / 8u);
  const uint32_t frames = m_dataSize / frameBytes;
  m_stored = std::move(m_format);
  m_format = std::make_unique<SWaveFormat>(
      SWaveFormat::Pcm(m_stored->channels, m_stored->samplesPerSec, 16));
  m_dataSize = frames * m_format->blockAlign;
  VT_LOG(nullptr, INFO_LOG_LEVEL, function,
         "Sound \"%s\" is %s; converted to 16-bit PCM as it is read", m_name.c_str(),
         described.c_str());
}

HRESULT CWaveSoundFile::Close() {
  m_format.reset();
  m_stored.reset();
  m_stream.reset();
  m_dataOffset = 0;
  m_dataSize = m_position = 0;
  m_rest = {};
  m_open = false;
  return S_OK;
}

HRESULT CWaveSoundFile::Read(void* buffer, uint32_t size, uint32_t* read) {
  if (!m_open) {
    if (read) *read = 0;
    return CO_E_NOTINITIALIZED;
  }
  if (!buffer || !read) return E_INVALIDARG;
  size = std::min(size, m_dataSize - m_position + m_rest.count);
  if (!m_stored) return ReadFrames(static_cast<uint8_t*>(buffer), size, read);
  return ReadWithRest(
      static_cast<uint8_t*>(buffer), size, m_format->blockAlign, m_rest, read,
      [this](uint8_t* out, uint32_t bytes, uint32_t* got) { return ReadFrames(out, bytes, got); });
}

HRESULT CWaveSoundFile::ReadFrames(uint8_t* out, uint32_t size, uint32_t* read) {
  *read = 0;
  size = std::min(size, m_dataSize - m_position);
  if (!m_stored) {
    const int64_t got = size ? m_stream->ReadAt(m_dataOffset + m_position, out, size) : 0;
    if (got < 0) return E_FAIL;
    m_position += uint32_t(got);
    *read = uint32_t(got);
    return S_OK;
  }
  // Converted a step at a time, so a long sound never needs more than a step's buffers.
  const uint32_t outFrame = m_format->blockAlign;
  const uint32_t storedFrame = uint32_t(m_stored->channels) * (m_stored->bitsPerSample / 8u);
  std::vector<uint8_t> stored;
  while (*read + outFrame <= size) {
    const uint32_t frames =
        std::min((size - *read) / outFrame, std::max(1u, kConvertStepBytes / storedFrame));
    stored.resize(size_t(frames) * storedFrame);
    const uint64_t at = m_dataOffset + uint64_t(m_position / outFrame) * storedFrame;
    const int64_t got = m_stream->ReadAt(at, stored.data(), stored.size());
    if (got < 0) return E_FAIL;
    const uint32_t whole = uint32_t(got) / storedFrame * storedFrame;
    const std::vector<uint8_t> converted = ConvertTo16Bit(stored.data(), whole, *m_stored);
    std::memcpy(out + *read, converted.data(), converted.size());
    *read += uint32_t(converted.size());
    m_position += uint32_t(converted.size());
    if (whole < stored.size()) break; // the file ends before its data: so does the sound
  }
  return S_OK;
}

HRESULT CWaveSoundFile::ResetFile() {
  if (!m_open) return CO_E_NOTINITIALIZED;
  m_position = 0;
  m_rest = {};
  return S_OK;
}
