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
constexpr size_t kPageHeaderBytes = 27;
// What vorbisfile holds besides the header packets (its read window, the decoder's blocks), and
// how many times over it keeps the header packets (the packets, the books unpacked from them).
constexpr uint64_t kDecoderBaseBytes = 256 * 1024;
constexpr uint64_t kHeaderCopies = 3;

uint32_t PageSerial(const uint8_t* page) {
  return uint32_t(page[14]) | (uint32_t(page[15]) << 8) | (uint32_t(page[16]) << 16) |
         (uint32_t(page[17]) << 24);
}

// The last page found in a stream's tail.
struct SLastPage {
  bool found = false;    // a whole page is in the tail
  uint64_t end = 0;      // the offset just after it
  uint32_t serial = 0;   // its logical bitstream
  bool endsWhole = true; // the last "OggS" of the tail starts a whole page that ends the stream
};

// The last whole Ogg page in tail (the stream's bytes from tailStart on).
SLastPage FindLastPage(const std::vector<uint8_t>& tail, uint64_t tailStart) {
  SLastPage last;
  bool first = true;
  for (size_t at = tail.size() >= 4 ? tail.size() - 4 : 0; tail.size() >= 4; --at) {
    if (std::memcmp(&tail[at], "OggS", 4) == 0) {
      const size_t left = tail.size() - at;
      bool whole = left >= kPageHeaderBytes && left >= kPageHeaderBytes + tail[at + 26];
      size_t body = 0;
      if (whole) {
        for (size_t i = 0; i < tail[at + 26]; ++i) body += tail[at + kPageHeaderBytes + i];
        whole = left >= kPageHeaderBytes + tail[at + 26] + body;
      }
      if (first) last.endsWhole = whole && (tail[at + 5] & 0x04) != 0;
      first = false;
      if (whole) {
        last.found = true;
        last.end = tailStart + at + kPageHeaderBytes + tail[at + 26] + body;
        last.serial = PageSerial(&tail[at]);
        return last;
      }
    }
    if (at == 0) break;
  }
  last.endsWhole = false;
  return last;
}
} // namespace

// ---- Stream source ---------------------------------------------------------------------

size_t VorbisRead(void* buffer, size_t size, size_t count, void* source) {
  auto* from = static_cast<SOggStreamSource*>(source);
  if (size == 0 || count == 0 || !from->stream || from->position >= from->size) return 0;
  const size_t wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
  const size_t n = size_t(std::min<uint64_t>(wanted, from->size - from->position));
  const int64_t got = from->stream->ReadAt(from->position, buffer, n);
  if (got <= 0) return 0; // a read error ends the data, as a short file would
  from->position += uint64_t(got);
  return size_t(got);
}

int VorbisSeek(void* source, int64_t offset, int whence) {
  auto* from = static_cast<SOggStreamSource*>(source);
  int64_t base = 0;
  switch (whence) {
  case SEEK_SET: base = 0; break;
  case SEEK_CUR: base = int64_t(from->position); break;
  case SEEK_END: base = int64_t(from->size); break;
  default:
    VT_LOG(nullptr, kSoundFileLogPriority, "VorbisSeek",
           "*** ERROR *** Unknown seek command in VorbisSeek");
    return -1;
  }
  // Forward moves stop at the end; a move before the start is refused.
  if (offset < 0 && -offset > base) return -1;
  const int64_t target = offset > int64_t(from->size) - base ? int64_t(from->size) : base + offset;
  from->position = uint64_t(target);
  return 0;
}

int VorbisClose(void*) {
  return 0; // the stream belongs to the decoder, which closes it
}

long VorbisTell(void* source) { return long(static_cast<SOggStreamSource*>(source)->position); }

// ---- Decoder ---------------------------------------------------------------------------

COggSoundFile::~COggSoundFile() { Close(); }

uint64_t COggSoundFile::GetHeldBytes() const {
  return kDecoderBaseBytes + kHeaderCopies * m_decoder.GetHeaderBytes();
}

int COggSoundFile::OpenDecoder() {
  m_source.position = 0;
  const SOggCallbacks callbacks{&VorbisRead, &VorbisSeek, &VorbisClose, &VorbisTell};
  return m_decoder.Open(&m_source, callbacks, m_scanned);
}

// Looks at the stream's last kOggTailBytes for its last page: vorbisfile is given the stream
// up to it when the stream is one bitstream (the first page's), so what follows is never read.
void COggSoundFile::LookAtTheTail() {
  m_cutShort = false;
  const uint64_t size = m_stream->Size();
  uint8_t head[kPageHeaderBytes] = {};
  const bool haveHead = m_stream->ReadAt(0, head, sizeof head) == int64_t(sizeof head) &&
                        std::memcmp(head, "OggS", 4) == 0;
  const uint64_t tailStart = size > kOggTailBytes ? size - kOggTailBytes : 0;
  std::vector<uint8_t> tail(size_t(size - tailStart));
  const int64_t got = m_stream->ReadAt(tailStart, tail.data(), tail.size());
  tail.resize(got > 0 ? size_t(got) : 0);
  const SLastPage last = FindLastPage(tail, tailStart);
  const bool oneBitstream = haveHead && last.found && last.serial == PageSerial(head);
  // A short stream is walked whole whatever it holds: that costs little, and a short chain
  // gets its length.
  m_scanned = oneBitstream || size <= kOggWalkedWholeBytes;
  m_source.size = last.found ? last.end : size;
  if (!last.found && !m_scanned) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenStream",
           "Sound \"%s\" has no whole Ogg page in its last %u bytes: it plays from its start to "
           "where its data ends, its length not known before",
           m_name.c_str(), kOggTailBytes);
    return;
  }
  if (!last.endsWhole) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenStream",
           "Sound \"%s\" is cut short: its last Ogg page is incomplete or does not end the stream; "
           "what is there plays",
           m_name.c_str());
    m_cutShort = true;
  } else if (last.end < size)
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenStream",
           "Sound \"%s\": the %llu bytes after its last Ogg page are not read", m_name.c_str(),
           static_cast<unsigned long long>(size - last.end));
}

HRESULT COggSoundFile::OpenStream(std::unique_ptr<vt::fs::IReadStream> stream, uint32_t flags) {
  Close();
  if (flags != kSoundFileRead) return E_NOTIMPL;
  if (!stream) return E_INVALIDARG;
  m_stream = std::move(stream);
  m_source.stream = m_stream.get();
  LookAtTheTail();
  if (const int result = OpenDecoder(); result != 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" is not a readable Ogg Vorbis file: %s", m_name.c_str(),
           COggVorbisStream::ErrorText(result));
    Close();
    return E_FAIL;
  }
  if (!CheckFormat() || !CountLength()) {
    Close();
    return E_FAIL;
  }
  m_open = true;
  // Said only of a file that opens as an Ogg file: random bytes are not a stream cut short.
  if (m_cutShort)
    vt::log::TellUnreadableFile(vt::fs::NormalizePath(m_name),
                                "it is cut short; what is there plays");
  StartOver();
  return S_OK;
}

void COggSoundFile::StartOver() {
  m_endOfData = false;
  m_holes = 0;
  m_link = 0;
  m_holeUntold = false;
  m_rest = {};
}

bool COggSoundFile::CheckFormat() {
  const int channels = m_decoder.GetChannels(0);
  const long rate = m_decoder.GetRate(0);
  if (channels < 1 || channels > 2) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" has an unusable format (%d channels, %ld Hz)", m_name.c_str(), channels,
           rate);
    return false;
  }
  // The mixer plays only these rates: a sound outside them could be decoded but never played,
  // and would be refused later where its name and the reason are no longer known.
  if (rate < long(kFrequencyMin) || rate > long(kFrequencyMax)) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" cannot be played: its rate of %ld Hz is outside the %u to %u Hz the "
           "mixer plays",
           m_name.c_str(), rate, kFrequencyMin, kFrequencyMax);
    return false;
  }
  m_format = SWaveFormat::Pcm(uint16_t(channels), uint32_t(rate), 16);
  return true;
}

bool COggSoundFile::CountLength() {
  if (!m_scanned) {
    m_size = kUnknownLength / m_format.blockAlign * m_format.blockAlign;
    return true;
  }
  // The length is fixed here, in 64 bits, so a lying last page cannot wrap it: the links
  // from the first on that keep its format (a later format ends the sound, see Read).
  int64_t frames = 0;
  for (int link = 0; link < m_decoder.GetLinkCount(); ++link) {
    if (m_decoder.GetChannels(link) != m_format.channels ||
        m_decoder.GetRate(link) != long(m_format.samplesPerSec))
      break;
    const int64_t linkFrames = m_decoder.GetPcmTotal(link);
    if (linkFrames < 0) {
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
             "Sound \"%s\" has no readable length: %s", m_name.c_str(),
             COggVorbisStream::ErrorText(int(linkFrames)));
      return false;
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
  // The walk to the last page leaves vorbisfile there; decoding starts from the first.
  if (m_decoder.RawSeek(0) != 0) {
    VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::OpenFromMemory",
           "Sound \"%s\" cannot be rewound", m_name.c_str());
    return false;
  }
  return true;
}

HRESULT COggSoundFile::Close() {
  m_decoder.Clear();
  m_stream.reset();
  m_source = {};
  m_size = 0;
  m_scanned = false;
  m_open = false;
  m_endOfData = false;
  m_rest = {};
  return S_OK;
}

HRESULT COggSoundFile::Read(void* buffer, uint32_t size, uint32_t* read) {
  if (!buffer || !read) return E_INVALIDARG;
  *read = 0;
  if (!m_open) return CO_E_NOTINITIALIZED;
  if (!m_decoder.IsOpen()) return E_FAIL; // ended by an earlier decoding error
  return ReadWithRest(static_cast<uint8_t*>(buffer), size, m_format.blockAlign, m_rest, read,
                      [this](uint8_t* out, uint32_t bytes, uint32_t* got) {
                        return Decode(reinterpret_cast<char*>(out), bytes, got);
                      });
}

void COggSoundFile::TellHole() {
  if (!m_holeUntold) return;
  m_holeUntold = false;
  VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Read",
         "Sound \"%s\" has a hole in its data (a missing or damaged page); playing on after it",
         m_name.c_str());
  vt::log::TellUnreadableFile(vt::fs::NormalizePath(m_name),
                              "it is damaged (a missing or damaged page); it plays on after the "
                              "damage");
}

// Decodes up to size bytes (whole frames) into out.
HRESULT COggSoundFile::Decode(char* out, uint32_t size, uint32_t* read) {
  uint32_t gathered = 0;
  while (gathered < size && !m_endOfData) {
    const int wanted = int(std::min<uint32_t>(size - gathered, INT_MAX / 2));
    int link = 0;
    const long result = m_decoder.Read(out + gathered, wanted, &link);
    if (result == 0) { // the end of the stream
      TellHole();
      break;
    }
    if (result == kOggHole && ++m_holes <= kMaxHoles) {
      // A page is missing or damaged; the decoder goes on after it, as players of Ogg do. Read
      // without a walk, a chained stream also shows one where each link starts: that one is
      // told apart by the next link's samples coming next, and not said.
      m_holeUntold = true;
      continue;
    }
    if (result > 0 && link != m_link) {
      m_holeUntold = false; // where the link started
      m_holes = 0;
    }
    TellHole();
    if (result < 0) {
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Read",
             "Sound \"%s\" could not be decoded: %s", m_name.c_str(),
             COggVorbisStream::ErrorText(int(result)));
      vt::log::TellUnreadableFile(vt::fs::NormalizePath(m_name),
                                  std::string("it is damaged (") +
                                      COggVorbisStream::ErrorText(int(result)) +
                                      "); it stops there");
      m_decoder.Clear();
      *read = gathered;
      return E_FAIL;
    }
    if (m_decoder.GetChannels(link) != m_format.channels ||
        uint32_t(m_decoder.GetRate(link)) != m_format.samplesPerSec) {
      // A chained stream whose later part has another format would play at the wrong
      // speed; its first part is the sound.
      VT_LOG(nullptr, kSoundFileLogPriority, "COggSoundFile::Read",
             "Sound \"%s\" changes its format in a later part; the rest is not played",
             m_name.c_str());
      m_endOfData = true;
      break;
    }
    m_link = link;
    gathered += uint32_t(result);
  }
  *read = gathered;
  return S_OK;
}

HRESULT COggSoundFile::ResetFile() {
  if (!m_open) return CO_E_NOTINITIALIZED;
  if (!m_decoder.IsOpen()) return E_FAIL;
  // A stream vorbisfile may not seek in starts again from its first byte.
  if (m_scanned ? m_decoder.RawSeek(0) != 0 : OpenDecoder() != 0) {
    m_decoder.Clear();
    return E_FAIL;
  }
  StartOver();
  return S_OK;
}
