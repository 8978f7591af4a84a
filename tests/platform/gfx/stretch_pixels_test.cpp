// The device's copies on the software renderer give exactly the pixels of SDL's own copy of
// the same picture (blended, as SDL is asked by default): stretched with filtering through the
// device's kept scratch, and opaque pictures copied without blending; and the game picture
// shown scaled in the window gives the window SDL's own copy of it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "TestSupport.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/RenderDevice.h"

namespace {

// Draws each picture twice, through a CRenderDevice and through SDL's own software renderer, and
// passes only when no compared byte differs. StretchPixels runs the rows of kCases against one set
// of pictures shared by the suite, first in the game picture and then in a render target, with
// CSdlReference drawing the expected side. PresentPixels makes a fresh device for each window size
// and builds its expected window from the game picture read back after Present. The random
// pictures come from fixed seeds, so a failing pixel is the same on the next run.
constexpr int kWidth = 800, kHeight = 600;

// Takes one draw of rng per texel whether or not the picture is opaque, so pictures made in a row
// from one generator depend on the order and sizes of the calls.
SImageRGBA RandomImage(int width, int height, std::mt19937& rng, bool opaque) {
  SImageRGBA image;
  image.ResizeForOverwrite(width, height);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    const uint32_t word = rng();
    image.pixels[i] = uint8_t(word), image.pixels[i + 1] = uint8_t(word >> 8);
    image.pixels[i + 2] = uint8_t(word >> 16);
    // Some texels clear, some solid, the rest anything: the blend's special cases.
    const uint8_t a = uint8_t(word >> 24);
    // Alpha 39 becomes 0, 40 and 215 stay as drawn, 216 becomes 255: about 16 percent of the
    // texels end up clear and as many solid.
    image.pixels[i + 3] = opaque ? 255 : a < 40 ? 0 : a > 215 ? 255 : a;
  }
  return image;
}

// Packs the bytes R, G, B, A into one 0xAARRGGBB word, the layout of SDL_PIXELFORMAT_ARGB8888 on
// either byte order: bytes 10 20 30 FF (hex) give 0xFF102030. The rows follow each other without
// padding, so the pitch handed to SDL is width * 4.
std::vector<uint32_t> ArgbWords(const SImageRGBA& image) {
  std::vector<uint32_t> words(size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < words.size(); ++i) {
    const uint8_t* p = &image.pixels[i * 4];
    words[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  return words;
}

// SDL's software renderer drawing into a surface, told what the device is told.
class CSdlReference {
public:
  // The renderer is made from m_surface, so m_surface has to stay declared before m_renderer. If
  // either creation fails the renderer is null, which Ready reports.
  CSdlReference(int width, int height)
      : m_surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        m_renderer(m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr) {}
  // The renderer draws into the surface and so goes first. Destroying it also frees the textures
  // made from it, which is why m_textures is not walked here.
  ~CSdlReference() {
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
  }
  CSdlReference(const CSdlReference&) = delete;
  CSdlReference& operator=(const CSdlReference&) = delete;

  bool Ready() const { return m_renderer != nullptr; }

  void Clear(uint32_t argb) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                           uint8_t(argb >> 24));
    SDL_RenderClear(m_renderer);
  }

  // The picture's texture, made on its first copy.
  SDL_Texture* TextureOf(const SImageRGBA& image) {
    // Pictures are recognised by address, not by content: a picture has to stay in place and
    // unchanged for as long as this object lives, or an old texture would be drawn for it.
    for (const auto& [known, texture] : m_textures)
      if (known == &image) return texture;
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) return nullptr;
    const std::vector<uint32_t> words = ArgbWords(image);
    // SDL copies the words during the call, so the vector may go at the end of this function.
    SDL_UpdateTexture(texture, nullptr, words.data(), image.width * 4);
    m_textures.emplace_back(&image, texture);
    return texture;
  }

  void Copy(const SImageRGBA& image, const SDL_Rect& src, const SDL_FRect& dst, uint32_t modulate,
            bool linear) {
    SDL_Texture* texture = TextureOf(image);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    // The texture is kept between cases, so blend mode, scale mode and both modulations are set on
    // each copy; otherwise the settings of the previous case would carry over.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The modulation is 0xAARRGGBB: 0xFF80C040 multiplies red by 0x80, green by 0xC0 and blue by
    // 0x40 (each over 255) and leaves alpha whole.
    SDL_SetTextureColorMod(texture, uint8_t(modulate >> 16), uint8_t(modulate >> 8),
                           uint8_t(modulate));
    SDL_SetTextureAlphaMod(texture, uint8_t(modulate >> 24));
    SDL_RenderCopyF(m_renderer, texture, &src, &dst);
    // SDL may queue its drawing commands. Differing reads the surface's memory directly, so the
    // queue has to be carried out first.
    SDL_RenderFlush(m_renderer);
  }

  // How many bytes of the RGBA frame differ from the pixels here (their alpha made solid, as
  // the game picture's read-back does, or kept), and the first pixel that does.
  size_t Differing(const SImageRGBA& frame, bool solid, int& firstX, int& firstY) const {
    size_t differing = 0;
    firstX = firstY = -1;
    // A frame of another size gives a count above the number of its bytes, so it fails even when
    // the frame is empty and cannot be taken for a real count.
    if (frame.width != m_surface->w || frame.height != m_surface->h) return frame.pixels.size() + 1;
    for (int y = 0; y < m_surface->h; ++y) {
      // The surface's pitch may be larger than its width times four, so each row is found by the
      // pitch.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(m_surface->pixels) +
                                                          size_t(y) * size_t(m_surface->pitch));
      for (int x = 0; x < m_surface->w; ++x) {
        const uint8_t* got = frame.At(x, y);
        // Unpacks the word into the frame's byte order: 0x80102030 gives 10 20 30 80 (hex), or 10
        // 20 30 FF when solid.
        const uint8_t want[4] = {uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x]),
                                 solid ? uint8_t(255) : uint8_t(row[x] >> 24)};
        const int bytes =
            (got[0] != want[0]) + (got[1] != want[1]) + (got[2] != want[2]) + (got[3] != want[3]);
        // The scan goes row by row, and -1 marks that nothing was found yet, so this keeps the
        // topmost difference, leftmost in its row.
        if (bytes && firstX < 0) firstX = x, firstY = y;
        differing += size_t(bytes);
      }
    }
    return differing;
  }

private:
  SDL_Surface* m_surface;
  SDL_Renderer* m_renderer;
  std::vector<std::pair<const SImageRGBA*, SDL_Texture*>> m_textures;
};

struct SStretchCase {
  // Becomes the end of the test's name, so it has to be unique among the cases and made of
  // letters, digits and underscores.
  const char* name;
  bool opaque;
  SRectI source;
  // Position and size in target pixels; it may lie partly or wholly outside the target.
  SRectF destination;
  // 0xAARRGGBB, multiplied into the texels: 0x80FFFFFF keeps the colours and fades the picture to
  // 128/255, about half.
  uint32_t modulate;
  bool linear;
};

// Stretches up, down and unevenly, at fractions of a pixel, reaching past every edge, modulated
// and faded; a copy at its own size and a nearest-sampled stretch for company.
const SStretchCase kCases[] = {
    {"Enlarged", false, {0, 0, 37, 23}, {100.0f, 50.0f, 91.0f, 57.0f}, 0xFFFFFFFF, true},
    {"ShrunkAtAFraction", false, {3, 2, 37, 23}, {10.6f, 20.3f, 20.7f, 11.2f}, 0xFFFFFFFF, true},
    {"Modulated", false, {0, 0, 37, 23}, {5.0f, 7.0f, 64.0f, 64.0f}, 0xFF80C040, true},
    {"Faded", false, {0, 0, 37, 23}, {200.0f, 300.0f, 50.0f, 30.0f}, 0x80FFFFFF, true},
    {"PastTheLeftAndTop", false, {0, 0, 37, 23}, {-20.5f, -9.0f, 80.0f, 40.0f}, 0xFFFFFFFF, true},
    {"PastTheRightAndBottom",
     false,
     {1, 1, 37, 23},
     {770.0f, 580.0f, 70.0f, 44.0f},
     0xC0FF8080,
     true},
    {"OpaqueEnlarged", true, {0, 0, 37, 23}, {100.0f, 50.0f, 91.0f, 57.0f}, 0xFFFFFFFF, true},
    {"OpaqueTinted", true, {0, 0, 37, 23}, {0.0f, 0.0f, 120.0f, 75.0f}, 0xFF336699, true},
    {"OpaquePastAnEdge", true, {0, 0, 37, 23}, {-30.0f, 590.0f, 120.0f, 75.0f}, 0xFFFFFFFF, true},
    {"OpaqueFaded", true, {0, 0, 37, 23}, {20.0f, 30.0f, 60.0f, 40.0f}, 0x7FFFFFFF, true},
    {"OwnSize", false, {0, 0, 37, 23}, {33.0f, 44.0f, 37.0f, 23.0f}, 0xFFFFFFFF, true},
    {"OpaqueOwnSize", true, {0, 0, 37, 23}, {-5.0f, 44.0f, 37.0f, 23.0f}, 0xFFFFFFFF, true},
    {"Nearest", false, {0, 0, 37, 23}, {100.0f, 50.0f, 91.0f, 57.0f}, 0xFFFFFFFF, false},
    // Placed far beyond any target (the data's numbers): nothing shows, nothing overflows.
    {"FarBeyondTheTarget", false, {0, 0, 37, 23}, {3.0e9f, 20.0f, 91.0f, 57.0f}, 0xFFFFFFFF, true},
};

// One device, its pictures and the reference's for every case: the pictures are large.
class StretchPixels : public ::testing::TestWithParam<SStretchCase> {
protected:
  // Runs once before the first case. If the device cannot be made, the textures stay null and the
  // check at the start of each case stops it.
  static void SetUpTestSuite() {
    s = new SShared;
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(s->device)) << s->device.LastError();
    std::mt19937 rng(7);
    s->background = RandomImage(kWidth, kHeight, rng, true);
    s->under = RandomImage(kWidth, kHeight, rng, false);
    s->pictures[0] = RandomImage(40, 25, rng, false);
    s->pictures[1] = RandomImage(40, 25, rng, true);
    s->backgroundTexture = s->device.CreateTexture(s->background);
    s->underTexture = s->device.CreateTexture(s->under);
    // Index 0 is the picture with mixed alpha and index 1 the opaque one, in textures as in
    // pictures; the cases choose from both arrays by the same index.
    for (int i = 0; i < 2; ++i) s->textures[i] = s->device.CreateTexture(s->pictures[i]);
    s->target = s->device.CreateRenderTarget(kWidth, kHeight);
    for (auto& reference : s->references)
      reference = std::make_unique<CSdlReference>(kWidth, kHeight);
  }
  static void TearDownTestSuite() {
    delete s;
    s = nullptr;
  }

  // Members are destroyed in reverse order: references first, then the textures, then the
  // pictures, and the device last. Keep the device at the top, so that it outlives what it made.
  struct SShared {
    CRenderDevice device;
    SImageRGBA background, under, pictures[2];
    std::unique_ptr<CDeviceTexture> backgroundTexture, underTexture, textures[2], target;
    std::unique_ptr<CSdlReference> references[2]; // the game picture's, the render target's
  };
  static SShared* s;
};

StretchPixels::SShared* StretchPixels::s = nullptr;

// The copy over a busy background in the game picture, and into a render target over
// half-transparent pixels (its alpha counts there), compared byte for byte with SDL's.
TEST_P(StretchPixels, TheDevicesCopyIsSdlsCopy) {
  const SStretchCase& c = GetParam();
  CRenderDevice& device = s->device;
  ASSERT_TRUE(s->backgroundTexture && s->underTexture && s->textures[0] && s->textures[1] &&
              s->target)
      << device.LastError();
  ASSERT_TRUE(device.BeginScene());
  const SImageRGBA& picture = s->pictures[c.opaque ? 1 : 0];
  CDeviceTexture& texture = *s->textures[c.opaque ? 1 : 0];
  // The texture serves several cases, so its filter is set anew for each one.
  texture.SetFilter(c.linear ? ETextureFilter::Linear : ETextureFilter::Nearest);
  const SDL_Rect src{c.source.left, c.source.top, c.source.Width(), c.source.Height()};
  const SDL_FRect dst{c.destination.x, c.destination.y, c.destination.w, c.destination.h};
  STextureCopy copy;
  copy.source = &c.source;
  copy.destination = c.destination;
  copy.modulate = c.modulate;
  for (const bool intoTarget : {false, true}) {
    SCOPED_TRACE(intoTarget ? "into a render target" : "into the game picture");
    CSdlReference& reference = *s->references[intoTarget ? 1 : 0];
    ASSERT_TRUE(reference.Ready()) << SDL_GetError();
    // Both sides start from transparent black. In the render target the picture below is blended
    // onto that: a texel of red 200 and alpha 128 leaves red near 100 (200 * 128 / 255) and alpha
    // 128, so the copy under test meets partial alpha.
    reference.Clear(0);
    reference.Copy(intoTarget ? s->under : s->background, {0, 0, kWidth, kHeight},
                   {0.0f, 0.0f, float(kWidth), float(kHeight)}, 0xFFFFFFFF, false);
    reference.Copy(picture, src, dst, c.modulate, c.linear);
    // The target is chosen before Clear, which acts on the current one; null selects the game
    // picture.
    ASSERT_TRUE(device.SetRenderTarget(intoTarget ? s->target.get() : nullptr));
    device.Clear(0);
    STextureCopy whole;
    whole.destination = SRectF{0.0f, 0.0f, float(kWidth), float(kHeight)};
    ASSERT_TRUE(device.CopyTexture(intoTarget ? *s->underTexture : *s->backgroundTexture, whole));
    ASSERT_TRUE(device.CopyTexture(texture, copy));
    SImageRGBA frame;
    if (intoTarget)
      ASSERT_TRUE(device.ReadRenderTarget(*s->target, frame));
    else
      ASSERT_TRUE(device.ReadGamePicture(frame));
    int x = 0, y = 0;
    EXPECT_EQ(reference.Differing(frame, !intoTarget, x, y), 0u)
        << "first at pixel (" << x << ", " << y << ")";
  }
  // The device is shared, so the next case has to find it drawing into the game picture again.
  ASSERT_TRUE(device.SetRenderTarget(nullptr));
  device.EndScene();
}

INSTANTIATE_TEST_SUITE_P(Copies, StretchPixels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SStretchCase>& info) {
                           return std::string(info.param.name);
                         });

// The game picture shown scaled in the window (software renderer, filtered) gives exactly the
// window pixels of SDL's own copy of that picture into a window surface of the same format.
struct SWindowCase {
  const char* name;
  int width, height;
};

// The game picture is 800 x 600. 578 x 433 and 1000 x 751 are within a pixel of its 4:3 shape, 700
// x 384 is far from it, and 1024 x 600 has its height but more width.
const SWindowCase kWindows[] = {
    {"Shrunk", 578, 433},         {"ShrunkUnevenly", 700, 384},
    {"Enlarged", 1000, 751},      {"WiderAtItsOwnSize", 1024, 600},
    {"OwnSize", kWidth, kHeight},
};

// GoogleTest finds this by the argument's namespace and prints a case as, say, 700x384; without it
// the struct would be shown as raw bytes.
void PrintTo(const SWindowCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class PresentPixels : public ::testing::TestWithParam<SWindowCase> {};

TEST_P(PresentPixels, TheWindowShowsSdlsCopyOfTheGamePicture) {
  const SWindowCase& c = GetParam();
  CRenderDevice device;
  ASSERT_TRUE(vt::test::CreateSoftwareDevice(device)) << device.LastError();
  SDL_SetWindowSize(device.SdlWindow(), c.width, c.height);
  int windowW = 0, windowH = 0;
  device.WindowSize(windowW, windowH);
  // The driver decides the real size; had it kept another one, the case would be testing a
  // different scale than its name says.
  ASSERT_EQ(windowW, c.width);
  ASSERT_EQ(windowH, c.height);
  std::mt19937 rng(11);
  const SImageRGBA picture = RandomImage(kWidth, kHeight, rng, false);
  const std::unique_ptr<CDeviceTexture> texture = device.CreateTexture(picture);
  ASSERT_TRUE(texture);
  // Two frames: the second shows through whatever the first one kept.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF000000u | uint32_t(frame * 0x203040));
    STextureCopy copy;
    // Frame 1 clears to 0xFF203040 and draws 3 pixels further right, so columns 0 to 2 show the
    // clear colour and a picture left over from frame 0 would be noticed.
    copy.destination = SRectF{float(frame * 3), 0.0f, float(kWidth), float(kHeight)};
    ASSERT_TRUE(device.CopyTexture(*texture, copy));
    device.EndScene();
    ASSERT_TRUE(device.Present());
    SImageRGBA shown;
    // The expected window is built from the device's own picture, so a difference found below
    // comes from showing it, not from drawing it.
    ASSERT_TRUE(device.ReadGamePicture(shown));

    // This surface belongs to the window and is only read here; it is not freed with the others
    // below.
    SDL_Surface* window = SDL_GetWindowSurface(device.SdlWindow());
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, window->format->format);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* reference = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(reference, nullptr) << SDL_GetError();
    SDL_Texture* gamePicture = SDL_CreateTexture(reference, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    ASSERT_NE(gamePicture, nullptr) << SDL_GetError();
    const std::vector<uint32_t> words = ArgbWords(shown);
    SDL_UpdateTexture(gamePicture, nullptr, words.data(), kWidth * 4);
    SDL_SetTextureBlendMode(gamePicture, SDL_BLENDMODE_NONE);
    const SRectI view = device.GameViewport();
    // An 800 x 600 view is copied texel for pixel with nearest sampling; a view of another size is
    // filtered.
    const bool ownSize = view.Width() == kWidth && view.Height() == kHeight;
    SDL_SetTextureScaleMode(gamePicture, ownSize ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Whatever the view leaves uncovered is expected to be black.
    SDL_SetRenderDrawColor(reference, 0, 0, 0, 255);
    SDL_RenderClear(reference);
    const SDL_Rect dst{view.left, view.top, view.Width(), view.Height()};
    SDL_RenderCopy(reference, gamePicture, nullptr, &dst);
    SDL_RenderFlush(reference);

    size_t differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < surface->h; ++y) {
      const auto* want = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                           size_t(y) * size_t(surface->pitch));
      const auto* got = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(window->pixels) +
                                                          size_t(y) * size_t(window->pitch));
      // The mask drops the top byte, so 0xFF102030 and 0x00102030 count as equal. Unlike
      // Differing, this counts pixels, not bytes.
      for (int x = 0; x < surface->w; ++x)
        if ((want[x] ^ got[x]) & 0x00FFFFFFu) {
          if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at pixel (" << firstX << ", " << firstY << ") of a "
                             << view.Width() << "x" << view.Height() << " picture";
    SDL_DestroyTexture(gamePicture);
    SDL_DestroyRenderer(reference);
    SDL_FreeSurface(surface);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, PresentPixels, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<SWindowCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
