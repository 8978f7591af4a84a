#include "platform/image/JpegDecoder.h"
#include "platform/image/DecodeError.h"
#include "platform/image/DecodeDeadline.h"

#include <algorithm>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// libjpeg's error manager with a way out: error_exit longjmps back into Decode instead of
// ending the program, after keeping the message.
struct SJpegError {
  jpeg_error_mgr base;
  jmp_buf escape;
  // Room for libjpeg's own message and our words around it.
  char message[JMSG_LENGTH_MAX + 128] = {0};
  int warnings = 0;
  bool refused = false; // stopped by our own limit, not by a damaged file
};

void OnFatal(j_common_ptr info) {
  auto* err = reinterpret_cast<SJpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  longjmp(err->escape, 1);
}

// Warnings that mean pixel data is missing or garbled: the picture is refused.
bool DamagesPixels(int code) {
  switch (code) {
  case JWRN_JPEG_EOF:
  case JWRN_HIT_MARKER:
  case JWRN_MUST_RESYNC:
  case JWRN_HUFF_BAD_CODE:
  case JWRN_ARITH_BAD_CODE:
  case JWRN_NOT_SEQUENTIAL:
  case JWRN_BOGUS_PROGRESSION: return true;
  default: return false;
  }
}

// Data between the end of a scan and the next marker: the scan holds more than the frame its
// header declares, so the header lies about the picture's size (decoded, it would show a
// corner of the picture as the whole). libjpeg only warns; even a byte or two is refused, as a
// small picture's lie leaves no more (the right half of a 16 x 8 picture of one colour is two
// bytes).
bool LeavesScanData(j_common_ptr info) {
  if (!info->is_decompressor || info->err->msg_code != JWRN_EXTRANEOUS_DATA) return false;
  return reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > 0;
}

// The data ends (or meets a marker) before the pixels the frame header declares are decoded.
bool EndsEarly(int code) { return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER; }

// Why a picture whose header and data disagree is refused, in the words of its frame header.
void SizeLie(j_common_ptr info, const char* what, const char* detail) {
  auto* err = reinterpret_cast<SJpegError*>(info->err);
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  std::snprintf(err->message, sizeof err->message,
                "%s the %u x %u pixels its frame header declares (%s)", what,
                unsigned(decompress->image_width), unsigned(decompress->image_height), detail);
}

void OnMessage(j_common_ptr info, int level) {
  // Level -1 is a warning; the others are trace output.
  if (level >= 0) return;
  auto* err = reinterpret_cast<SJpegError*>(info->err);
  if (DamagesPixels(info->err->msg_code) || LeavesScanData(info)) {
    // A truncated or corrupt picture, or one whose header lies about its size: stop at once
    // instead of decoding the rest as grey or showing a corner of it.
    char detail[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, detail);
    if (LeavesScanData(info))
      SizeLie(info, "its scan data goes on past", detail);
    else if (info->is_decompressor && EndsEarly(info->err->msg_code))
      SizeLie(info, "its data ends before", detail);
    else
      std::memcpy(err->message, detail, sizeof detail);
    longjmp(err->escape, 1);
  }
  if (err->warnings++ == 0) (*info->err->format_message)(info, err->message);
}

struct SJpegReader {
  jpeg_decompress_struct info;
  bool created = false;
  ~SJpegReader() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

} // namespace

namespace JpegDecoder {

bool IsJpeg(const uint8_t* data, size_t size) {
  return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

} // namespace JpegDecoder

namespace {

// State that must survive libjpeg's longjmp, owned by the caller's frame (see RunJpeg).
struct SJpegJob {
  const uint8_t* data = nullptr;
  size_t size = 0;
  SJpegError err;
  SJpegReader reader;
  SImageRGBA image;
  std::vector<uint8_t> row;
  std::string failure;
  const vt::limits::SPictureLimit* limit = nullptr;
  jpeg_progress_mgr progress{};
};

// The scans of a JPEG file: its start-of-scan markers (FF DA). Entropy-coded data never holds
// one (a FF there is followed by 00 or a restart marker); a thumbnail inside the file counts
// its own, which errs on the side of caution.
long long CountScans(const uint8_t* data, size_t size) {
  long long scans = 0;
  for (size_t at = 0; at + 1 < size; ++at)
    if (data[at] == 0xFF && data[at + 1] == 0xDA) ++scans;
  return scans;
}

// libjpeg calls this between its steps (each row of blocks of each scan read, each scanline
// given): past the last scan allowed, or past the decode's deadline, it stops the decode the
// way a fatal error does. The message says why.
void OnProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  auto* err = reinterpret_cast<SJpegError*>(info->err);
  if (vt::image::DecodeTimeIsUp()) {
    err->refused = true;
    std::snprintf(err->message, sizeof err->message, "%s", vt::image::DecodeTimeIsUpText().c_str());
    longjmp(err->escape, 1);
  }
  if (decompress->input_scan_number <= vt::limits::kMaxJpegScans) return;
  err->refused = true;
  std::snprintf(err->message, sizeof err->message,
                "more than %d scans (a progressive picture has about ten)",
                vt::limits::kMaxJpegScans);
  longjmp(err->escape, 1);
}

// Adobe writes inverted CMYK; the usual conversion multiplies by K.
void ConvertCmykRow(const uint8_t* src, int width, uint8_t* dst) {
  for (int x = 0; x < width; ++x, dst += 4, src += 4) {
    dst[0] = uint8_t(src[0] * src[3] / 255);
    dst[1] = uint8_t(src[1] * src[3] / 255);
    dst[2] = uint8_t(src[2] * src[3] / 255);
    dst[3] = 255;
  }
}

// The function that calls setjmp touches the job only through its pointer, so a longjmp
// leaves nothing indeterminate.
bool RunJpeg(SJpegJob* job) {
  jpeg_decompress_struct* info = &job->reader.info;
  info->err = jpeg_std_error(&job->err.base);
  job->err.base.error_exit = OnFatal;
  job->err.base.emit_message = OnMessage;
  if (setjmp(job->err.escape)) {
    job->failure = std::string(job->err.refused ? "JPEG picture refused: " : "corrupt JPEG: ") +
                   job->err.message;
    return false;
  }
  jpeg_create_decompress(info);
  job->reader.created = true;
  job->progress.progress_monitor = OnProgress;
  info->progress = &job->progress;
  jpeg_mem_src(info, job->data, static_cast<unsigned long>(job->size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) {
    job->failure = "JPEG file has no picture";
    return false;
  }
  if (!ImageDecoder::SizeAllowed(info->image_width, info->image_height)) {
    job->failure = "JPEG picture too large: " + std::to_string(info->image_width) + " x " +
                   std::to_string(info->image_height);
    return false;
  }
  if (job->limit != nullptr &&
      !ImageDecoder::SizeAllowed(info->image_width, info->image_height, *job->limit)) {
    job->failure = ImageDecoder::TooLargeText(info->image_width, info->image_height, *job->limit);
    return false;
  }
  // Each scan is a pass over the whole picture: the work is refused before it starts.
  const long long scanPixels =
      (long long)info->image_width * info->image_height * CountScans(job->data, job->size);
  if (scanPixels > vt::limits::kMaxJpegScanPixels) {
    job->failure = "JPEG picture refused: " + std::to_string(CountScans(job->data, job->size)) +
                   " scans over " + std::to_string(info->image_width) + " x " +
                   std::to_string(info->image_height) + " pixels are more than the " +
                   std::to_string(vt::limits::kMaxJpegScanPixels) +
                   " scanned pixels a picture may take to decode";
    return false;
  }
  // libjpeg converts grey and YCbCr to RGBA itself (alpha 255), straight into the picture's
  // rows; CMYK and YCCK come out as CMYK, converted here a row at a time.
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(info);
  const int width = int(info->output_width);
  if (info->output_components != 4) {
    job->failure = "JPEG colour layout not supported";
    return false;
  }
  job->image.ResizeForOverwrite(width, int(info->output_height));
  if (cmyk) job->row.resize(size_t(width) * 4);
  while (info->output_scanline < info->output_height) {
    const int y = int(info->output_scanline);
    JSAMPROW rowPointer = cmyk ? job->row.data() : job->image.At(0, y);
    if (jpeg_read_scanlines(info, &rowPointer, 1) != 1) break;
    if (cmyk) ConvertCmykRow(job->row.data(), width, job->image.At(0, y));
  }
  // Rows the decoder did not give are transparent black, as a zeroed buffer had them.
  const size_t written = size_t(info->output_scanline) * size_t(width) * 4;
  if (written < job->image.pixels.size())
    std::fill(job->image.pixels.begin() + std::ptrdiff_t(written), job->image.pixels.end(),
              uint8_t(0));
  jpeg_finish_decompress(info);
  return true;
}

} // namespace

namespace JpegDecoder {

bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error,
            const vt::limits::SPictureLimit* limit) {
  out = SImageRGBA{};
  if (!IsJpeg(data, size)) {
    SetDecodeError(error, "not a JPEG file");
    return false;
  }
  SJpegJob job;
  job.data = data;
  job.size = size;
  job.limit = limit;
  if (!RunJpeg(&job)) {
    SetDecodeError(error, job.failure);
    return false;
  }
  if (job.err.warnings > 0) SetDecodeError(error, std::string("damaged JPEG: ") + job.err.message);
  out = std::move(job.image);
  return true;
}

} // namespace JpegDecoder
