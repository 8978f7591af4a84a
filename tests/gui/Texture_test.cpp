// The screens' picture: loading from folders, memory and a real pack, the stored name, the
// alpha hit test and the drawing convention, checked by pixel in frames drawn by the real
// software renderer.

#include <gtest/gtest.h>

#include "ScreenTestKit.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "gui/Texture.h"
#include "packer/Packer.h"
#include "platform/gfx/DeviceTexture.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

using namespace vt::test;

namespace {

// Gives each test its own software-rendered device and scratch folder. SetUp starts the rig, which
// begins the scene, clears the picture to black and begins the sprite, so a test body can draw at
// once. If that fails, the fatal assertion keeps the body from running. Textures are locals of the
// test bodies, so they die before the device they were made on.
class TextureTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Start()); }
  CScreenRig m_rig;
  ScratchDir m_dir;
};

} // namespace

TEST_F(TextureTest, APictureOfAnySizeKeepsItsOwnSizeAndDrawsOneToOneAtItsPlace) {
  // Neither side is a power of two, so a size rounded up for the device would show in GetWidth or
  // in the edge probes below.
  SImageRGBA picture = SolidImage(13, 7, kRed);
  WritePng(m_dir / "panel" / "Odd.png", picture);
  CTexture texture;
  // Written with the other separator and letter case: the data came from Windows.
  ASSERT_EQ(texture.LoadFromFile(m_rig.Device(), m_dir.Path(), "PANEL\\odd.PNG"), S_OK);
  EXPECT_EQ(texture.GetWidth(), 13);
  EXPECT_EQ(texture.GetHeight(), 7);
  ASSERT_EQ(texture.Draw(m_rig.Sprite(), 100, 50), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "texture_one_to_one");
  // Drawn at (100, 50), 13 x 7 pixels cover x 100 to 112 and y 50 to 56. The two red probes are
  // opposite corners, and the three black ones lie one pixel outside the right, bottom and left
  // edges.
  EXPECT_TRUE(Near(PixelOf(frame, 100, 50), kRed));
  EXPECT_TRUE(Near(PixelOf(frame, 112, 56), kRed));
  EXPECT_TRUE(Near(PixelOf(frame, 113, 56), kBlack));
  EXPECT_TRUE(Near(PixelOf(frame, 112, 57), kBlack));
  EXPECT_TRUE(Near(PixelOf(frame, 99, 50), kBlack));
}

TEST_F(TextureTest, TheStoredNameSurvivesReleaseAndLoadsThePictureAgain) {
  WritePng(m_dir / "a.png", SolidImage(4, 4, kGreen));
  // The bytes are 2 x 3 and the file of the same name is 4 x 4, so the width alone tells which of
  // the two was loaded.
  const std::string bytes = EncodePng(SolidImage(2, 3, kBlue));
  CTexture texture;
  // Bytes from memory under a name: the name is remembered, the bytes are not.
  ASSERT_EQ(texture.LoadFromMemory(m_rig.Device(), bytes.data(), bytes.size(), "a.png"), S_OK);
  EXPECT_EQ(texture.GetWidth(), 2);
  EXPECT_EQ(texture.Release(), 0);
  EXPECT_FALSE(texture.IsLoaded());
  EXPECT_EQ(texture.GetFileName(), "a.png");
  ASSERT_EQ(texture.LoadFromFile(m_rig.Device(), m_dir.Path()), S_OK);
  EXPECT_EQ(texture.GetWidth(), 4); // the file of that name, not the old bytes
}

TEST_F(TextureTest, FailedLoadsLeaveNoTexture) {
  WritePng(m_dir / "good.png", SolidImage(4, 4, kGreen));
  // The signature is that of a real PNG, but no chunks follow it, so the load has to fail in the
  // decoding and not because the file is missing.
  WriteFile(m_dir / "broken.png", "\x89PNG\r\n\x1a\nnot really");
  struct SCase {
    const char* what;
    const char* name;
  } cases[] = {{"no name at all", nullptr},
               {"a missing file", "missing.png"},
               {"bytes that do not decode", "broken.png"}};
  for (const SCase& c : cases) {
    CTexture texture;
    // Each case starts from a loaded texture, so a failed load must also drop the picture that was
    // there before.
    ASSERT_EQ(texture.LoadFromFile(m_rig.Device(), m_dir.Path(), "good.png"), S_OK);
    // A null name means the stored one, which is still "good.png" after the load above. It has to
    // be emptied, or this case would load that file again.
    if (c.name == nullptr) texture.SetFileName("");
    EXPECT_LT(texture.LoadFromFile(m_rig.Device(), m_dir.Path(), c.name), 0) << c.what;
    EXPECT_FALSE(texture.IsLoaded()) << c.what;
    EXPECT_EQ(texture.Draw(m_rig.Sprite(), 0, 0), E_FAIL) << c.what;
  }
  CTexture texture;
  EXPECT_EQ(texture.LoadFromMemory(m_rig.Device(), nullptr, 10, "x.png"), E_FAIL);
  // "good.png" exists and decodes, so only the null device can make this load fail.
  EXPECT_EQ(texture.LoadFromFile(nullptr, m_dir.Path(), "good.png"), E_FAIL);
}

TEST_F(TextureTest, ThePackPatternReadsFromTheReadersFolderAndAFallbackKeepsTheName) {
  ASSERT_TRUE(vt::packer::BuildPackFromEntries(
      {{"inventory_scr/item.png", EncodePng(SolidImage(6, 5, kRed))},
       {"inventory_scr/default.png", EncodePng(SolidImage(3, 3, kBlue))}},
      m_dir / "graphics.pac"));
  CPackReader reader;
  ASSERT_TRUE(reader.Load((m_dir / "graphics.pac").string().c_str()));
  // The folder is never created on disk. It serves only as the prefix under which the pack's
  // entries are looked up, so "ITEM.png" finds "inventory_scr/item.png" whatever its letter case.
  reader.SetCurrentDir((m_dir / "inventory_scr").string().c_str());
  CTexture texture;
  ASSERT_EQ(texture.LoadFromPack(m_rig.Device(), &reader, "ITEM.png"), S_OK);
  EXPECT_EQ(texture.GetWidth(), 6);
  EXPECT_EQ(texture.GetFileName(), "ITEM.png");
  texture.SetFileName("gone.png");
  EXPECT_LT(texture.LoadFromPack(m_rig.Device(), &reader), 0);
  // With rename false the fallback's pixels come in under the old name: the width is that of
  // default.png, while the stored name stays "gone.png".
  ASSERT_EQ(texture.LoadFromPack(m_rig.Device(), &reader, "default.png", /*rename=*/false), S_OK);
  EXPECT_EQ(texture.GetWidth(), 3);
  EXPECT_EQ(texture.GetFileName(), "gone.png");
  EXPECT_LT(texture.LoadFromPack(m_rig.Device(), nullptr, "default.png"), 0);
}

TEST_F(TextureTest, HitTestsReadTheAlphaOfThePicturesOwnPixels) {
  SImageRGBA picture = SolidImage(8, 8, kRed);
  FillRect(picture, 2, 2, 3, 3, kClear);
  const std::string bytes = EncodePng(picture);
  CTexture texture;
  ASSERT_EQ(texture.LoadFromMemory(m_rig.Device(), bytes.data(), bytes.size(), "hole.png"), S_OK);
  EXPECT_TRUE(texture.HitTest(0, 0));
  EXPECT_TRUE(texture.HitTest(7, 7));
  EXPECT_FALSE(texture.HitTest(3, 3));
  // The columns run from 0 to 7, so 8 and -1 are just outside. A point off the picture is a miss,
  // not an error.
  EXPECT_FALSE(texture.HitTest(8, 0));
  EXPECT_FALSE(texture.HitTest(-1, 0));
}

TEST_F(TextureTest, CentredPicturesSitInTheMiddleOfTheScreen) {
  struct SCase {
    // The expected corner is ((800 - w) / 2, (600 - h) / 2): for 320 x 96 that is (240, 252).
    int w, h, left, top;
  } cases[] = {{800, 600, 0, 0}, {100, 50, 350, 275}, {320, 96, 240, 252}};
  for (const SCase& c : cases) {
    // All cases draw into one scene, so without this the yellow of the full-screen case would
    // still lie around the smaller pictures.
    m_rig.Clear();
    const std::string bytes = EncodePng(SolidImage(c.w, c.h, kYellow));
    CTexture texture;
    ASSERT_EQ(texture.LoadFromMemory(m_rig.Device(), bytes.data(), bytes.size(), "c.png"), S_OK);
    ASSERT_EQ(texture.DrawCentred(m_rig.Sprite()), S_OK);
    const SImageRGBA frame = m_rig.Frame();
    EXPECT_TRUE(Near(PixelOf(frame, c.left, c.top), kYellow)) << c.w;
    EXPECT_TRUE(Near(PixelOf(frame, c.left + c.w - 1, c.top + c.h - 1), kYellow)) << c.w;
    // The 800 x 600 case has no pixels beyond its edges, so the outside probes are made only where
    // the frame has room for them.
    if (c.left > 0) EXPECT_TRUE(Near(PixelOf(frame, c.left - 1, c.top), kBlack)) << c.w;
    if (c.top + c.h < 600) EXPECT_TRUE(Near(PixelOf(frame, c.left, c.top + c.h), kBlack)) << c.w;
  }
}

TEST_F(TextureTest, TheNameIsTheTextureAttributeOfTheCurrentElement) {
  CXmlFile file;
  ASSERT_EQ(
      file.LoadFromBuffer("<Root><Background texture=\"bg.png\"/><MainPanel X=\"3\"/></Root>", ""),
      1);
  CTexture background, panel;
  // The order of these two calls matters: the first reads Background and leaves the file at the
  // next element, so the second reads MainPanel.
  ReadTextureElement(&file, background);
  ReadTextureElement(&file, panel);
  EXPECT_EQ(background.GetFileName(), "bg.png");
  EXPECT_EQ(panel.GetFileName(), ""); // no attribute: an empty name, whose load fails
  EXPECT_LT(panel.LoadFromFile(m_rig.Device(), m_dir.Path()), 0);

  CXmlDocument out;
  out.Open(1, "Screen");
  WriteTextureElement(&out, "Background", background);
  EXPECT_NE(out.ToXmlText().find("<Background texture=\"bg.png\""), std::string::npos);
}

TEST_F(TextureTest, ScreenPicturesCountTheirPixelsTowardsTheScreensTotal) {
  WritePng(m_dir / "a.png", SolidImage(10, 20, kGreen));
  // The total is shared by all textures, so the test compares with its value at the start instead
  // of with zero.
  const long long before = CTexture::HeldPixels();
  {
    CTexture first;
    ASSERT_EQ(first.LoadFromFile(m_rig.Device(), m_dir.Path(), "a.png"), S_OK);
    EXPECT_EQ(CTexture::HeldPixels(), before + 200);
    // Loading again replaces the share; moving hands it on once.
    ASSERT_EQ(first.LoadFromFile(m_rig.Device(), m_dir.Path(), "a.png"), S_OK);
    EXPECT_EQ(CTexture::HeldPixels(), before + 200);
    // The moved-from texture still gets destroyed at the end of the block, and must not give back
    // the 200 pixels a second time.
    CTexture second(std::move(first));
    EXPECT_EQ(CTexture::HeldPixels(), before + 200);
    CTexture third;
    ASSERT_EQ(third.LoadFromFile(m_rig.Device(), m_dir.Path(), "a.png"), S_OK);
    EXPECT_EQ(CTexture::HeldPixels(), before + 400);
    // The target gives up its own 200 pixels before it takes over the other 200, so the total
    // falls from 400 to 200.
    third = std::move(second);
    EXPECT_EQ(CTexture::HeldPixels(), before + 200);
    third.Release();
    EXPECT_EQ(CTexture::HeldPixels(), before);
    // Release kept the name, so no name is needed here. The load leaves a share held at the end of
    // the block, for the destructor to return.
    ASSERT_EQ(third.LoadFromFile(m_rig.Device(), m_dir.Path()), S_OK);
  }
  EXPECT_EQ(CTexture::HeldPixels(), before) << "destruction gives the share back";
}

TEST_F(TextureTest, AScreenPicturePastItsKindsLimitIsRefusedNamingTheFile) {
  // 9000 is over the limit of 8192 pixels a side, and 9000 x 9000 makes the 81000000 pixels quoted
  // in the message.
  WriteFile(m_dir / "huge.png", PngDeclaring(9000, 9000));
  LogCapture log;
  CTexture texture;
  EXPECT_EQ(texture.LoadFromFile(m_rig.Device(), m_dir.Path(), "huge.png"), E_FAIL);
  EXPECT_FALSE(texture.IsLoaded());
  // Said once, as a file the game could not use, with the decoder's reason.
  EXPECT_TRUE(log.Contains("huge.png\" cannot be used: it is not a picture the game can show "
                           "(picture too large: 9000 x 9000 (81000000 pixels), more than the 8192 "
                           "pixels a side of a screen picture may have)"));
}
