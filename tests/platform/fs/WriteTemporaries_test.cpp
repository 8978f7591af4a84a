// The temporaries of atomic writes when more than one process writes into a folder: two copies
// of the game saving into one player's folder at once never take each other's temporary away,
// and what a killed write left is removed once its process has ended, never before.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/fs/FileSystem.h"

namespace {

namespace stdfs = std::filesystem;
using vt::test::ReadFile;
using vt::test::ScratchDir;
using vt::test::WriteFile;

std::string Temporary(const std::string& target, long long process, int count) {
  return target + ".tmp" + std::to_string(process) + "." + std::to_string(count);
}

// A process number that no running process has: a child that has ended and was waited for.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// A process that runs until Stop: a child waiting for its pipe to close.
class LiveProcess {
public:
  LiveProcess() {
    int ends[2];
    if (pipe(ends) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ends[1]);
      char byte;
      while (read(ends[0], &byte, 1) > 0) {}
      _exit(0);
    }
    close(ends[0]);
    m_pipe = ends[1];
  }
  ~LiveProcess() { Stop(); }
  pid_t Pid() const { return m_pid; }
  void Stop() {
    if (m_pipe < 0) return;
    close(m_pipe);
    m_pipe = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
  }

private:
  pid_t m_pid = -1;
  int m_pipe = -1;
};

int Entries(const stdfs::path& folder) {
  return int(std::distance(stdfs::directory_iterator(folder), stdfs::directory_iterator()));
}

} // namespace

TEST(WriteTemporaries, OnlyThoseOfProcessesThatEndedAreRemoved) {
  ScratchDir dir;
  LiveProcess live;
  ASSERT_GT(live.Pid(), 0);
  const pid_t ended = EndedProcess();
  struct SCase {
    std::string name;
    bool removed;
  };
  const SCase cases[] = {
      {Temporary("1.sav", ended, 0), true},       // a write killed midway
      {Temporary("1.sav", live.Pid(), 3), false}, // another copy of the game writing
      {Temporary("1.sav", getpid(), 7), false},   // a write of this process under way
      {Temporary("1.sav", 0, 1), true},           // no process is number 0
      {"1.sav.tmp99999999999999999999.1", true},  // nor beyond any process number
      {Temporary("1.sav2", ended, 0), false},     // another file's: not this write's
  };
  for (const SCase& c : cases) WriteFile(dir / c.name, "half");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "1.sav", std::string_view("whole")));
  EXPECT_EQ(ReadFile(dir / "1.sav"), "whole");
  for (const SCase& c : cases) EXPECT_EQ(stdfs::exists(dir / c.name), !c.removed) << c.name;

  // The folder's cleaning at start follows the same rule.
  WriteFile(dir / Temporary("cabin.xml", ended, 2), "half");
  WriteFile(dir / Temporary("cabin.xml", live.Pid(), 2), "being written");
  EXPECT_EQ(vt::fs::RemoveLeftoverTemporaries(dir.Path()), 2); // 1.sav2's and cabin.xml's
  EXPECT_TRUE(stdfs::exists(dir / Temporary("cabin.xml", live.Pid(), 2)));
  // Once the other copy has ended, what it left goes too; this process's own stay.
  live.Stop();
  EXPECT_EQ(vt::fs::RemoveLeftoverTemporaries(dir.Path()), 2);
  EXPECT_TRUE(stdfs::exists(dir / Temporary("1.sav", getpid(), 7)));
  EXPECT_EQ(Entries(dir.Path()), 2);
}

// Each process writes its own slot and the one file both share (as two copies of the game write
// their saves and the saves map), started at the same moment; every write must succeed, and
// each file ends whole.
TEST(WriteTemporaries, TwoProcessesWritingIntoOneFolderLoseNoWrite) {
  ScratchDir dir;
  constexpr int kWriters = 2, kWrites = 150;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  auto text = [](int writer, int write) {
    return std::to_string(writer) + ":" + std::to_string(write) + ":" + std::string(2000, 'x');
  };
  pid_t writers[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] != 0) continue;
    close(start[1]);
    char byte;
    if (read(start[0], &byte, 1) < 0) _exit(100);
    int failed = 0;
    for (int i = 0; i < kWrites; ++i) {
      failed += !vt::fs::WriteFileAtomically(dir / ("slot" + std::to_string(w)), text(w, i));
      failed += !vt::fs::WriteFileAtomically(dir / "shared.xml", text(w, i));
    }
    _exit(std::min(failed, 99));
  }
  close(start[0]);
  close(start[1]); // both start
  for (int w = 0; w < kWriters; ++w) {
    int status = 0;
    ASSERT_EQ(waitpid(writers[w], &status, 0), writers[w]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed in writer " << w;
  }
  for (int w = 0; w < kWriters; ++w)
    EXPECT_EQ(ReadFile(dir / ("slot" + std::to_string(w))), text(w, kWrites - 1));
  const std::string shared = ReadFile(dir / "shared.xml");
  EXPECT_TRUE(shared == text(0, kWrites - 1) || shared == text(1, kWrites - 1)) << shared.size();
  EXPECT_EQ(Entries(dir.Path()), kWriters + 1) << "no temporary stays";
}
