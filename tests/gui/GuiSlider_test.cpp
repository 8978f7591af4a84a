// Sliders (the inventory's vertical scroll bar), the options screen's horizontal CSliderEx and
// the drifting CMovingImage: values from the knob's place, stepping and dragging, the value
// written and read back, the split track and the wrapped copies, checked by pixel.

#include <gtest/gtest.h>

#include "ScreenTestKit.h"
#include "foundation/XmlFile.h"
#include "gui/GuiSlider.h"
#include "gui/MovingImage.h"
#include "gui/SliderEx.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

using namespace vt::test;

namespace {

template <typename T> void ReadXml(T& object, const std::string& xml) {
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(xml.c_str(), ""), 1);
  object.DeSerialize(&file);
}

class GuiSliderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Start());
    WritePng(m_dir / "end.png", SolidImage(20, 20, kWhite));
    WritePng(m_dir / "knob.png", SolidImage(20, 20, kBlue));
    WritePng(m_dir / "track.png", SolidImage(20, 200, kMagenta));
    WritePng(m_dir / "up.png", SolidImage(10, 8, kRed));
    WritePng(m_dir / "down.png", SolidImage(10, 8, kGreen));
  }

  // Vertical: top end at (600, 100), bottom end at (600, 300), knob at y: lo 120, hi 280.
  void MakeScrollBar(CGuiSlider& slider, int knobY, int bottomY = 300) {
    ReadXml(slider, "<S><Slider X=\"600\" Y=\"100\"><Fence texture=\"track.png\"/>" +
                        ButtonXml("up", 600, 100, "end.png") +
                        ButtonXml("dn", 600, bottomY, "end.png") +
                        ButtonXml("k", 600, knobY, "knob.png") + "</Slider></S>");
    ASSERT_EQ(slider.LoadTextures(m_rig.Device(), m_dir.Path()), S_OK);
  }

  // Horizontal: left end at (100, 400), right end at (290, 400), a 20-px knob: lo 120, hi 270,
  // a 150-pixel track.
  std::string VolumeXml(const std::string& value) {
    return "<S><SliderEx X=\"100\" Y=\"404\" value=\"" + value +
           "\"><FenceUp texture=\"up.png\"/><FenceDown texture=\"down.png\"/>" +
           ButtonXml("l", 100, 400, "end.png") + ButtonXml("r", 290, 400, "end.png") +
           ButtonXml("k", 130, 400, "knob.png") + "</SliderEx></S>";
  }

  CScreenRig m_rig;
  ScratchDir m_dir;
};

} // namespace

TEST_F(GuiSliderTest, TheValueIsTheKnobsPlaceBetweenTheEnds) {
  struct SCase {
    int knobY;
    float value;
  } cases[] = {{120, 0.0f}, {280, 1.0f}, {200, 0.5f}, {160, 0.25f}};
  for (const SCase& c : cases) {
    CGuiSlider slider;
    MakeScrollBar(slider, c.knobY);
    EXPECT_FLOAT_EQ(slider.GetValue(), c.value) << c.knobY;
  }
}

TEST_F(GuiSliderTest, AHeldEndButtonStepsTheKnob500PixelsASecond) {
  struct SCase {
    float dt;
    int moved;
  } cases[] = {{0.02f, 10}, {0.1f, 50}, {0.001f, 1}, {0.0009f, 0}};
  for (const SCase& c : cases) {
    CGuiSlider slider;
    MakeScrollBar(slider, 200);
    slider.Update(610, 310, 1, c.dt); // the bottom end goes down
    slider.Update(610, 310, 1, c.dt); // held: one step
    EXPECT_EQ(slider.GetKnob().GetY(), 200 + c.moved) << c.dt;
  }
  CGuiSlider slider;
  MakeScrollBar(slider, 200);
  for (int frame = 0; frame < 40; ++frame) slider.Update(610, 105, 1, 0.02f);
  EXPECT_EQ(slider.GetKnob().GetY(), 120); // stops against the top end
  EXPECT_FLOAT_EQ(slider.GetValue(), 0.0f);
}

TEST_F(GuiSliderTest, DraggingStopsAtTheEndAndResumesFromThere) {
  CGuiSlider slider;
  MakeScrollBar(slider, 200);
  slider.Update(610, 205, 1, 0.02f); // press the knob
  slider.Update(610, 235, 1, 0.02f); // +30
  EXPECT_EQ(slider.GetKnob().GetY(), 230);
  slider.Update(610, 400, 1, 0.02f); // far past the bottom
  EXPECT_EQ(slider.GetKnob().GetY(), 280);
  slider.Update(610, 390, 1, 0.02f); // back 10: from where it stopped
  EXPECT_EQ(slider.GetKnob().GetY(), 270);
  slider.Update(615, 390, 1, 0.02f); // across the axis: nothing
  EXPECT_EQ(slider.GetKnob().GetY(), 270);
  EXPECT_EQ(slider.GetKnob().GetX(), 600);
}

TEST_F(GuiSliderTest, ATrackWithNoRoomForTheKnobHasValueZero) {
  CGuiSlider slider;
  MakeScrollBar(slider, 120, /*bottomY=*/140); // lo 120 = hi 120
  EXPECT_EQ(slider.GetValue(), 0.0f);
  slider.Update(610, 145, 1, 0.1f);
  slider.Update(610, 145, 1, 0.1f);
  EXPECT_EQ(slider.GetValue(), 0.0f);
}

TEST_F(GuiSliderTest, AVolumeSliderPlacesItsKnobFromTheFileAndKeepsItThroughWrites) {
  CSliderEx slider;
  ReadXml(slider, VolumeXml("0.25"));
  ASSERT_EQ(slider.InitDeviceObjects(m_rig.Device(), m_dir.Path()), S_OK);
  EXPECT_TRUE(slider.IsHorizontal());
  EXPECT_EQ(slider.GetKnob().GetX(), 120 + 38); // 150 x 0.25 = 37.5, to the nearest pixel
  EXPECT_EQ(slider.GetKnob().GetY(), 400);

  // A knob a third of the way writes "0.333333", which must read back to the same pixel,
  // round after round (truncation would creep down a pixel).
  slider.GetKnob().SetPosition(170, 400);
  for (int round = 0; round < 3; ++round) {
    CXmlDocument out;
    out.Open(1, "S");
    slider.Serialize(&out);
    const std::string text = out.ToXmlText();
    EXPECT_NE(text.find("value=\"0.333333\""), std::string::npos) << text;
    CSliderEx again;
    CXmlFile file;
    ASSERT_EQ(file.LoadFromBuffer(text.c_str(), ""), 1);
    again.DeSerialize(&file);
    ASSERT_EQ(again.InitDeviceObjects(m_rig.Device(), m_dir.Path()), S_OK);
    EXPECT_EQ(again.GetKnob().GetX(), 170) << round;
  }
}

TEST_F(GuiSliderTest, AVolumeSliderIsOnlyDraggedAndDrawsItsTrackSplitAtTheKnob) {
  CSliderEx slider;
  ReadXml(slider, VolumeXml("0.5"));
  ASSERT_EQ(slider.InitDeviceObjects(m_rig.Device(), m_dir.Path()), S_OK);
  ASSERT_EQ(slider.GetKnob().GetX(), 195);
  slider.Update(285, 405, 1); // down on the right end button: no step
  slider.Update(285, 405, 1);
  EXPECT_EQ(slider.GetKnob().GetX(), 195);
  EXPECT_EQ(slider.GetFirstButton().GetState(), 0);
  slider.Update(0, 0, 0);
  slider.Update(200, 405, 1); // grab the knob
  slider.Update(180, 405, 1); // -20
  EXPECT_EQ(slider.GetKnob().GetX(), 175);
  EXPECT_EQ(slider.GetState(), 2);
  EXPECT_NEAR(slider.GetStoredValue(), 55.0f / 150.0f, 1e-6);

  ASSERT_EQ(slider.Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "slider_ex_split_track");
  EXPECT_TRUE(Near(PixelOf(frame, 121, 405), kRed)); // before the knob
  EXPECT_TRUE(Near(PixelOf(frame, 174, 405), kRed));
  EXPECT_TRUE(Near(PixelOf(frame, 180, 405), kBlue));  // the knob
  EXPECT_TRUE(Near(PixelOf(frame, 196, 405), kGreen)); // after it
  EXPECT_TRUE(Near(PixelOf(frame, 289, 405), kGreen));
  EXPECT_TRUE(Near(PixelOf(frame, 295, 405), kWhite)); // the right end on top
}

TEST_F(GuiSliderTest, AVolumeSliderWithoutTrackPicturesFailsToDrawButNeverLoops) {
  CSliderEx slider;
  ReadXml(slider, VolumeXml("0.5"));
  slider.SetHorizontal(true); // as if loaded, but with no pictures: a 0-wide tile
  EXPECT_EQ(slider.Draw(m_rig.Device(), m_rig.Sprite()), E_FAIL);
  slider.GetFenceDown().SetFileName("missing.png");
  EXPECT_LT(slider.InitDeviceObjects(m_rig.Device(), m_dir.Path()), 0);
  EXPECT_FALSE(slider.GetFence().IsLoaded());
  EXPECT_FALSE(slider.GetKnob().GetPicture(0).IsLoaded());
}

TEST_F(GuiSliderTest, AMovingImageIsCopiedWhereItLeftTheScreen) {
  WritePng(m_dir / "fog.png", SolidImage(100, 10, kCyan));
  struct SCase {
    float x;
    std::vector<int> covered, empty;
  } cases[] = {
      {-10.0f, {0, 89, 790, 799}, {90, 789}},
      {750.0f, {750, 799, 0, 49}, {50, 749}},
      {30.0f, {30, 129}, {29, 130}},
  };
  for (const SCase& c : cases) {
    m_rig.Clear();
    CMovingImage image;
    ReadXml(
        image,
        "<S><Image ID=\"fog\" x=\"0\" y=\"20\" texture=\"fog.png\" speed=\"12.5\" moveleft=\"0\"/></S>");
    EXPECT_TRUE(image.IsMovingRight());
    EXPECT_FLOAT_EQ(image.GetSpeed(), 12.5f);
    ASSERT_EQ(image.InitDeviceObjects(m_rig.Device(), m_dir.Path()), S_OK);
    image.SetPosition(c.x, 20.0f);
    ASSERT_EQ(image.Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
    const SImageRGBA frame = m_rig.Frame();
    for (int x : c.covered) EXPECT_TRUE(Near(PixelOf(frame, x, 25), kCyan)) << c.x << " at " << x;
    for (int x : c.empty) EXPECT_TRUE(Near(PixelOf(frame, x, 25), kBlack)) << c.x << " at " << x;
  }
}
