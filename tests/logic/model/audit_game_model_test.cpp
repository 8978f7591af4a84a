// Corners of the game model that the other model tests leave open: look-up misses and where
// they are logged, the queries without an act or a scene, the standard-clip draw without
// Bramsel, what Clear leaves behind, and act, location and hotpoint records read from text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshGame.h"
#include "ScriptedRandom.h"
#include "TestSupport.h"
#include "platform/log/Loging.h"
#include "logic/AnimationDef.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/PlayerActions.h"
#include "logic/SoundEffect.h"

using vt::test::DataPath;
using vt::test::FakeServices;
using vt::test::LogCapture;
using vt::test::ScriptedRandom;

namespace {

// Each test starts with a game that has no act and no services, then chooses its own start:
// LoadFixture for the fixture file with a scene, or LoadText for a small document written in the
// test.
class GameModelCorners : public vt::test::FreshGame {
protected:
  void SetUp() override {
    // The sub-log the look-ups write to, so its lines are told from the root's.
    CLoging::GetInstance()->AddLogger("Astel", TRACE_LOG_LEVEL, nullptr);
  }
  // Runs after the locals of the test body are destroyed, a LogCapture among them, and before the
  // fixture's destructor releases the world.
  void TearDown() override { CLoging::Release(); }
  // Plugs in the fake scene with the given characters and loads the two-act fixture.
  void LoadFixture(const std::vector<std::string>& characters = {"Tevo", "Bramsel"}) {
    // The order of the names gives the scene index: by default Tevo is 0 and Bramsel is 1.
    for (const auto& name : characters) services.location.AddCharacter(name);
    game->SetServices(services.Services());
    // A failed assertion here leaves only this helper. The test goes on, but is marked as failed.
    ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "", false));
    // Written straight to the fake, so no ChangeLocation line enters the journal.
    services.location.name = "hall";
  }
  bool LoadText(const std::string& xml) {
    return game->LoadGameFromBuffer(xml.data(), xml.size(), "corners.xml", "", false);
  }
};

// The records of one function, in the order they were written.
std::vector<SLogRecord> RecordsOf(const LogCapture& log, const std::string& function) {
  std::vector<SLogRecord> out;
  // The function name must match exactly, which keeps lines logged by other functions out of the
  // counts.
  for (const auto& record : log.Records())
    if (record.function == function) out.push_back(record);
  return out;
}

// A game around one act whose content is given.
std::string GameWithAct(const std::string& actContent) {
  // The content goes in unescaped between the act's tags, so it must be well-formed XML. The act's
  // id is "A", and hotpoint ids in the tests therefore begin with "A\".
  return "<Game><BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"A\" "
         "name=\"First\">" +
         actContent + "</Act></Acts></Game>";
}

} // namespace

// An exact match gets no preference: "WAVE" still finds the definition added first as "Wave". The
// second one can be reached only by its name, which is also compared without regard to case.
TEST_F(GameModelCorners, IdsDifferingOnlyInCaseGiveTheEarlierDefinitionWhicheverIsAsked) {
  game->AddAnimation(std::make_unique<CAnimationDef>("Wave", "wave_one", "Tevo", ""));
  game->AddAnimation(std::make_unique<CAnimationDef>("WAVE", "wave_two", "Tevo", ""));
  EXPECT_EQ(game->GetAnim("WAVE")->GetName(), "wave_one");
  EXPECT_EQ(game->GetAnim("wave")->GetName(), "wave_one");
  EXPECT_EQ(game->GetAnimByName("WAVE_TWO")->GetId(), "WAVE");
}

// Each logged miss: the formatted text to the root log, then to "Astel", both at priority 0
// from the function's own name; a "%" in the argument is written as it stands.
TEST_F(GameModelCorners, EachLoggedMissWritesTheRootLineThenTheAstelLine) {
  LoadFixture();
  struct Row {
    const char* function;
    std::string rootText;
    std::string astelText;
  };
  // The capture starts after the load, so lines written by the loader are not among the records.
  LogCapture log;
  EXPECT_EQ(game->GetAnimByName("100%d"), nullptr);
  EXPECT_EQ(game->GetInvClip("no%s"), nullptr);
  EXPECT_EQ(game->GetAnimByDirection("plain", "b", "Tevo"), nullptr);
  EXPECT_EQ(game->GetLocClip("CL_NONE"), nullptr);
  // The two texts are kept apart because GetLocClip words them differently: the "Astel" line lacks
  // the word "clip".
  const Row rows[] = {
      {"CGame::GetAnimByName", "Animation doesn't exist (100%d)",
       "Animation doesn't exist (100%d)"},
      {"CGame::GetInvClip", "Inventory clip doesn't exist (no%s)",
       "Inventory clip doesn't exist (no%s)"},
      {"CGame::GetAnimByDirection",
       "Animation by direction and character doesn't exist (plain, b, Tevo)",
       "Animation by direction and character doesn't exist (plain, b, Tevo)"},
      {"CGame::GetLocClip", "Change locations clip doesn't exist (CL_NONE)",
       "Change locations doesn't exist (CL_NONE)"},
  };
  for (const Row& row : rows) {
    const auto records = RecordsOf(log, row.function);
    // Exactly two records also proves that no look-up logs its miss twice. The assertion stops the
    // test before the indexing below could run past the end.
    ASSERT_EQ(records.size(), 2u) << row.function;
    EXPECT_EQ(records[0].subLog, "") << row.function;
    EXPECT_EQ(records[0].message, row.rootText) << row.function;
    EXPECT_EQ(records[1].subLog, "Astel") << row.function;
    EXPECT_EQ(records[1].message, row.astelText) << row.function;
    for (const auto& record : records) {
      EXPECT_EQ(record.priority, 0) << row.function;
      EXPECT_EQ(record.sourceFile, ".\\Game") << row.function;
    }
  }
  // The condition look-up misses silently.
  log.Clear();
  EXPECT_EQ(game->GetConstraint("NONE"), nullptr);
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(GameModelCorners, ALongIdIsLoggedWhole) {
  LoadFixture();
  // At 700 characters the id shows that the message is not cut to a shorter length. The count of 2
  // is the root line plus the "Astel" line.
  const std::string id(700, 'x');
  LogCapture log;
  EXPECT_EQ(game->GetAnim(id), nullptr);
  EXPECT_EQ(log.Count("Animation doesn't exist (" + id + ")"), 2);
}

TEST_F(GameModelCorners, QueriesBeforeAnyLoadAnswerEmptyAndOnlyGetHotpointLogs) {
  LogCapture log;
  EXPECT_EQ(game->FindLogicHotpoint("PROLOG\\hall\\door"), nullptr);
  EXPECT_EQ(game->GetRandomStandardClip(), nullptr);
  EXPECT_FALSE(game->IsEndGame()) << "no scene";
  EXPECT_FALSE(game->IsMapHidden()) << "no trigger hidemap";
  std::vector<int> actions = {9};
  EXPECT_FALSE(game->GetHotpointActions("Tevo", actions));
  game->StopActionSound(); // nothing to stop
  // Other lines are allowed here; what must not appear is a miss for the hotpoint id, since
  // without an act there is no location to search.
  for (const auto& record : log.Records())
    EXPECT_EQ(record.message.find("doesn't exist (PROLOG"), std::string::npos) << record.message;

  log.Clear();
  EXPECT_EQ(game->GetHotpoint("PROLOG\\hall\\door"), nullptr);
  EXPECT_EQ(game->GetHotpointName("PROLOG\\hall\\door"), "");
  const auto records = RecordsOf(log, "CGame::GetHotpoint");
  // One record comes from the direct call and one from GetHotpointName, which goes through
  // GetHotpoint. Unlike the other misses, this one writes only the root line, as the single count
  // in the next test shows.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, "Act not loaded");
  EXPECT_EQ(records[0].subLog, "");
  EXPECT_EQ(records[0].priority, 0);
}

TEST_F(GameModelCorners, GetHotpointTellsAMissingActFromAMissingScene) {
  // A scene without an act.
  game->SetServices(services.Services());
  LogCapture log;
  EXPECT_EQ(game->GetHotpoint("x"), nullptr);
  EXPECT_EQ(log.Count("Act not loaded"), 1);
  // An act without a scene.
  ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "", false));
  // Empty services take the scene away while the loaded act stays, so the next miss must name the
  // location and not the act.
  game->SetServices(SGameServices{});
  log.Clear();
  EXPECT_EQ(game->GetHotpoint("PROLOG\\hall\\door"), nullptr);
  EXPECT_EQ(log.Count("Actual location not loaded"), 1);
  EXPECT_EQ(log.Count("Act not loaded"), 0);
  // These queries need a scene as well and answer false without one, even though an act is loaded.
  EXPECT_FALSE(game->IsEndGame());
  EXPECT_FALSE(game->IsHotpointActive(0));
  std::vector<int> actions;
  EXPECT_FALSE(game->GetHotpointActions("Bramsel", actions));
}

TEST_F(GameModelCorners, WithoutBramselInTheSceneTheHundredthDrawIsTaken) {
  LoadFixture({"Tevo"});
  // Draw 0 picks STD_NO and draw 1 picks STD_SHRUG. Draws 1 to 99 return 0 and the hundredth
  // returns 1, so getting STD_SHRUG means that the first 99 were turned down.
  std::vector<int> script(99, 0); // STD_NO ninety-nine times, then STD_SHRUG
  script.push_back(1);
  ScriptedRandom draws(script);
  CClip* clip = game->GetRandomStandardClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetId(), "STD_SHRUG");
  // The clip alone doesn't prove the limit: past its end the script repeats the 1, so a 101st draw
  // would give STD_SHRUG too. The count shows that drawing stops at 100.
  EXPECT_EQ(draws.Draws(), 100);
}

TEST_F(GameModelCorners, ClearStopsBothSoundsAndEveryLookUpMisses) {
  LoadFixture();
  // GetCurrentSound returns a reference, so the assignment puts the fake buffer into the game. The
  // two names differ so that the journal tells which of the two sounds was stopped.
  game->GetCurrentSound() = services.sound.PlayFx("door");
  game->SetItemVoice(services.sound.PlayTalk("look_key"));
  game->Clear();
  EXPECT_EQ(services.journal.Count("Sound.Stop(door)"), 1);
  EXPECT_EQ(services.journal.Count("Sound.Stop(look_key)"), 1);
  EXPECT_EQ(game->GetCurrentSound(), nullptr);
  EXPECT_EQ(game->GetItemVoice(), nullptr);
  EXPECT_EQ(game->GetAct(), nullptr);
  // The same keys are asked by id and by name, so both ways of finding an animation must come up
  // empty, not just one of them.
  EXPECT_EQ(game->GetAnim("TEVO_TALK"), nullptr);
  EXPECT_EQ(game->GetAnimByName("tevo_talk"), nullptr);
  EXPECT_EQ(game->GetConstraint("ALWAYS"), nullptr);
  EXPECT_EQ(game->GetLocClip("CL_YARD"), nullptr);
  EXPECT_EQ(game->GetHotpoint("PROLOG\\hall\\door"), nullptr);
  EXPECT_TRUE(game->GetSoundEffects().empty());
  // The inventory keeps its items until the next load.
  EXPECT_NE(game->GetInventory().GetItem("KEY"), nullptr);
  game->Clear(); // an empty model clears again
  // The prefix covers both names. The count stays at 2 because the first Clear dropped the
  // handles, leaving the second nothing to stop.
  EXPECT_EQ(services.journal.Count("Sound.Stop"), 2);
}

TEST_F(GameModelCorners, TheSoundEffectCountIsLoggedByTheLoader) {
  const std::string xml =
      "<Game><SoundEffects><Sfx name=\"a\" id=\"1\"/><Sfx name=\"b\" id=\"2\"/><Sfx name=\"c\" "
      "id=\"3\"/><Sfx name=\"d\" id=\"4\"/></SoundEffects><BramselClips id=\"Bramsel\"/>"
      "<TevoClips id=\"Tevo\"/><Acts><Act id=\"A\"/></Acts></Game>";
  LogCapture log;
  ASSERT_TRUE(LoadText(xml));
  ASSERT_EQ(game->GetSoundEffects().size(), 4u);
  EXPECT_EQ(game->GetSoundEffects()[3]->GetName(), "d");
  // DeSerialize may log other lines, which the loop passes over. The flag makes the test fail if
  // the expected line never comes, since the checks inside would then not run.
  bool found = false;
  for (const auto& record : RecordsOf(log, "CGame::DeSerialize"))
    if (record.message == "sound effects (4)") {
      found = true;
      EXPECT_EQ(record.subLog, "Astel");
      EXPECT_EQ(record.priority, 0);
    }
  EXPECT_TRUE(found);
}

TEST_F(GameModelCorners, AnActWithoutLocationsHasNoStartLocation) {
  // An act element with nothing in it still loads. The queries below must then answer null rather
  // than reach into an empty list.
  ASSERT_TRUE(LoadText(GameWithAct("")));
  ASSERT_NE(game->GetAct(), nullptr);
  EXPECT_TRUE(game->GetAct()->GetLocations().empty());
  EXPECT_EQ(game->GetAct()->GetStartLocation(), nullptr);
  EXPECT_EQ(game->GetAct()->FindLocation("anything"), nullptr);
}

TEST_F(GameModelCorners, LocationsDifferingOnlyInCaseGiveTheFirstWhicheverIsAsked) {
  ASSERT_TRUE(LoadText(GameWithAct("<Location name=\"Hall\" displayname=\"first\"/>"
                                   "<Location name=\"HALL\" displayname=\"second\"/>")));
  EXPECT_EQ(game->GetAct()->FindLocation("HALL")->GetDisplayName(), "first");
  EXPECT_EQ(game->GetAct()->FindLocation("hall")->GetDisplayName(), "first");
  // Nothing in the text marks a start location, and the first one in the document is taken.
  EXPECT_EQ(game->GetAct()->GetStartLocation()->GetDisplayName(), "first");
}

TEST_F(GameModelCorners, AHotpointOnlyTheThirdLocationHasIsFoundAfterTwoLoggedMisses) {
  ASSERT_TRUE(LoadText(GameWithAct(
      "<Location name=\"one\"/><Location name=\"two\"/><Location name=\"three\"><Hotpoints>"
      "<Hotpoint id=\"A\\three\\lamp\" name=\"Lamp\"/></Hotpoints></Location>")));
  LogCapture log;
  CLogicHotpoint* lamp = game->FindLogicHotpoint("a\\THREE\\lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetName(), "Lamp");
  // The search goes through the locations in order. "one" and "two" each miss with a root line and
  // an "Astel" line, 2 x 2 = 4, and the hit in "three" adds none. The logged id keeps the case of
  // the request.
  EXPECT_EQ(log.Count("Hotpoint doesn't exist (a\\THREE\\lamp)"), 4);
}

TEST_F(GameModelCorners, AnyDisplayTextHidesAHotpointAtTheStart) {
  struct Row {
    // Pasted into the hotpoint's tag as it stands, hence the leading space; the empty row leaves
    // the attribute out. The other rows show that its presence decides, not its value.
    const char* attribute;
    bool visible;
  } rows[] = {{"", true},
              {" display=\"0\"", false},
              {" display=\"false\"", false},
              {" display=\"hidden\"", false}};
  for (const Row& row : rows) {
    // Each row loads a new game over the one before, so the lamp has to be looked up again; a
    // pointer from the previous row must not be used.
    ASSERT_TRUE(LoadText(GameWithAct(std::string("<Location name=\"hall\"><Hotpoints><Hotpoint "
                                                 "id=\"A\\hall\\lamp\" name=\"Lamp\"") +
                                     row.attribute + "/></Hotpoints></Location>")))
        << row.attribute;
    CLogicHotpoint* lamp = game->FindLogicHotpoint("A\\hall\\lamp");
    ASSERT_NE(lamp, nullptr) << row.attribute;
    EXPECT_EQ(lamp->m_bVisible, row.visible) << row.attribute;
  }
}

TEST_F(GameModelCorners, APopupNamedNoneSpeaks) {
  // The elements cover a name for no popup, a name in lower case and an empty name. Only the first
  // one names a character, so the last must get "Tevo" by way of the second.
  const std::string xml =
      "<Game><Clips groupname=\"Standard Clips\"><Clip id=\"S\" name=\"s\">"
      "<ClipAnimation animationID=\"X\" popup=\"POPUP_NONE\" character=\"Tevo\"/>"
      "<ClipAnimation animationID=\"Y\" popup=\"popup_scream\"/>"
      "<ClipAnimation animationID=\"Z\" popup=\"\"/>"
      "</Clip></Clips><BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"A\"/>"
      "</Acts></Game>";
  ASSERT_TRUE(LoadText(xml));
  ASSERT_EQ(game->GetStandardClips().size(), 1u);
  const CClip& clip = *game->GetStandardClips()[0];
  ASSERT_EQ(clip.GetElementCount(), 3);
  for (int i = 0; i < 3; ++i) ASSERT_NE(clip.GetElement(i), nullptr) << i;
  // "POPUP_NONE" gives the same kind 0 as the empty name below, while "popup_scream" gives 2.
  EXPECT_EQ(clip.GetElement(0)->GetPopupKind(), 0);
  EXPECT_EQ(clip.GetElement(1)->GetPopupKind(), 2);
  EXPECT_EQ(clip.GetElement(2)->GetPopupKind(), 0);
  EXPECT_EQ(clip.GetElement(2)->GetCharacter(), "Tevo") << "held from the element before";
}

TEST_F(GameModelCorners, AnActionWithoutAnItemTakesTheFirstRuleForItsCode) {
  // The "%" is a placeholder that ruleFor replaces with the clip's id in a copy, so the template
  // can serve all three rules.
  const std::string rule = "<Clip id=\"%\" name=\"n\" S=\"0\" N=\"1,X\" g=\"100\" G=\"100\"/>";
  // An empty item leaves the item_id attribute out altogether instead of writing an empty one.
  auto ruleFor = [&](const std::string& affector, const std::string& item, const std::string& id) {
    std::string clip = rule;
    clip.replace(clip.find('%'), 1, id);
    return "<HotpointClip affector=\"" + affector + "\"" +
           (item.empty() ? std::string() : " item_id=\"" + item + "\"") + ">" + clip +
           "</HotpointClip>";
  };
  LogCapture log;
  ASSERT_TRUE(LoadText(
      GameWithAct("<Location name=\"hall\"><Hotpoints><Hotpoint id=\"A\\hall\\box\" "
                  "name=\"Box\">" +
                  ruleFor("KEY", "KEY", "WITH_KEY") + ruleFor("ROPE", "ROPE", "WITH_ROPE") +
                  ruleFor("OKO", "", "LOOK") + "</Hotpoint></Hotpoints></Location>")));
  EXPECT_EQ(log.Count("hotpointclips (3)"), 1);
  CLogicHotpoint* box = game->FindLogicHotpoint("A\\hall\\box");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->m_bExit);
  // Code 6 is what the KEY and ROPE rules answer to, and 4 belongs to the OKO rule. With no item
  // given, both item rules fit and the first in the document, KEY, is returned.
  ASSERT_NE(box->GetHotpointClip(6, ""), nullptr);
  EXPECT_EQ(box->GetHotpointClip(6, "")->GetItemId(), "KEY") << "an empty item matches any item id";
  EXPECT_EQ(box->GetHotpointClip(6, "ROPE")->GetItemId(), "ROPE");
  EXPECT_EQ(box->GetHotpointClip(4, "ROPE"), nullptr) << "the look rule has no item id";
  log.Clear();
  // Item ids are compared with regard to case, unlike the hotpoint and location look-ups above:
  // "rope" doesn't find "ROPE". The miss is logged twice, to the root and to "Astel".
  EXPECT_EQ(box->GetHotpointClip(6, "rope"), nullptr);
  EXPECT_EQ(log.Count("Hotpointclip doesn't exist (rope)"), 2);
}

TEST_F(GameModelCorners, AnUnansweredItemUsePlaysTheStandardClipFromItsStartEachTime) {
  LoadFixture();
  CLogicHotpoint* door = game->FindLogicHotpoint("PROLOG\\hall\\door");
  ASSERT_NE(door, nullptr);
  // A script with one number repeats it for as long as the game draws.
  ScriptedRandom draws({0}); // STD_NO every time
  for (int use = 1; use <= 2; ++use) {
    // Leaves no clip running, so the second use starts from the same state as the first.
    game->StartClip(nullptr, 0); // the earlier clip has ended
    door->Execute(0, ACTION_ITEM, "ROPE");
    ASSERT_NE(game->GetRunningClip(), nullptr) << use;
    EXPECT_EQ(game->GetRunningClip()->GetId(), "STD_NO") << use;
    EXPECT_FALSE(game->HotpointClipStarted()) << "no rule answered the item";
    // The journal isn't cleared between the uses, so the count grows from 1 to 2. The prefix ends
    // after the spoken text and leaves the remaining arguments open.
    EXPECT_EQ(services.journal.Count("Character.PlayAnimation(Tevo, tevo_talk, That won't work."),
              use)
        << "the clip's first element plays on use " << use;
  }
}

TEST_F(GameModelCorners, AnItemIdCountsOnlyOnARuleForTheUseOfAnItem) {
  // Both rules carry the same item_id and differ in their affector, so only the affector can
  // explain why the first loses the id on loading and the second keeps it.
  ASSERT_TRUE(LoadText(GameWithAct(
      "<Location name=\"hall\"><Hotpoints><Hotpoint id=\"A\\hall\\box\" name=\"Box\">"
      "<HotpointClip affector=\"OKO\" item_id=\"KEY\"><Clip id=\"LOOK\" name=\"n\"/></HotpointClip>"
      "<HotpointClip affector=\"KEY\" item_id=\"KEY\"><Clip id=\"USE\" name=\"n\"/></HotpointClip>"
      "</Hotpoint></Hotpoints></Location>")));
  CLogicHotpoint* box = game->FindLogicHotpoint("A\\hall\\box");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetHotpointClips().size(), 2u);
  EXPECT_EQ(box->GetHotpointClips()[0]->m_nAffector, ACTION_EYE);
  EXPECT_EQ(box->GetHotpointClips()[0]->GetItemId(), "");
  EXPECT_EQ(box->GetHotpointClips()[1]->m_nAffector, ACTION_ITEM);
  EXPECT_EQ(box->GetHotpointClips()[1]->GetItemId(), "KEY");
}

TEST_F(GameModelCorners, AMixedGroupKeepsClipsAndReferencesInDocumentOrder) {
  // The reference stands between two clips, so a loader that gathered the clips first and the
  // references after them would give ONE, THREE, TWO and fail the checks by index.
  ASSERT_TRUE(LoadText(
      "<Game><Clips groupname=\"Boring Tevo Clips\"><Clip id=\"ONE\" name=\"a\"/>"
      "<ClipReference clipId=\"HALL_IDLE\" id=\"TWO\" name=\"b\"/><Clip id=\"THREE\" name=\"c\"/>"
      "</Clips><BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"A\"/></Acts>"
      "</Game>"));
  ASSERT_EQ(game->GetBoringTevoClips().size(), 3u);
  EXPECT_EQ(game->GetBoringTevoClips()[0]->GetId(), "ONE");
  EXPECT_FALSE(game->GetBoringTevoClips()[0]->IsReference());
  EXPECT_EQ(game->GetBoringTevoClips()[1]->GetId(), "TWO");
  EXPECT_TRUE(game->GetBoringTevoClips()[1]->IsReference());
  // No clip "HALL_IDLE" exists in this document, yet the load succeeds: the reference keeps the id
  // as text and has no elements of its own.
  EXPECT_EQ(game->GetBoringTevoClips()[1]->GetRefClipId(), "HALL_IDLE");
  EXPECT_EQ(game->GetBoringTevoClips()[1]->GetElementCount(), 0);
  EXPECT_EQ(game->GetBoringTevoClips()[2]->GetId(), "THREE");
}
