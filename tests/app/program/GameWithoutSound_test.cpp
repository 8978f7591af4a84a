// The game on a machine without a sound device (an audio driver that cannot open): it starts,
// says once that sound is off, and every talk keeps its voice's length, silently, so its
// balloon stays up as long as the voice would sound (without the silent mixer it lasted about
// half a second). With a fixed game step the silent mixer and the balloons' clock move by the
// steps, so the balloon's frames are the same however slow the machine is (with the mixer on
// the wall clock a loaded machine saw the voice end after a few dozen frames, and an idle one
// kept the balloon up long after the voice's frames).
#include <gtest/gtest.h>

#include "RunCommand.h"
#include "GameCopy.h"
#include "TestSupport.h"
#include "platform/image/PngDecoder.h"

#ifndef VT_GAME_PROGRAM
#define VT_GAME_PROGRAM ""
#endif

namespace {

using vt::test::ScratchDir;

// Light pixels where the quay's first balloon stands ("Gullhaven at last. ...").
int BalloonPixels(const std::filesystem::path& path) {
  const std::string bytes = vt::test::ReadFile(path);
  SImageRGBA picture;
  if (!PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture))
    return -1;
  int light = 0;
  for (int y = 240; y < 320; ++y)
    for (int x = 90; x < 370; ++x) {
      const uint8_t* p = picture.At(x, y);
      light += p[0] > 220 && p[1] > 215 && p[2] > 200;
    }
  return light;
}

} // namespace

TEST(GameWithoutSound, ATalksBalloonLastsAsLongAsItsSilentVoice) {
  if (std::string(VT_GAME_PROGRAM).empty()) GTEST_SKIP() << "the game program is not built";
  ScratchDir dir;
  vt::test::WriteFile(dir / "appsettings.xml",
                      "<AppSettings><resource_path>" +
                          vt::test::LinkedGameCopy(dir / "data").string() +
                          "</resource_path><Edit>1</Edit><Font>DejaVu Sans</Font><FontSize>14"
                          "</FontSize><Loging path='' priority='INFO_LOG_LEVEL'/></AppSettings>");
  vt::test::WriteFile(dir / "play.script", "5 move 400 194\n10 click 400 194\n20 move 700 560\n");
  // New game at frame 10; the act's title card for 3 s; Tevo's first line (3.4 s, 103 steps)
  // from about frame 195 to about 298, the next line from about 326. Two pictures a second
  // apart inside it, and one between the two lines.
  const auto early = dir / "early.png", late = dir / "late.png", after = dir / "after.png";
  const std::string command =
      "XDG_DATA_HOME=" + (dir / "player").string() +
      " SDL_AUDIODRIVER=no-such-driver VT_TEST_FRAMES=320 VT_TEST_STEP=0.033"
      " VT_TEST_SCRIPT=" +
      (dir / "play.script").string() + " VT_TEST_DUMP=210:" + early.string() +
      ",240:" + late.string() + ",312:" + after.string() + " " + VT_GAME_PROGRAM + " " +
      dir.Path().string() + " 2>&1";
  const vt::test::SCommandRun run = vt::test::RunCommand(command);
  ASSERT_EQ(run.status, 0) << run.output;
  size_t count = 0;
  for (size_t at = run.output.find("sound is off"); at != std::string::npos;
       at = run.output.find("sound is off", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << run.output;
  EXPECT_GT(BalloonPixels(early), 5000) << "the balloon shows";
  EXPECT_GT(BalloonPixels(late), 5000) << "the balloon is still up a second later";
  EXPECT_EQ(BalloonPixels(after), 0) << "and gone once the voice has ended";
}

// The game alone (no editor, so no log): the terminal shows the game's one line that sound is
// off, and no lines of the sound library's own.
TEST(GameWithoutSound, TheGameAloneSaysOnceOnTheTerminalThatSoundIsOff) {
  if (std::string(VT_GAME_PROGRAM).empty()) GTEST_SKIP() << "the game program is not built";
  ScratchDir dir;
  vt::test::WriteFile(dir / "appsettings.xml",
                      "<AppSettings><resource_path>" +
                          vt::test::LinkedGameCopy(dir / "data").string() +
                          "</resource_path><Edit>0</Edit><Font>DejaVu Sans</Font>"
                          "<FontSize>14</FontSize></AppSettings>");
  const std::string command = "XDG_DATA_HOME=" + (dir / "player").string() +
                              " SDL_AUDIODRIVER=no-such-driver VT_TEST_FRAMES=3 " +
                              VT_GAME_PROGRAM + " " + dir.Path().string() + " 2>&1";
  const vt::test::SCommandRun run = vt::test::RunCommand(command);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "vantrelle: no sound device could be opened: sound is off\n");
}
