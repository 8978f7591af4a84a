// Conditions: the expression language over trigger states, evaluated from text each time.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "foundation/XmlFile.h"
#include "logic/Constraint.h"
#include "logic/GameState.h"

namespace {

// Triggers 1, 2 and 3 with the states given as three letters, e.g. "TFT".
void SetStates(const std::string& states) {
  CTriggerList triggers;
  for (int i = 0; i < 3; ++i)
    triggers.push_back(
        std::make_unique<CTrigger>("t" + std::to_string(i + 1), i + 1, states[i] == 'T'));
  CGameState::GetInstance()->SetTriggers(std::move(triggers));
}

bool Evaluate(const std::string& expression) { return CConstraint("C", expression).Evaluate(); }

class Conditions : public vt::test::CleanWorld {
protected:
  void TearDown() override { vt::test::ReleaseWorld(); }
};

struct SRow {
  const char* expression;
  const char* states; // t[1], t[2], t[3]
  bool expected;
};

// Each row: an expression, the states of triggers 1 to 3, the value.
const SRow kRows[] = {
    // trigger references
    {"t[3]", "FFT", true},
    {"t[3]", "TTF", false},
    {"t[ 3 ]", "FFT", true},
    {"t[3x]", "FFT", true},
    {"t[+2]", "FTF", true},
    {"t[x]", "TTT", false},
    {"t[]", "TTT", false},
    {"t[999] or t[1]", "TFF", true},
    {"t[999] or t[1]", "FFF", false},
    {"t[-1]", "TTT", false},
    {"t[99999999999]", "TTT", false},
    // no precedence: an operator takes the whole rest
    {"t[1] and t[2] or t[3]", "TFT", true},
    {"t[1] and t[2] or t[3]", "FFT", false},
    {"t[1] or t[2] and t[3]", "FTF", false},
    {"t[1] or t[2] and t[3]", "TFF", true},
    {"not t[1] and t[2]", "FFF", true},
    {"(not t[1]) and t[2]", "FFF", false},
    {"(t[1] or t[2]) and t[3]", "TFF", false},
    {"(t[1] or t[2]) and t[3]", "TFT", true},
    {"t[1] and (t[2] or t[3])", "TFT", true},
    // "=" compares truth values; chains to the right
    {"t[1] = t[2]", "TTF", true},
    {"t[1] = t[2]", "FFF", true},
    {"t[1] = t[2]", "TFF", false},
    {"t[1]=t[2]=t[3]", "TFF", true},
    {"t[1]=t[2]=t[3]", "TTF", false},
    // blanks: one or more between tokens; none needed; other white space swallows the rest
    {"t[1]  and t[2]", "TTF", true},
    {"t[1]  and t[2]", "TFF", false},
    {"t[1]and t[2]", "TFF", false},
    {"not(t[1])", "FFF", true},
    {"not(t[1])", "TFF", false},
    {"t[1]\tand t[2]", "TFF", true},
    {"t[1]\n", "TFF", true},
    {" \t\r\nt[1]", "TFF", true},
    // only the exact, small-letter words count
    {"T[1]", "TTT", false},
    {"TRUE", "TTT", false},
    {"True", "TTT", false},
    {"t[1] AND t[2]", "TFF", true},
    {"truex", "FFF", true},
    // operands without an operator: the later one is dropped, except after "not" or "("
    {"t[1] t[2]", "TFF", true},
    {"t[1] t[2]", "FTF", false},
    {"t[1] not t[2]", "TFF", true},
    {"t[1] not t[2]", "TTF", false},
    {"(t[1]) (t[2])", "TFF", false},
    {"(t[1]) (t[2])", "FTF", true},
    // missing operands are false
    {"and t[1]", "TTT", false},
    {"or t[1]", "TFF", true},
    {"= t[1]", "TFF", false},
    {"= t[1]", "FFF", true},
    {"t[1] or", "TFF", true},
    {"t[1] or", "FFF", false},
    {"not", "FFF", true},
    {"nothing", "FFF", true},
    // empty and unrecognised texts
    {"", "TTT", false},
    {"   ", "TTT", false},
    {"maybe", "TTT", false},
    {"true", "FFF", true},
    {"false", "TTT", false},
    {")", "TTT", false},
    {"t[1])", "TFF", true},
    // unbalanced brackets and incomplete references
    {"(t[1] or t[2]", "TTT", false},
    {"(t[1]", "TTT", false},
    {"((t[1]))", "TFF", true},
    {"t[1] or (t[2] and", "TFF", true},
    {"t[1", "TTT", false},
    {"t[", "TTT", false},
    {"t[1] and t[2", "TTT", false},
    {"t[1] or t[2", "TFF", true},
    {"(t[1) and t[2]", "TTT", false},
    {"(t[1) or t[2]", "FTF", true},
};

TEST_F(Conditions, EvaluateEveryRowOfTheTable) {
  for (const SRow& row : kRows) {
    SetStates(row.states);
    EXPECT_EQ(Evaluate(row.expression), row.expected)
        << "expression '" << row.expression << "' with t[1..3] = " << row.states;
  }
}

TEST_F(Conditions, ReferencesAreReadOncePerReferenceInTextOrderEvenWhenTheyDoNotMatter) {
  SetStates("FFF");
  vt::test::LogCapture log;
  // None of these ids exists, so each read leaves a "Trigger doesn't exist" line in order.
  Evaluate("false and t[11] (t[12]) t[13] or t[14] = (not t[15])");
  // Each read logs twice (the root log, then "Astel"); keep one line of each pair.
  std::vector<std::string> reads;
  for (const SLogRecord& record : log.Records()) {
    const size_t at = record.message.find("Trigger doesn't exist (");
    if (at == std::string::npos) continue;
    const std::string text = record.message.substr(at);
    if (reads.empty() || reads.back() != text) reads.push_back(text);
  }
  const std::vector<std::string> expected = {
      "Trigger doesn't exist (11)", "Trigger doesn't exist (12)", "Trigger doesn't exist (13)",
      "Trigger doesn't exist (14)", "Trigger doesn't exist (15)"};
  EXPECT_EQ(reads, expected);
  EXPECT_EQ(log.Count("Trigger doesn't exist ("), 10);
}

TEST_F(Conditions, AMissingTriggerIsFalseLoggedTwiceAndLeavesTheRestWorking) {
  SetStates("TFF");
  vt::test::LogCapture log;
  EXPECT_TRUE(Evaluate("t[42] or t[1]"));
  EXPECT_EQ(log.Count("Trigger doesn't exist (42)"), 2); // the root log and "Astel"
}

TEST_F(Conditions, TheExpressionTextSurvivesEvaluation) {
  SetStates("TTT");
  CConstraint constraint("C", "t[1] and t[2]");
  EXPECT_TRUE(constraint.Evaluate());
  SetStates("TFT");
  EXPECT_FALSE(constraint.Evaluate());
  EXPECT_EQ(constraint.GetExpression(), "t[1] and t[2]");
}

TEST_F(Conditions, ParseConsumesItsTextAndBuildsTheChainToTheRight) {
  SetStates("TFT");
  std::string text = "t[1] and t[2] or t[3]";
  std::unique_ptr<CExpressionNode> tree = CConstraint::ParseExpression(text);
  EXPECT_TRUE(text.empty());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->token, "and");
  ASSERT_TRUE(tree->left && tree->right);
  EXPECT_EQ(tree->left->token, "true");
  EXPECT_EQ(tree->right->token, "or");
  EXPECT_EQ(tree->right->left->token, "false");
  EXPECT_EQ(tree->right->right->token, "true");
  CConstraint::FreeTree(tree);
  EXPECT_FALSE(tree);

  std::string nothing = "maybe";
  EXPECT_FALSE(CConstraint::ParseExpression(nothing));
}

TEST_F(Conditions, TriggerStateOfAReference) {
  SetStates("FTF");
  EXPECT_TRUE(CConstraint::GetTriggerState("t[2]"));
  EXPECT_TRUE(CConstraint::GetTriggerState("t[ 2 ]"));
  EXPECT_FALSE(CConstraint::GetTriggerState("t[1]"));
  EXPECT_FALSE(CConstraint::GetTriggerState("t[2"));
  EXPECT_FALSE(CConstraint::GetTriggerState(""));
  EXPECT_FALSE(CConstraint::GetTriggerState("t[two]"));
}

// The rules of the language transcribed word for word: a token that grows one character at a
// time, recursion for every operator and bracket, the text consumed by reference. Used to
// check the parser on many small random expressions.
namespace literal {

struct SNode {
  std::unique_ptr<SNode> left, right;
  std::string token;
};

std::unique_ptr<SNode> Leaf(const std::string& token) {
  auto node = std::make_unique<SNode>();
  node->token = token;
  return node;
}

bool State(const std::string& reference, const std::string& states) {
  if (reference.empty() || reference.find(']') == std::string::npos) return false;
  const char* start = reference.c_str() + 2;
  char* end = nullptr;
  const long id = std::strtol(start, &end, 10);
  if (end == start) return false;
  return id >= 1 && id <= 3 && states[static_cast<size_t>(id - 1)] == 'T';
}

std::unique_ptr<SNode> Parse(std::string& text, const std::string& states) {
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  text.erase(0, first);
  std::string token;
  std::unique_ptr<SNode> node;
  size_t pos = 0;
  while (pos < text.size()) {
    token += text[pos];
    if (token == " ") {
      token.clear();
      ++pos;
    } else if (token == "(") {
      ++pos;
      int depth = 1;
      size_t i = pos;
      for (; i < text.size(); ++i) {
        if (text[i] == '(')
          ++depth;
        else if (text[i] == ')' && --depth == 0)
          break;
      }
      if (i >= text.size()) continue; // the token goes on growing
      std::string inner = text.substr(pos, i - pos);
      node = Parse(inner, states);
      text = text.substr(i + 1);
      token.clear();
      pos = 0;
    } else if (token == "t[" || token == "true" || token == "false") {
      ++pos;
      if (token == "t[") {
        const size_t close = text.find(']', pos);
        if (close == std::string::npos) { // false, and the (sub-)expression ends
          if (!node) node = Leaf("false");
          break;
        }
        token = State("t[" + text.substr(pos, close - pos + 1), states) ? "true" : "false";
        pos = close + 1;
      }
      if (!node) node = Leaf(token);
      token.clear();
    } else if (token == "not") {
      ++pos;
      node = Leaf("not");
      text = text.substr(pos);
      node->left = Parse(text, states);
      token.clear();
      pos = 0;
    } else if (token == "and" || token == "or" || token == "=") {
      ++pos;
      auto op = Leaf(token);
      op->left = std::move(node);
      node = std::move(op);
      text = text.substr(pos);
      node->right = Parse(text, states);
      token.clear();
      pos = 0;
    } else {
      ++pos;
    }
  }
  text.clear();
  return node;
}

bool Evaluate(const SNode* node) {
  if (!node) return false;
  if (node->token == "true") return true;
  if (node->token == "=") {
    const bool right = Evaluate(node->right.get());
    return Evaluate(node->left.get()) == right;
  }
  if (node->token == "or") return Evaluate(node->left.get()) || Evaluate(node->right.get());
  if (node->token == "and") return Evaluate(node->left.get()) && Evaluate(node->right.get());
  if (node->token == "not") return !Evaluate(node->left.get());
  return false;
}

} // namespace literal

TEST_F(Conditions, AgreesWithTheLiteralRulesOnRandomExpressions) {
  const char* const fragments[] = {"t[1]",  "t[2]",  "t[3]", "t[9]",  "t[",  "]",    "(",
                                   ")",     " ",     "  ",   "and",   "or",  "not",  "=",
                                   "true",  "false", "x",    "\t",    "AND", "t[x]", "t[ 2 ]",
                                   "t[3x]", "tr",    "no",   "(t[1]", ")(",  "o"};
  std::mt19937 random(2024);
  const std::string allStates[] = {"FFF", "TFF", "FTF", "FFT", "TTF", "TFT", "FTT", "TTT"};
  const int previousPriority = CLoging::GetInstance()->GetLoggerPriority(nullptr);
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL); // t[9] misses are many
  int differences = 0;
  for (int round = 0; round < 20000 && differences < 5; ++round) {
    std::string expression;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      expression += fragments[random() % std::size(fragments)];
      if (random() % 2) expression += ' ';
    }
    const std::string& states = allStates[random() % 8];
    SetStates(states);
    std::string text = expression;
    const bool expected = literal::Evaluate(literal::Parse(text, states).get());
    if (Evaluate(expression) != expected) {
      ++differences;
      ADD_FAILURE() << "expression '" << expression << "' with " << states << ": expected "
                    << expected;
    }
  }
  CLoging::GetInstance()->SetLoggerPriority(nullptr, previousPriority);
}

// A condition evaluated while another is being parsed on the same thread (here by a log
// observer woken by the outer condition's missing trigger) must not disturb the outer one.
TEST_F(Conditions, AConditionEvaluatedDuringAnotherLeavesItIntact) {
  SetStates("TFF");
  std::vector<bool> nested;
  CLoging* log = CLoging::GetInstance();
  const int previousPriority = log->GetLoggerPriority(nullptr);
  log->SetLoggerPriority(nullptr, TRACE_LOG_LEVEL);
  const int observer = log->AddObserver([&](const SLogRecord& record) {
    if (record.message.find("Trigger doesn't exist (7)") != std::string::npos)
      nested.push_back(Evaluate("((t[2]) or (not (t[1] = (t[2]))))"));
  });
  const bool outer = Evaluate("((t[1]) and ((t[7]) or (t[1] and (not t[2]))))");
  log->RemoveObserver(observer);
  log->SetLoggerPriority(nullptr, previousPriority);
  EXPECT_TRUE(outer);
  ASSERT_FALSE(nested.empty());
  for (bool value : nested) EXPECT_TRUE(value);
}

// Expressions far longer or deeper than any data holds still end, in linear time, without
// exhausting the stack.
TEST_F(Conditions, VeryLongAndDeeplyNestedExpressionsEnd) {
  SetStates("TFF");
  const int n = 100000;

  std::string chain;
  for (int i = 0; i < n; ++i) chain += "t[1] and ";
  EXPECT_TRUE(Evaluate(chain + "t[1]"));
  EXPECT_FALSE(Evaluate(chain + "t[2]"));

  std::string nots;
  for (int i = 0; i < n; ++i) nots += "not ";
  EXPECT_TRUE(Evaluate(nots + "t[1]"));           // an even number of negations
  EXPECT_FALSE(Evaluate("not " + nots + "t[1]")); // an odd number

  const std::string open(n, '('), close(n, ')');
  EXPECT_TRUE(Evaluate(open + "t[1]" + close));
  EXPECT_FALSE(Evaluate(open + "t[1]" + close.substr(1))); // one ")" short: nothing counts
  EXPECT_TRUE(Evaluate(open + "not " + open + "t[2]" + close + close));

  std::string nested;
  for (int i = 0; i < n / 4; ++i) nested += "(t[2] or ";
  nested += "t[1]" + std::string(n / 4, ')');
  EXPECT_TRUE(Evaluate(nested));

  std::string unclosed;
  for (int i = 0; i < n / 4; ++i) unclosed += "t[1] and t[";
  EXPECT_FALSE(Evaluate(unclosed));
}

TEST_F(Conditions, ReadFromTheGameFileAndEvaluated) {
  CXmlFile file(vt::test::DataPath("logic/tables/all_tables.xml").string());
  ASSERT_EQ(file.Open(0, "Game"), 1);
  CGameState::GetInstance()->DeSerializeTriggers(&file);
  std::vector<std::unique_ptr<CConstraint>> constraints;
  ASSERT_EQ(CConstraint::ReadSection(&file, constraints), 3);
  EXPECT_EQ(constraints[0]->GetId(), "C_OPEN");
  EXPECT_EQ(constraints[0]->GetName(), "door open");
  EXPECT_EQ(constraints[0]->GetExpression(), "t[3] and not t[1]");
  EXPECT_EQ(constraints[0]->GetPath(), "Game/Constraints/Constraint");
  EXPECT_TRUE(constraints[0]->Evaluate()); // has_key true, hidemap false
  EXPECT_FALSE(constraints[1]->Evaluate());
  EXPECT_TRUE(constraints[2]->Evaluate());
  CGameState::GetInstance()->GetTrigger(1)->SetState(true);
  EXPECT_FALSE(constraints[0]->Evaluate());
}

TEST_F(Conditions, BadConstraintRecordsGiveDefiniteValues) {
  CXmlFile file(vt::test::DataPath("logic/tables/bad_records.xml").string());
  ASSERT_EQ(file.Open(0, "Game"), 1);
  CGameState::GetInstance()->DeSerializeTriggers(&file);
  std::vector<std::unique_ptr<CConstraint>> constraints;
  ASSERT_EQ(CConstraint::ReadSection(&file, constraints), 3);
  vt::test::LogCapture log;
  EXPECT_TRUE(constraints[0]->Evaluate()); // t[42] is missing, t[7] is the first trigger 7: true
  EXPECT_TRUE(log.Contains("Trigger doesn't exist (42)"));
  EXPECT_TRUE(constraints[1]->Evaluate()); // the overflowing id names no trigger
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_EQ(constraints[2]->GetExpression(), "");
  EXPECT_FALSE(constraints[2]->Evaluate());
}

} // namespace
