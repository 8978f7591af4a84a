// The probes keep the reads' rules: a link someone put in a game's folder never makes a file
// outside it look present, a FIFO never passes for a file nor hangs the probe, and the
// player's own links are followed. The start of a file is read by the same rules as a whole
// read, with the same words for a refusal, and told to the read hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DataFolderLinks.h"
#include "TestSupport.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;
using vt::fs::EPathKind;

namespace {

struct SProbeRow {
  const char* name; // under the scratch folder
  EPathKind kind;
  std::optional<std::uint64_t> size;
};

} // namespace

TEST_F(DataFolderLinks, ProbesAnswerForWhatAReadWouldOpen) {
  const std::uint64_t secret = std::string("the player's own file").size();
  const SProbeRow rows[] = {
      {"data/act.xml", EPathKind::File, 7},
      {"data/alias.xml", EPathKind::File, 7},       // a link that stays inside
      {"data/picture.png", EPathKind::Missing, {}}, // a link leading out of the data folder
      {"data/hall", EPathKind::Missing, {}},        // a folder link leading out
      {"data/fifo.xml", EPathKind::Missing, {}},    // a link out to a FIFO
      {"data/pipe.xml", EPathKind::Other, {}},      // a FIFO: no file, and no wait
      {"data", EPathKind::Folder, {}},
      {"data/gone.xml", EPathKind::Missing, {}},
      {"player/options.xml", EPathKind::File, secret}, // the player's own link is followed
      {"outside/hall", EPathKind::Folder, {}},
  };
  ASSERT_EQ(::mkfifo((data / "pipe.xml").c_str(), 0600), 0);
  vt::test::LogCapture log;
  for (const SProbeRow& row : rows) {
    SCOPED_TRACE(row.name);
    const stdfs::path path = dir / row.name;
    EXPECT_EQ(vt::fs::KindOf(path), row.kind);
    EXPECT_EQ(vt::fs::FileSize(path), row.size);
    EXPECT_EQ(vt::fs::IsFile(path), row.size.has_value());
    EXPECT_EQ(vt::fs::IsFolder(path), row.kind == EPathKind::Folder);
    EXPECT_EQ(vt::fs::Exists(path), row.kind != EPathKind::Missing);
  }
  EXPECT_FALSE(log.Contains("leads out")) << "a probe logs nothing: the read that follows does";

  EXPECT_TRUE(vt::fs::SameFile(data / "alias.xml", data / "act.xml"));
  EXPECT_TRUE(vt::fs::SameFile(outside / ".." / "data", data))
      << "a folder reached two ways is one folder";
  EXPECT_FALSE(vt::fs::SameFile(data / "act.xml", outside / "secret.txt"));
  EXPECT_FALSE(vt::fs::SameFile(data / "picture.png", outside / "secret.txt"))
      << "a link out of the data folder is not followed, even to compare";
}

TEST_F(DataFolderLinks, TheStartOfAFileIsReadByTheRulesOfAWholeRead) {
  std::vector<std::string> told;
  vt::fs::SetReadHook([&](const stdfs::path& opened, std::string_view reader) {
    told.push_back(opened.filename().string() + "|" + std::string(reader));
  });
  {
    vt::fs::CReaderScope scope("the header reader");
    std::string reason = "stale";
    EXPECT_EQ(vt::fs::ReadFileStart(data / "ACT.xml", 4, &reason), "<Gam");
    EXPECT_EQ(reason, "");
    EXPECT_EQ(vt::fs::ReadFileStart(data / "act.xml", 100), "<Game/>") << "no more than is there";
  }
  EXPECT_EQ(told,
            (std::vector<std::string>{"act.xml|the header reader", "act.xml|the header reader"}));

  told.clear();
  ASSERT_EQ(::mkfifo((data / "pipe.xml").c_str(), 0600), 0);
  for (const char* refused : {"picture.png", "fifo.xml", "hall", "pipe.xml"}) {
    SCOPED_TRACE(refused);
    std::vector<char> whole;
    std::string wholeReason, startReason;
    vt::test::LogCapture log;
    EXPECT_FALSE(vt::fs::ReadWholeFile(data / refused, whole, vt::limits::FileBoundFor(refused),
                                       &wholeReason));
    EXPECT_EQ(vt::fs::ReadFileStart(data / refused, 4096, &startReason), "");
    EXPECT_FALSE(startReason.empty());
    EXPECT_EQ(startReason, wholeReason) << "the same words as a whole read";
  }
  EXPECT_TRUE(told.empty()) << "nothing refused is told as read";
  vt::fs::SetReadHook({});
}
