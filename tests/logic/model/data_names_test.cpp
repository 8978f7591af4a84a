// Names of files in a game file (a voice, a sound effect, an item's pictures, a location an
// action changes to, the folders of an act and of its locations) that would lead out of their
// folders of the data (absolute, climbing with "..", with either separator) are refused with a
// warning naming the file, the line and the name; the game still loads. A name that climbs and
// stays inside is no problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FreshGame.h"
#include "TestSupport.h"
#include "logic/Game.h"
#include "logic/Inventory.h"

using vt::test::LogCapture;

namespace {

struct SPlace {
  const char* what; // the warning's word
  const char* from; // the text of the game file that holds the name, before the name
  const char* name; // the name as the file has it
};

const SPlace kPlaces[] = {
    {"voice", R"(animationID="BRAMSEL_TALK" wavename=")", "sigh"},
    {"item picture", R"(picname=")", "key.png"},
    {"item cursor", R"(cursorname=")", "key_cur.png"},
    {"location", R"(name="zmiana lokacji" params=")", "hall"},
    {"act folder", R"(<Act id=")", "PROLOG"},
    {"location folder", R"(<Location name=")", "hall"},
};

const char* const kHostile[] = {"../../{}",   "..\\..\\{}", "..\\../{}",
                                "x/../../{}", "/tmp/{}",    "C:\\{}"};

std::string Spell(const char* pattern, const std::string& name) {
  std::string text = pattern;
  text.replace(text.find("{}"), 2, name);
  return text;
}

class DataNames : public vt::test::FreshGameText {};

} // namespace

TEST_F(DataNames, NamesLeavingTheirFolderAreReportedWithFileLineAndName) {
  for (const SPlace& place : kPlaces) {
    const std::string written = std::string(place.from) + place.name + "\"";
    const size_t at = text.find(written);
    ASSERT_NE(at, std::string::npos) << written;
    const int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
    for (const char* pattern : kHostile) {
      const std::string name = Spell(pattern, place.name);
      SCOPED_TRACE(std::string(place.what) + " " + name);
      std::string damaged = text;
      damaged.replace(at, written.size(), std::string(place.from) + name + "\"");
      LogCapture log;
      EXPECT_TRUE(Load(damaged));
      const std::string where = "\"game.xml\" line " + std::to_string(line) + ": ";
      int found = 0;
      for (const SLogRecord& record : log.Records())
        if (record.priority >= WARN_LOG_LEVEL && record.message.find(where) != std::string::npos &&
            record.message.find(std::string(place.what) + " \"" + name + "\" leaves its folder") !=
                std::string::npos)
          ++found;
      EXPECT_EQ(found, 1);
    }
  }
  // What was refused is not kept: the item has no picture to look for.
  std::string damaged = text;
  damaged.replace(damaged.find("picname=\"key.png\""), 17, "picname=\"../../key.png\"");
  ASSERT_TRUE(Load(damaged));
  EXPECT_EQ(CGame::GetInstance()->GetInventory().GetItem("KEY")->GetPicName(), "");
}

TEST_F(DataNames, NamesThatStayInsideAreNoProblem) {
  std::string inside = text;
  inside.replace(inside.find("picname=\"key.png\""), 17, "picname=\"sub/../key.png\"");
  inside.replace(inside.find("wavename=\"sigh\""), 15, "wavename=\"talks\\..\\sigh\"");
  LogCapture log;
  ASSERT_TRUE(Load(inside));
  EXPECT_FALSE(log.Contains("leaves its folder"));
  EXPECT_EQ(CGame::GetInstance()->GetInventory().GetItem("KEY")->GetPicName(), "sub/../key.png");
}
