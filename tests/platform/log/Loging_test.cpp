/*
 * Drives the process-wide logger through its public calls and checks where each message ends up:
 * in a sub-log's file, in the root file, or with the observers. A message is compared with the
 * threshold of its sub-log and with that of the root, and Log answers whether it was taken
 * anywhere. The logger is one shared instance whose root settings survive Release, so the fixture
 * puts them back after each test. Tests that read a file written through the logger mostly release
 * it first, and fetch the instance again if they go on logging.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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
    // GetInstance also works when the test has already released the logger, so this reset does not
    // depend on the state a test leaves behind. Both settings must be back before Release, which
    // is the moment they are handed on.
    CLoging::GetInstance()->SetRootFile("");
    CLoging::GetInstance()->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
    CLoging::Release();
  }
};

} // namespace

TEST_F(LogingTest, LevelNamesMapToPriorities) {
  // The last two rows show the fallback: an empty name, or one in the wrong case, gets the same
  // 50000 as FATAL_LOG_LEVEL.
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

// The sub-log takes everything from 0 up and the root everything from 20000 up. So "progress 7" at
// 0 reaches only astel.log, "missing clip" at 20000 reaches both files, and "root failure", sent
// to no sub-log, reaches only root.log.
TEST_F(LogingTest, ThresholdsDecideWhereAMessageGoes) {
  ScratchDir dir;
  CLoging* log = CLoging::GetInstance();
  ASSERT_TRUE(log->SetRootFile((dir / "root.log").string()));
  log->SetLoggerPriority(nullptr, 20000);
  ASSERT_TRUE(log->AddLogger("Astel", 0, (dir / "astel.log").string().c_str()));

  // True although the root drops it: one taker is enough.
  EXPECT_TRUE(log->Log("Astel", 0, "Game", "CGame::Test", "progress %d", 7));
  // Exactly at the root's threshold, which counts as passing.
  EXPECT_TRUE(log->Log("Astel", 20000, "Game", "CGame::Test", "missing %s", "clip"));
  EXPECT_TRUE(log->Log(nullptr, 40000, "Game", "CGame::Test", "root failure"));
  EXPECT_FALSE(log->Log(nullptr, 0, "Game", "CGame::Test", "dropped"));
  // A sub-log nobody registered is judged by the root threshold.
  EXPECT_FALSE(log->Log("Nobody", 10000, "Game", "CGame::Test", "dropped too"));
  // `log` refers to the released instance from here on, so the checks below use only the files.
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
  // The root is silent, so even 40000 stays below its threshold.
  for (int priority : {0, 20000, 40000}) log->Log(nullptr, priority, "f", "fn", "%s", wild);
  // One step under the sub-log's 30000, with the silent root behind it, so nobody takes this one
  // either.
  log->Log("Astel", 20000, "f", "fn", "%s", wild);
  int seen = 0;
  // Observers are told only about messages that pass a threshold. The two calls that follow pass
  // none, and the third meets the sub-log's 30000 exactly.
  log->AddObserver([&](const SLogRecord&) { ++seen; });
  log->Log(nullptr, 40000, "f", "fn", "text");
  log->Log("Astel", 20000, "f", "fn", "text");
  EXPECT_EQ(seen, 0);
  log->Log("Astel", 30000, "f", "fn", "text");
  EXPECT_EQ(seen, 1);
}

TEST_F(LogingTest, PercentInDataIsNotAFormat) {
  LogCapture capture;
  // The text arrives as an argument, not as the format. If the finished message were formatted a
  // second time, its %s and %n would look for arguments that were never passed.
  const char* id = "100% done %s %n";
  CLoging::GetInstance()->Log("Astel", 0, "f", "fn", "Could not find clip: \"%s\"", id);
  ASSERT_EQ(capture.Records().size(), 1u);
  EXPECT_EQ(capture.Records()[0].message, "Could not find clip: \"100% done %s %n\"");
}

TEST_F(LogingTest, UnopenableFileStillRegistersTheSubLog) {
  CLoging* log = CLoging::GetInstance();
  // False reports the file that could not be opened; the threshold is stored all the same.
  EXPECT_FALSE(log->AddLogger("Brenno", 40000, "/nonexistent-folder/x/brenno.log"));
  EXPECT_EQ(log->GetLoggerPriority("Brenno"), 40000);
  LogCapture capture; // root at 0
  EXPECT_TRUE(log->Log("Brenno", 0, "f", "fn", "below the sub-log, reaches the root"));
  EXPECT_TRUE(log->Log("Brenno", 40000, "f", "fn", "passes"));
  // The second message passes both the sub-log and the root, yet it is recorded once, so two calls
  // make two records.
  EXPECT_EQ(capture.Records().size(), 2u);
}

// A log file named by data may stand for a link to any file the player can write, or for a
// FIFO that would block an open forever: each is refused with a warning naming it, the file
// behind it is left as it was, the sub-log still reaches the root, and nothing waits.
TEST_F(LogingTest, ALogFileIsNeverALinkOrASpecialFile) {
  ScratchDir dir;
  const std::filesystem::path outside = dir / "outside.txt";
  vt::test::WriteFile(outside, "the player's own file\n");
  std::filesystem::create_directories(dir / "folder");
  // Opening a FIFO for writing blocks until somebody opens it for reading, and nobody does here.
  ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0600), 0);
  std::filesystem::create_symlink(outside, dir / "linked.log");
  std::filesystem::create_symlink(dir / "nowhere.txt", dir / "dangling.log");
  std::filesystem::create_symlink(dir / "fifo.log", dir / "linked-fifo.log");
  // The reason is the text expected right after the quoted file name in the warning.
  // "linked-fifo.log" must be refused as a link, so the name itself has to be examined before
  // whatever it points to.
  struct Row {
    const char* file;
    const char* reason;
  } rows[] = {
      {"linked.log", "is a link"},           // appending would write into outside.txt
      {"dangling.log", "is a link"},         // creating would make nowhere.txt
      {"fifo.log", "is not a regular file"}, // opening would wait for a reader forever
      {"linked-fifo.log", "is a link"},      {"folder", "is not a regular file"},
  };
  using Open = std::function<bool(CLoging*, const std::string&)>;
  // A sub-log's file and the root's file are opened through different calls, so every row runs
  // through both.
  const std::pair<const char*, Open> opens[] = {
      {"sub-log", [](CLoging* log,
                     const std::string& file) { return log->AddLogger("Astel", 0, file.c_str()); }},
      {"root", [](CLoging* log, const std::string& file) { return log->SetRootFile(file); }},
  };
  for (const auto& entry : opens) {
    const char* what = entry.first;
    const Open& openLog = entry.second;
    for (const Row& row : rows) {
      const std::string file = (dir / row.file).string();
      // A new capture for each row, so that a warning from an earlier row cannot satisfy the
      // check.
      LogCapture capture;
      CLoging* log = CLoging::GetInstance();
      // The open runs on its own thread, so one that blocks shows up as a timeout instead of
      // hanging the test. The future of std::async also waits in its destructor, which is why a
      // blocked open has to be freed before this iteration ends.
      auto opened = std::async(std::launch::async, [&] { return openLog(log, file); });
      if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Lets the blocked open go so the test can end, then fails.
        const int reader = ::open((dir / "fifo.log").c_str(), O_RDONLY | O_NONBLOCK);
        // The reading end is kept until the blocked open has returned, since that open is waiting
        // for a reader.
        opened.wait();
        if (reader >= 0) ::close(reader);
        ADD_FAILURE() << what << " " << row.file << ": the open waited";
        continue;
      }
      EXPECT_FALSE(opened.get()) << what << " " << row.file;
      EXPECT_TRUE(capture.Contains("\"" + file + "\" " + row.reason)) << what << " " << row.file;
      // A refused file must not cost the message: the line still has to arrive at the root.
      log->Log("Astel", ERROR_LOG_LEVEL, "f", "fn", "a line for %s", row.file);
      EXPECT_TRUE(capture.Contains(std::string("a line for ") + row.file));
      // Puts the root back to its default before the next row.
      log->SetRootFile("");
    }
  }
  // Checked after all ten attempts: nothing was appended through the link, nothing was created
  // through the dangling one, and the FIFO was not replaced.
  EXPECT_EQ(ReadFile(outside), "the player's own file\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.txt"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.log"));
  // A regular file beside them is appended to as before.
  CLoging* log = CLoging::GetInstance();
  EXPECT_TRUE(log->AddLogger("Astel", 0, (dir / "astel.log").c_str()));
  log->Log("Astel", 0, "f", "fn", "kept");
  EXPECT_NE(ReadFile(dir / "astel.log").find("kept"), std::string::npos);
}

TEST_F(LogingTest, ManyThreadsLogWholeLines) {
  ScratchDir dir;
  CLoging* log = CLoging::GetInstance();
  // With the root silent, the 1600 lines go to the sub-log's file alone.
  log->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  log->AddLogger("Astel", 0, (dir / "threads.log").string().c_str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        CLoging::GetInstance()->Log("Astel", 0, "f", "fn", "thread %d line %d end", t, i);
    });
  // The threads must be finished before Release, because each of them uses the shared instance.
  for (auto& thread : threads) thread.join();
  CLoging::Release();
  std::string text = ReadFile(dir / "threads.log");
  int lines = 0;
  size_t start = 0;
  // Only text closed by a newline counts as a line. A line torn in two leaves a piece without "
  // end", and two lines run together lower the count, so the two checks complement each other.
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
    // Only the root's file and threshold are set here. VT_LOG after the release has to find both
    // again in the logger that is then created.
    CLoging::GetInstance()->SetRootFile((dir / "game.log").string());
    CLoging::GetInstance()->SetLoggerPriority(nullptr, WARN_LOG_LEVEL);
    CLoging::Release();
    EXPECT_TRUE(VT_LOG(nullptr, ERROR_LOG_LEVEL, "Shutdown", "late line %d", 1));
    EXPECT_FALSE(VT_LOG(nullptr, INFO_LOG_LEVEL, "Shutdown", "below the threshold"));
    // The late line brought up a new logger, which is released in turn before its file is read.
    CLoging::Release();
    const std::string text = ReadFile(dir / "game.log");
    EXPECT_NE(text.find("late line 1"), std::string::npos);
    EXPECT_EQ(text.find("below the threshold"), std::string::npos);
  }
  {
    SCOPED_TRACE("the root was silenced: it stays silent");
    // The root goes back to the default output first, so the silence below comes from the
    // threshold and not from a file.
    CLoging::GetInstance()->SetRootFile("");
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    CLoging::Release();
    EXPECT_FALSE(VT_LOG(nullptr, ERROR_LOG_LEVEL, "Shutdown", "late"));
    EXPECT_EQ(CLoging::GetInstance()->GetLoggerPriority(nullptr), SILENT_LOG_LEVEL);
  }
  {
    SCOPED_TRACE("a root file that is gone silences the late logger");
    CLoging::GetInstance()->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
    // The folder does not exist yet, so the open fails; once it is created the same path works.
    ASSERT_TRUE(CLoging::GetInstance()->SetRootFile((dir / "sub/game.log").string()) == false);
    std::filesystem::create_directories(dir / "sub");
    ASSERT_TRUE(CLoging::GetInstance()->SetRootFile((dir / "sub/game.log").string()));
    CLoging::Release();
    // Removed after the release, so the next logger cannot open the file it inherits.
    // ERROR_LOG_LEVEL passes the INFO_LOG_LEVEL threshold, so the false below means the line had
    // nowhere to go.
    std::filesystem::remove_all(dir / "sub");
    EXPECT_FALSE(VT_LOG(nullptr, ERROR_LOG_LEVEL, "Shutdown", "late"));
  }
}
