#pragma once
// The base of everything a clip plays (`CClipElement`) and the base of the 17 clip actions
// (`CClipAction`).
//
// `Play` (ctx) contract, on which the clip runner relies: ctx is the context of the click
// that started the clip (the clicked graphic hotpoint's index, or -1) and travels to whatever
// completes the element. The result is 0 when the element failed (the runner drops the
// clip); any other value means it started or has finished. A finished element reports once
// with `CGame::ContinueClip` (ctx, true), at once or later from whatever completes it.

#include <string>

#include "foundation/XmlDocument.h"

class CClipElement : public CXmlSerializable {
public:
  CClipElement() = default;
  ~CClipElement() override = default;
  CClipElement(const CClipElement&) = delete;
  CClipElement& operator=(const CClipElement&) = delete;

  // Elements are never written; the clip reads the common attributes.
  void Serialize(CXmlDocument* /*doc*/) override {}
  void DeSerialize(CXmlDocument* /*doc*/) override {}

  // The element's work. The base has none and fails.
  virtual int Play(int ctx);

  // The "groupelem" text: its first byte is the group; a rest that begins with a number is
  // the start delay in seconds ("B1.5": group B, 1.5 s; "12": group 1, 2 s). An empty text
  // changes nothing.
  void SetGroupElem(const std::string& text);
  std::string GetGroup() const { return m_strGroup; }
  float GetDelay() const { return m_fDelay; }

  const std::string& GetId() const { return m_strId; }
  const std::string& GetCharacter() const { return m_strCharacter; }
  int GetPopupKind() const { return m_nPopupKind; }

  // Set by the clip reader after construction.
  void SetCharacter(const std::string& character) { m_strCharacter = character; }
  // Kinds 0 to 3; any other value is stored as 0 (speak).
  void SetPopupKind(int kind) { m_nPopupKind = (kind >= 0 && kind <= 3) ? kind : 0; }

  // The line of the element in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  void SetLine(int line) { m_nLine = line; }
  // Short name of the element's class for dumps and logs ("ClipAnimation", "GoTo", ...).
  virtual const char* GetKindName() const { return "ClipElement"; }

protected:
  std::string m_strId;        // animation id, or the action's "actionID"
  int m_nPopupKind = 0;       // 0 speak, 1 think, 2 scream, 3 no tail
  std::string m_strGroup;     // empty, or the one character of the group
  float m_fDelay = 0.0f;      // start delay of a grouped element, seconds
  std::string m_strCharacter; // the character or hotpoint the element acts on
  int m_nLine = 0;
};

class CClipAction : public CClipElement {
public:
  CClipAction() = default;
  CClipAction(const std::string& id, const std::string& params);

  const std::string& GetParams() const { return m_strParams; }
  const char* GetKindName() const override { return "ClipAction"; }

protected:
  std::string m_strParams; // the action's "name" text
};
