// The game program itself, run headless through its test hooks: it starts from a settings
// file, plays scripted frames at a fixed step, dumps pictures and closes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <sys/wait.h>

#include "RunCommand.h"
#include "GameCopy.h"
#include "TestSupport.h"
#include "app/TestHooks.h"
#include "platform/image/PngDecoder.h"
#include "platform/input/KeyCodes.h"

using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

using SRun = vt::test::SCommandRun;

// Runs the program with the environment assignments and arguments given, output and errors
// together.
SRun RunGame(const std::string& environment, const std::string& arguments) {
  const std::string command = environment + " " + VT_GAME_PROGRAM + " " + arguments + " 2>&1";
  return vt::test::RunCommand(command);
}

// Settings of the test's own in its scratch folder, over a copy of the sample game there (the
// resource folder stays inside the folder of the settings file).
std::string SettingsOverGameCopy(const ScratchDir& dir, const std::string& body) {
  vt::test::LinkedGameCopy(dir / "data");
  return "<AppSettings><resource_path>data</resource_path>" + body + "</AppSettings>";
}

} // namespace

TEST(GameProgram, RunsScriptedFramesAndDumpsThePicture) {
  ScratchDir dir;
  const std::string frame = (dir / "frame.png").string();
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() +
                               " VT_TEST_FRAMES=12 VT_TEST_STEP=0.033 VT_TEST_DUMP=6:" + frame,
                           vt::test::SampleGameFolder().string());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string bytes = vt::test::ReadFile(frame);
  SImageRGBA picture;
  ASSERT_TRUE(
      PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture));
  EXPECT_EQ(picture.width, 800);
  EXPECT_EQ(picture.height, 600);
}

TEST(GameProgram, StartWithoutFontFailsCleanly) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml",
            SettingsOverGameCopy(dir, "<Edit>1</Edit><FontSize>14</FontSize>"
                                      "<Loging path='' priority='TRACE_LOG_LEVEL'></Loging>"));
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() + " VT_TEST_FRAMES=5",
                           dir.Path().string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("\"Font\" and a non-zero \"FontSize\" are required"), std::string::npos)
      << run.output;
  // A start that failed writes no options.
  EXPECT_FALSE(std::filesystem::exists(dir / "player/vantrelle/options.xml"));
}

TEST(GameProgram, MissingSettingsFileIsOneClearMessage) {
  ScratchDir dir;
  const SRun run = RunGame("", dir.Path().string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no settings file"), std::string::npos) << run.output;
}

namespace {

// Settings of an editor-enabled run that logs everything to the standard error.
std::string LoggingSettingsOverGameCopy(const ScratchDir& dir) {
  return SettingsOverGameCopy(dir, "<Edit>1</Edit><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
                                   "<Loging path='' priority='TRACE_LOG_LEVEL'/>");
}

// Where each text first appears in the output; npos when it does not.
std::vector<size_t> Positions(const std::string& output, const std::vector<std::string>& texts) {
  std::vector<size_t> positions;
  for (const std::string& text : texts) positions.push_back(output.find(text));
  return positions;
}

int Count(const std::string& output, const std::string& text) {
  int count = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
    ++count;
  return count;
}

} // namespace

TEST(GameProgram, StartFirstFrameAndShutDownComeInOrder) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml", LoggingSettingsOverGameCopy(dir));
  const SRun run =
      RunGame("XDG_DATA_HOME=" + (dir / "player").string() + " VT_TEST_FRAMES=6 VT_TEST_STEP=0.033",
              dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<size_t> at =
      Positions(run.output, {"OneTimeSceneInit()", "InitDeviceObjects()", "RestoreDeviceObjects()",
                             "First frame", "InvalidateDeviceObjects()", "DeleteDeviceObjects()",
                             "FinalCleanup()"});
  for (size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << run.output;
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << i;
  EXPECT_EQ(run.output.find("still alive"), std::string::npos) << run.output;
  // The player's options are written back at the end, into the player's folder.
  EXPECT_TRUE(std::filesystem::exists(dir / "player/vantrelle/options.xml"));
}

TEST(GameProgram, LostDeviceSkipsFramesThenResetsOnce) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml", LoggingSettingsOverGameCopy(dir));
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() +
                               " VT_TEST_FRAMES=14 VT_TEST_STEP=0.033 VT_TEST_LOSE=3:4",
                           dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  // The first restore after creation, one invalidate and restore around the reset, and the
  // invalidate of the shut-down.
  EXPECT_EQ(Count(run.output, "RestoreDeviceObjects()"), 2) << run.output;
  EXPECT_EQ(Count(run.output, "InvalidateDeviceObjects()"), 2) << run.output;
  EXPECT_EQ(Count(run.output, "DeleteDeviceObjects()"), 1);
}

// After a game was played every picture is released before the device: no object is left
// alive, and no fatal message ends the run.
TEST(GameProgram, ClosingDuringAGameLeavesNoPictureAlive) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml", LoggingSettingsOverGameCopy(dir));
  WriteFile(dir / "play.script", "5 move 400 194\n10 click 400 194\n20 move 700 560\n");
  const SRun run = RunGame(
      "XDG_DATA_HOME=" + (dir / "player").string() +
          " VT_TEST_FRAMES=200 VT_TEST_STEP=0.033 VT_TEST_SCRIPT=" + (dir / "play.script").string(),
      dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_NE(run.output.find("CGame::DeSerialize: Loading start"), std::string::npos)
      << "the new game's act was loaded\n"
      << run.output;
  EXPECT_EQ(run.output.find("could not be loaded"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("still alive"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Message box (error)"), std::string::npos) << run.output;
}

// A full-screen choice saved by the player, on a display without an 800 x 600 mode (the
// headless display has one desktop mode): the switch happens once, at the first frame, and
// the game runs on with the choice kept.
TEST(GameProgram, ASavedFullScreenChoiceSwitchesOnceAndIsKept) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml", LoggingSettingsOverGameCopy(dir));
  WriteFile(dir / "player/vantrelle/options.xml",
            "<?xml version=\"1.0\"?><Options><Display windowed=\"0\"/></Options>");
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() +
                               " VT_TEST_FRAMES=30 VT_TEST_STEP=0.033",
                           dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  // The first restore, the switch's pair, the invalidate of the shut-down.
  EXPECT_EQ(Count(run.output, "RestoreDeviceObjects()"), 2) << run.output;
  EXPECT_EQ(Count(run.output, "InvalidateDeviceObjects()"), 2) << run.output;
  EXPECT_EQ(run.output.find("Message box"), std::string::npos) << run.output;
  EXPECT_NE(vt::test::ReadFile(dir / "player/vantrelle/options.xml").find("windowed=\"0\""),
            std::string::npos);
}

namespace {

// Runs the sample game headless with a script and returns the picture of frame `dump`.
SImageRGBA PlayAndDump(const ScratchDir& dir, const std::string& name, const std::string& script,
                       int frames, int dump) {
  WriteFile(dir / (name + ".script"), script);
  const std::string png = (dir / (name + ".png")).string();
  const SRun run = RunGame(
      "XDG_DATA_HOME=" + (dir / "player").string() + " VT_TEST_FRAMES=" + std::to_string(frames) +
          " VT_TEST_STEP=0.033 VT_TEST_SCRIPT=" + (dir / (name + ".script")).string() +
          " VT_TEST_DUMP=" + std::to_string(dump) + ":" + png,
      vt::test::SampleGameFolder().string());
  EXPECT_EQ(run.status, 0) << run.output;
  SImageRGBA picture;
  const std::string bytes = vt::test::ReadFile(png);
  PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture);
  return picture;
}

// The share of pixels inside the box whose channels all lie within `tolerance` of the other
// picture's.
double SameShare(const SImageRGBA& a, const SImageRGBA& b, int x0, int y0, int x1, int y1,
                 int tolerance = 8) {
  if (a.Empty() || b.Empty()) return 0.0;
  int same = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const uint8_t* p = a.At(x, y);
      const uint8_t* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance &&
          std::abs(p[2] - q[2]) <= tolerance)
        ++same;
    }
  return all ? double(same) / all : 0.0;
}

double MeanDumpBrightness(const SImageRGBA& image) {
  double sum = 0;
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
  return image.Empty() ? 0.0 : sum / (3.0 * image.width * image.height);
}

// The sample game's menu buttons lie in one column in the middle of the picture.
constexpr int kOptionsButtonX = 400, kOptionsButtonY = 318;

} // namespace

TEST(GameProgram, StartsInTheMenuAndItsButtonsOpenTheirScreens) {
  ScratchDir dir;
  const SImageRGBA menu = PlayAndDump(dir, "menu", "5 move 700 560\n", 40, 30);
  ASSERT_FALSE(menu.Empty());
  EXPECT_GT(MeanDumpBrightness(menu), 20.0) << "the menu's picture, not a black frame";

  const std::string click = "5 move " + std::to_string(kOptionsButtonX) + " " +
                            std::to_string(kOptionsButtonY) + "\n10 click " +
                            std::to_string(kOptionsButtonX) + " " +
                            std::to_string(kOptionsButtonY) + "\n";
  const SImageRGBA options = PlayAndDump(dir, "options", click, 40, 30);
  // The options panel covers the menu's column of buttons.
  EXPECT_LT(SameShare(menu, options, 270, 170, 530, 470), 0.5);

  // Esc closes the options; with no game loaded the menu stays, its buttons as before.
  const SImageRGBA back = PlayAndDump(dir, "back", click + "20 key Esc\n25 move 700 560\n", 50, 45);
  EXPECT_GT(SameShare(menu, back, 270, 170, 530, 470), 0.9);
}

// A new game from the menu enters the first location with both characters; the keys of
// play (inventory, map, menu, skipping a clip) act on it and the program closes cleanly.
TEST(GameProgram, NewGameEntersTheFirstLocationAndTheKeysOfPlayAct) {
  ScratchDir dir;
  const SImageRGBA menu = PlayAndDump(dir, "menu", "5 move 700 560\n", 40, 30);
  const std::string newGame = "5 move 400 194\n10 click 400 194\n20 move 700 560\n";
  const SImageRGBA play = PlayAndDump(dir, "play", newGame, 260, 250);
  ASSERT_FALSE(play.Empty());
  EXPECT_GT(MeanDumpBrightness(play), 20.0) << "a location, not the black of a failed change";
  EXPECT_LT(SameShare(menu, play, 270, 170, 530, 470), 0.5) << "the menu's buttons are gone";

  const SImageRGBA keys =
      PlayAndDump(dir, "keys",
                  newGame + "260 key Space\n300 key I\n330 key I\n360 key M\n390 key Esc\n"
                            "420 key Esc\n450 key Esc\n",
                  500, 480);
  EXPECT_FALSE(keys.Empty());
}

// The window's close button during a game asks the menu's quit question over the menu rather
// than ending the game; the game waits for the answer, and yes ends the program. Without a
// game nothing is lost and it closes at once.
TEST(GameProgram, TheCloseButtonAsksBeforeEndingARunningGame) {
  ScratchDir dir;
  const SImageRGBA idle = PlayAndDump(dir, "idle", "5 move 700 560\n", 60, 40);
  ASSERT_FALSE(idle.Empty());
  EXPECT_TRUE(PlayAndDump(dir, "menu", "5 move 700 560\n10 close\n", 60, 40).Empty())
      << "at the menu without a game the close button ends the program";

  const std::string newGame = "5 move 400 194\n10 click 400 194\n20 move 700 560\n";
  const SImageRGBA play = PlayAndDump(dir, "play", newGame, 300, 290);
  const SImageRGBA asked = PlayAndDump(dir, "asked", newGame + "270 close\n", 300, 290);
  ASSERT_FALSE(asked.Empty()) << "the close button ended a running game";
  // The question's box lies over the middle of the picture, and the menu shows around it.
  EXPECT_LT(SameShare(play, asked, 180, 200, 620, 400), 0.5);
  EXPECT_GT(SameShare(idle, asked, 0, 0, 800, 150, 24), 0.6) << "the menu is shown";

  // Yes, the button at the left of the box, ends the program before its last frames.
  constexpr int kYesX = 305, kYesY = 358;
  const std::string yes = "280 move " + std::to_string(kYesX) + " " + std::to_string(kYesY) +
                          "\n285 click " + std::to_string(kYesX) + " " + std::to_string(kYesY) +
                          "\n";
  EXPECT_TRUE(PlayAndDump(dir, "yes", newGame + "270 close\n" + yes, 400, 380).Empty());
}

TEST(InputScript, PressesLastOneFrameAndTheCursorStays) {
  std::vector<SInputState> frames;
  std::string error;
  ASSERT_TRUE(ParseInputScript(
      "# comment\n2 move 10 20\n4 click 100 200\n5 key Esc\n6 rclick 5 6\n", frames, &error))
      << error;
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_EQ(frames[3].x, 10);
  EXPECT_EQ(frames[3].y, 20);
  EXPECT_TRUE(frames[4].mouse.rgbButtons[0] & 0x80);
  EXPECT_FALSE(frames[5].mouse.rgbButtons[0] & 0x80);
  EXPECT_EQ(frames[5].x, 100);
  EXPECT_TRUE(frames[5].keys[vt::input::DIK_ESCAPE] & 0x80);
  EXPECT_FALSE(frames[6].keys[vt::input::DIK_ESCAPE] & 0x80);
  EXPECT_TRUE(frames[6].mouse.rgbButtons[1] & 0x80);
}

TEST(InputScript, CloseLinesNameTheFramesOfTheCloseButton) {
  std::vector<SInputState> frames;
  std::vector<int> closes;
  std::string error;
  ASSERT_TRUE(ParseInputScript("3 move 1 2\n7 close\n9 close\n", frames, &error, &closes)) << error;
  EXPECT_EQ(closes, (std::vector<int>{7, 9}));
  EXPECT_EQ(frames.size(), 5u) << "a close is no input of a frame";
}

TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
  for (const char* text : {"1 jump\n", "x click 1 2\n", "3 key NoSuchKey\n", "4 click 5\n"}) {
    std::vector<SInputState> frames;
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, frames, &error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}
