#pragma once
// The clip element that plays an animation on a character or a hotpoint with a line of
// speech, a voice and a sound effect ("ClipAnimation" in the game XML).

#include <string>

#include "logic/ClipElement.h"

class CClipAnimation : public CClipElement {
public:
  CClipAnimation() = default;

  // Reads the own attributes of the "ClipAnimation" element under the cursor (without
  // moving it); see SetTexts.
  void DeSerialize(CXmlDocument* doc) override;

  // The own attributes: "animationID" (the element id), "wavename", "text", "sfx", and
  // "params", whose second comma-separated part "true" (ignoring case) asks a hotpoint to
  // start the animation only once its idle animation has stopped.
  void SetTexts(const std::string& animationId, const std::string& voice, const std::string& text,
                const std::string& sfx, const std::string& params);
  // For a reader that fills the four texts in place (a new element's are empty): where they
  // go, and then the "params" text, which SetTexts takes last.
  struct STextSlots {
    std::string* animationId;
    std::string* voice;
    std::string* text;
    std::string* sfx;
  };
  STextSlots TextSlots() { return {&m_strId, &m_strVoice, &m_strText, &m_strSfx}; }
  const CClipAnimation* AsAnimation() const final { return this; }
  void SetParams(const std::string& params);

  const std::string& GetAnimationId() const { return m_strId; }
  const std::string& GetSfx() const { return m_strSfx; }
  const std::string& GetVoice() const { return m_strVoice; }
  const std::string& GetText() const { return m_strText; }
  bool IsDeferredStart() const { return m_bDeferredStart; }
  const char* GetKindName() const override { return "ClipAnimation"; }
  void DumpFields(CDumpFields& out) const override;
  // Plays the animation on the element's character or hotpoint (ClipAnimationPlay.cpp): 1
  // when it started (it reports when it ends), 0 when the element failed.
  int Play(int ctx) override;

private:
  std::string m_strSfx;
  std::string m_strVoice;
  std::string m_strText;
  bool m_bDeferredStart = false;
};
