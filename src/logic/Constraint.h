#pragma once
// A condition: a small boolean expression over trigger states, stored in the game file under
// an id. Clips name the condition that allows them ("constraintID") and the change-location
// table names its own ("const_id"); `CGame::GetConstraint` finds one by id ignoring case.
//
// The expression is kept as text and parsed anew at every evaluation, reading each trigger
// reference "t[<id>]" once, in text order, while parsing. The language, exactly and
// case-sensitively:
//   - tokens: "t[<id>]", "true", "false", "not", "and", "or", "=", "(" ... ")"; a single blank
//     between tokens is skipped, none is needed ("t[1]and t[2]", "not(t[1])");
//   - no precedence: an operator, and "not", takes the whole rest of the text as its operand
//     ("a and b or c" is a and (b or c); "not a and b" is not (a and b)); parentheses are the
//     only way to limit one ("(not a) and b");
//   - an operand that follows another without an operator is dropped ("t[1] t[2]" is t[1]);
//   - a word that can never become a token (including any other white space, "AND", "T[1]")
//     swallows the rest of its (sub-)expression, which then counts for nothing;
//   - a missing operand is false ("and t[1]" is false, "= t[1]" is not t[1]);
//   - "t[x]", "t[]" and a trigger id that no trigger has are false; "t[" without "]" is false
//     and ends its (sub-)expression; a "(" without its ")" makes the rest count for nothing.
// Every input gives a definite value. Parsing and evaluation take time linear in the length
// of the text and use no recursion, so no expression can exhaust the stack.

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

// One node of a parsed expression: "true", "false", "not" (operand in left), "and", "or" or
// "=" (operands in left and right). Trigger references are resolved to "true" or "false"
// leaves while parsing. Destroying a node destroys its subtrees without recursion.
struct CExpressionNode {
  std::unique_ptr<CExpressionNode> left;
  std::unique_ptr<CExpressionNode> right;
  std::string token;

  CExpressionNode() = default;
  CExpressionNode(const CExpressionNode&) = delete;
  CExpressionNode& operator=(const CExpressionNode&) = delete;
  ~CExpressionNode();
};

class CConstraint : public CXmlSerializable {
public:
  // The line of the record in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  CConstraint() = default;
  CConstraint(std::string id, std::string expression);

  // Conditions are never written.
  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element (NextElement), reads "name", "id" and "expression" (a missing
  // attribute leaves its field empty) and leaves it (EndElement). Nothing is validated: a
  // malformed expression shows only when evaluated.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);

  // Reads the "Constraint" children of the "Constraints" section under the document's root
  // into out (replacing what it held), each with the path "Game/Constraints/Constraint";
  // other elements there are skipped with a log line. Returns the number read.
  static int ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CConstraint>>& out);

  // Parses the expression, evaluates it against the current trigger states and frees the tree.
  bool Evaluate();

  // Parses text into a new tree (null when nothing was recognised); text is empty on return.
  // Reads the state of every trigger reference through CGameState, in text order.
  static std::unique_ptr<CExpressionNode> ParseExpression(std::string& text);
  // The value of a tree; null is false.
  static bool EvaluateNode(const CExpressionNode* node);
  // The state of the trigger a complete reference "t[<id>]" names; false for a reference
  // without "]" or without a number, and for an id no trigger has (that look-up logs).
  static bool GetTriggerState(const std::string& reference);
  // Frees the tree and sets the pointer to null.
  static void FreeTree(std::unique_ptr<CExpressionNode>& node);

  const std::string& GetId() const { return m_strId; }
  const std::string& GetName() const { return m_strName; }
  const std::string& GetExpression() const { return m_strExpression; }
  // The record's own XPath: "Game/Constraints/Constraint" unless SetPath gave another.
  std::string GetPath() const {
    return m_strPath.empty() ? "Game/Constraints/Constraint" : m_strPath;
  }
  void SetPath(const std::string& path) { m_strPath = path; }

private:
  std::string m_strName;
  std::string m_strId;
  std::string m_strExpression;
  std::string m_strPath;
  std::unique_ptr<CExpressionNode> m_pTree; // only while Evaluate runs

private:
  int m_nLine = 0;
};
