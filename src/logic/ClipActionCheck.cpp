#include "logic/ClipActionCheck.h"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/TextNoCase.h"
#include "logic/ClipText.h"
#include "logic/TableLog.h"
#include "platform/fs/FileSystem.h"

namespace {

// One parameter the action reads and the rule it must follow.
struct SParam {
  const char* what = "";
  std::string_view text;
  bool (*ok)(std::string_view) = nullptr;
};

bool IsPoint(std::string_view text) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && IsWholeInt(text.substr(0, comma)) &&
         IsWholeInt(text.substr(comma + 1));
}

bool IsWalkTarget(std::string_view text) {
  return text.find(',') == std::string_view::npos || IsPoint(text);
}

bool IsFadeWord(std::string_view text) {
  return vt::text::EqualsNoCase(TrimWhite(text), "in") ||
         vt::text::EqualsNoCase(TrimWhite(text), "out");
}

// The parameters an action of the keyword reads (at most two), viewing its texts or the
// parts of its parameter text split into `p1`, `p2`, `p3`.
struct SParams {
  std::string p1, p2, p3;
  SParam list[2];
  int count = 0;
  void Add(const char* what, std::string_view text, bool (*ok)(std::string_view)) {
    list[count++] = {what, text, ok};
  }
};

// Keywords whose parameters are the parts of the parameter text.
bool SplitsParams(std::string_view keyword) {
  return keyword == "settrigger" || keyword == "set visible" || keyword == "setcounter" ||
         keyword == "setpos" || keyword == "sethotpointdepth" || keyword == "showpicture";
}

void ParamsOf(const SClipActionTexts& t, std::string_view keyword, SParams& out) {
  if (SplitsParams(keyword)) SplitParams(t.params, out.p1, out.p2, out.p3);
  if (keyword == "settrigger") {
    out.Add("trigger id", out.p1, IsWholeInt);
    out.Add("state", out.p2, IsTruthWord);
  } else if (keyword == "set visible") {
    out.Add("visibility", out.p2, IsTruthWord);
  } else if (keyword == "setcounter") {
    out.Add("counter", out.p2, IsWholeInt);
  } else if (keyword == "setpos") {
    out.Add("x", out.p2, IsWholeInt);
    out.Add("y", out.p3, IsWholeInt);
  } else if (keyword == "sethotpointdepth") {
    out.Add("depth", out.p2, IsWholeInt);
  } else if (keyword == "showpicture") {
    out.Add("delay", out.p2, IsWholeFloat);
    out.Add("seconds", out.p3, IsWholeFloat);
  } else if (keyword == "fade") {
    out.Add("direction of the fade", t.params, IsFadeWord);
  } else if (keyword == "obrot do") {
    out.Add("turn target", t.params, IsTurnTarget);
  } else if (keyword == "podejsc do") {
    out.Add("walk target", t.params, IsWalkTarget);
  }
}

// The texts an action reads as names of files of the data, by what they name.
std::vector<std::pair<const char*, std::string>> FileNamesOf(const SClipActionTexts& t,
                                                             std::string_view keyword) {
  if (keyword == "playsound") return {{"sound", t.wave.empty() ? t.sfx : t.wave}};
  if (keyword == "zakoncz akt") return {{"game file", t.params}};
  if (keyword == "settechmap") return {{"map", t.params}};
  if (keyword == "zmiana lokacji") return {{"location", t.params}};
  if (keyword == "showpicture") {
    std::string p1, p2, p3;
    SplitParams(t.params, p1, p2, p3);
    return {{"picture", p1}};
  }
  return {};
}

} // namespace

std::vector<std::pair<const char*, std::string>> ActionFileNames(const SClipActionTexts& texts,
                                                                 std::string_view keyword) {
  return FileNamesOf(texts, keyword);
}

bool IsWholeInt(std::string_view text) {
  const std::string trimmed = TrimWhite(text);
  size_t at = (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+')) ? 1 : 0;
  if (at >= trimmed.size()) return false;
  for (; at < trimmed.size(); ++at)
    if (!std::isdigit(static_cast<unsigned char>(trimmed[at]))) return false;
  return true;
}

bool IsWholeFloat(std::string_view text) {
  const std::string trimmed = TrimWhite(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  std::strtod(trimmed.c_str(), &end);
  return end == trimmed.c_str() + trimmed.size();
}

bool IsTruthWord(std::string_view text) {
  const std::string trimmed = TrimWhite(text);
  return vt::text::EqualsNoCase(trimmed, "true") || vt::text::EqualsNoCase(trimmed, "false");
}

bool IsTurnTarget(std::string_view text) {
  const std::string target = TrimWhite(text);
  if (target.find(',') != std::string::npos) return IsPoint(target);
  if (vt::text::EqualsNoCase(target, "hp") || vt::text::EqualsNoCase(target, "tevoa") ||
      vt::text::EqualsNoCase(target, "bramsely"))
    return true;
  const char letter = target.size() == 1
                          ? static_cast<char>(std::toupper(static_cast<unsigned char>(target[0])))
                          : 0;
  return letter >= 'A' && letter <= 'H';
}

bool ActionTextsScan(const SClipActionTexts& texts, std::string_view keyword) {
  SParams params;
  ParamsOf(texts, keyword, params);
  for (int i = 0; i < params.count; ++i)
    if (!params.list[i].ok(params.list[i].text)) return false;
  for (const auto& [what, name] : FileNamesOf(texts, keyword))
    if (!vt::fs::ResolveInside(name)) return false;
  return true;
}

int CheckActionTexts(const SClipActionTexts& texts, std::string_view keyword,
                     const std::string& where, const std::string& clipId) {
  int warnings = 0;
  SParams params;
  ParamsOf(texts, keyword, params);
  for (int i = 0; i < params.count; ++i) {
    const SParam& param = params.list[i];
    if (param.ok(param.text)) continue;
    const std::string text(param.text);
    vt::logic::LogDataProblem(
        "CClip::DeSerialize",
        "%s: clip \"%s\", action \"%s\" (%s): the %s \"%s\" does not scan; the "
        "action goes on with its default",
        where.c_str(), clipId.c_str(), texts.actionId.c_str(), texts.name.c_str(), param.what,
        text.c_str());
    ++warnings;
  }
  for (const auto& [what, name] : FileNamesOf(texts, keyword)) {
    if (vt::fs::ResolveInside(name)) continue;
    vt::logic::LogDataProblem(
        "CClip::DeSerialize",
        "%s: clip \"%s\", action \"%s\" (%s): %s \"%s\" leaves its folder of the "
        "data (absolute or with \"..\"); it is not read",
        where.c_str(), clipId.c_str(), texts.actionId.c_str(), texts.name.c_str(), what,
        name.c_str());
    ++warnings;
  }
  return warnings;
}
