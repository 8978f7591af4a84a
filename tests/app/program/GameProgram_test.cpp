// The game program itself, run headless through its test hooks: it starts from a settings
// file, plays scripted frames at a fixed step, dumps pictures and closes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "TestSupport.h"
#include "app/TestHooks.h"
#include "platform/image/PngDecoder.h"
#include "platform/input/KeyCodes.h"

using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

struct SRun {
  int status = -1;
  std::string output;
};

// Runs the program with the environment assignments and arguments given, output and errors
// together.
SRun RunGame(const std::string& environment, const std::string& arguments) {
  const std::string command = environment + " " + VT_GAME_PROGRAM + " " + arguments + " 2>&1";
  SRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string DemoFolder() { return std::string(VT_SOURCE_DIR) + "/data/demo"; }

std::string Settings(const std::string& body) {
  return "<AppSettings><resource_path>" + DemoFolder() + "</resource_path>" + body + "</AppSettings>";
}

} // namespace

TEST(GameProgram, RunsScriptedFramesAndDumpsThePicture) {
  ScratchDir dir;
  const std::string frame = (dir / "frame.png").string();
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() +
                               " VT_TEST_FRAMES=12 VT_TEST_STEP=0.033 VT_TEST_DUMP=6:" + frame,
                           DemoFolder());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string bytes = vt::test::ReadFile(frame);
  SImageRGBA picture;
  ASSERT_TRUE(PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture));
  EXPECT_EQ(picture.width, 800);
  EXPECT_EQ(picture.height, 600);
}

TEST(GameProgram, StartWithoutFontFailsCleanly) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml",
            Settings("<Edit>1</Edit><FontSize>14</FontSize><Loging path='' priority='TRACE_LOG_LEVEL'>"
                     "<SubLog name='Dovrik' filename='" + (dir / "dovrik.log").string() +
                     "' priority='TRACE_LOG_LEVEL'/></Loging>"));
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() + " VT_TEST_FRAMES=5",
                           dir.Path().string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("\"Font\" and a non-zero \"FontSize\" are required"), std::string::npos)
      << run.output;
}

TEST(GameProgram, MissingSettingsFileIsOneClearMessage) {
  ScratchDir dir;
  const SRun run = RunGame("", dir.Path().string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no settings file"), std::string::npos) << run.output;
}

namespace {

// Settings of an editor-enabled run that logs everything to the standard error.
std::string LoggingSettings() {
  return Settings("<Edit>1</Edit><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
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
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
  return count;
}

} // namespace

TEST(GameProgram, StartFirstFrameAndShutDownComeInOrder) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml", LoggingSettings());
  const SRun run = RunGame("XDG_DATA_HOME=" + (dir / "player").string() +
                               " VT_TEST_FRAMES=6 VT_TEST_STEP=0.033",
                           dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<size_t> at =
      Positions(run.output, {"OneTimeSceneInit()", "InitDeviceObjects()", "RestoreDeviceObjects()",
                             "First frame", "InvalidateDeviceObjects()", "DeleteDeviceObjects()",
                             "FinalCleanup()"});
  for (size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << run.output;
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << i;
  EXPECT_EQ(run.output.find("still alive"), std::string::npos) << run.output;
}

TEST(GameProgram, LostDeviceSkipsFramesThenResetsOnce) {
  ScratchDir dir;
  WriteFile(dir / "appsettings.xml", LoggingSettings());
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

TEST(InputScript, PressesLastOneFrameAndTheCursorStays) {
  std::vector<SInputState> frames;
  std::string error;
  ASSERT_TRUE(ParseInputScript("# comment\n2 move 10 20\n4 click 100 200\n5 key Esc\n6 rclick 5 6\n",
                               frames, &error)) << error;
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

TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
  for (const char* text : {"1 jump\n", "x click 1 2\n", "3 key NoSuchKey\n", "4 click 5\n"}) {
    std::vector<SInputState> frames;
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, frames, &error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}
