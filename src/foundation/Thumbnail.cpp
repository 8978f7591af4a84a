#include "foundation/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/PlayerData.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"

namespace {

// The taps of one destination row or column: first source index and the factor of each tap.
// A tap's weight is ((k - 1) - distance) / normaliser along x times ((k - 1) - distance) along
// y, divided by the y normaliser last; the x factors hold the division, the y factors not.
struct STaps {
  std::vector<int> first;     // per destination index, the first source index before clamping
  std::vector<float> factors; // per destination index, k factors in a row
  int k = 0;
  int normaliser = 1;
};

// Distances are measured to the unclamped tap, so the weights of every pixel sum to one, also
// at the edges where the taps repeat the edge pixel.
STaps MakeTaps(int sourceSize, int destinationSize, bool divide) {
  STaps taps;
  const float ratio = float(sourceSize) / float(destinationSize);
  int k = 2;
  if (ratio >= 1.0f) {
    k = int(std::ceil(ratio));
    if (k % 2 != 0) ++k;
  }
  const int half = k / 2;
  const int normaliser = (3 * k / 2 - 2) * half;
  taps.k = k;
  taps.normaliser = normaliser;
  taps.first.resize(size_t(destinationSize));
  taps.factors.resize(size_t(destinationSize) * size_t(k));
  for (int d = 0; d < destinationSize; ++d) {
    const float f = float(d) * ratio;
    const int base = int(std::floor(f));
    taps.first[size_t(d)] = base - half + 1;
    for (int i = -half; i < half; ++i) {
      const int s = base + i + 1;
      float factor = float(k - 1) - std::fabs(f - float(s));
      if (divide) factor /= float(normaliser);
      taps.factors[size_t(d) * size_t(k) + size_t(i + half)] = factor;
    }
  }
  return taps;
}

// Sums are truncated, but a sum a hair below a whole number is that number spoiled by
// single-precision rounding (a white picture must stay white, not turn 254).
constexpr float kRoundingNoise = 1.0f / 1024.0f;

uint8_t ToByte(float sum) {
  sum += kRoundingNoise;
  if (!(sum > 0.0f)) return 0;
  if (sum >= 255.0f) return 255;
  return uint8_t(sum);
}

} // namespace

SImageRGBA ShrinkPicture(const SImageRGBA& source, int width, int height) {
  SImageRGBA out;
  if (source.Empty() || width <= 0 || height <= 0 ||
      source.pixels.size() < size_t(source.width) * size_t(source.height) * 4)
    return out;
  out.Resize(width, height);
  const STaps across = MakeTaps(source.width, width, true);
  const STaps down = MakeTaps(source.height, height, false);
  const float downNormaliser = float(down.normaliser);
  for (int y = 0; y < height; ++y) {
    const float* wy = &down.factors[size_t(y) * size_t(down.k)];
    for (int x = 0; x < width; ++x) {
      const float* wx = &across.factors[size_t(x) * size_t(across.k)];
      float sum[3] = {0.0f, 0.0f, 0.0f};
      for (int i = 0; i < across.k; ++i) {
        const int sx = std::clamp(across.first[size_t(x)] + i, 0, source.width - 1);
        for (int j = 0; j < down.k; ++j) {
          const int sy = std::clamp(down.first[size_t(y)] + j, 0, source.height - 1);
          const float weight = wx[i] * wy[j] / downNormaliser;
          const uint8_t* pixel = source.At(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += float(pixel[c]) * weight;
        }
      }
      uint8_t* target = out.At(x, y);
      for (int c = 0; c < 3; ++c) target[c] = ToByte(sum[c]);
      target[3] = 255;
    }
  }
  return out;
}

void MakeGrey(SImageRGBA& image) {
  if (image.Empty()) return;
  const size_t count =
      std::min(image.pixels.size() / 4, size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* pixel = &image.pixels[i * 4];
    const uint8_t grey = uint8_t((int(pixel[0]) + int(pixel[1]) + int(pixel[2])) / 3);
    pixel[0] = pixel[1] = pixel[2] = grey;
  }
}

EThumbnailRead ReadThumbnailFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!CPlayerData::SizeAllowed(path, kMaxThumbnailFileBytes, "The thumbnail"))
    return EThumbnailRead::Refused;
  size_t size = 0;
  const std::unique_ptr<char[]> buffer =
      vt::fs::ReadWholeFileBuffer(path, 0, size_t(kMaxThumbnailFileBytes), size);
  if (!buffer) return EThumbnailRead::Missing;
  const auto* data = reinterpret_cast<const uint8_t*>(buffer.get());
  long long width = 0, height = 0;
  if (ImageDecoder::PictureSize(data, size, width, height) &&
      (width > kThumbnailWidth || height > kThumbnailHeight)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadThumbnailFile",
           "The thumbnail \"%s\" is %lld x %lld pixels, larger than the %d x %d the game writes; "
           "it is not shown",
           path.string().c_str(), width, height, kThumbnailWidth, kThumbnailHeight);
    return EThumbnailRead::Refused;
  }
  bytes.assign(data, data + size);
  return EThumbnailRead::Read;
}
