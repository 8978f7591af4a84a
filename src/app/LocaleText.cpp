/*
 * Replaces up to five texts in the caller's SLocaleText with the lines of a file on disk.
 * LoadLocaleText finds the file, reads it whole within a size bound and splits it, and ToUtf8
 * checks or converts each line before it is stored. Problems are reported without stopping the
 * load, except when the file cannot be read at all.
 */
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

// What the texts keep where the file fails them.
const char* const kBuiltIn = "the built-in names and questions are used";

// Bytes are tested as unsigned char, since those from 0x80 up could be negative as plain char and
// pass for control characters.
std::string ToUtf8(const std::string& line, const std::string& path, int lineNumber) {
  // A text holds no control characters: those are damage, named once.
  for (unsigned char c : line)
    if (c < 0x20 && c != '\t') {
      vt::log::TellUnreadableFile(path, "it is damaged: line " + std::to_string(lineNumber) +
                                            " holds control characters");
      break;
    }
  const auto* data = reinterpret_cast<const unsigned char*>(line.data());
  // A result equal to the length means no invalid byte was found. Otherwise the whole line is
  // converted, not just the part after the bad byte; other lines are judged separately.
  if (vt::xml::FindInvalidUtf8(data, line.size()) == line.size()) return line;
  vt::log::TellUnreadableFile(path, "line " + std::to_string(lineNumber) +
                                        " is not UTF-8; it is read as Windows-1250");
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
  // Testing found first keeps *found from being used when empty; reason is then empty too, and the
  // message drops its brackets.
  if (!found || !vt::fs::ReadWholeFile(*found, bytes, bound, &reason)) {
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, kLocaleSource, "LoadLocaleText",
                                "\"%s\" cannot be read%s%s: the characters' names and the save "
                                "screen's questions keep their built-in texts",
                                wanted.string().c_str(), reason.empty() ? "" : " (",
                                reason.empty() ? "" : (reason + ")").c_str());
    vt::log::TellUnreadableFile(found ? found->string() : wanted.string(),
                                vt::log::ReadFailure(reason, kBuiltIn));
    return 0;
  }

  // The fifth line came later: a file of four lines is whole.
  constexpr int kRequiredLines = 4;
  // The array order is the line order in the file, so a new text belongs at the end.
  std::array<std::string*, 5> receivers = {&text.firstCharacterName, &text.secondCharacterName,
                                           &text.deleteQuestion, &text.overwriteQuestion,
                                           &text.quitQuestion};
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int count = 0;
  // The count is tested first, so the index stays in range and a sixth line is ignored. A blank
  // line counts and stores an empty text, but a final line end adds no line: "a\nb\n" gives 2.
  while (count < int(receivers.size()) && std::getline(lines, line)) {
    // getline removes only the '\n', so a file with Windows line ends would leave a '\r' in the
    // text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    *receivers[count] = ToUtf8(line, found->string(), count + 1);
    ++count;
  }
  // With three lines, the first three texts are already replaced and the last two stay as they
  // were. With four, only quitQuestion stays, and nothing is reported.
  if (count < kRequiredLines) {
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, kLocaleSource, "LoadLocaleText",
                                "\"%s\" has %d of its %d lines (the file is empty or cut short): "
                                "the texts of the missing lines keep their built-in texts",
                                found->string().c_str(), count, kRequiredLines);
    vt::log::TellUnreadableFile(
        found->string(), std::string(bytes.empty() ? "it is empty" : "it is cut short") + " (" +
                             std::to_string(count) + " of its " + std::to_string(kRequiredLines) +
                             " lines); the missing lines keep their built-in texts");
  }
  return count;
}
