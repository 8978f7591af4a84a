#include "sound/WaveSoundFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/audio/AudioBuffer.h"
#include "platform/fs/FileSystem.h"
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

// One chunk of the RIFF form: where its body starts in the image and how many of its bytes
// are really there.
struct SChunk {
  uint32_t bodyOffset = 0;
  uint32_t declaredSize = 0;
  uint32_t size = 0; // declaredSize clamped to the bytes present
};

// Walks the chunks of the RIFF form [begin, end) looking for id; never reads past end.
std::optional<SChunk> FindChunk(const std::vector<uint8_t>& image, uint32_t begin, uint32_t end,
                                const char* id) {
  uint32_t offset = begin;
  while (end - offset >= kChunkHeaderBytes) {
    SChunk chunk;
    chunk.bodyOffset = offset + kChunkHeaderBytes;
    chunk.declaredSize = ReadU32(&image[offset + 4]);
    chunk.size = std::min(chunk.declaredSize, end - chunk.bodyOffset);
    if (std::memcmp(&image[offset], id, 4) == 0) return chunk;
    // Odd-sized chunks are followed by a pad byte; 64-bit arithmetic so a huge size ends
    // the walk instead of wrapping around.
    const uint64_t next =
        uint64_t(chunk.bodyOffset) + chunk.declaredSize + (chunk.declaredSize & 1);
    if (next >= end) break;
    offset = uint32_t(next);
  }
  return std::nullopt;
}

} // namespace

CWaveSoundFile::~CWaveSoundFile() { Close(); }

HRESULT CWaveSoundFile::Open(const char* path, const SWaveFormat* format, uint32_t flags) {
  if (!path) return E_INVALIDARG;
  if (flags != kSoundFileRead) {
    // Writing WAVE files is not something the game does.
    VT_LOG(nullptr, kSoundFileLogPriority, "CWaveSoundFile::Open",
           "Writing \"%s\" is not supported", path);
    return E_NOTIMPL;
  }
  vt::fs::CReaderScope scope("the sound decoder");
  std::vector<uint8_t> bytes; // read once into the image the decoder keeps
  if (!vt::fs::ReadWholeFile(path, bytes)) {
    VT_LOG(nullptr, kSoundFileLogPriority, "CWaveSoundFile::Open",
           "Could not read sound file \"%s\"", path);
    return E_FAIL;
  }
  SetName(path);
  return OpenFromMemory(std::move(bytes), format, flags);
}

HRESULT CWaveSoundFile::OpenFromMemory(std::vector<uint8_t> data, const SWaveFormat*,
                                       uint32_t flags) {
  Close();
  m_image = std::move(data);
  if (flags != kSoundFileRead) return E_NOTIMPL;
  if (!ReadHeader()) {
    // A bad header is a failure, never a success without a format.
    m_format.reset();
    m_dataOffset = m_dataSize = 0;
    return E_FAIL;
  }
  m_position = 0;
  m_open = true;
  return S_OK;
}

bool CWaveSoundFile::ReadHeader() {
  const char* name = m_name.c_str();
  const char* function = "CWaveSoundFile::OpenFromMemory";
  if (m_image.size() > UINT32_MAX) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" is too large", name);
    return false;
  }
  const uint32_t imageSize = uint32_t(m_image.size());
  if (imageSize < 12 || std::memcmp(m_image.data(), "RIFF", 4) != 0 ||
      std::memcmp(m_image.data() + 8, "WAVE", 4) != 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" is not a RIFF WAVE file", name);
    return false;
  }
  // The chunks are read as far as the file holds them, whatever the RIFF size says: a size
  // written too small must not drop samples that are there.
  const uint32_t formEnd = imageSize;
  const uint32_t riffSize = ReadU32(m_image.data() + 4);
  if (uint64_t(riffSize) + 8 > imageSize)
    VT_LOG(nullptr, kSoundFileLogPriority, function,
           "Sound \"%s\": the RIFF chunk declares %u bytes, %u are present; reading what is there",
           name, riffSize, imageSize - 8);

  const std::optional<SChunk> fmt = FindChunk(m_image, 12, formEnd, "fmt ");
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
  const uint8_t* header = &m_image[fmt->bodyOffset];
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
    if (extraSize > fmt->size - 18 || fmt->size < 18) {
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

  const std::optional<SChunk> data = FindChunk(m_image, 12, formEnd, "data");
  if (!data) {
    VT_LOG(nullptr, kSoundFileLogPriority, function, "Sound \"%s\" has no \"data\" chunk", name);
    return false;
  }
  if (uint64_t(riffSize) + 8 < uint64_t(data->bodyOffset) + data->size)
    VT_LOG(
        nullptr, kSoundFileLogPriority, function,
        "Sound \"%s\": the RIFF chunk declares %u bytes, but its \"data\" chunk runs on to byte %u of the "
        "file; all %u bytes of samples are read",
        name, riffSize, data->bodyOffset + data->size, data->size);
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
  const uint32_t whole = m_dataSize - m_dataSize % frameBytes;
  std::vector<uint8_t> converted = ConvertTo16Bit(&m_image[m_dataOffset], whole, format);
  m_format =
      std::make_unique<SWaveFormat>(SWaveFormat::Pcm(format.channels, format.samplesPerSec, 16));
  m_image = std::move(converted);
  m_dataOffset = 0;
  m_dataSize = uint32_t(m_image.size());
  VT_LOG(nullptr, INFO_LOG_LEVEL, function,
         "Sound \"%s\" is %s; converted to 16-bit PCM as it loads", m_name.c_str(),
         described.c_str());
}

HRESULT CWaveSoundFile::Close() {
  m_format.reset();
  std::vector<uint8_t>().swap(m_image);
  m_dataOffset = m_dataSize = m_position = 0;
  m_open = false;
  return S_OK;
}

HRESULT CWaveSoundFile::Read(void* buffer, uint32_t size, uint32_t* read) {
  if (!m_open) {
    if (read) *read = 0;
    return CO_E_NOTINITIALIZED;
  }
  if (!buffer || !read) return E_INVALIDARG;
  const uint32_t n = std::min(size, m_dataSize - m_position);
  if (n) std::memcpy(buffer, &m_image[m_dataOffset + m_position], n);
  m_position += n;
  *read = n;
  return S_OK;
}

HRESULT CWaveSoundFile::ResetFile() {
  if (!m_open) return CO_E_NOTINITIALIZED;
  m_position = 0;
  return S_OK;
}
