// Message boxes in a headless run, the display system SDL describes, and the matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/gfx/DisplaySystem.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"

TEST(MessageBoxes, HeadlessBoxesAreLoggedAndAnsweredWithTheirDefault) {
  ASSERT_FALSE(IsMessageBoxInteractive()) << "tests run on the dummy video driver";
  struct SCase {
    EMessageBoxButtons buttons;
    int defaultButton;
    int answer;
  };
  const std::vector<SCase> cases = {
      {EMessageBoxButtons::Ok, 0, kMessageBoxOk},
      {EMessageBoxButtons::YesNo, 0, kMessageBoxYes},
      {EMessageBoxButtons::YesNo, kMessageBoxNo, kMessageBoxNo},
      {EMessageBoxButtons::YesNoCancel, kMessageBoxCancel, kMessageBoxCancel},
      {EMessageBoxButtons::OkCancel, kMessageBoxYes, kMessageBoxOk}, // not in the set: the first
  };
  for (const SCase& c : cases) {
    vt::test::LogCapture log;
    SMessageBoxRequest box{"Vantrelle", "Zachowac zmiany aktualnej lokacji?",
                           EMessageBoxIcon::Warning, c.buttons, c.defaultButton};
    EXPECT_EQ(ShowMessageBox(box), c.answer);
    EXPECT_TRUE(log.Contains("Zachowac zmiany aktualnej lokacji?"));
    EXPECT_TRUE(log.Contains("Vantrelle"));
  }
}

TEST(MessageBoxes, HookAnswersInsteadAndOverridesCanBeUndone) {
  std::vector<std::string> seen;
  SetMessageBoxHook([&](const SMessageBoxRequest& box) {
    seen.push_back(box.text);
    return kMessageBoxNo;
  });
  SMessageBoxRequest box;
  box.text = "Delete the save?";
  box.buttons = EMessageBoxButtons::YesNo;
  EXPECT_EQ(ShowMessageBox(box), kMessageBoxNo);
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(ShowMessageBox(box), kMessageBoxYes);
  EXPECT_EQ(seen, std::vector<std::string>{"Delete the save?"});
  SetMessageBoxInteractive(1);
  EXPECT_TRUE(IsMessageBoxInteractive());
  SetMessageBoxInteractive(-1);
  EXPECT_FALSE(IsMessageBoxInteractive());
}

TEST(DisplaySystem, DummyDriverOffersTheSoftwareRendererOnly) {
  SDisplaySystemInfo info;
  std::string error;
  ASSERT_TRUE(QueryDisplaySystem(info, &error)) << error;
  EXPECT_EQ(info.videoDriver, "dummy");
  ASSERT_FALSE(info.displays.empty());
  EXPECT_GT(info.displays[0].desktop.width, 0);
  EXPECT_FALSE(info.displays[0].modes.empty());
  ASSERT_EQ(info.renderers.size(), 1u);
  EXPECT_EQ(info.renderers[0].name, "software");
  EXPECT_FALSE(info.renderers[0].accelerated);
  EXPECT_TRUE(info.renderers[0].targetTextures);
}

// Whether a person sees the window, by the name of the video driver: the drivers that show
// nothing (the dummy one, the offscreen one, and "evdev", SDL's dummy driver with evdev input)
// have no real display, those of a desktop or a console have one. Before video starts the
// driver asked for decides, named in any case as SDL takes it; once it runs, the one running.
TEST(DisplaySystem, OnlyDriversThatShowSomethingAreARealDisplay) {
  struct SRow {
    const char* driver;
    bool real;
  } rows[] = {{"dummy", false},  {"offscreen", false}, {"evdev", false},  {"Dummy", false},
              {"EVDEV", false},  {"x11", true},        {"wayland", true}, {"KMSDRM", true},
              {"windows", true}, {"cocoa", true},      {"", true}};
  const char* const asked = std::getenv("SDL_VIDEODRIVER");
  const std::string before = asked ? asked : "";
  for (const SRow& row : rows) {
    EXPECT_EQ(IsHeadlessDriver(row.driver), !row.real) << row.driver;
    setenv("SDL_VIDEODRIVER", row.driver, 1);
    EXPECT_EQ(CRenderDevice::HasRealDisplay(), row.real) << row.driver;
  }
  EXPECT_FALSE(IsHeadlessDriver(nullptr)) << "no driver named: SDL picks a real one";
  // Running: under the dummy driver, whatever the hint says afterwards.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  ASSERT_TRUE(AcquireVideo(&error)) << error;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_FALSE(CRenderDevice::HasRealDisplay());
  ReleaseVideo();
  setenv("SDL_VIDEODRIVER", before.c_str(), 1);
}

TEST(Matrices, ComposeInRowVectorOrder) {
  float x = 0, y = 0;
  // First scale, then rotate a quarter turn, then move.
  const SMatrix4 m = SMatrix4::Scaling(2, 3) * SMatrix4::RotationZ(float(M_PI / 2)) *
                     SMatrix4::Translation(10, 20);
  m.TransformPoint(1, 0, x, y);
  EXPECT_NEAR(x, 10.0f, 1e-5f);
  EXPECT_NEAR(y, 22.0f, 1e-5f);
  m.TransformPoint(0, 1, x, y);
  EXPECT_NEAR(x, 7.0f, 1e-5f);
  EXPECT_NEAR(y, 20.0f, 1e-5f);
  EXPECT_EQ(SMatrix4::Identity() * SMatrix4::Translation(5, 6), SMatrix4::Translation(5, 6));
  // The camera of the device state: eye at z = -5 looking at the origin moves points 5 ahead.
  const SMatrix4 view = MatrixLookAtLH(0, 0, -5, 0, 0, 0, 0, 1, 0);
  EXPECT_NEAR(view.m[3][2], 5.0f, 1e-5f);
  EXPECT_NEAR(view.m[0][0], 1.0f, 1e-5f);
  const SMatrix4 projection =
      MatrixPerspectiveFovLH(float(M_PI / 4), 800.0f / 600.0f, 1.0f, 100.0f);
  EXPECT_NEAR(projection.m[1][1], 1.0f / std::tan(float(M_PI / 8)), 1e-4f);
  EXPECT_NEAR(projection.m[2][3], 1.0f, 1e-6f);
}
