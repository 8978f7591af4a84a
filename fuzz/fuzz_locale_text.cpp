// The locale text file ("locale_text." in "usermenu_scr") from arbitrary bytes: at most five
// lines are taken, each without its line end and as UTF-8 (a line that is not is converted),
// and a file with fewer lines is warned of, never a crash. The bytes are written to a file in
// a scratch folder of the run, which the reader reads from disk as the game does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/LocaleText.h"
#include "platform/log/Loging.h"
#include "platform/xml/Utf8Check.h"

namespace {

// UTF-8 (a NUL byte, which the check refuses, stays as it was) without a line end.
bool ValidText(std::string text) {
  std::erase(text, '\0');
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  return vt::xml::FindInvalidUtf8(data, text.size()) == text.size() &&
         text.find('\n') == std::string::npos;
}

// A folder of this run's own (other runs may fuzz at the same time), removed at the end.
struct SScratch {
  SScratch() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    root = std::filesystem::temp_directory_path() /
           ("fuzz_locale_text." + std::to_string(std::random_device()()));
    std::filesystem::create_directories(root / "usermenu_scr");
  }
  ~SScratch() {
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  std::filesystem::path root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const SScratch scratch;
  const std::filesystem::path& folder = scratch.root;
  {
    std::ofstream out(folder / "usermenu_scr" / "locale_text.", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  SLocaleText text;
  const int lines = LoadLocaleText(folder.string(), text);
  if (lines < 0 || lines > 5) std::abort();
  for (const std::string* line :
       {&text.firstCharacterName, &text.secondCharacterName, &text.deleteQuestion,
        &text.overwriteQuestion, &text.quitQuestion})
    if (!ValidText(*line)) std::abort();
  return 0;
}
