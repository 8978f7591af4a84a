// vtcheck must run every reader the game runs over the data: a reader the game runs that
// vtcheck never runs lets its file's problems ship unseen, and so does a file vtcheck opens
// but parses with code of its own. The sample game is started as a player starts it (the
// program's start, its menu's new game, the first location drawn), then each act is loaded
// and each of its locations entered and drawn; every file of the data opened through the file
// layer is recorded with the reader that opened it (vt::fs::CReaderScope). vtcheck is run over
// the same data with the same recording. Each file the game read that vtcheck did not is
// named, with its reader; so is each file vtcheck read, but not with the reader the game read
// it with. A file the game opened outside any named reader is held to the first rule alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileWatch.h"
#include "RunCommand.h"
#include "TestSupport.h"
#include "logic/Game.h"
#include "platform/fs/FileSystem.h"
#include "platform/xml/XmlTree.h"
#include "scene/Location.h"
#include "testdrivers/PlayDriver.h"

namespace {

namespace stdfs = std::filesystem;

stdfs::path Demo() { return stdfs::weakly_canonical(stdfs::path(VT_SOURCE_DIR) / "data/demo"); }

// The reader of the game that reads a file of this kind.
std::string ReaderOf(const stdfs::path& file) {
  const std::string extension = vt::fs::ToLowerAscii(file.extension().string());
  static const std::map<std::string, std::string> kReaders = {
      {".anf", "the animation reader"},
      {".png", "the picture decoder"},
      {".jpg", "the picture decoder"},
      {".jpeg", "the picture decoder"},
      {".bmp", "the picture decoder"},
      {".ogg", "the sound decoder"},
      {".wav", "the sound decoder"},
      {".xml", "the XML reader"},
      {".dat", "the font's width table reader"},
      {".txt", "the locale text reader"},
  };
  const auto found = kReaders.find(extension);
  return found == kReaders.end() ? "a reader of \"" + extension + "\" files" : found->second;
}

// The readers that opened each file of the data, the files as found on disk.
using ReadersOf = std::map<std::string, std::set<std::string>>;
ReadersOf InData(const std::vector<vt::test::SFileRead>& reads) {
  ReadersOf files;
  for (const vt::test::SFileRead& read : reads)
    if (vt::test::IsInsideFolder(read.file, Demo()))
      files[stdfs::weakly_canonical(stdfs::absolute(read.file)).string()].insert(read.reader);
  return files;
}

// The reads vtcheck recorded, one "<reader>\t<path>" a line.
std::vector<vt::test::SFileRead> ParseRecord(const std::string& text) {
  std::vector<vt::test::SFileRead> reads;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) reads.push_back({line.substr(tab + 1), line.substr(0, tab)});
    start = end + 1;
  }
  return reads;
}

std::string Joined(const std::set<std::string>& readers) {
  std::string text;
  for (const std::string& reader : readers)
    text += (text.empty() ? "" : ", ") + (reader.empty() ? "no named reader" : reader);
  return text;
}

// The acts of a game file and the locations each names ("Game/Acts/Act/Location/@name").
using Acts = std::vector<std::pair<std::string, std::vector<std::string>>>;
Acts ActsOf(const stdfs::path& file) {
  Acts acts;
  vt::xml::Document document;
  if (!document.ParseFile(file, nullptr)) return acts;
  const vt::xml::Node list = document.RootElement().ChildElement("Acts");
  for (vt::xml::Node act = list.IsNull() ? list : list.FirstChildElement(); !act.IsNull();
       act = act.NextSiblingElement()) {
    auto& [id, locations] = acts.emplace_back(
        act.FindAttribute("id") ? act.FindAttribute("id") : "", std::vector<std::string>{});
    for (vt::xml::Node location = act.FirstChildElement(); !location.IsNull();
         location = location.NextSiblingElement())
      if (std::string_view(location.Name()) == "Location" && location.FindAttribute("name"))
        locations.emplace_back(location.FindAttribute("name"));
  }
  return acts;
}

// What the game reads of the sample: its start to the first location, then every act loaded
// and every location of it entered and drawn, as the game enters a location.
ReadersOf WhatTheGameReads(const stdfs::path& scratch) {
  std::vector<std::pair<std::string, Acts>> gameFiles; // read before the watch: not the game's
  for (const char* gameFile : {"prolog.xml", "akt1.xml"})
    gameFiles.emplace_back(gameFile, ActsOf(Demo() / gameFile));
  vt::test::FileWatch watch;
  vt::play::CPlayDriver driver({Demo().string(), scratch.string(), 1, scratch.string()});
  EXPECT_TRUE(driver.Start()) << driver.StartupError();
  if (driver.Location() == nullptr) return InData(watch.ReadsWithReaders());
  for (const auto& [gameFile, acts] : gameFiles)
    for (const auto& [act, locations] : acts) {
      EXPECT_TRUE(CGame::GetInstance()->LoadGameXml((Demo() / gameFile).string(), act, false))
          << gameFile << " " << act;
      for (const std::string& location : locations) {
        EXPECT_EQ(driver.Location()->ChangeLocation(act, location, SLocationChange{}), 0)
            << act << "/" << location;
        driver.Frame();
      }
    }
  return InData(watch.ReadsWithReaders());
}

} // namespace

TEST(VtcheckReaders, VtcheckReadsEveryFileTheGameReads) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const ReadersOf game = WhatTheGameReads(scratch / "player");
  ASSERT_GT(game.size(), 50u) << "the game read next to nothing: the recording is broken";

  const stdfs::path record = scratch / "vtcheck-reads.txt";
  const vt::test::SCommandRun run =
      vt::test::RunCommand("VTCHECK_READS_FILE=\"" + record.string() + "\" timeout 300 " +
                           std::string(VT_VTCHECK) + " \"" + Demo().string() + "\" 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  const ReadersOf checked = InData(ParseRecord(vt::test::ReadFile(record)));
  ASSERT_FALSE(checked.empty()) << "vtcheck recorded nothing: " << run.output;

  std::string unread, otherwise;
  for (const auto& [file, readers] : game) {
    const auto found = checked.find(file);
    if (found == checked.end()) {
      const bool named = readers.size() > 1 || !readers.begin()->empty();
      unread += "\n  " + file + " (" + (named ? Joined(readers) : ReaderOf(file)) + ")";
      continue;
    }
    for (const std::string& reader : readers)
      if (!reader.empty() && found->second.count(reader) == 0)
        otherwise += "\n  " + file + ": the game read it with " + reader + ", vtcheck with " +
                     Joined(found->second);
  }
  EXPECT_TRUE(unread.empty()) << "files the game read that vtcheck never read:" << unread;
  EXPECT_TRUE(otherwise.empty())
      << "files vtcheck read, but not with the reader the game read them with:" << otherwise;
}
