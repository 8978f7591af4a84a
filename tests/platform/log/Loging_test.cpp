#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/log/Loging.h"

using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::ScratchDir;

namespace {

class LogingTest : public ::testing::Test {
protected:
  // Each test starts from the default root (stderr, info): a released logger hands its root
  // on to the next one.
  void TearDown() override {
    CLoging::GetInstance()->SetRootFile("");
    CLoging::GetInstance()->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
    CLoging::Release();
  }
};

} // namespace

TEST_F(LogingTest, LevelNamesMapToPriorities) {
  const std::pair<const char*, int> cases[] = {
      {"TRACE_LOG_LEVEL", 0},
      {"DEBUG_LOG_LEVEL", 10000},
      {"INFO_LOG_LEVEL", 20000},
      {"WARN_LOG_LEVEL", 30000},
      {"ERROR_LOG_LEVEL", 40000},
      {"FATAL_LOG_LEVEL", 50000},
      {"", 50000},
      {"info_log_level", 50000},
  };
  for (const auto& [name, priority] : cases) EXPECT_EQ(LogLevelFromName(name), priority) << name;
}

TEST_F(LogingTest, ThresholdsDecideWhereAMessageGoes) {
  ScratchDir dir;
  CLoging* log = CLoging::GetInstance();
  ASSERT_TRUE(log->SetRootFile((dir / "root.log").string()));
  log->SetLoggerPriority(nullptr, 20000);
  ASSERT_TRUE(log->AddLogger("Astel", 0, (dir / "astel.log").string().c_str()));

  EXPECT_TRUE(log->Log("Astel", 0, "Game", "CGame::Test", "progress %d", 7));
  EXPECT_TRUE(log->Log("Astel", 20000, "Game", "CGame::Test", "missing %s", "clip"));
  EXPECT_TRUE(log->Log(nullptr, 40000, "Game", "CGame::Test", "root failure"));
  EXPECT_FALSE(log->Log(nullptr, 0, "Game", "CGame::Test", "dropped"));
  // A sub-log nobody registered is judged by the root threshold.
  EXPECT_FALSE(log->Log("Nobody", 10000, "Game", "CGame::Test", "dropped too"));
  CLoging::Release();

  std::string astel = ReadFile(dir / "astel.log");
  std::string root = ReadFile(dir / "root.log");
  EXPECT_NE(astel.find("progress 7"), std::string::npos);
  EXPECT_NE(astel.find("missing clip"), std::string::npos);
  EXPECT_EQ(astel.find("root failure"), std::string::npos);
  EXPECT_EQ(root.find("progress 7"), std::string::npos);
  EXPECT_NE(root.find("missing clip"), std::string::npos);
  EXPECT_NE(root.find("root failure"), std::string::npos);
  EXPECT_NE(root.find("CGame::Test"), std::string::npos);
  EXPECT_EQ(root.find("dropped"), std::string::npos);
}

TEST_F(LogingTest, SilencedLogNeverFormats) {
  CLoging* log = CLoging::GetInstance();
  log->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  log->AddLogger("Astel", 30000, "");
  // Formatting this argument would read through a wild pointer; below every threshold the
  // logger must not touch it.
  const char* wild = reinterpret_cast<const char*>(uintptr_t(16));
  for (int priority : {0, 20000, 40000}) log->Log(nullptr, priority, "f", "fn", "%s", wild);
  log->Log("Astel", 20000, "f", "fn", "%s", wild);
  int seen = 0;
  log->AddObserver([&](const SLogRecord&) { ++seen; });
  log->Log(nullptr, 40000, "f", "fn", "text");
  log->Log("Astel", 20000, "f", "fn", "text");
  EXPECT_EQ(seen, 0);
  log->Log("Astel", 30000, "f", "fn", "text");
  EXPECT_EQ(seen, 1);
}

TEST_F(LogingTest, PercentInDataIsNotAFormat) {
  LogCapture capture;
  const char* id = "100% done %s %n";
  CLoging::GetInstance()->Log("Astel", 0, "f", "fn", "Could not find clip: \"%s\"", id);
  ASSERT_EQ(capture.Records().size(), 1u);
  EXPECT_EQ(capture.Records()[0].message, "Could not find clip: \"100% done %s %n\"");
}

TEST_F(LogingTest, UnopenableFileStillRegistersTheSubLog) {
  CLoging* log = CLoging::GetInstance();
  EXPECT_FALSE(log->AddLogger("Brenno", 40000, "/nonexistent-folder/x/brenno.log"));
  EXPECT_EQ(log->GetLoggerPriority("Brenno"), 40000);
  LogCapture capture; // root at 0
  EXPECT_TRUE(log->Log("Brenno", 0, "f", "fn", "below the sub-log, reaches the root"));
  EXPECT_TRUE(log->Log("Brenno", 40000, "f", "fn", "passes"));
  EXPECT_EQ(capture.Records().size(), 2u);
}

TEST_F(LogingTest, ManyThreadsLogWholeLines) {
  ScratchDir dir;
  CLoging* log = CLoging::GetInstance();
  log->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  log->AddLogger("Astel", 0, (dir / "threads.log").string().c_str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        CLoging::GetInstance()->Log("Astel", 0, "f", "fn", "thread %d line %d end", t, i);
    });
  for (auto& thread : threads) thread.join();
  CLoging::Release();
  std::string text = ReadFile(dir / "threads.log");
  int lines = 0;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    EXPECT_NE(line.find(" end"), std::string::npos) << line;
    ++lines;
  }
  EXPECT_EQ(lines, 8 * 200);
}

TEST_F(LogingTest, ALineLoggedAfterReleaseKeepsTheGamesSilence) {
  ScratchDir dir;
  {
    SCOPED_TRACE("the root wrote to a file: a late line goes there, not to stderr");
    CLoging::GetInstance()->SetRootFile((dir / "game.log").string());
    CLoging::GetInstance()->SetLoggerPriority(nullptr, WARN_LOG_LEVEL);
    CLoging::Release();
    EXPECT_TRUE(VT_LOG(nullptr, ERROR_LOG_LEVEL, "Shutdown", "late line %d", 1));
    EXPECT_FALSE(VT_LOG(nullptr, INFO_LOG_LEVEL, "Shutdown", "below the threshold"));
    CLoging::Release();
    const std::string text = ReadFile(dir / "game.log");
    EXPECT_NE(text.find("late line 1"), std::string::npos);
    EXPECT_EQ(text.find("below the threshold"), std::string::npos);
  }
  {
    SCOPED_TRACE("the root was silenced: it stays silent");
    CLoging::GetInstance()->SetRootFile("");
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    CLoging::Release();
    EXPECT_FALSE(VT_LOG(nullptr, ERROR_LOG_LEVEL, "Shutdown", "late"));
    EXPECT_EQ(CLoging::GetInstance()->GetLoggerPriority(nullptr), SILENT_LOG_LEVEL);
  }
  {
    SCOPED_TRACE("a root file that is gone silences the late logger");
    CLoging::GetInstance()->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
    ASSERT_TRUE(CLoging::GetInstance()->SetRootFile((dir / "sub/game.log").string()) == false);
    std::filesystem::create_directories(dir / "sub");
    ASSERT_TRUE(CLoging::GetInstance()->SetRootFile((dir / "sub/game.log").string()));
    CLoging::Release();
    std::filesystem::remove_all(dir / "sub");
    EXPECT_FALSE(VT_LOG(nullptr, ERROR_LOG_LEVEL, "Shutdown", "late"));
  }
}
