#include "platform/audio/OggVorbisStream.h"

#include <cstdio>
#include <cstring>
#include <vorbis/vorbisfile.h>

#include "platform/DataLimits.h"

namespace vt::audio {

// vorbisfile is handed the Impl as its data source; the trampolines forward to the caller's
// callbacks with the caller's source, so no vorbisfile type leaves this file.
struct COggVorbisStream::Impl {
  OggVorbis_File file;
  SOggCallbacks callbacks;
  void* source = nullptr;
  bool open = false;
  uint64_t headerBytes = 0;

  Impl() { std::memset(&file, 0, sizeof file); }

  static size_t Read(void* buffer, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    return impl->callbacks.read(buffer, size, count, impl->source);
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* impl = static_cast<Impl*>(self);
    return impl->callbacks.seek ? impl->callbacks.seek(impl->source, offset, whence) : -1;
  }
  static int Close(void* self) {
    auto* impl = static_cast<Impl*>(self);
    return impl->callbacks.close ? impl->callbacks.close(impl->source) : 0;
  }
  static long Tell(void* self) {
    auto* impl = static_cast<Impl*>(self);
    return impl->callbacks.tell ? impl->callbacks.tell(impl->source) : -1;
  }
};

namespace {

// Reads exactly size bytes; false at the end or on a short read.
bool ReadExactly(const SOggCallbacks& callbacks, void* source, uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const size_t n = callbacks.read(out + got, 1, size - got, source);
    if (n == 0) return false;
    got += n;
  }
  return true;
}

// Walks the Ogg pages from the source's start and adds up the bytes of the first logical
// stream's first three packets (the Vorbis headers). False when they pass the bound; true
// when they end within it, or when the walk cannot tell (not Ogg, cut short: the decoder then
// judges the stream itself). Only page headers are read; bodies are skipped by seeking.
bool HeadersWithinBound(const SOggCallbacks& callbacks, void* source, uint64_t& headerBytes) {
  constexpr size_t kPageHeader = 27;
  const uint64_t bound = vt::limits::kMaxVorbisHeaderBytes;
  headerBytes = 0;
  uint64_t walked = 0;
  int packets = 0;
  bool haveSerial = false;
  uint32_t serial = 0;
  uint8_t header[kPageHeader];
  uint8_t lacing[255];
  while (packets < 3) {
    if (!ReadExactly(callbacks, source, header, kPageHeader) || std::memcmp(header, "OggS", 4) != 0)
      return true;
    const uint32_t pageSerial = uint32_t(header[14]) | (uint32_t(header[15]) << 8) |
                                (uint32_t(header[16]) << 16) | (uint32_t(header[17]) << 24);
    const size_t segments = header[26];
    if (!ReadExactly(callbacks, source, lacing, segments)) return true;
    if (!haveSerial) {
      haveSerial = true;
      serial = pageSerial;
    }
    uint64_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
      body += lacing[i];
      if (pageSerial != serial || packets >= 3) continue;
      headerBytes += lacing[i];
      if (lacing[i] < 255) ++packets;
    }
    walked += kPageHeader + segments + body;
    // Pages of other streams between the headers count too: the decoder buffers them.
    if (headerBytes > bound || walked > 2 * bound) return false;
    if (body > 0 && callbacks.seek(source, int64_t(body), SEEK_CUR) != 0) return true;
  }
  return true;
}

} // namespace

COggVorbisStream::COggVorbisStream() : m_impl(std::make_unique<Impl>()) {}

COggVorbisStream::~COggVorbisStream() { Clear(); }

static_assert(vt::limits::kMaxVorbisHeaderBytes == 2 * vt::limits::kMiB,
              "ErrorText names the bound");

int COggVorbisStream::Open(void* source, const SOggCallbacks& callbacks, bool scan) {
  Clear();
  if (!callbacks.read) return OV_EFAULT;
  m_impl->callbacks = callbacks;
  m_impl->source = source;
  if (callbacks.seek) {
    const bool within = HeadersWithinBound(callbacks, source, m_impl->headerBytes);
    if (callbacks.seek(source, 0, SEEK_SET) != 0) return OV_EREAD;
    if (!within) return kOggHeadersTooLarge;
  }
  const bool seekable = scan && callbacks.seek;
  const ov_callbacks forward = {&Impl::Read, seekable ? &Impl::Seek : nullptr, &Impl::Close,
                                seekable && callbacks.tell ? &Impl::Tell : nullptr};
  const int result = ov_open_callbacks(m_impl.get(), &m_impl->file, nullptr, 0, forward);
  if (result != 0) {
    // A failed open has already released its state; start the next one from zeroes.
    std::memset(&m_impl->file, 0, sizeof m_impl->file);
    return result;
  }
  m_impl->open = true;
  return 0;
}

void COggVorbisStream::Clear() {
  if (!m_impl->open) return;
  ov_clear(&m_impl->file);
  std::memset(&m_impl->file, 0, sizeof m_impl->file);
  m_impl->open = false;
}

bool COggVorbisStream::IsOpen() const { return m_impl->open; }

uint64_t COggVorbisStream::GetHeaderBytes() const { return m_impl->headerBytes; }

int COggVorbisStream::GetChannels(int link) const {
  if (!m_impl->open) return 0;
  const vorbis_info* info = ov_info(&m_impl->file, link);
  return info ? info->channels : 0;
}

long COggVorbisStream::GetRate(int link) const {
  if (!m_impl->open) return 0;
  const vorbis_info* info = ov_info(&m_impl->file, link);
  return info ? info->rate : 0;
}

int COggVorbisStream::GetLinkCount() const {
  return m_impl->open ? int(ov_streams(&m_impl->file)) : 0;
}

int64_t COggVorbisStream::GetPcmTotal(int link) const {
  if (!m_impl->open) return OV_EINVAL;
  return ov_pcm_total(&m_impl->file, link);
}

long COggVorbisStream::Read(char* buffer, int bytes, int* link) {
  if (!m_impl->open) return OV_EINVAL;
  int current = 0;
  const long result = ov_read(&m_impl->file, buffer, bytes, 0 /* little-endian */, 2, 1, &current);
  if (link) *link = current;
  return result;
}

int COggVorbisStream::RawSeek(int64_t position) {
  if (!m_impl->open) return OV_EINVAL;
  return ov_raw_seek(&m_impl->file, position);
}

const char* COggVorbisStream::ErrorText(int code) {
  switch (code) {
  case 0: return "no error";
  case OV_FALSE: return "not true, or no data";
  case OV_EOF: return "end of file";
  case OV_HOLE: return "a hole in the data (a page is missing or corrupt)";
  case OV_EREAD: return "read error";
  case OV_EFAULT: return "internal decoder fault";
  case OV_EIMPL: return "feature not implemented";
  case OV_EINVAL: return "invalid argument, or the stream is not open";
  case OV_ENOTVORBIS: return "not Vorbis data";
  case OV_EBADHEADER: return "invalid Vorbis header";
  case OV_EVERSION: return "Vorbis version mismatch";
  case OV_ENOTAUDIO: return "not an audio packet";
  case OV_EBADPACKET: return "invalid packet";
  case OV_EBADLINK: return "invalid stream link, the data is corrupt";
  case OV_ENOSEEK: return "the stream is not seekable";
  case kOggHeadersTooLarge:
    return "its Vorbis headers (comments and codebooks) pass the 2 MiB a sound's headers may "
           "have";
  default: return "unknown decoder error";
  }
}

} // namespace vt::audio
