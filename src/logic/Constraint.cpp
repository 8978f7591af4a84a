#include "logic/Constraint.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "logic/GameState.h"
#include "logic/XmlSections.h"
#include "logic/TableLog.h"

// The expression language: tokens are read one character at a time into a growing word that
// is acted on as soon as it equals "(", "t[", "true", "false", "not", "and", "or" or "=" (a lone
// blank between tokens is skipped). Operators and "not" take the whole rest of the text as
// their operand, so every expression is a chain of segments, each of which may hold one
// parenthesised sub-expression. The parser walks that shape with explicit stacks instead of
// recursion, so an expression of any length or nesting depth is read in linear time and never
// exhausts the call stack; every input ends, because each turn consumes at least one character.

namespace {

constexpr std::string_view kKeywords[] = {"t[", "true", "false", "not", "and", "or", "=", "("};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view TrimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsSpace(text[start])) ++start;
  return text.substr(start);
}

// A word that is not the beginning of any token can never become one: it swallows the rest
// of its (sub-)expression.
bool CanBecomeToken(std::string_view word) {
  for (std::string_view keyword : kKeywords)
    if (keyword.size() >= word.size() && keyword.substr(0, word.size()) == word) return true;
  return false;
}

// The matching ")" of every "(" of the whole expression, found once with a stack. Scanning
// forward from each "(" with a depth counter would cost the square of the nesting depth;
// the pairs are the same: inside a matched pair the text is balanced, so a "(" there closes
// before its enclosing pair does.
class CParenthesisPairs {
public:
  explicit CParenthesisPairs(std::string_view whole) : m_whole(whole) {}

  // The position in text of the ")" closing the "(" at open, or npos.
  size_t Closing(std::string_view text, size_t open) {
    if (!m_built) Build();
    const size_t offset = static_cast<size_t>(text.data() - m_whole.data());
    const size_t close = m_closing[offset + open];
    if (close == std::string_view::npos || close >= offset + text.size()) return std::string_view::npos;
    return close - offset;
  }

private:
  void Build() {
    m_built = true;
    m_closing.assign(m_whole.size(), std::string_view::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < m_whole.size(); ++i) {
      if (m_whole[i] == '(') {
        open.push_back(i);
      } else if (m_whole[i] == ')' && !open.empty()) {
        m_closing[open.back()] = i;
        open.pop_back();
      }
    }
  }

  std::string_view m_whole;
  bool m_built = false;
  std::vector<size_t> m_closing;
};

std::unique_ptr<CExpressionNode> MakeNode(const char* token) {
  auto node = std::make_unique<CExpressionNode>();
  node->token = token;
  return node;
}

// One parenthesis level being read. Its text is consumed segment by segment: a segment ends
// at an operator (which becomes the parent of what the segment built) or at the end.
struct SLevel {
  std::string_view text;                             // the level's text not yet read
  std::unique_ptr<CExpressionNode> root;             // the level's result
  std::unique_ptr<CExpressionNode>* hole = nullptr;  // where the segment's node goes; null: root
  std::unique_ptr<CExpressionNode> node;             // the current segment's node

  void Place(std::unique_ptr<CExpressionNode> value) {
    if (hole) *hole = std::move(value);
    else root = std::move(value);
  }
};

SLevel MakeLevel(std::string_view text) {
  SLevel level;
  level.text = text;
  return level;
}

enum class ETurn { Continue, EndLevel, OpenLevel };

} // namespace

CExpressionNode::~CExpressionNode() {
  // Dismantle the subtrees with a work list: a chain of thousands of operators must not
  // destroy itself recursively.
  if (!left && !right) return;
  std::vector<std::unique_ptr<CExpressionNode>> pending;
  if (left) pending.push_back(std::move(left));
  if (right) pending.push_back(std::move(right));
  while (!pending.empty()) {
    std::unique_ptr<CExpressionNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->left) pending.push_back(std::move(node->left));
    if (node->right) pending.push_back(std::move(node->right));
  }
}

CConstraint::CConstraint(std::string id, std::string expression)
    : m_strId(std::move(id)), m_strExpression(std::move(expression)) {}

void CConstraint::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  doc->GetStringAttribute("name", &m_strName);
  doc->GetStringAttribute("id", &m_strId);
  doc->GetStringAttribute("expression", &m_strExpression);
  doc->EndElement();
}

int CConstraint::ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CConstraint>>& out) {
  out.clear();
  const CXmlSection section = CXmlSection::Find(doc, "Constraints");
  out.reserve(static_cast<size_t>(section.Count("Constraint")));
  section.ForEachRecord(doc, "Constraint", [&](int) {
    auto constraint = std::make_unique<CConstraint>();
    constraint->SetPath("Game/Constraints/Constraint");
    constraint->DeSerialize(doc);
    out.push_back(std::move(constraint));
  });
  return static_cast<int>(out.size());
}

bool CConstraint::Evaluate() {
  FreeTree(m_pTree);
  std::string text = m_strExpression;
  m_pTree = ParseExpression(text);
  const bool result = EvaluateNode(m_pTree.get());
  FreeTree(m_pTree);
  return result;
}

namespace {

// Reads one segment of a level up to its end, an operator, or an opening parenthesis.
// Returns what the caller must do next; on OpenLevel, inner holds the parenthesised text.
ETurn ReadSegment(SLevel& level, CParenthesisPairs& pairs, std::string_view& inner) {
  std::string_view text = level.text;
  size_t tokenStart = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view token = text.substr(tokenStart, pos - tokenStart + 1);
    if (token == " ") {
      tokenStart = ++pos;
    } else if (token == "(") {
      const size_t close = pairs.Closing(text, pos);
      if (close == std::string_view::npos) break;  // the unmatched "(" swallows the rest
      inner = text.substr(pos + 1, close - pos - 1);
      level.text = text.substr(close + 1);
      return ETurn::OpenLevel;
    } else if (token == "t[" || token == "true" || token == "false") {
      ++pos;
      bool value = token == "true";
      bool endLevel = false;
      if (token == "t[") {
        const size_t close = text.find(']', pos);
        if (close == std::string_view::npos) {
          // An incomplete reference is false and ends this (sub-)expression.
          pos = text.size();
          endLevel = true;
        } else {
          value = CConstraint::GetTriggerState(std::string(text.substr(tokenStart, close + 1 - tokenStart)));
          pos = close + 1;
        }
      }
      // An operand that follows another one without an operator is dropped.
      if (!level.node) level.node = MakeNode(value ? "true" : "false");
      tokenStart = pos;
      if (endLevel) break;
    } else if (token == "not" || token == "and" || token == "or" || token == "=") {
      std::unique_ptr<CExpressionNode> op = MakeNode(token == "not" ? "not" : token == "and" ? "and"
                                                                          : token == "or"  ? "or"
                                                                                           : "=");
      std::unique_ptr<CExpressionNode>* next;
      if (token == "not") {
        next = &op->left;  // "not" drops whatever came before it
      } else {
        op->left = std::move(level.node);
        next = &op->right;
      }
      level.node.reset();
      level.Place(std::move(op));
      level.hole = next;
      level.text = TrimLeft(text.substr(pos + 1));
      return ETurn::Continue;
    } else if (!CanBecomeToken(token)) {
      break;
    } else {
      ++pos;
    }
  }
  level.text = {};
  return ETurn::EndLevel;
}

} // namespace

std::unique_ptr<CExpressionNode> CConstraint::ParseExpression(std::string& text) {
  CParenthesisPairs pairs(text);
  std::vector<SLevel> levels;
  levels.push_back(MakeLevel(TrimLeft(text)));
  std::unique_ptr<CExpressionNode> result;
  while (!levels.empty()) {
    std::string_view inner;
    switch (ReadSegment(levels.back(), pairs, inner)) {
    case ETurn::Continue:
      break;
    case ETurn::OpenLevel:
      levels.push_back(MakeLevel(TrimLeft(inner)));
      break;
    case ETurn::EndLevel: {
      SLevel& level = levels.back();
      level.Place(std::move(level.node));
      std::unique_ptr<CExpressionNode> value = std::move(level.root);
      levels.pop_back();
      // A parenthesised result replaces the node its segment had built so far.
      if (levels.empty()) result = std::move(value);
      else levels.back().node = std::move(value);
      break;
    }
    }
  }
  text.clear();
  return result;
}

bool CConstraint::EvaluateNode(const CExpressionNode* node) {
  // Post-order walk with an explicit stack. Evaluation reads no trigger (references were
  // resolved while parsing), so the order of the operands does not change the value.
  struct SFrame {
    const CExpressionNode* node;
    bool expanded;
  };
  std::vector<SFrame> frames;
  std::vector<bool> values;
  frames.push_back({node, false});
  while (!frames.empty()) {
    SFrame frame = frames.back();
    frames.pop_back();
    const CExpressionNode* n = frame.node;
    if (!n) {
      values.push_back(false);
      continue;
    }
    const std::string& token = n->token;
    const bool binary = token == "and" || token == "or" || token == "=";
    const bool unary = token == "not";
    if (!binary && !unary) {
      values.push_back(token == "true");
      continue;
    }
    if (!frame.expanded) {
      frames.push_back({n, true});
      frames.push_back({n->left.get(), false});
      if (binary) frames.push_back({n->right.get(), false});
      continue;
    }
    const bool leftValue = values.back();
    values.pop_back();
    if (unary) {
      values.push_back(!leftValue);
      continue;
    }
    const bool rightValue = values.back();
    values.pop_back();
    if (token == "and") values.push_back(leftValue && rightValue);
    else if (token == "or") values.push_back(leftValue || rightValue);
    else values.push_back(leftValue == rightValue);
  }
  return !values.empty() && values.back();
}

bool CConstraint::GetTriggerState(const std::string& reference) {
  if (reference.empty() || reference.find(']') == std::string::npos) return false;
  if (reference.compare(0, 2, "t[") != 0) return false;
  int id = 0;
  switch (vt::logic::ScanInt32(std::string_view(reference).substr(2), id)) {
  case vt::logic::EIdScan::NoNumber:
    return false;
  case vt::logic::EIdScan::OutOfRange:
    vt::logic::LogDataProblem("CConstraint::GetTriggerState",
                              "Trigger id out of range in condition: \"%s\"", reference.c_str());
    return false;
  case vt::logic::EIdScan::Ok:
    break;
  }
  const CTrigger* trigger = CGameState::GetInstance()->GetTrigger(id);
  return trigger && trigger->GetState();
}

void CConstraint::FreeTree(std::unique_ptr<CExpressionNode>& node) { node.reset(); }
