/*
 * Tests the parameter texts of a clip action and logs a warning for those that do not scan,
 * leaving the action itself alone. The table row of the kind pairs each parameter with a check and
 * may name a file, which must resolve inside its folder. Callers with raw texts go through
 * PrepareActionArgs first and then share the code for prepared arguments. The quiet and the
 * logging form apply the same tests, so a change to one belongs in the other.
 */
#include "logic/ClipActionCheck.h"

#include <cctype>
#include <cstdlib>

#include "platform/AsciiText.h"
#include "logic/ClipText.h"
#include "logic/TableLog.h"
#include "platform/fs/FileSystem.h"

namespace {

// Splits at the first comma, so "1,2,3" fails: its second half "2,3" is no integer. White space
// around either number passes.
bool IsPoint(std::string_view text) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && IsWholeInt(text.substr(0, comma)) &&
         IsWholeInt(text.substr(comma + 1));
}

} // namespace

bool IsWalkTarget(std::string_view text) {
  return text.find(',') == std::string_view::npos || IsPoint(text);
}

bool IsFadeWord(std::string_view text) {
  return vt::text::EqualsNoCase(TrimWhite(text), "in") ||
         vt::text::EqualsNoCase(TrimWhite(text), "out");
}

bool IsAnyText(std::string_view /*text*/) { return true; }

bool IsWholeInt(std::string_view text) {
  const std::string_view trimmed = TrimmedView(text);
  size_t at = (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+')) ? 1 : 0;
  // A sign needs a digit after it: "-" and "" end here, while "-5" goes on from its second
  // character.
  if (at >= trimmed.size()) return false;
  for (; at < trimmed.size(); ++at)
    if (!std::isdigit(static_cast<unsigned char>(trimmed[at]))) return false;
  return true;
}

bool IsWholeFloat(std::string_view text) {
  const std::string trimmed = TrimWhite(text);
  // strtod on an empty text leaves end at the start, which is also the end, so the comparison
  // below would accept it.
  if (trimmed.empty()) return false;
  char* end = nullptr;
  std::strtod(trimmed.c_str(), &end);
  return end == trimmed.c_str() + trimmed.size();
}

bool IsTruthWord(std::string_view text) {
  const std::string_view trimmed = TrimmedView(text);
  return vt::text::EqualsNoCase(trimmed, "true") || vt::text::EqualsNoCase(trimmed, "false");
}

bool IsTurnTarget(std::string_view text) {
  const std::string target = TrimWhite(text);
  if (target.find(',') != std::string::npos) return IsPoint(target);
  if (vt::text::EqualsNoCase(target, "hp") || vt::text::EqualsNoCase(target, "tevoa") ||
      vt::text::EqualsNoCase(target, "bramsely"))
    return true;
  // Any length but one gives 0, which lies outside A to H, so an empty target fails here although
  // a walk accepts it.
  const char letter = target.size() == 1 ? vt::text::ToUpperAscii(target[0]) : 0;
  return letter >= 'A' && letter <= 'H';
}

bool ActionArgsScan(const SActionArgs& args, EClipAction kind) {
  const SClipActionRow& row = ClipActionRow(kind);
  for (const SActionParam& parameter : row.parameters)
    if (parameter.what && !parameter.ok(args.Text(parameter.text))) return false;
  return !row.file.what || vt::fs::ResolveInside(args.Text(row.file.text));
}

bool ActionTextsScan(const SClipActionTexts& texts, EClipAction kind) {
  return ActionArgsScan(PrepareActionArgs(texts, ClipActionRow(kind).params), kind);
}

int CheckActionArgs(const SActionArgs& args, EClipAction kind, const std::string& where,
                    const std::string& clipId) {
  int warnings = 0;
  const SClipActionRow& row = ClipActionRow(kind);
  const SClipActionTexts& texts = args.texts;
  for (const SActionParam& parameter : row.parameters) {
    // A slot without a what is unused. The loop goes on after a bad parameter, so two bad numbers
    // and a file outside its folder return 3.
    if (!parameter.what || parameter.ok(args.Text(parameter.text))) continue;
    vt::logic::LogDataProblem(
        "CClip::DeSerialize",
        "%s: clip \"%s\", action \"%s\" (%s): the %s \"%s\" does not scan; the "
        "action goes on with its default",
        where.c_str(), clipId.c_str(), texts.actionId.c_str(), texts.name.c_str(), parameter.what,
        args.Text(parameter.text).c_str());
    ++warnings;
  }
  if (row.file.what && !vt::fs::ResolveInside(args.Text(row.file.text))) {
    vt::logic::LogDataProblem(
        "CClip::DeSerialize",
        "%s: clip \"%s\", action \"%s\" (%s): %s \"%s\" leaves its folder of the "
        "data (absolute or with \"..\"); it is not read",
        where.c_str(), clipId.c_str(), texts.actionId.c_str(), texts.name.c_str(), row.file.what,
        args.Text(row.file.text).c_str());
    ++warnings;
  }
  return warnings;
}

int CheckActionTexts(const SClipActionTexts& texts, EClipAction kind, const std::string& where,
                     const std::string& clipId) {
  return CheckActionArgs(PrepareActionArgs(texts, ClipActionRow(kind).params), kind, where, clipId);
}
