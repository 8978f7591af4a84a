/*
 * Fills an animation element from its XML attributes and writes its fields to the model dump.
 * DeSerialize reads into locals, blanks a sound name that AcceptDataName refuses, and hands
 * everything to SetTexts, which leaves the params text to SetParams. A reader that fills the
 * TextSlots directly has to call SetParams itself.
 */
#include "logic/ClipAnimation.h"

#include "foundation/DataNames.h"
#include "platform/AsciiText.h"
#include "logic/ClipText.h"
#include "logic/DumpFields.h"

void CClipAnimation::SetTexts(const std::string& animationId, const std::string& voice,
                              const std::string& text, const std::string& sfx,
                              const std::string& params) {
  m_strId = animationId;
  m_strVoice = voice;
  m_strText = text;
  m_strSfx = sfx;
  SetParams(params);
}

void CClipAnimation::SetParams(const std::string& params) {
  // The second comma-separated part, as SplitParams gives it, without splitting the rest.
  std::string_view second;
  if (const size_t comma = params.find(','); comma != std::string::npos) {
    second = std::string_view(params).substr(comma + 1);
    // Without a second comma find gives npos and substr keeps the rest; "a, TRUE ,b" leaves " TRUE
    // ", which still counts as true.
    second = second.substr(0, second.find(','));
  }
  // Assigned on every call, so params without a comma set the flag back to false.
  m_bDeferredStart = vt::text::EqualsNoCase(TrimWhite(second), "true");
}

void CClipAnimation::DeSerialize(CXmlDocument* doc) {
  std::string animationId, voice, text, sfx, params;
  doc->GetStringAttribute("animationID", &animationId);
  doc->GetStringAttribute("wavename", &voice);
  doc->GetStringAttribute("text", &text);
  doc->GetStringAttribute("sfx", &sfx);
  doc->GetStringAttribute("params", &params);
  // A sound whose name leaves the sounds' folders is not played.
  if (!AcceptDataName(doc, "voice", voice)) voice.clear();
  if (!AcceptDataName(doc, "sound effect", sfx)) sfx.clear();
  SetTexts(animationId, voice, text, sfx, params);
}

void CClipAnimation::DumpFields(CDumpFields& out) const {
  out.Text("voice", m_strVoice).Text("text", m_strText).Text("sfx", m_strSfx);
  if (m_bDeferredStart) out.Word("deferred");
}
