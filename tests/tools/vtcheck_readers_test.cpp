// vtcheck must read every file of the data that the game's readers read: a reader the game
// runs that vtcheck never runs lets its file's problems ship unseen. The sample game is started
// as a player starts it (the program's start, its menu's new game, the first location drawn),
// then each act is loaded and each of its locations entered and drawn; every file of the data
// its readers open through the file layer is recorded. vtcheck is run over the same data with
// the same recording. Each file the game read and vtcheck did not is named, with its reader.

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

// The files of the data among the paths, as found on disk.
std::set<std::string> InData(const std::vector<stdfs::path>& paths) {
  std::set<std::string> files;
  for (const stdfs::path& path : paths)
    if (vt::test::IsInsideFolder(path, Demo()))
      files.insert(stdfs::weakly_canonical(stdfs::absolute(path)).string());
  return files;
}

// The acts of a game file and the locations each names ("Game/Acts/Act/Location/@name").
std::vector<std::pair<std::string, std::vector<std::string>>> ActsOf(const stdfs::path& file) {
  std::vector<std::pair<std::string, std::vector<std::string>>> acts;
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
std::set<std::string> WhatTheGameReads(const stdfs::path& scratch) {
  vt::test::FileWatch watch;
  vt::play::CPlayDriver driver({Demo().string(), scratch.string(), 1, scratch.string()});
  EXPECT_TRUE(driver.Start()) << driver.StartupError();
  if (driver.Location() == nullptr) return InData(watch.Read());
  for (const char* gameFile : {"prolog.xml", "akt1.xml"})
    for (const auto& [act, locations] : ActsOf(Demo() / gameFile)) {
      EXPECT_TRUE(CGame::GetInstance()->LoadGameXml((Demo() / gameFile).string(), act, false))
          << gameFile << " " << act;
      for (const std::string& location : locations) {
        EXPECT_EQ(driver.Location()->ChangeLocation(act, location, SLocationChange{}), 0)
            << act << "/" << location;
        driver.Frame();
      }
    }
  return InData(watch.Read());
}

} // namespace

TEST(VtcheckReaders, VtcheckReadsEveryFileTheGameReads) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const std::set<std::string> game = WhatTheGameReads(scratch / "player");
  ASSERT_GT(game.size(), 50u) << "the game read next to nothing: the recording is broken";

  const stdfs::path record = scratch / "vtcheck-reads.txt";
  const vt::test::SCommandRun run =
      vt::test::RunCommand("VTCHECK_READS_FILE=\"" + record.string() + "\" timeout 300 " +
                           std::string(VT_VTCHECK) + " \"" + Demo().string() + "\" 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<stdfs::path> read;
  const std::string text = vt::test::ReadFile(record);
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) read.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const std::set<std::string> checked = InData(read);
  ASSERT_FALSE(checked.empty()) << "vtcheck recorded nothing: " << run.output;

  std::string unread;
  for (const std::string& file : game)
    if (checked.count(file) == 0) unread += "\n  " + file + " (" + ReaderOf(file) + ")";
  EXPECT_TRUE(unread.empty()) << "files the game read that vtcheck never read:" << unread;
}
