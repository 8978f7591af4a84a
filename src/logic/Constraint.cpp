#include "logic/Constraint.h"

#include <string_view>
#include <utility>
#include <vector>

#include "logic/GameState.h"
#include "logic/TableLog.h"
#include "logic/XmlSections.h"
#include "platform/AsciiText.h"

// The expression language: tokens are read one character at a time into a growing word that
// is acted on as soon as it equals "(", "t[", "true", "false", "not", "and", "or" or "=" (a lone
// blank between tokens is skipped). No token is the beginning of another, so the word matches
// at most one of them, exactly when the text at the word's start spells it; any other word can
// never match and swallows the rest of its (sub-)expression. Operators and "not" take the whole
// rest of the text as their operand, so every expression is a chain of segments, each of which
// may hold parenthesised sub-expressions. The parser walks that shape with explicit stacks
// instead of recursion, so an expression of any length or nesting depth is read in linear time
// and never exhausts the call stack; every input ends, because each turn consumes at least one
// character.

namespace {

using vt::text::IsSpace;

std::string_view TrimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsSpace(text[start])) ++start;
  return text.substr(start);
}

enum class EToken { None, Blank, Open, Reference, True, False, Not, And, Or, Equals };

// The token the text spells at start (which must be inside the text), and its length.
EToken TokenAt(std::string_view text, size_t start, size_t& length) {
  const std::string_view rest = text.substr(start);
  auto spells = [&](std::string_view word, EToken token) {
    if (rest.substr(0, word.size()) != word) return EToken::None;
    length = word.size();
    return token;
  };
  switch (rest[0]) {
  case ' ': return spells(" ", EToken::Blank);
  case '(': return spells("(", EToken::Open);
  case '=': return spells("=", EToken::Equals);
  case 't':
    return rest.size() > 1 && rest[1] == '[' ? spells("t[", EToken::Reference)
                                             : spells("true", EToken::True);
  case 'f': return spells("false", EToken::False);
  case 'n': return spells("not", EToken::Not);
  case 'a': return spells("and", EToken::And);
  case 'o': return spells("or", EToken::Or);
  default: return EToken::None;
  }
}

// The matching ")" of every "(" of the whole expression, found once with a stack. Scanning
// forward from each "(" with a depth counter would cost the square of the nesting depth;
// the pairs are the same: inside a matched pair the text is balanced, so a "(" there closes
// before its enclosing pair does.
class CParenthesisPairs {
public:
  CParenthesisPairs(std::string_view whole, std::vector<size_t>& closing, std::vector<size_t>& open)
      : m_whole(whole), m_closing(closing), m_open(open) {}

  // The position in text of the ")" closing the "(" at open, or npos.
  size_t Closing(std::string_view text, size_t open) {
    if (!m_built) Build();
    const size_t offset = static_cast<size_t>(text.data() - m_whole.data());
    const size_t close = m_closing[offset + open];
    if (close == std::string_view::npos || close >= offset + text.size())
      return std::string_view::npos;
    return close - offset;
  }

private:
  void Build() {
    m_built = true;
    m_closing.assign(m_whole.size(), std::string_view::npos);
    std::vector<size_t>& open = m_open;
    open.clear();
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
  std::vector<size_t>& m_closing;
  std::vector<size_t>& m_open;
};

std::unique_ptr<CExpressionNode> MakeNode(const char* token) {
  auto node = std::make_unique<CExpressionNode>();
  node->token = token;
  return node;
}

// One parenthesis level being read. Its text is consumed segment by segment: a segment ends
// at an operator (which becomes the parent of what the segment built) or at the end.
struct SLevel {
  std::string_view text;                            // the level's text not yet read
  std::unique_ptr<CExpressionNode> root;            // the level's result
  std::unique_ptr<CExpressionNode>* hole = nullptr; // where the segment's node goes; null: root
  std::unique_ptr<CExpressionNode> node;            // the current segment's node

  void Place(std::unique_ptr<CExpressionNode> value) {
    if (hole)
      *hole = std::move(value);
    else
      root = std::move(value);
  }
};

SLevel MakeLevel(std::string_view text) {
  SLevel level;
  level.text = text;
  return level;
}

// Buffers of a parse, kept between parses (one set per thread) because conditions are
// evaluated on every clip choice. A parse that starts while another runs on the same thread
// (a log observer evaluating a condition) gets buffers of its own.
struct SParseBuffers {
  std::vector<SLevel> levels;
  std::vector<size_t> closing;
  std::vector<size_t> open;
};

thread_local SParseBuffers g_ParseBuffers;
thread_local bool g_bParseBuffersBusy = false;

class CParseBuffersLease {
public:
  CParseBuffersLease() : m_bNested(g_bParseBuffersBusy) { g_bParseBuffersBusy = true; }
  ~CParseBuffersLease() {
    if (m_bNested) return;
    g_ParseBuffers.levels.clear();
    // An extraordinarily long expression does not keep its buffers for the rest of the run.
    constexpr size_t kKeptEntries = 1 << 16;
    if (g_ParseBuffers.closing.capacity() > kKeptEntries)
      std::vector<size_t>().swap(g_ParseBuffers.closing);
    if (g_ParseBuffers.open.capacity() > kKeptEntries)
      std::vector<size_t>().swap(g_ParseBuffers.open);
    if (g_ParseBuffers.levels.capacity() > kKeptEntries)
      std::vector<SLevel>().swap(g_ParseBuffers.levels);
    g_bParseBuffersBusy = false;
  }
  SParseBuffers& Get() { return m_bNested ? m_Local : g_ParseBuffers; }

private:
  bool m_bNested; // another parse holds the shared buffers
  SParseBuffers m_Local;
};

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

void CConstraint::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CConstraint::ReadElement(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  vt::xmltable::SAttribute attributes[] = {
      {"name", &m_strName}, {"id", &m_strId}, {"expression", &m_strExpression}};
  vt::xmltable::ReadAttributes(doc, attributes);
}

int CConstraint::ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CConstraint>>& out) {
  return vt::logic::ReadRecordSection(doc, "Constraints", "Constraint", out);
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
bool TriggerStateOf(std::string_view reference);

ETurn ReadSegment(SLevel& level, CParenthesisPairs& pairs, std::string_view& inner) {
  const std::string_view text = level.text;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = 0;
    const EToken token = TokenAt(text, pos, length);
    switch (token) {
    case EToken::None:
      pos = text.size(); // a word that never becomes a token swallows the rest
      break;
    case EToken::Blank: ++pos; break;
    case EToken::Open: {
      const size_t close = pairs.Closing(text, pos);
      if (close == std::string_view::npos) {
        pos = text.size(); // the unmatched "(" swallows the rest
        break;
      }
      inner = text.substr(pos + 1, close - pos - 1);
      level.text = text.substr(close + 1);
      return ETurn::OpenLevel;
    }
    case EToken::Reference:
    case EToken::True:
    case EToken::False: {
      bool value = token == EToken::True;
      bool endLevel = false;
      if (token == EToken::Reference) {
        const size_t close = text.find(']', pos + length);
        if (close == std::string_view::npos) {
          // An incomplete reference is false and ends this (sub-)expression.
          endLevel = true;
        } else {
          value = TriggerStateOf(text.substr(pos, close + 1 - pos));
          length = close + 1 - pos;
        }
      }
      // An operand that follows another one without an operator is dropped.
      if (!level.node) level.node = MakeNode(value ? "true" : "false");
      pos = endLevel ? text.size() : pos + length;
      break;
    }
    case EToken::Not:
    case EToken::And:
    case EToken::Or:
    case EToken::Equals: {
      std::unique_ptr<CExpressionNode> op = MakeNode(token == EToken::Not   ? "not"
                                                     : token == EToken::And ? "and"
                                                     : token == EToken::Or  ? "or"
                                                                            : "=");
      std::unique_ptr<CExpressionNode>* next;
      if (token == EToken::Not) {
        next = &op->left; // "not" drops whatever came before it
      } else {
        op->left = std::move(level.node);
        next = &op->right;
      }
      level.node.reset();
      level.Place(std::move(op));
      level.hole = next;
      level.text = TrimLeft(text.substr(pos + length));
      return ETurn::Continue;
    }
    }
  }
  level.text = {};
  return ETurn::EndLevel;
}

bool TriggerStateOf(std::string_view reference) {
  // Only a complete reference, "t[" ... "]", names a trigger.
  if (reference.substr(0, 2) != "t[" || reference.find(']') == std::string_view::npos) return false;
  int id = 0;
  switch (vt::logic::ScanInt32(reference.substr(2), id)) {
  case vt::logic::EIdScan::NoNumber: return false;
  case vt::logic::EIdScan::OutOfRange:
    vt::logic::LogDataProblem("CConstraint::GetTriggerState",
                              "Trigger id out of range in condition: \"%.*s\"",
                              static_cast<int>(reference.size()), reference.data());
    return false;
  case vt::logic::EIdScan::Ok: break;
  }
  const CTrigger* trigger = CGameState::GetInstance()->GetTrigger(id);
  return trigger && trigger->GetState();
}

} // namespace

std::unique_ptr<CExpressionNode> CConstraint::ParseExpression(std::string& text) {
  CParseBuffersLease lease;
  SParseBuffers& buffers = lease.Get();
  CParenthesisPairs pairs(text, buffers.closing, buffers.open);
  std::vector<SLevel>& levels = buffers.levels;
  levels.clear();
  levels.push_back(MakeLevel(TrimLeft(text)));
  std::unique_ptr<CExpressionNode> result;
  while (!levels.empty()) {
    std::string_view inner;
    switch (ReadSegment(levels.back(), pairs, inner)) {
    case ETurn::Continue: break;
    case ETurn::OpenLevel: levels.push_back(MakeLevel(TrimLeft(inner))); break;
    case ETurn::EndLevel: {
      SLevel& level = levels.back();
      level.Place(std::move(level.node));
      std::unique_ptr<CExpressionNode> value = std::move(level.root);
      levels.pop_back();
      // A parenthesised result replaces the node its segment had built so far.
      if (levels.empty())
        result = std::move(value);
      else
        levels.back().node = std::move(value);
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
  // Kept between evaluations (one pair per thread): conditions are evaluated on every choice.
  static thread_local std::vector<SFrame> frames;
  static thread_local std::vector<bool> values;
  frames.clear();
  values.clear();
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
    if (token == "and")
      values.push_back(leftValue && rightValue);
    else if (token == "or")
      values.push_back(leftValue || rightValue);
    else
      values.push_back(leftValue == rightValue);
  }
  const bool result = !values.empty() && values.back();
  constexpr size_t kKeptFrames = 1 << 16; // an extraordinary tree does not keep its stack
  if (frames.capacity() > kKeptFrames) std::vector<SFrame>().swap(frames);
  if (values.capacity() > kKeptFrames) std::vector<bool>().swap(values);
  return result;
}

bool CConstraint::GetTriggerState(const std::string& reference) {
  return TriggerStateOf(reference);
}

void CConstraint::FreeTree(std::unique_ptr<CExpressionNode>& node) { node.reset(); }
