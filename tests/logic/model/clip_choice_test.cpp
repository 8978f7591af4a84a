// The clip choice: conditions, the click rule "N" against the counter, the "g" draw inside
// each "N" group, the "G" draw among the groups, the "S" chance of a standard clip, and the
// click counter with MAXCLICKS and RENEW.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "logic/Clip.h"
#include "logic/ClipChoice.h"
#include "logic/HotpointClip.h"

using vt::test::ScriptedRandom;
using vt::test::SeededRandom;

namespace {

std::unique_ptr<CClip> MakeClip(const std::string& id, const std::string& n, int g, int bigG,
                                int s = 0, const std::string& constraint = "") {
  auto clip = std::make_unique<CClip>();
  clip->SetId(id);
  clip->SetChoice(constraint, n, s, g, bigG);
  return clip;
}

struct ChoiceFixture {
  std::vector<std::unique_ptr<CClip>> owned;
  std::vector<CClip*> clips;
  std::map<std::string, int> conditions; // constraint id -> 0/1; missing: none
  CClip standard;
  int standardDraws = 0;

  ChoiceFixture() { standard.SetId("STANDARD"); }
  CClip* Add(std::unique_ptr<CClip> clip) {
    owned.push_back(std::move(clip));
    clips.push_back(owned.back().get());
    return owned.back().get();
  }
  SClipChoiceRules Rules() {
    SClipChoiceRules rules;
    rules.condition = [this](const CClip& clip) {
      auto found = conditions.find(clip.GetConstraintId());
      return found == conditions.end() ? -1 : found->second;
    };
    rules.standardClip = [this]() {
      ++standardDraws;
      return &standard;
    };
    return rules;
  }
  std::string Choose(int counter) {
    CClip* chosen = ChooseClipAmong(clips, counter, Rules());
    return chosen ? chosen->GetId() : "null";
  }
};

} // namespace

// ---- the click rule -----------------------------------------------------------------------

struct ClickRow {
  const char* n;
  int counter;
  bool matches;
};

TEST(ClickRule, MatchesTheCounterAsWritten) {
  const ClickRow rows[] = {
      {"3", 3, true},
      {"3", 2, false},
      {"3", 4, false}, // exactly the third click
      {"3,X", 2, false},
      {"3,X", 3, true},
      {"3,X", 99, true}, // the third on
      {"3,x", 5, true},  // upper-cased with a comma
      {"X,3", 3, true},
      {"X,3", 4, false},
      {"X,3", -7, true}, // up to the third
      {"2,5", 1, false},
      {"2,5", 2, true},
      {"2,5", 5, true},
      {"2,5", 6, false},
      {"X", 1, false},
      {"X", 0, true},
      {"X", -1, true}, // "X" alone: 0 or less
      {"", 1, false},
      {"", 0, true}, // empty: exactly 0
      {"X,X", 1, false},
      {"X,X", 0, false}, // never
      {"abc", 0, true},
      {"abc", 1, false}, // no number reads as 0
      {" 3,X", 3, true}, // %d skips leading blanks
      {"3 ,X", 3, true},
      {"3, X", 3, false}, // " X" is not "X": 3..0
      {"1,X", 2147483647, true},
  };
  for (const ClickRow& row : rows)
    EXPECT_EQ(ClickRuleMatches(row.n, row.counter), row.matches)
        << "N \"" << row.n << "\" counter " << row.counter;
}

// ---- counter ------------------------------------------------------------------------------

struct CounterRow {
  int maxClicks;
  int renew;
  std::vector<int> expected; // the counter seen by clicks 1, 2, 3, ...
};

TEST(ClickCounter, WrapsAfterMaxClicksToRenew) {
  const CounterRow rows[] = {
      {3, 2, {1, 2, 3, 2, 3, 2, 3}},
      {3, 0, {1, 2, 3, 1, 2, 3, 1}},
      {0, 0, {1, 2, 3, 4, 5, 6, 7}}, // no limit
      {1, 0, {1, 1, 1, 1}},
      {3, -5, {1, 2, 3, 1, 2, 3}}, // a negative RENEW starts again at 1
      {2, 9, {1, 2, 9, 9, 9}},     // a RENEW above MAXCLICKS stays there
  };
  for (const CounterRow& row : rows) {
    CHotpointClip rule;
    rule.SetLimits(row.maxClicks, row.renew);
    std::vector<int> seen;
    for (size_t i = 0; i < row.expected.size(); ++i) {
      seen.push_back(rule.m_nClickCounter);
      rule.AdvanceCounter();
    }
    EXPECT_EQ(seen, row.expected) << "MAXCLICKS " << row.maxClicks << " RENEW " << row.renew;
  }
}

TEST(ClickCounter, DoesNotOverflowWithoutALimit) {
  CHotpointClip rule;
  rule.SetLimits(0, 0);
  rule.m_nClickCounter = 2147483647;
  rule.AdvanceCounter();
  EXPECT_EQ(rule.m_nClickCounter, 1);
}

// ---- conditions ---------------------------------------------------------------------------

TEST(ClipChoice, ATrueConditionDropsEveryClipWithoutOne) {
  ChoiceFixture f;
  f.Add(MakeClip("PLAIN", "1,X", 100, 100));
  f.Add(MakeClip("FALSE", "1,X", 100, 100, 0, "NO"));
  f.Add(MakeClip("TRUE", "1,X", 100, 100, 0, "YES"));
  f.Add(MakeClip("UNKNOWN", "1,X", 100, 100, 0, "MISSING")); // names no condition: none
  f.conditions = {{"NO", 0}, {"YES", 1}};
  ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 100}));
  EXPECT_EQ(f.Choose(1), "TRUE");
}

TEST(ClipChoice, WithoutATrueConditionTheClipsWithoutOneStay) {
  ChoiceFixture f;
  f.Add(MakeClip("FALSE", "1,X", 100, 100, 0, "NO"));
  f.Add(MakeClip("PLAIN", "1,X", 100, 100));
  f.conditions = {{"NO", 0}};
  ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 100}));
  EXPECT_EQ(f.Choose(1), "PLAIN");
}

TEST(ClipChoice, NoCandidateFallsBackToAStandardClip) {
  ChoiceFixture f;
  f.Add(MakeClip("FALSE", "1,X", 100, 100, 0, "NO"));
  f.conditions = {{"NO", 0}};
  EXPECT_EQ(f.Choose(1), "STANDARD");
  EXPECT_EQ(f.standardDraws, 1);
}

// ---- the click rule over a list -----------------------------------------------------------

TEST(ClipChoice, ClicksWalkThroughTheClipsWrittenForThem) {
  ChoiceFixture f;
  f.Add(MakeClip("FIRST", "1", 100, 100));
  f.Add(MakeClip("SECOND", "2", 100, 100));
  f.Add(MakeClip("LATER", "3,X", 100, 100));
  ScriptedRandom draws(ScriptedRandom::Percents({50}));
  const std::vector<std::string> expected = {"FIRST", "SECOND", "LATER", "LATER", "LATER"};
  for (int counter = 1; counter <= 5; ++counter)
    EXPECT_EQ(f.Choose(counter), expected[static_cast<size_t>(counter - 1)]) << counter;
}

// ---- scripted draws: "g" inside a group, "G" among groups, "S" -----------------------------

struct DrawRow {
  const char* name;
  std::vector<int> percents; // the draws in order
  const char* expected;
};

TEST(ClipChoice, ScriptedDrawsPickTheExpectedClip) {
  // Group "1,X": A g40, B g60. Group "X,5": C g100 with G 30; the first group's winner G 10.
  // The stretched G: 10 -> 25, 30 -> 75 (first group visited first).
  const DrawRow rows[] = {
      {"A wins its group, group 1 drawn", {40, 100, 25, 100}, "A"},
      {"B wins its group, group 1 drawn", {41, 100, 1, 100}, "B"},
      {"group 2 drawn", {1, 100, 26, 100}, "C"},
      {"S chance: a draw at or under S", {1, 100, 26, 20}, "STANDARD"},
      {"S chance: a draw over S", {1, 100, 26, 21}, "C"},
  };
  for (const DrawRow& row : rows) {
    ChoiceFixture f;
    f.Add(MakeClip("A", "1,X", 40, 10));
    f.Add(MakeClip("B", "1,X", 60, 10));
    f.Add(MakeClip("C", "X,5", 100, 30, 20));
    ScriptedRandom draws(ScriptedRandom::Percents(row.percents));
    EXPECT_EQ(f.Choose(2), row.expected) << row.name;
  }
}

TEST(ClipChoice, AGroupShortOfOneHundredRepeatsItsDraw) {
  ChoiceFixture f;
  f.Add(MakeClip("A", "1", 30, 100));
  f.Add(MakeClip("B", "1", 30, 100));
  // 61 and 99 find no clip (the "g" add up to 60); 45 falls on B; then G and S.
  ScriptedRandom draws(ScriptedRandom::Percents({61, 99, 45, 50, 100}));
  EXPECT_EQ(f.Choose(1), "B");
  EXPECT_EQ(draws.Draws(), 5);
}

TEST(ClipChoice, AGroupThatNeverWinsGivesUpAfter256Draws) {
  ChoiceFixture f;
  f.Add(MakeClip("A", "1", 10, 100));
  ScriptedRandom draws(ScriptedRandom::Percents({11}));
  EXPECT_EQ(f.Choose(1), "STANDARD");
  EXPECT_EQ(draws.Draws(), 256);
}

TEST(ClipChoice, ClipsWhoseWeightsAreAllZeroNeitherDivideByZeroNorHang) {
  ChoiceFixture f;
  f.Add(MakeClip("A", "1", 0, 0));
  f.Add(MakeClip("B", "1", 0, 0));
  ScriptedRandom draws(ScriptedRandom::Percents({1}));
  EXPECT_EQ(f.Choose(1), "STANDARD"); // no "g": no clip can win its group
}

TEST(ClipChoice, WinnersWhoseGAreAllZeroWeighTheSame) {
  ChoiceFixture f;
  f.Add(MakeClip("A", "1", 100, 0));
  f.Add(MakeClip("B", "1,X", 100, 0));
  {
    ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 50, 100}));
    EXPECT_EQ(f.Choose(1), "A");
  }
  {
    ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 51, 100}));
    EXPECT_EQ(f.Choose(1), "B");
  }
}

struct StretchRow {
  std::vector<int> weights;
  std::vector<long long> stretched;
};

TEST(ClipChoice, GroupWeightsStretchToOneHundred) {
  const StretchRow rows[] = {
      {{30, 10}, {75, 25}}, {{1, 1, 1}, {33, 33, 34}},
      {{0, 0}, {50, 50}},   {{60, 60}, {60, 60}}, // 100 or more: unchanged
      {{100}, {100}},       {{7}, {100}},
  };
  for (const StretchRow& row : rows) EXPECT_EQ(StretchGroupWeights(row.weights), row.stretched);
}

TEST(ClipChoice, NTextsDifferingOnlyInCaseFormTwoGroups) {
  ChoiceFixture f;
  f.Add(MakeClip("SMALL", "1,x", 100, 50));
  f.Add(MakeClip("CAPITAL", "1,X", 100, 50));
  // Two groups: two "g" draws, then the "G" draw decides between them.
  ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 51, 100}));
  EXPECT_EQ(f.Choose(1), "CAPITAL");
  EXPECT_EQ(draws.Draws(), 4);
}

// ---- a seeded statistical test of the weights ---------------------------------------------

TEST(ClipChoice, SeededDrawsFollowTheWeights) {
  // Group "1": A g50 / B g50. Group "1,X": C g30 / D g30 (a draw above 60 repeats).
  // Between the groups: G 75 and 25.
  ChoiceFixture f;
  f.Add(MakeClip("A", "1", 50, 75));
  f.Add(MakeClip("B", "1", 50, 75));
  f.Add(MakeClip("C", "1,X", 30, 25));
  f.Add(MakeClip("D", "1,X", 30, 25));
  SeededRandom seeded(12345);
  std::map<std::string, int> wins;
  const int trials = 40000;
  for (int i = 0; i < trials; ++i) ++wins[f.Choose(1)];
  EXPECT_NEAR(wins["A"] / double(trials), 0.375, 0.015);
  EXPECT_NEAR(wins["B"] / double(trials), 0.375, 0.015);
  EXPECT_NEAR(wins["C"] / double(trials), 0.125, 0.01);
  EXPECT_NEAR(wins["D"] / double(trials), 0.125, 0.01);
  EXPECT_EQ(wins["STANDARD"], 0);
}
