// Space during a long scene: the scene is skipped, and the game goes on as if it had been
// watched to its end. The sample game with Tevo's pick-up slowed (its middle cycle repeated
// 500 times, or one frame in a day) is played through the real program: the coin of the
// puddle must still be won and spent, or the game could not be finished.

#include <gtest/gtest.h>

#include <string>

#include "GameCopy.h"
#include "WalkthroughSupport.h"
#include "logic/Game.h"

namespace {

using namespace vt::test::walkthrough;
using vt::play::CPlayDriver;

struct SSlowPickup {
  const char* name;
  const char* fps;
  const char* repeat;
};

void PrintTo(const SSlowPickup& c, std::ostream* out) { *out << c.name; }

class WalkthroughSkip : public ::testing::TestWithParam<SSlowPickup> {};

TEST_P(WalkthroughSkip, TheCoinIsWonWhenTheSlowPickUpIsSkipped) {
  vt::test::ScratchDir dir;
  const stdfs::path data = vt::test::LinkedGameCopy(dir / "data");
  ASSERT_FALSE(data.empty());
  // The copy is made of hard links: the file is replaced, never written through its link.
  const stdfs::path anf = data / "animations/Tevo_pickup/Tevo_pickup.anf";
  std::string text = vt::test::ReadFile(anf);
  const size_t fps = text.find("fps=\"6.000000\"");
  const size_t middle = text.find("<Cycle frames=\"1 2 3 4\" repeat=\"1\"/>");
  ASSERT_NE(fps, std::string::npos);
  ASSERT_NE(middle, std::string::npos);
  text.replace(middle, 36,
               std::string("<Cycle frames=\"1 2 3 4\" repeat=\"") + GetParam().repeat + "\"/>");
  text.replace(fps, 14, std::string("fps=\"") + GetParam().fps + "\"");
  stdfs::remove(anf);
  vt::test::WriteFile(anf, text);

  CPlayDriver driver({data.string(), (dir / "scratch").string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  const bool ran = driver.RunScript("click lane OUTLOC\n"
                                    "wait\n"
                                    "expect location market\n"
                                    "click puddle REKA\n"
                                    "step 10\n"
                                    "skip\n"
                                    "wait\n"
                                    "expect trigger coin true\n"
                                    "expect trigger coin_found true\n"
                                    "use COIN fishmonger\n"
                                    "wait\n"
                                    "expect trigger fish true\n");
  std::string trace;
  for (const auto& line : driver.Trace()) trace += line + "\n";
  EXPECT_TRUE(ran) << trace;
  EXPECT_EQ(driver.Errors(), 0) << trace;
  EXPECT_EQ(driver.Counts().unreported, 0) << trace;
  EXPECT_FALSE(CGame::GetInstance()->IsClipRunning());
}

const SSlowPickup kSlowPickups[] = {
    {"RepeatedFiveHundredTimes", "6.000000", "500"},
    {"OneFrameInADay", "0.00001", "1"},
};

INSTANTIATE_TEST_SUITE_P(Slowed, WalkthroughSkip, ::testing::ValuesIn(kSlowPickups),
                         [](const ::testing::TestParamInfo<SSlowPickup>& info) {
                           return info.param.name;
                         });

} // namespace
