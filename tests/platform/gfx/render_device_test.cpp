// Frames drawn by the real device (SDL's software renderer on the dummy video driver) and
// checked by pixel in the 800 x 600 game picture.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "TestSupport.h"
#include "platform/gfx/Line.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

namespace {

using vt::test::Rgba;
using vt::test::SolidImage;

// The four bytes at a pixel stand in the order red, green, blue, alpha. No bounds check is added
// here, so callers keep x and y inside the image, for example 0 to 799 and 0 to 599 in a game
// picture.
Rgba PixelOf(const SImageRGBA& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

std::string Show(const Rgba& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ", " + std::to_string(c[3]) + ")";
}

// Colours within the software renderer's rounding (blends come out about 1 low).
::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 2) {
  // Alpha is compared like the colours, and the first channel out of range decides. With the
  // default tolerance a wanted 128 accepts 126 to 130; a tolerance of 0 asks for the exact bytes.
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "got " << Show(got) << ", want " << Show(want);
  return ::testing::AssertionSuccess();
}

// These are bytes in RGBA order, while the device and the vertices take packed 0xAARRGGBB values:
// kRed is what 0xFFFF0000 draws.
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};
// Half-transparent blue over black.
const Rgba kHalfBlue{0, 0, 128, 255};

// Each test gets its own device with a scene already open on an opaque black picture. Textures
// made in a test body are locals, so they are released before the device member is.
class RenderDeviceTest : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so the tests may take the device and
  // the open scene for granted. The clear matters too: probes for kBlack want alpha 255, and
  // half-transparent colours are worked out over black.
  void SetUp() override {
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(m_device)) << m_device.LastError();
    ASSERT_TRUE(m_device.BeginScene());
    m_device.Clear(0xFF000000);
  }

  // The picture is decoded from memory, and the name goes along for messages. The result is null
  // when decoding fails, so callers assert it before use.
  std::unique_ptr<CDeviceTexture> LoadFixture(const std::string& name) {
    const std::string bytes = vt::test::ReadFile(vt::test::DataPath("gfx/" + name));
    return m_device.CreateTextureFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), name);
  }

  // Googletest's fatal assertions work only in functions returning void, so a failed read is
  // recorded as a plain failure and the test goes on with whatever the image then holds.
  SImageRGBA Frame() {
    SImageRGBA image;
    EXPECT_TRUE(m_device.ReadGamePicture(image));
    return image;
  }

  CRenderDevice m_device;
};

} // namespace

TEST_F(RenderDeviceTest, CreatesTheSoftwareRendererAndAnExactGamePicture) {
  EXPECT_EQ(m_device.Caps().rendererName, "software");
  EXPECT_FALSE(m_device.Caps().accelerated);
  // The three colour bytes differ, so a swapped channel order would show in the probes.
  m_device.Clear(0xFF336699);
  const SImageRGBA frame = Frame();
  // The size is asserted fatally because the probe at (799, 599) is only valid in a picture of
  // this size.
  ASSERT_EQ(frame.width, 800);
  ASSERT_EQ(frame.height, 600);
  EXPECT_TRUE(Near(PixelOf(frame, 0, 0), {0x33, 0x66, 0x99, 255}, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 799, 599), {0x33, 0x66, 0x99, 255}, 0));
}

// One table over the sprite: the quadrant picture (red, green / half blue, clear) drawn
// with a transform, source rectangle, centre and position; probes in the game picture.
TEST_F(RenderDeviceTest, SpriteDrawsTransformedFlippedAndClippedQuads) {
  auto texture = LoadFixture("rgba_quadrants_8x8.png");
  ASSERT_TRUE(texture);
  // Nearest sampling keeps the quadrant borders sharp: at 2x, pixel 307 is still pure red and 308
  // pure green, where smoothing would blend them.
  texture->SetFilter(ETextureFilter::Nearest);
  struct SProbe {
    int x, y;
    Rgba colour;
  };
  // An empty source rectangle is not the same as none, so useSource decides whether Draw gets the
  // rectangle or a null pointer, which stands for the whole texture.
  struct SCase {
    const char* what;
    SMatrix4 transform;
    SRectI source;
    bool useSource;
    SPointF centre, position;
    // Probes lie just outside the quad as well as in it, so a picture one pixel too large or
    // misplaced fails too.
    std::vector<SProbe> probes;
  };
  // In a matrix product the left factor applies first. Mirrored left-right, x becomes 408 - x, so
  // the red columns 0 to 3 cover pixels 404 to 407 and the green ones 400 to 403. The centre is
  // taken off the position: 204 - 4 puts the left edge at 200. Source rectangles are left, top,
  // right, bottom with the last two exclusive, so {4, 0, 8, 4} is 4 x 4 and pixel 604 stays black.
  const std::vector<SCase> cases = {
      {"plain at (10, 20)",
       SMatrix4::Identity(),
       {},
       false,
       {0, 0},
       {10, 20},
       {{10, 20, kRed},
        {17, 20, kGreen},
        {10, 27, kHalfBlue},
        {17, 27, kBlack},
        {9, 20, kBlack},
        {18, 20, kBlack}}},
      {"translated by the transform",
       SMatrix4::Translation(100, 50),
       {},
       false,
       {0, 0},
       {0, 0},
       {{100, 50, kRed}, {107, 50, kGreen}, {99, 50, kBlack}}},
      {"centre subtracted",
       SMatrix4::Identity(),
       {},
       false,
       {4, 4},
       {204, 104},
       {{200, 100, kRed}, {207, 100, kGreen}, {207, 107, kBlack}, {199, 100, kBlack}}},
      {"scaled 2x",
       SMatrix4::Scaling(2, 2) * SMatrix4::Translation(300, 300),
       {},
       false,
       {0, 0},
       {0, 0},
       {{300, 300, kRed},
        {307, 307, kRed},
        {308, 300, kGreen},
        {315, 300, kGreen},
        {316, 300, kBlack}}},
      {"mirrored left-right",
       SMatrix4::Scaling(-1, 1) * SMatrix4::Translation(408, 0),
       {},
       false,
       {0, 0},
       {0, 0},
       {{400, 0, kGreen},
        {403, 0, kGreen},
        {404, 0, kRed},
        {407, 0, kRed},
        {400, 7, kBlack},
        {407, 7, kHalfBlue}}},
      {"mirrored top-bottom",
       SMatrix4::Scaling(1, -1) * SMatrix4::Translation(500, 8),
       {},
       false,
       {0, 0},
       {0, 0},
       {{500, 0, kHalfBlue}, {500, 7, kRed}, {507, 7, kGreen}}},
      {"source rectangle: green quadrant only",
       SMatrix4::Identity(),
       {4, 0, 8, 4},
       true,
       {0, 0},
       {600, 10},
       {{600, 10, kGreen}, {603, 13, kGreen}, {604, 10, kBlack}, {600, 14, kBlack}}},
      {"rotated a quarter turn clockwise",
       SMatrix4::RotationZ(float(M_PI / 2)) * SMatrix4::Translation(708, 400),
       {},
       false,
       {0, 0},
       {0, 0},
       // (u, v) lands on (708 - v, 400 + u): red top-right, green bottom-right, blue top-left.
       {{706, 401, kRed}, {706, 406, kGreen}, {701, 401, kHalfBlue}, {701, 406, kBlack}}},
      {"mirrored and rotated (two textured triangles)",
       SMatrix4::Scaling(-1, 1) * SMatrix4::RotationZ(float(M_PI / 2)) *
           SMatrix4::Translation(200, 500),
       {},
       false,
       {0, 0},
       {0, 0},
       // (u, v) lands on (200 - v, 500 - u).
       {{198, 498, kRed},
        {198, 494, kGreen},
        {194, 498, kHalfBlue},
        {194, 494, kBlack},
        {201, 498, kBlack}}},
      {"sheared (two textured triangles)",
       [] {
         // Only one element is set, so the rest must already be the identity. Points are row
         // vectors, which is why row 1, column 0 adds y to x. Pixel (306, 501) is 6 across and 1
         // down from the origin, so it shows column 6 - 1 = 5, a green one.
         SMatrix4 shear;
         shear.m[1][0] = 1.0f; // x' = x + y
         return shear * SMatrix4::Translation(300, 500);
       }(),
       {},
       false,
       {0, 0},
       {0, 0},
       {{301, 501, kRed},
        {306, 501, kGreen},
        {306, 506, kHalfBlue},
        {311, 506, kBlack},
        {300, 506, kBlack}}},
  };
  // One sprite serves every case, so each transform must fully replace the one before it.
  CSprite sprite(&m_device);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this clear, the quads of earlier cases would still be in the picture when the black
    // probes are read.
    m_device.Clear(0xFF000000);
    ASSERT_TRUE(sprite.Begin());
    sprite.SetTransform(c.transform);
    // The colour 0xFFFFFFFF multiplies by one in each channel, so the probes see the texture's own
    // colours.
    ASSERT_TRUE(sprite.Draw(texture.get(), c.useSource ? &c.source : nullptr, &c.centre,
                            &c.position, 0xFFFFFFFF));
    sprite.End();
    const SImageRGBA frame = Frame();
    for (const SProbe& p : c.probes)
      EXPECT_TRUE(Near(PixelOf(frame, p.x, p.y), p.colour)) << "at (" << p.x << ", " << p.y << ")";
  }
}

TEST_F(RenderDeviceTest, SpriteColourAndAlphaModulateEveryDraw) {
  // On a white texture the drawn pixel is the modulating colour itself, which makes the expected
  // values easy to read off.
  auto white = m_device.CreateTexture(SolidImage(4, 4, kWhite));
  ASSERT_TRUE(white);
  CSprite sprite(&m_device);
  const SPointF at{20, 20}, at2{40, 20}, at3{60, 20};
  // These draws run without Begin and End, which Draw allows. The bytes FF 80 00 come out as (255,
  // 128, 0).
  sprite.Draw(white.get(), nullptr, nullptr, &at, 0xFFFF8000);  // orange, opaque
  // Alpha 0x80 is 128 of 255, so white over black gives 128 in each colour channel.
  sprite.Draw(white.get(), nullptr, nullptr, &at2, 0x80FFFFFF); // white at half alpha
  // A triangle between draws must not leave its modulation on the texture.
  const SVertex2D tri[3] = {
      {0, 590, 0xFF0000FF, 0, 0}, {10, 590, 0xFF0000FF, 1, 0}, {0, 599, 0xFF0000FF, 0, 1}};
  // The triangle uses the same texture with blue vertices, far from the probes. Any blue left
  // behind would tint the third sprite, which is therefore checked with tolerance 0.
  m_device.DrawPrimitive(EPrimitiveType::TriangleList, tri, 3, white.get());
  sprite.Draw(white.get(), nullptr, nullptr, &at3, 0xFFFFFFFF);
  const SImageRGBA frame = Frame();
  EXPECT_TRUE(Near(PixelOf(frame, 21, 21), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(PixelOf(frame, 41, 21), {128, 128, 128, 255}));
  EXPECT_TRUE(Near(PixelOf(frame, 61, 21), kWhite, 0));
}

TEST_F(RenderDeviceTest, TrianglesListsStripsAndLines) {
  // A strip of four vertices: a 100 x 50 green quad.
  const SVertex2D strip[4] = {{100, 100, 0xFF00FF00},
                              {200, 100, 0xFF00FF00},
                              {100, 150, 0xFF00FF00},
                              {200, 150, 0xFF00FF00}};
  // Four strip vertices make two triangles that share the edge from (200, 100) to (100, 150). The
  // probes at (101, 101) and (198, 148) lie on opposite sides of it, so a missing second triangle
  // is noticed.
  ASSERT_TRUE(m_device.DrawPrimitive(EPrimitiveType::TriangleStrip, strip, 4));
  // One red triangle, half transparent.
  const SVertex2D list[3] = {
      {300, 100, 0x80FF0000}, {400, 100, 0x80FF0000}, {300, 200, 0x80FF0000}};
  // The count is of vertices, not triangles. The long side runs where x + y = 500: (310, 110) sums
  // to 420 and is inside, (390, 190) sums to 580 and is outside.
  ASSERT_TRUE(m_device.DrawPrimitive(EPrimitiveType::TriangleList, list, 3));
  CLine line(&m_device);
  line.SetWidth(4.0f);
  // Three points make two joined segments, one along y = 300 and one along x = 700. At width 4 the
  // line reaches 2 pixels to each side, so row 301 is white and row 304 black.
  const SPointF points[3] = {{500, 300}, {700, 300}, {700, 500}};
  ASSERT_TRUE(line.Draw(points, 3, 0xFFFFFFFF));
  const SImageRGBA frame = Frame();
  EXPECT_TRUE(Near(PixelOf(frame, 101, 101), kGreen, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 198, 148), kGreen, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 150, 152), kBlack, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 310, 110), {128, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelOf(frame, 390, 190), kBlack, 0)); // beyond the hypotenuse
  EXPECT_TRUE(Near(PixelOf(frame, 600, 300), kWhite, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 600, 301), kWhite, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 600, 304), kBlack, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 700, 400), kWhite, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 705, 400), kBlack, 0));
}

TEST_F(RenderDeviceTest, AntialiasedLinesFadeAtTheirEdges) {
  CLine line(&m_device);
  line.SetWidth(2.0f);
  line.SetAntialias(true);
  // The half puts the line on the centre of pixel row 50. At width 2 it spans 49.5 to 51.5: all of
  // row 50 and half of each neighbour, so both sides should fade alike.
  const SPointF points[2] = {{100, 50.5f}, {300, 50.5f}};
  ASSERT_TRUE(line.Draw(points, 2, 0xFFFFFFFF));
  const SImageRGBA frame = Frame();
  EXPECT_GT(PixelOf(frame, 200, 50)[0], 200);
  // The core covers row 50; rows 49 and 51 lie in the feathered border.
  for (int row : {49, 51}) {
    // The limits are wide on purpose: the edge has to be neither empty nor full, but its exact
    // shade is left open.
    const int edge = PixelOf(frame, 200, row)[0];
    EXPECT_GT(edge, 30) << "row " << row;
    EXPECT_LT(edge, 220) << "row " << row;
  }
  // Three rows from the line nothing may be drawn at all, so the feathering has to end before
  // that.
  EXPECT_EQ(PixelOf(frame, 200, 53)[0], 0);
  EXPECT_EQ(PixelOf(frame, 200, 47)[0], 0);
}

TEST_F(RenderDeviceTest, RenderTargetsAreDrawnIntoAndThenDrawn) {
  auto target = m_device.CreateRenderTarget(16, 16);
  ASSERT_TRUE(target);
  // From here on, clears and fills go to the target instead of the game picture, until a null
  // target is set.
  ASSERT_TRUE(m_device.SetRenderTarget(target.get()));
  m_device.Clear(0x00FFFFFF); // transparent white, as the balloon targets are cleared
  // Right and bottom are exclusive, so this fills columns 0 to 7 and leaves column 12 transparent
  // for the check below.
  m_device.FillRect({0, 0, 8, 16}, 0xFFFF0000);
  SImageRGBA contents;
  ASSERT_TRUE(m_device.ReadRenderTarget(*target, contents));
  EXPECT_TRUE(Near(PixelOf(contents, 0, 0), kRed, 0));
  EXPECT_EQ(PixelOf(contents, 12, 0)[3], 0);
  // Reading the game picture mid-way (a capture) leaves drawing in the target.
  const SImageRGBA game = Frame();
  EXPECT_TRUE(Near(PixelOf(game, 0, 0), kBlack, 0));
  // This fill shows where drawing goes after the game picture was read: had the read switched
  // targets, column 12 of the target would still be empty.
  m_device.FillRect({8, 0, 16, 16}, 0xFF00FF00);
  ASSERT_TRUE(m_device.ReadRenderTarget(*target, contents));
  EXPECT_TRUE(Near(PixelOf(contents, 12, 0), kGreen, 0));
  // Drawing must return to the game picture before the target can be drawn there as a texture.
  ASSERT_TRUE(m_device.SetRenderTarget(nullptr));
  CSprite sprite(&m_device);
  const SPointF at{50, 60};
  ASSERT_TRUE(sprite.Draw(target.get(), nullptr, nullptr, &at, 0xFFFFFFFF));
  const SImageRGBA frame = Frame();
  // Drawn at (50, 60), the target's column 0 lands on x = 50 and its column 12 on x = 62, one
  // probe for each half.
  EXPECT_TRUE(Near(PixelOf(frame, 50, 60), kRed, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 62, 60), kGreen, 0));
  // A managed texture is no target, and a foreign target is refused.
  auto managed = m_device.CreateTexture(SolidImage(2, 2, kRed));
  EXPECT_FALSE(m_device.SetRenderTarget(managed.get()));
}

TEST_F(RenderDeviceTest, CpuCopyAnswersHitTestsAndLockUploadsChanges) {
  auto texture = LoadFixture("rgba_quadrants_8x8.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->AlphaAt(0, 0), 255);
  EXPECT_EQ(texture->AlphaAt(0, 7), 128);
  EXPECT_EQ(texture->AlphaAt(7, 7), 0);
  // Coordinates outside the picture count as fully transparent, so a hit test gets 0 there. Column
  // 8 is the first one past a width of 8.
  EXPECT_EQ(texture->AlphaAt(-1, 0), 0);
  EXPECT_EQ(texture->AlphaAt(8, 0), 0);
  ArgbColor c = 0;
  // The colour comes back through the last argument, packed as 0xAARRGGBB, unlike the single bytes
  // reached through Lock.
  ASSERT_TRUE(texture->PixelAt(7, 0, c));
  EXPECT_EQ(c, 0xFF00FF00u);
  // Lock hands out the texture's own pixels for writing. The change must be followed by Unlock,
  // after which the next draw shows it.
  SImageRGBA* pixels = texture->Lock();
  ASSERT_NE(pixels, nullptr);
  uint8_t* p = pixels->At(0, 0);
  p[0] = 0;
  p[1] = 0;
  p[2] = 255;
  p[3] = 255;
  texture->Unlock();
  CSprite sprite(&m_device);
  const SPointF at{10, 10};
  sprite.Draw(texture.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
  const SImageRGBA frame = Frame();
  // Only the edited texel turns blue; its neighbour at x = 11 stays red, so the upload kept the
  // rest of the picture.
  EXPECT_TRUE(Near(PixelOf(frame, 10, 10), {0, 0, 255, 255}, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 11, 10), kRed, 0));
}

TEST_F(RenderDeviceTest, AlphaTestReferenceDropsTexelsBelowIt) {
  // The two texels lie on either side of the reference 200: alpha 199 is just below it and 200
  // just reaches it.
  SImageRGBA image = SolidImage(2, 1, {255, 255, 255, 199});
  image.At(1, 0)[3] = 200;
  // Made before the state is set, as device objects are made before the render states.
  auto texture = m_device.CreateTexture(image);
  ASSERT_TRUE(texture);
  m_device.SetAlphaTestReference(200);
  EXPECT_EQ(texture->AlphaAt(0, 0), 199); // the CPU copy keeps the real alpha for hit tests
  CSprite sprite(&m_device);
  const SPointF at{10, 10};
  sprite.Draw(texture.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
  const SImageRGBA frame = Frame();
  EXPECT_TRUE(Near(PixelOf(frame, 10, 10), kBlack, 0));
  // The texel equal to the reference is kept and still blended by its alpha: 255 * 200 / 255 over
  // black gives 200.
  EXPECT_TRUE(Near(PixelOf(frame, 11, 10), {200, 200, 200, 255}));
  m_device.SetAlphaTestReference(0);
}

TEST_F(RenderDeviceTest, GamePictureStaysExactWhateverTheWindowSize) {
  m_device.Clear(0xFF102030);
  // Working on a copy of the current parameters changes the window mode alone and leaves the other
  // settings as they were.
  SRenderDeviceParams full = m_device.Params();
  full.windowed = false; // the dummy display has no 800 x 600 mode: desktop, letterboxed
  // The scene opened in SetUp is closed before the reset, and a new one is begun before anything
  // is drawn.
  m_device.EndScene();
  ASSERT_TRUE(m_device.Reset(full)) << m_device.LastError();
  ASSERT_TRUE(m_device.BeginScene());
  m_device.Clear(0xFF102030);
  // A single white pixel is the sharpest check: if the picture were read back scaled, its
  // neighbour at (1, 0) would no longer be the exact background colour.
  m_device.FillRect({0, 0, 1, 1}, 0xFFFFFFFF);
  ASSERT_TRUE(m_device.Present());
  const SImageRGBA frame = Frame();
  EXPECT_EQ(frame.width, 800);
  EXPECT_EQ(frame.height, 600);
  EXPECT_TRUE(Near(PixelOf(frame, 0, 0), kWhite, 0));
  EXPECT_TRUE(Near(PixelOf(frame, 1, 0), {0x10, 0x20, 0x30, 255}, 0));
  int w = 0, h = 0;
  m_device.WindowSize(w, h);
  const SRectI view = m_device.GameViewport();
  // Multiplying crosswise tests the 4:3 shape without the rounding of a division. A view of 1440 x
  // 1080 gives 864000 on both sides.
  EXPECT_EQ(view.Width() * 600, view.Height() * 800) << "the picture keeps its shape";
  EXPECT_LE(view.Width(), w);
  EXPECT_LE(view.Height(), h);
  int gx = 0, gy = 0;
  // The view's top-left corner must map to picture pixel (0, 0), wherever the bars put it in the
  // window.
  EXPECT_TRUE(m_device.WindowToGame(view.left, view.top, gx, gy));
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  // Back to windowed: the window is the picture again.
  SRenderDeviceParams windowed = full;
  windowed.windowed = true;
  ASSERT_TRUE(m_device.Reset(windowed));
  m_device.WindowSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_TRUE(m_device.WindowToGame(799, 599, gx, gy));
  EXPECT_EQ(gx, 799);
  // Columns run from 0 to 799, so 800 is the first one outside and the result is false.
  EXPECT_FALSE(m_device.WindowToGame(800, 10, gx, gy));
}

// Loss and reset as a state table: each step, then what the device reports and allows.
TEST_F(RenderDeviceTest, LossSkipsFramesAndResetBringsTexturesBack) {
  auto texture = LoadFixture("rgba_quadrants_8x8.png");
  auto target = m_device.CreateRenderTarget(4, 4);
  ASSERT_TRUE(texture && target);
  texture->SetFilter(ETextureFilter::Nearest);
  for (bool rendererDies : {false, true}) {
    SCOPED_TRACE(rendererDies ? "renderer re-created" : "targets reset");
    // In the first pass this closes the scene from SetUp, in the second the one begun near the end
    // of the pass before.
    m_device.EndScene();
    // The count goes on across both passes, so each pass compares with its own starting value.
    const int lossesBefore = m_device.LossCount();
    struct SStep {
      const char* what;
      EDeviceState state;
      bool canBegin;
    };
    // The injected loss holds until EndInjectedLoss is called; asking for the state or trying a
    // reset in between does not lift it.
    m_device.InjectLoss(rendererDies);
    // The same step stands twice to show that polling a lost device does not bring it back.
    const std::vector<SStep> steps = {
        {"lost while held", EDeviceState::Lost, false},
        {"still lost", EDeviceState::Lost, false},
    };
    for (const SStep& s : steps) {
      SCOPED_TRACE(s.what);
      EXPECT_EQ(m_device.TestCooperativeLevel(), s.state);
      EXPECT_EQ(m_device.BeginScene(), s.canBegin);
      EXPECT_FALSE(m_device.Present());
      SImageRGBA none;
      EXPECT_FALSE(m_device.ReadGamePicture(none));
    }
    EXPECT_FALSE(m_device.Reset(m_device.Params())) << "no reset while the cause lasts";
    // A texture made while lost is uploaded by the reset.
    auto madeWhileLost = m_device.CreateTexture(SolidImage(2, 2, kGreen));
    ASSERT_TRUE(madeWhileLost);
    EXPECT_FALSE(madeWhileLost->IsUploaded());
    // The end of the cause moves the device from Lost to NotReset, not straight to Ok. Scenes stay
    // refused until a reset succeeds.
    m_device.EndInjectedLoss();
    EXPECT_EQ(m_device.TestCooperativeLevel(), EDeviceState::NotReset);
    EXPECT_FALSE(m_device.BeginScene());
    ASSERT_TRUE(m_device.Reset(m_device.Params())) << m_device.LastError();
    EXPECT_EQ(m_device.TestCooperativeLevel(), EDeviceState::Ok);
    // One loss counts once, however often the state was asked for and although one reset was
    // refused.
    EXPECT_EQ(m_device.LossCount(), lossesBefore + 1);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_TRUE(madeWhileLost->IsUploaded());
    // Pixels right afterwards, from the CPU copies; the target came back empty.
    ASSERT_TRUE(m_device.BeginScene());
    m_device.Clear(0xFF000000);
    CSprite sprite(&m_device);
    const SPointF at{30, 40}, at2{60, 40}, at3{90, 40};
    EXPECT_TRUE(sprite.Draw(texture.get(), nullptr, nullptr, &at, 0xFFFFFFFF));
    EXPECT_TRUE(sprite.Draw(madeWhileLost.get(), nullptr, nullptr, &at2, 0xFFFFFFFF));
    // Textures come back from their kept pixels, but a render target has to be drawn again. Here
    // it is transparent, so the black clear shows through at (90, 40).
    EXPECT_TRUE(sprite.Draw(target.get(), nullptr, nullptr, &at3, 0xFFFFFFFF));
    const SImageRGBA frame = Frame();
    EXPECT_TRUE(Near(PixelOf(frame, 30, 40), kRed, 0));
    EXPECT_TRUE(Near(PixelOf(frame, 37, 40), kGreen, 0));
    EXPECT_TRUE(Near(PixelOf(frame, 60, 40), kGreen, 0));
    EXPECT_TRUE(Near(PixelOf(frame, 90, 40), kBlack, 0));
    EXPECT_TRUE(m_device.Present());
  }
}

TEST_F(RenderDeviceTest, SdlRenderResetEventsMakeTheDeviceLost) {
  m_device.EndScene();
  for (bool deviceReset : {false, true}) {
    // The event waits in SDL's queue until the device asks for its state. Unlike an injected loss,
    // it leads directly to NotReset, so a reset works at once.
    CRenderDevice::PushRenderResetEvent(deviceReset);
    EXPECT_EQ(m_device.TestCooperativeLevel(), EDeviceState::NotReset);
    EXPECT_FALSE(m_device.BeginScene());
    ASSERT_TRUE(m_device.Reset(m_device.Params()));
    EXPECT_TRUE(m_device.BeginScene());
    // Closing the scene leaves the device ready for the second kind of event.
    m_device.EndScene();
  }
}

TEST(RenderDeviceLifetime, TexturesOutlivingTheirDeviceKeepTheirPictures) {
  // Declared outside the block so that it outlives the device, which is destroyed at the block's
  // end.
  std::unique_ptr<CDeviceTexture> texture;
  {
    CRenderDevice device;
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(device));
    texture = device.CreateTexture(SolidImage(3, 3, kRed));
    ASSERT_TRUE(texture);
    EXPECT_EQ(device.LiveTextureCount(), 1);
    // Destroy takes away the uploaded side only. The texture object keeps its pixels and stays
    // known to this device, which is why making the device again uploads it.
    device.Destroy();
    EXPECT_FALSE(texture->IsUploaded());
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(device))
        << "a device made again uploads what survived";
    EXPECT_TRUE(texture->IsUploaded());
  }
  // Once the device object itself is gone the texture is orphaned, yet its alpha can still be read
  // from the pixels it holds.
  EXPECT_TRUE(texture->IsOrphaned());
  EXPECT_EQ(texture->AlphaAt(1, 1), 255);
  texture.reset(); // must not touch the dead device
}

TEST(RenderDeviceLifetime, AcceleratedRequestFallsBackOnlyWhenAllowed) {
  CRenderDevice device;
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Accelerated;
  params.allowSoftwareFallback = false;
  // Where an accelerated renderer exists the request succeeds, and there is no refusal to test, so
  // the test is skipped.
  if (device.Create(params)) {
    GTEST_SKIP() << "an accelerated renderer exists here: " << device.Caps().rendererName;
  }
  EXPECT_FALSE(device.LastError().empty());
  EXPECT_FALSE(device.IsCreated());
  params.allowSoftwareFallback = true;
  // The same device object is used again, so a failed Create must leave it fit for another try.
  ASSERT_TRUE(device.Create(params)) << device.LastError();
  EXPECT_EQ(device.Caps().rendererName, "software");
}

TEST(RenderDeviceLifetime, BadPicturesGiveNoTextureAndAClearLogLine) {
  CRenderDevice device;
  ASSERT_TRUE(vt::test::CreateSoftwareDevice(device));
  vt::test::LogCapture log;
  const std::string bytes = vt::test::ReadFile(vt::test::DataPath("gfx/rgba_quadrants_8x8.png"));
  // Half of the bytes make a picture file that is cut short. The name passed here need not match
  // the file read; it is what the log line must mention.
  auto texture = device.CreateTextureFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size() / 2, "rooms/cellar.png");
  EXPECT_FALSE(texture);
  EXPECT_TRUE(log.Contains("rooms/cellar.png"));
  // An image without pixels gives null as well, and neither failed attempt may be counted as a
  // live texture.
  EXPECT_FALSE(device.CreateTexture(SImageRGBA{}));
  EXPECT_EQ(device.LiveTextureCount(), 0);
}
