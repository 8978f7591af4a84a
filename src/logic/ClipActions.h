#pragma once
// The clip actions, built from a "ClipAction" element of the game XML by the keyword in its
// "name" (the dispatch below, by the rows of ClipActionsTable.h). Each class keeps the fields
// its parameters give, writes them to the model dump and names what of the game they refer
// to (both here); what an action does when played is in ClipActionsPlay.cpp.
//
// Every constructor takes first the element's "actionID" and "name" texts, and gives the base
// its own kind.

#include <memory>
#include <string>
#include <string_view>

#include "logic/ClipActionsTable.h"
#include "logic/ClipElement.h"
#include "logic/DumpFields.h"

// "zmiana lokacji": change to the target location.
class CActionChangeLocation : public CClipAction {
public:
  CActionChangeLocation(const std::string& id, const std::string& name, const std::string& target);
  const std::string& GetTarget() const { return m_strTarget; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { out.Text("target", m_strTarget); }
  void NameReferences(IActionReferences& refs) const override { refs.Location(m_strTarget); }

private:
  std::string m_strTarget;
};

// "fade": a fade-in when the text is "in" (ignoring case), else a fade-out.
class CActionFade : public CClipAction {
public:
  CActionFade(const std::string& id, const std::string& name, const std::string& params);
  int IsFadeIn() const { return m_nFadeIn; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { out.Int("in", m_nFadeIn); }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  int m_nFadeIn = 0;
};

// "zakoncz akt": load the next act's game XML, named relative to the resource folder.
class CActionFinishAct : public CClipAction {
public:
  CActionFinishAct(const std::string& id, const std::string& name, const std::string& file);
  // The file as the data names it (relative to the resource folder).
  const std::string& GetGameFile() const { return m_strGameFile; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { out.Text("file", m_strGameFile); }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  std::string m_strGameFile;
};

// The target of a walk or turn: "hp" (the clicked hotpoint), "tevoa"/"bramsely" (a
// character), "x,y" (a point), or for a turn a direction letter.
struct SMoveTarget {
  std::string text;
  int x = 0;
  int y = 0;
  bool point = false; // the text holds a comma: x and y name a point
  static SMoveTarget Parse(const std::string& text);
  void DumpFields(CDumpFields& out) const {
    out.Text("target", text).Int("x", x).Int("y", y);
    if (point) out.Word("point");
  }
};

// "podejsc do": walk to a target.
class CActionGoTo : public CClipAction {
public:
  CActionGoTo(const std::string& id, const std::string& name, const std::string& target);
  const SMoveTarget& GetTarget() const { return m_Target; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { m_Target.DumpFields(out); }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  SMoveTarget m_Target;
};

// "obrot do": turn to a target.
class CActionTurnTo : public CClipAction {
public:
  CActionTurnTo(const std::string& id, const std::string& name, const std::string& target);
  const SMoveTarget& GetTarget() const { return m_Target; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { m_Target.DumpFields(out); }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  SMoveTarget m_Target;
};

// "setcurrentidleanimation": a hotpoint's idle animation (by animation name).
class CActionSetIdleAnimation : public CClipAction {
public:
  CActionSetIdleAnimation(const std::string& id, const std::string& name,
                          const std::string& hotpointId, const std::string& animationName);
  const std::string& GetHotpointId() const { return m_strHotpointId; }
  const std::string& GetAnimationName() const { return m_strAnimationName; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("hotpoint", m_strHotpointId).Text("animation", m_strAnimationName);
  }
  void NameReferences(IActionReferences& refs) const override {
    refs.Hotpoint(m_strHotpointId);
    refs.AnimationName(m_strAnimationName);
  }

private:
  std::string m_strHotpointId;
  std::string m_strAnimationName;
};

// "otworz mape": open the map.
class CActionOpenMap : public CClipAction {
public:
  CActionOpenMap(const std::string& id, const std::string& name);
  int Play(int ctx) override;
  void DumpFields(CDumpFields& /*out*/) const override {}
  void NameReferences(IActionReferences& /*refs*/) const override {}
};

// "playnoneblokedanimation": an animation the clip does not wait for.
class CActionPlayNonBlockedAnimation : public CClipAction {
public:
  CActionPlayNonBlockedAnimation(const std::string& id, const std::string& name,
                                 const std::string& first, const std::string& animationName);
  const std::string& GetFirst() const { return m_strFirst; }
  const std::string& GetAnimationName() const { return m_strAnimationName; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("first", m_strFirst).Text("animation", m_strAnimationName);
  }
  void NameReferences(IActionReferences& refs) const override {
    refs.AnimationName(m_strAnimationName);
  }

private:
  std::string m_strFirst; // kept, not used when played
  std::string m_strAnimationName;
};

// "playsound": an effect, or speech when the element named a "wave".
class CActionPlaySound : public CClipAction {
public:
  CActionPlaySound(const std::string& id, const std::string& name, const std::string& sound,
                   const std::string& text);
  const std::string& GetSoundName() const { return m_strSoundName; }
  bool IsEffect() const { return m_bEffect; }
  void SetEffect(bool effect) { m_bEffect = effect; }
  const std::string& GetText() const { return m_strText; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("sound", m_strSoundName).Word(m_bEffect ? "effect" : "speech").Text("text", m_strText);
  }
  void NameReferences(IActionReferences& refs) const override {
    refs.Sound(m_strSoundName, m_bEffect);
  }

private:
  std::string m_strSoundName;
  bool m_bEffect = false;
  std::string m_strText; // kept, not used when played
};

// "setcounter": set a hotpoint clip's click counter.
class CActionSetCounter : public CClipAction {
public:
  CActionSetCounter(const std::string& id, const std::string& name, const std::string& hotpointId,
                    const std::string& value, const std::string& action);
  const std::string& GetHotpointId() const { return m_strHotpointId; }
  const std::string& GetItemId() const { return m_strItemId; }
  int GetAction() const { return m_nAction; }
  int GetValue() const { return m_nValue; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("hotpoint", m_strHotpointId).Int("action", m_nAction);
    out.Text("item", m_strItemId).Int("value", m_nValue);
  }
  void NameReferences(IActionReferences& refs) const override { refs.Hotpoint(m_strHotpointId); }

private:
  std::string m_strHotpointId;
  std::string m_strItemId; // the upper-cased word when the action is an item use
  int m_nAction = 0;
  int m_nValue = 0;
};

// "sethotpointdepth": a hotpoint's depth.
class CActionSetHotpointDepth : public CClipAction {
public:
  CActionSetHotpointDepth(const std::string& id, const std::string& name,
                          const std::string& hotpointId, const std::string& depth);
  int GetDepth() const { return m_nDepth; }
  const std::string& GetHotpointId() const { return m_strHotpointId; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("hotpoint", m_strHotpointId).Int("depth", m_nDepth);
  }
  void NameReferences(IActionReferences& refs) const override { refs.Hotpoint(m_strHotpointId); }

private:
  int m_nDepth = 0;
  std::string m_strHotpointId;
};

// "setpos": put a character at a point.
class CActionSetPos : public CClipAction {
public:
  CActionSetPos(const std::string& id, const std::string& name, const std::string& character,
                const std::string& x, const std::string& y);
  const std::string& GetCharacterName() const { return m_strCharacterName; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("character", m_strCharacterName).Int("x", m_nX).Int("y", m_nY);
  }
  void NameReferences(IActionReferences& refs) const override {
    refs.PlayableCharacter(m_strCharacterName);
  }

private:
  std::string m_strCharacterName;
  int m_nX = 0;
  int m_nY = 0;
};

// "settechmap": the location's technical map.
class CActionSetTechMap : public CClipAction {
public:
  CActionSetTechMap(const std::string& id, const std::string& name, const std::string& file);
  const std::string& GetFileName() const { return m_strFileName; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { out.Text("file", m_strFileName); }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  std::string m_strFileName;
};

// "settrigger": set a trigger by its numeric id.
class CActionSetTrigger : public CClipAction {
public:
  CActionSetTrigger(const std::string& id, const std::string& name, const std::string& triggerId,
                    const std::string& state);
  int GetTriggerId() const { return m_nTriggerId; }
  // False when the id did not scan (the action's text check has said so already).
  bool HasTriggerId() const { return m_bTriggerScanned; }
  bool GetState() const { return m_bState; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Int("trigger", m_nTriggerId).Word(m_bState ? "true" : "false");
  }
  // An id that does not scan is reported once, by the action's text check.
  void NameReferences(IActionReferences& refs) const override {
    if (m_bTriggerScanned) refs.Trigger(m_nTriggerId);
  }

private:
  int m_nTriggerId = 0;
  bool m_bTriggerScanned = false;
  bool m_bState = false;
};

// "set visible": a character's or hotpoint's visibility.
class CActionSetVisible : public CClipAction {
public:
  CActionSetVisible(const std::string& id, const std::string& name, const std::string& target,
                    const std::string& visible);
  const std::string& GetTarget() const { return m_strTarget; }
  bool GetVisible() const { return m_bVisible; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("target", m_strTarget).Word(m_bVisible ? "true" : "false");
  }
  void NameReferences(IActionReferences& refs) const override { refs.Hotpoint(m_strTarget); }

private:
  std::string m_strTarget;
  bool m_bVisible = false;
};

// "showpicture": a full-screen picture for a while, after a delay.
class CActionShowPicture : public CClipAction {
public:
  CActionShowPicture(const std::string& id, const std::string& name, const std::string& file,
                     const std::string& delay, const std::string& seconds);
  const std::string& GetFile() const { return m_strFile; }
  float GetPictureDelay() const { return m_fPictureDelay; }
  float GetSeconds() const { return m_fSeconds; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override {
    out.Text("file", m_strFile).Number("picturedelay", m_fPictureDelay);
    out.Number("seconds", m_fSeconds);
  }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  std::string m_strFile;
  float m_fPictureDelay = 0.0f;
  float m_fSeconds = 0.0f;
  bool m_bScheduled = false;
  unsigned m_nScheduledRun = 0; // the clip run that scheduled it: a later run starts afresh
};

// "storepos": store both characters' positions, or restore them.
class CActionStorePos : public CClipAction {
public:
  CActionStorePos(const std::string& id, const std::string& name, bool restore);
  bool IsRestore() const { return m_bRestore; }
  int Play(int ctx) override;
  void DumpFields(CDumpFields& out) const override { out.Word(m_bRestore ? "restore" : "store"); }
  void NameReferences(IActionReferences& /*refs*/) const override {}

private:
  bool m_bRestore = false;
};

// The attribute texts of one "ClipAction" element.
struct SClipActionTexts {
  std::string actionId; // "actionID"
  std::string name;     // "name": keyword and, for walks and turns, the target
  std::string params;   // "params"
  std::string sfx;      // "sfx"
  std::string wave;     // "wave"
  std::string text;     // "text"
};

// Builds the action a "ClipAction" names, by the rows of ClipActionsTable.h: the first keyword
// found in the name (exact, case-sensitive, anywhere in it) chooses the rule, and the rule
// the row. Null when the name holds no keyword. A walk or turn takes its target from the
// name's last word and writes it into texts.params (later elements that lack "params"
// inherit it).
std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts);

// The same with the row already chosen (MatchClipAction's answer).
std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts, EClipAction kind);
// The same from the texts already prepared for the kind's row (args, of these texts).
std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts, const SActionArgs& args,
                                              EClipAction kind);

// The first keyword the dispatch finds in a name; empty when none.
std::string FindActionKeyword(const std::string& name);

// How many of the keywords a name holds (more than one is a data error worth a log line).
int CountActionKeywords(const std::string& name);
