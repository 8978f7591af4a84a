// Bad game data never passes in silence: each kind of damage an author makes (a value that
// does not scan, a reference that names nothing, a control character) keeps the game's
// fallback and gives a warning naming the file, the line where the record stands, and the
// bad text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FreshGame.h"
#include "TestSupport.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"

using vt::test::LogCapture;

namespace {

// The text with each first text of the pairs replaced once by the second (each must be there).
template <size_t N>
std::string Respelt(std::string text, const std::pair<const char*, const char*> (&changes)[N]) {
  for (const auto& [from, to] : changes) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, std::string(from).size(), to);
  }
  return text;
}

struct SDamage {
  const char* what;
  const char* from; // a text of the sound game, replaced once
  const char* to;
  const char* logged; // what the warning must quote
  bool line;          // the warning names the record's line
};

const SDamage kDamage[] = {
    {"a trigger state that is neither word", R"(name="key" state="false")",
     R"(name="key" state="maybe")", R"(state "maybe")", true},
    {"a settrigger id that does not scan", R"(params="10, true")", R"(params="ten, true")",
     R"(trigger id "ten")", true},
    {"a settrigger state that does not scan", R"(params="1, true")", R"(params="1, yes")",
     R"(state "yes")", true},
    {"a settrigger naming no trigger", R"(params="9, true")", R"(params="99, true")", "trigger 99",
     true},
    {"a clip naming a character that does not exist",
     R"(wavename="sigh" text="Sigh." sfx="" params="" popup="POPUP_THINK" groupelem="" character="Bramsel")",
     R"(wavename="sigh" text="Sigh." sfx="" params="" popup="POPUP_THINK" groupelem="" character="Bramsal")",
     R"(character "Bramsal")", true},
    {"an animation that is not defined", R"(animationID="BRAMSEL_TALK" wavename="sigh")",
     R"(animationID="BRAMSEL_TLAK" wavename="sigh")", R"(animation "BRAMSEL_TLAK")", true},
    {"a clip constraint that is not defined", R"(id="BORE_TEVO" name="yawn" constraintID="")",
     R"(id="BORE_TEVO" name="yawn" constraintID="NOPE")",
     R"(constraint "NOPE" is not defined; the game plays the clip as if it had no condition)",
     true},
    {"a location change to a location the act lacks", R"(name="zmiana lokacji" params="hall")",
     R"(name="zmiana lokacji" params="cellar")", R"(location "cellar")", true},
    {"a hotpoint rule naming no item", R"(affector="KEY" item_id="KEY")",
     R"(affector="KEY" item_id="KEX")", R"(item "KEX")", false},
    {"a direction read from its first letter", R"(tevo_direction="C" bramsel_direction="E")",
     R"(tevo_direction="Cx" bramsel_direction="E")", R"("Cx")", true},
    {"a control character in an attribute", R"(text="A door.")", R"(text="A&#1;door.")",
     "control character", true},
    {"a raw control byte in an attribute", R"(text="A door.")",
     "text=\"A\x1F"
     "door.\"",
     "control character", true},
    {"a walk target that does not scan", "podejsc do 120,340", "podejsc do 120,3x0", R"("120,3x0")",
     true},
    {"a condition naming no trigger", R"(expression="not t[3]")", R"(expression="not t[33]")",
     R"(trigger "33")", true},
    {"a reaction naming no item", R"(<Reaction id1="KEY" id2="OKO")",
     R"(<Reaction id1="KYE" id2="OKO")", R"(item "KYE")", true},
    {"a change-location row naming no constraint", R"(const_id="ALWAYS")", R"(const_id="NEVER")",
     R"(constraint "NEVER" is not defined; the row is never taken)", true},
    {"a trigger id that does not scan", R"(name="coin" state="false" id="11")",
     R"(name="coin" state="false" id="x11")", R"(id "x11")", true},
};

class DataWarnings : public vt::test::FreshGameText {};

TEST_F(DataWarnings, EachKindOfDamageIsReportedWithFileLineAndText) {
  for (const SDamage& damage : kDamage) {
    SCOPED_TRACE(damage.what);
    const size_t at = text.find(damage.from);
    ASSERT_NE(at, std::string::npos);
    std::string damaged = text;
    damaged.replace(at, std::string(damage.from).size(), damage.to);
    const int line = 1 + static_cast<int>(std::count(
                             damaged.begin(), damaged.begin() + static_cast<long>(at), '\n'));
    LogCapture log;
    EXPECT_TRUE(Load(damaged)); // the game still loads, with its fallback
    const std::string where =
        "\"game.xml\"" + (damage.line ? " line " + std::to_string(line) : std::string());
    bool found = false;
    for (const SLogRecord& record : log.Records())
      if (record.message.find(damage.logged) != std::string::npos &&
          record.message.find(where) != std::string::npos && record.priority >= WARN_LOG_LEVEL)
        found = true;
    EXPECT_TRUE(found) << "no warning quoting " << damage.logged << " at " << where;
  }
}

TEST_F(DataWarnings, TheSoundParametersOfTheGameGiveNoneOfThem) {
  LogCapture log;
  ASSERT_TRUE(Load(text));
  for (const SDamage& damage : kDamage) EXPECT_FALSE(log.Contains(damage.logged)) << damage.what;
}

// A clip far longer than a person writes (here a line repeated by a slip) loads and plays,
// and is reported at its line; one of a length people write is not.
TEST_F(DataWarnings, AClipOfThousandsOfElementsIsReportedAtItsLine) {
  const std::string opening = R"(<Clip id="BORE_TEVO" name="yawn")";
  const std::string element = R"(<ClipAnimation animationID="TEVO_TALK" wavename="yawn")";
  const size_t clipAt = text.find(opening);
  const size_t elementAt = text.find(element, clipAt);
  ASSERT_NE(clipAt, std::string::npos);
  ASSERT_NE(elementAt, std::string::npos);
  const size_t lineStart = text.rfind('\n', elementAt) + 1;
  const size_t lineEnd = text.find('\n', elementAt) + 1;
  const std::string line = text.substr(lineStart, lineEnd - lineStart);
  const int clipLine =
      1 +
      static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(clipAt), '\n'));
  for (const int copies : {4999, 5000}) {
    SCOPED_TRACE(copies);
    std::string repeated = text;
    std::string more;
    for (int i = 0; i < copies; ++i) more += line;
    repeated.insert(lineEnd, more);
    LogCapture log;
    ASSERT_TRUE(Load(repeated));
    const std::string warning = "\"game.xml\" line " + std::to_string(clipLine) +
                                ": clip \"BORE_TEVO\" has " + std::to_string(copies + 1) +
                                " elements";
    EXPECT_EQ(log.Contains(warning), copies + 1 > 5000) << warning;
    EXPECT_EQ(game->GetBoringTevoClips()[1]->GetElementCount(), copies + 1);
  }
}

// A reference names what it names whatever the case of its letters and the blanks around it.
TEST_F(DataWarnings, ReferencesIgnoreCaseAndSurroundingBlanks) {
  const std::pair<const char*, const char*> respellings[] = {
      {R"(animationID="BRAMSEL_TALK" wavename="sigh")",
       R"(animationID=" bramsel_Talk " wavename="sigh")"},
      {R"(name="zmiana lokacji" params="hall")", R"(name="zmiana lokacji" params="HALL ")"},
      {R"(const_id="ALWAYS")", R"(const_id=" always")"},
  };
  const std::string respelt = Respelt(text, respellings);
  // The respelt references warn no more than the game as written does.
  const auto referenceWarnings = [this](const std::string& game) {
    LogCapture log;
    EXPECT_TRUE(Load(game));
    std::vector<std::string> lines;
    for (const SLogRecord& record : log.Records())
      if (record.function == "CheckGameReferences") lines.push_back(record.message);
    return lines;
  };
  EXPECT_EQ(referenceWarnings(respelt), referenceWarnings(text));
}

} // namespace

// Every clip id given again, in any case, is reported once at its line with the line of its
// first giving, in the order of the file, however many times and wherever it is given.
TEST_F(DataWarnings, ClipIdsGivenAgainAreReportedInFileOrderWithTheirFirstLine) {
  const std::pair<const char*, const char*> renames[] = {
      {R"(<Clip id="BORE_BRAMSEL")", R"(<Clip id="door_look")"}, // before DOOR_LOOK
      {R"(<Clip id="BORE_TEVO")", R"(<Clip id="INV_WALK")"},
      {R"(<Clip id="KEY_TAKE")", R"(<Clip id="inv_walk")"},
      {R"(<Clip id="GATE_EXIT")", R"(<Clip id="Door_Look")"},
  };
  const std::string damaged = Respelt(text, renames);
  const auto lineOf = [&](const std::string& opening) {
    const size_t at = damaged.find(opening);
    EXPECT_NE(at, std::string::npos) << opening;
    return 1 + static_cast<int>(
                   std::count(damaged.begin(), damaged.begin() + static_cast<long>(at), '\n'));
  };
  // The id as given again, where (the text its element starts with) and where first.
  const auto report = [&](const std::string& id, const std::string& at, const std::string& first) {
    return "\"game.xml\" line " + std::to_string(lineOf(at)) + ": clip id \"" + id +
           "\" is given twice in the file (first on line " + std::to_string(lineOf(first)) + ")";
  };
  const std::string walk = R"(<Clip id="INV_WALK" name="a walk)";
  const std::string look = R"(<Clip id="door_look")";
  const std::vector<std::string> expected = {
      report("INV_WALK", R"(<Clip id="INV_WALK" name="yawn")", walk),
      report("DOOR_LOOK", R"(<Clip id="DOOR_LOOK")", look),
      report("inv_walk", R"(<Clip id="inv_walk")", walk),
      report("Door_Look", R"(<Clip id="Door_Look")", look)};
  LogCapture log;
  EXPECT_TRUE(Load(damaged));
  std::vector<std::string> reported;
  for (const SLogRecord& record : log.Records())
    if (record.message.find("is given twice in the file") != std::string::npos)
      reported.push_back(record.message.substr(0, record.message.find(';')));
  EXPECT_EQ(reported, expected);
}
