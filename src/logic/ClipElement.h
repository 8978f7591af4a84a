#pragma once
// The base of everything a clip plays (`CClipElement`) and the base of the clip actions
// (`CClipAction`). An action's class says all that is known of its kind besides its row of
// ClipActionsTable.cpp: how it plays, what it shows in the model dump and what of the game
// it names; each is pure here, so a class that leaves one out cannot be built.
//
// `Play` (ctx) contract, on which the clip runner relies: ctx is the context of the click
// that started the clip (the clicked graphic hotpoint's index, or -1) and travels to whatever
// completes the element. The result is 0 when the element failed (the runner drops the
// clip); any other value means it started or has finished. A finished element reports once
// with `CGame::ContinueClip` (ctx, true), at once or later from whatever completes it.

#include <cstdint>
#include <string>

#include "foundation/XmlDocument.h"

class CClipAction;
class CClipAnimation;
class CDumpFields;
enum class EClipAction : uint8_t;

class CClipElement : public CXmlSerializable {
public:
  CClipElement() = default;
  ~CClipElement() override = default;
  CClipElement(const CClipElement&) = delete;
  CClipElement& operator=(const CClipElement&) = delete;

  // Elements are never written; the clip reads the common attributes.
  void Serialize(CXmlDocument* /*doc*/) override {}
  void DeSerialize(CXmlDocument* /*doc*/) override {}

  // The element's work: every kind of element has its own.
  virtual int Play(int ctx) = 0;

  // The "groupelem" text: its first byte is the group; a rest that begins with a number is
  // the start delay in seconds ("B1.5": group B, 1.5 s; "12": group 1, 2 s). An empty text
  // changes nothing.
  void SetGroupElem(const std::string& text);
  // The same, its text already read: the group byte, and the delay when its rest scanned
  // (null: the delay stays as it was).
  void SetGroup(char group, const float* delay) {
    m_strGroup.assign(1, group);
    if (delay) m_fDelay = *delay;
  }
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
  // Writes the fields of the element's own class to the model dump (ModelDump.h); the base
  // has none.
  virtual void DumpFields(CDumpFields& /*out*/) const {}
  // The element as an action, or null: what a dynamic_cast answers, for the checks that ask
  // it of every element of an act.
  virtual const CClipAction* AsAction() const { return nullptr; }
  // The same for an animation.
  virtual const CClipAnimation* AsAnimation() const { return nullptr; }

protected:
  std::string m_strId;        // animation id, or the action's "actionID"
  int m_nPopupKind = 0;       // 0 speak, 1 think, 2 scream, 3 no tail
  std::string m_strGroup;     // empty, or the one character of the group
  float m_fDelay = 0.0f;      // start delay of a grouped element, seconds
  std::string m_strCharacter; // the character or hotpoint the element acts on
  int m_nLine = 0;
};

// What a clip action's parameters name elsewhere in the game, told to whoever checks that
// each names something (GameCheck.cpp, for vtcheck and the loader's warnings).
class IActionReferences {
public:
  virtual void Trigger(int id) = 0;
  virtual void Location(const std::string& name) = 0;
  // A hotpoint's own or full id; "hp", "Tevo" and "Bramsel" name one too.
  virtual void Hotpoint(const std::string& id) = 0;
  virtual void AnimationName(const std::string& name) = 0;
  // A playable character by name: Tevo or Bramsel.
  virtual void PlayableCharacter(const std::string& name) = 0;
  virtual void Sound(const std::string& name, bool effect) = 0;

protected:
  ~IActionReferences() = default;
};

class CClipAction : public CClipElement {
public:
  // The kind is the class's own, which chooses its row of the table (ClipActionsTable.h).
  CClipAction(EClipAction kind, const std::string& id, const std::string& params);

  EClipAction GetKind() const { return m_kind; }
  const std::string& GetParams() const { return m_strParams; }
  // The kind's name, from its row.
  const char* GetKindName() const final;

  void DumpFields(CDumpFields& out) const override = 0;
  const CClipAction* AsAction() const final { return this; }
  // Tells refs each thing of the game the parameters name; an action naming none tells
  // nothing.
  virtual void NameReferences(IActionReferences& refs) const = 0;

protected:
  std::string m_strParams; // the action's "name" text

private:
  EClipAction m_kind;
};
