// The walk_demo program on the sample game's quay: both characters walk, turn and play an
// animation through the real scene. Its trace shows every walk ending on its target pixel,
// no step on a cell the map makes unwalkable and every request reported exactly once; its
// frames show the characters where the trace puts them. The frames stay under the test
// output folder ("walk_demo/<test>/") for a person to look at.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "GameCopy.h"
#include "RunCommand.h"
#include "TestSupport.h"
#include "platform/image/ImageDecoder.h"

namespace {

namespace stdfs = std::filesystem;

using SRun = vt::test::SCommandRun;

SRun RunWalkDemo(const std::string& arguments) {
  const std::string command = std::string(VT_WALK_DEMO) + " " + arguments + " 2>&1";
  return vt::test::RunCommand(command);
}

// The requests of a trace: what each asked and how it ended.
struct SRequest {
  std::string who, command;
  int x = 0, y = 0; // the walk's target, or the turn's point
  std::string letter;
  int reports = 0;
  int endX = 0, endY = 0, endDirection = 0;
};

struct STrace {
  std::map<int, SRequest> requests;
  int steps = 0;
  std::vector<std::string> unwalkableSteps;
  std::vector<std::string> timeouts;
  std::map<std::string, std::pair<int, int>> last; // each character's last traced place
};

STrace ReadTrace(const stdfs::path& file) {
  STrace trace;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string time, kind;
    words >> time >> kind;
    if (kind == "start") {
      std::string id;
      SRequest request;
      words >> id >> request.who >> request.command;
      if (request.command == "turn")
        words >> request.letter;
      else
        words >> request.x >> request.y;
      trace.requests[std::stoi(id.substr(1))] = request;
    } else if (kind == "done") {
      std::string id, who;
      int x = 0, y = 0, direction = 0;
      words >> id >> who >> x >> y >> direction;
      SRequest& request = trace.requests[std::stoi(id.substr(1))];
      ++request.reports;
      request.endX = x, request.endY = y, request.endDirection = direction;
    } else if (kind == "step") {
      std::string who;
      int x = 0, y = 0, direction = 0, walkable = 0;
      words >> who >> x >> y >> direction >> walkable;
      ++trace.steps;
      trace.last[who] = {x, y};
      if (walkable != 1) trace.unwalkableSteps.push_back(line);
    } else if (kind == "place") {
      std::string who;
      int x = 0, y = 0;
      words >> who >> x >> y;
      trace.last[who] = {x, y};
    } else if (kind == "timeout") {
      trace.timeouts.push_back(line);
    }
  }
  return trace;
}

SImageRGBA ReadPicture(const stdfs::path& file) {
  const std::string bytes = vt::test::ReadFile(file);
  SImageRGBA image;
  ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
  return image;
}

// The share of pixels in the box that differ between two frames.
double ChangedShare(const SImageRGBA& a, const SImageRGBA& b, int x0, int y0, int x1, int y1) {
  int changed = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const uint8_t* p = a.At(x, y);
      const uint8_t* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++changed;
    }
  return all ? double(changed) / all : 0.0;
}

// Both walk at once, past each other (ending less than 300 pixels apart, so the second
// does not set off after the first), then turn and play.
const char* kScript = R"(# both walk past each other, then turn and play
place Tevo 300 470 C
place Bramsel 380 480 C
frame quay_start
walk Tevo 520 500
walk Bramsel 230 500
until 30
frame quay_arrived
turn Tevo A
turnto Bramsel 520 500
until 5
# a turn to the spot the character stands on reports at once
turnto Tevo 520 500
until 1
play Tevo Tevo_shrug
until 10
frame quay_end
)";

class WalkDemo : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_STRNE(VT_WALK_DEMO, "") << "walk_demo was not built";
    // A folder per test: ctest runs them side by side.
    out = stdfs::path(VT_TEST_OUTPUT_DIR) / "walk_demo" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stdfs::remove_all(out);
    stdfs::create_directories(out);
    vt::test::WriteFile(out / "script.txt", kScript);
  }
  stdfs::path out;
};

TEST_F(WalkDemo, WalksEndOnTheirTargetOverWalkableCellsAndEveryRequestReportsOnce) {
  const SRun run = RunWalkDemo(vt::test::SampleGameFolder().string() + " PROLOG quay " +
                               (out / "script.txt").string() + " --out " + out.string());
  ASSERT_EQ(run.status, 0) << run.output;
  const STrace trace = ReadTrace(out / "trace.txt");
  EXPECT_GT(trace.steps, 100);
  EXPECT_TRUE(trace.unwalkableSteps.empty()) << trace.unwalkableSteps.front();
  EXPECT_TRUE(trace.timeouts.empty());
  ASSERT_EQ(trace.requests.size(), 6u);
  for (const auto& [id, request] : trace.requests) {
    EXPECT_EQ(request.reports, 1) << "#" << id << " " << request.who << " " << request.command;
    if (request.command == "walk") {
      EXPECT_EQ(request.endX, request.x) << request.who;
      EXPECT_EQ(request.endY, request.y) << request.who;
    }
  }
  EXPECT_EQ(trace.requests.at(3).endDirection, 1) << "Tevo turned to A, facing down";
  EXPECT_EQ(trace.requests.at(4).endDirection, 3) << "Bramsel turned towards Tevo, on his right";
  EXPECT_EQ(trace.last.at("Tevo"), std::make_pair(520, 500));
  EXPECT_EQ(trace.last.at("Bramsel"), std::make_pair(230, 500));
}

TEST_F(WalkDemo, FramesShowTheCharactersWhereTheTraceHasThem) {
  const SRun run = RunWalkDemo(vt::test::SampleGameFolder().string() + " PROLOG quay " +
                               (out / "script.txt").string() + " --out " + out.string());
  ASSERT_EQ(run.status, 0) << run.output;
  const SImageRGBA start = ReadPicture(out / "quay_start.png");
  const SImageRGBA arrived = ReadPicture(out / "quay_arrived.png");
  ASSERT_EQ(start.width, 800);
  ASSERT_EQ(arrived.height, 600);
  // Above each character's feet: Tevo has left 300,470 for 520,500, Bramsel 380,480 for
  // 230,500; the sky above them stays as it was.
  EXPECT_GT(ChangedShare(start, arrived, 285, 400, 315, 460), 0.3) << "Tevo's first place";
  EXPECT_GT(ChangedShare(start, arrived, 505, 455, 535, 495), 0.3) << "Tevo's last place";
  EXPECT_GT(ChangedShare(start, arrived, 365, 420, 395, 475), 0.3) << "Bramsel's first place";
  EXPECT_GT(ChangedShare(start, arrived, 215, 450, 245, 495), 0.3) << "Bramsel's last place";
  EXPECT_LT(ChangedShare(start, arrived, 200, 20, 400, 80), 0.05) << "the sky";
}

TEST_F(WalkDemo, ABadScriptLineIsNamedAndStopsTheRun) {
  vt::test::WriteFile(out / "bad.txt", "place Tevo 300 470\nwalk Zorro 10 10\n");
  const SRun run = RunWalkDemo(vt::test::SampleGameFolder().string() + " PROLOG quay " +
                               (out / "bad.txt").string() + " --out " + out.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("line 2: no such character: \"walk Zorro 10 10\""), std::string::npos)
      << run.output;
}

} // namespace
