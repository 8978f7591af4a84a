// The sound demo program, run as a person would: it plays the sample game's music through
// the real device (SDL's dummy driver here), pausing and resuming it on the way.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace {

// The program CMake built (VT_SOUND_DEMO); empty when the tools are not built.
std::filesystem::path DemoProgram() { return VT_SOUND_DEMO; }

} // namespace

TEST(SoundDemo, PlaysTheSampleMusicThroughTheDummyDevice) {
  const auto program = DemoProgram();
  ASSERT_FALSE(program.empty()) << "sound_demo is not built (VT_BUILD_TOOLS is off)";
  vt::test::ScratchDir dir;
  const auto output = dir / "demo.txt";
  const std::string music =
      (std::filesystem::path(VT_SOURCE_DIR) / "data/demo/Sounds/Music/menu.ogg").string();
  const std::string command = "\"" + program.string() +
                              "\" --dummy --seconds 1.6 --pause-at 0.5 "
                              "--resume-at 0.9 \"" +
                              music + "\" > \"" + output.string() + "\" 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string text = vt::test::ReadFile(output);
  // The sample music is regenerated now and then: its length is not part of the check.
  EXPECT_NE(text.find("(stream, looped, "), std::string::npos) << text;
  EXPECT_NE(text.find(" ms, 44100 Hz, 2 channel(s))"), std::string::npos) << text;
  EXPECT_NE(text.find("paused"), std::string::npos) << text;
  EXPECT_NE(text.find("resumed"), std::string::npos) << text;
  EXPECT_NE(text.find("stale halves 0"), std::string::npos) << text;
  EXPECT_EQ(text.find("stale halves 1"), std::string::npos) << text;
  EXPECT_NE(text.find("done"), std::string::npos) << text;
}

TEST(SoundDemo, ReportsAFileItCannotPlay) {
  const auto program = DemoProgram();
  ASSERT_FALSE(program.empty()) << "sound_demo is not built (VT_BUILD_TOOLS is off)";
  vt::test::ScratchDir dir;
  vt::test::WriteFile(dir / "broken.ogg", "OggS but not really");
  const std::string command = "\"" + program.string() + "\" --dummy --seconds 1 \"" +
                              (dir / "broken.ogg").string() + "\" > \"" +
                              (dir / "out.txt").string() + "\" 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_NE(vt::test::ReadFile(dir / "out.txt").find("cannot be played"), std::string::npos);
}
