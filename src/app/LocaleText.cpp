#include "app/LocaleText.h"

#include <array>
#include <sstream>
#include <vector>

#include "platform/font/CodePages.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/xml/Utf8Check.h"
#include "platform/log/TerminalNotice.h"

namespace {

constexpr const char* kLocaleSource = "LocaleText.cpp";

std::string ToUtf8(const std::string& line, const std::string& path, int lineNumber) {
  const auto* data = reinterpret_cast<const unsigned char*>(line.data());
  if (vt::xml::FindInvalidUtf8(data, line.size()) == line.size()) return line;
  CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, kLocaleSource, "LoadLocaleText",
                              "%s:%d: the line is not UTF-8; read as Windows-1250", path.c_str(),
                              lineNumber);
  return vt::font::DecodeFromCodePage(line, vt::font::ECodePage::Windows1250);
}

} // namespace

int LoadLocaleText(const std::string& resourceFolder, SLocaleText& text) {
  vt::fs::CReaderScope scope("the locale text reader");
  const std::filesystem::path wanted =
      std::filesystem::path(resourceFolder) / "usermenu_scr" / "locale_text.";
  const auto found = vt::fs::FindNoCase(wanted);
  std::vector<char> bytes;
  std::string reason;
  const vt::limits::SFileBound bound{vt::limits::kMaxLocaleTextBytes, "the locale texts"};
  if (!found || !vt::fs::ReadWholeFile(*found, bytes, bound, &reason)) {
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, kLocaleSource, "LoadLocaleText",
                                "\"%s\" cannot be read%s%s: the characters' names and the save "
                                "screen's questions keep their built-in texts",
                                wanted.string().c_str(), reason.empty() ? "" : " (",
                                reason.empty() ? "" : (reason + ")").c_str());
    // A file that is there but refused is the author's to mend; a missing one is allowed.
    if (!reason.empty())
      vt::log::TellUnreadableFile(found->string(),
                                  reason + "; the built-in names and questions are used");
    return 0;
  }

  // The fifth line came later: a file of four lines is whole.
  constexpr int kRequiredLines = 4;
  std::array<std::string*, 5> receivers = {&text.firstCharacterName, &text.secondCharacterName,
                                           &text.deleteQuestion, &text.overwriteQuestion,
                                           &text.quitQuestion};
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int count = 0;
  while (count < int(receivers.size()) && std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    *receivers[count] = ToUtf8(line, found->string(), count + 1);
    ++count;
  }
  if (count < kRequiredLines)
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, kLocaleSource, "LoadLocaleText",
                                "\"%s\" has %d of its %d lines (the file is empty or cut short): "
                                "the texts of the missing lines keep their built-in texts",
                                found->string().c_str(), count, kRequiredLines);
  return count;
}
