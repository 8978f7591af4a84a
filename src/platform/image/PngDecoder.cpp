#include "platform/image/PngDecoder.h"
#include "platform/image/DecodeError.h"
#include "platform/image/DecodeDeadline.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// libpng reads through this cursor; running past the end is a libpng error, which longjmps
// back into Decode like every other error.
struct SReadCursor {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
};

// Where libpng's error message lands before the longjmp.
struct SErrorState {
  char message[256] = {0};
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* cursor = static_cast<SReadCursor*>(png_get_io_ptr(png));
  if (count > cursor->size - cursor->offset) png_error(png, "the file ends too early");
  std::memcpy(out, cursor->data + cursor->offset, count);
  cursor->offset += count;
}

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<SErrorState*>(png_get_error_ptr(png));
  if (state) {
    std::strncpy(state->message, message ? message : "unknown libpng error",
                 sizeof(state->message) - 1);
  }
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {
  // Warnings (an unknown chunk, a bad gamma value) leave a usable picture: not worth a log line.
}

// libpng's own memory (row buffers, the inflate state, any chunk it holds) is counted and held
// to kPngWorkBudget: a chunk that declares a huge length gets "out of memory" instead of the
// gigabytes it asks for, whatever libpng does with it. The picture itself is ours.
struct SMemoryBudget {
  size_t used = 0;
  size_t peak = 0;
};

// Each block carries its size in front, kept aligned for any type.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

png_voidp AllocateCounted(png_structp png, png_alloc_size_t size) {
  auto* budget = static_cast<SMemoryBudget*>(png_get_mem_ptr(png));
  if (budget == nullptr || size > PngDecoder::kPngWorkBudget - budget->used) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kBlockHeader + size));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  budget->used += size;
  if (budget->used > budget->peak) budget->peak = budget->used;
  return block + kBlockHeader;
}

void FreeCounted(png_structp png, png_voidp pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  if (auto* budget = static_cast<SMemoryBudget*>(png_get_mem_ptr(png))) budget->used -= size;
  std::free(block);
}

// Everything libpng needs to be released, whichever way Decode leaves. Kept outside the
// setjmp frame so no destructor is skipped by the longjmp.
struct SPngReader {
  SMemoryBudget budget; // outlives png: libpng frees its blocks through it
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~SPngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Asks libpng for 8-bit RGBA whatever the file holds.
void RequestRgba(png_structp png, png_infop info) {
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

} // namespace

namespace PngDecoder {

bool IsPng(const uint8_t* data, size_t size) {
  return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

} // namespace PngDecoder

namespace {

// The state that must survive a longjmp lives here, in the caller's frame: the function that
// calls setjmp only reaches it through a pointer, so nothing it holds becomes indeterminate.
struct SPngJob {
  SReadCursor cursor;
  SErrorState state;
  SPngReader reader;
  SImageRGBA image;
  std::string failure; // set on a failure found by our own checks
  const vt::limits::SPictureLimit* limit = nullptr;
};

bool RunPng(SPngJob* job) {
  png_structp png = job->reader.png;
  png_infop info = job->reader.info;
  if (setjmp(png_jmpbuf(png))) {
    job->failure = std::string("corrupt PNG: ") + job->state.message;
    return false;
  }
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, PngDecoder::kMaxPngChunkBytes);
  // Only the pixels matter to the game: every ancillary chunk but the transparency (text,
  // colour profiles, suggested palettes, unknown chunks) is skipped unread, so none of them
  // costs memory or time whatever length it declares.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_read_fn(png, &job->cursor, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!ImageDecoder::SizeAllowed(width, height)) {
    job->failure =
        "PNG picture too large: " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  if (job->limit != nullptr && !ImageDecoder::SizeAllowed(width, height, *job->limit)) {
    job->failure = ImageDecoder::TooLargeText(width, height, *job->limit);
    return false;
  }
  // Deflate packs at most kMaxDeflateRatio bytes into one, so the rest of the file cannot hold
  // more pixel rows than that: a small file declaring a large picture is refused before the
  // picture is allocated.
  const size_t fileRowBytes = png_get_rowbytes(png, info);
  const size_t left = job->cursor.size - job->cursor.offset;
  if (fileRowBytes > 0 &&
      size_t(height) > (left + 1) * PngDecoder::kMaxDeflateRatio / fileRowBytes) {
    job->failure = "PNG file too short for its " + std::to_string(width) + " x " +
                   std::to_string(height) + " picture";
    return false;
  }
  RequestRgba(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) {
    job->failure = "PNG pixel layout not supported";
    return false;
  }
  job->image.ResizeForOverwrite(int(width), int(height)); // the passes write every row
  // Row by row, pass by pass (an interlaced picture has seven), the clock looked at between
  // rows: a decode past its deadline is given up.
  const int passes = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7 ? 7 : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      if (vt::image::DecodeTimeIsUp()) {
        job->failure = "PNG picture refused: " + vt::image::DecodeTimeIsUpText();
        return false;
      }
      png_read_row(png, job->image.At(0, int(y)), nullptr);
    }
  png_read_end(png, nullptr);
  return true;
}

} // namespace

namespace PngDecoder {

bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error,
            SPngMemory* memory, const vt::limits::SPictureLimit* limit) {
  out = SImageRGBA{};
  if (memory != nullptr) *memory = SPngMemory{};
  if (!IsPng(data, size)) {
    SetDecodeError(error, "not a PNG file");
    return false;
  }
  SPngJob job;
  job.cursor = SReadCursor{data, size, 0};
  job.limit = limit;
  job.reader.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job.state, OnError, OnWarning,
                                            &job.reader.budget, AllocateCounted, FreeCounted);
  if (job.reader.png) job.reader.info = png_create_info_struct(job.reader.png);
  if (!job.reader.png || !job.reader.info) {
    SetDecodeError(error, "libpng could not start");
    return false;
  }
  const bool decoded = RunPng(&job);
  if (memory != nullptr) memory->peakWorkBytes = job.reader.budget.peak;
  if (!decoded) {
    SetDecodeError(error, job.failure);
    return false;
  }
  out = std::move(job.image);
  return true;
}

} // namespace PngDecoder
