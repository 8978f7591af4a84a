// The main of every test program: GoogleTest's, with two flags of our own.
//
//   --vt_file=<source>  runs only the cases defined in that test file (with --gtest_filter too:
//                       those of them the filter lets through). A test program holds the files
//                       of a folder; each file's CTest test runs its own cases this way, so a
//                       case belongs to the file it is written in, whatever its suite is named.
//   --vt_list_files     prints each case as "<file>\t<Suite.Case>\t<CTest name>" and runs none:
//                       how the build gives each case its own CTest test, with the labels of
//                       its file, and checks that every case is in a file of the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kFileFlag = "--vt_file=";
constexpr std::string_view kListFlag = "--vt_list_files";

// Whether name matches the glob pattern ('*' any run of characters, '?' one character).
bool MatchesGlob(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*')
    return MatchesGlob(name, pattern.substr(1)) ||
           (!name.empty() && MatchesGlob(name.substr(1), pattern));
  return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
         MatchesGlob(name.substr(1), pattern.substr(1));
}

bool MatchesAny(std::string_view name, std::string_view patterns) {
  while (true) {
    const size_t colon = patterns.find(':');
    if (MatchesGlob(name, patterns.substr(0, colon))) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// Whether gtest's --gtest_filter ("positive:patterns-negative:patterns") lets the case run.
bool PassesFilter(const std::string& name, std::string_view filter) {
  const size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  if (positive.empty()) positive = "*";
  if (!MatchesAny(name, positive)) return false;
  return dash == std::string_view::npos || !MatchesAny(name, filter.substr(dash + 1));
}

std::string FullName(const testing::TestInfo& info) {
  return std::string(info.test_suite_name()) + "." + info.name();
}

std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

std::string WithoutDisabledPrefix(std::string name) {
  constexpr std::string_view kDisabled = "DISABLED_";
  if (name.rfind(kDisabled, 0) == 0) name.erase(0, kDisabled.size());
  return name;
}

// A parameter as gtest's listing shows it: on one line, cut after 250 characters.
std::string OnOneLine(const char* text) {
  constexpr size_t kMaxLength = 250;
  std::string line;
  for (size_t shown = 0; *text != '\0'; ++text) {
    if (shown >= kMaxLength) return line + "...";
    line += *text == '\n' ? "\\n" : std::string(1, *text);
    shown += *text == '\n' ? 2 : 1;
  }
  return line;
}

// The name a case's CTest test has: gtest's listing made readable as CMake's discovery of
// GoogleTest cases makes it (a value parameter's index replaced by the value, a type
// parameter added in angle brackets), so the names stay those that CTest always had.
std::string CTestName(const testing::TestInfo& info) {
  std::string suite = info.test_suite_name();
  std::string suffix;
  if (info.type_param() != nullptr) {
    suite = suite.substr(0, suite.find('/'));
    suffix = "<" + OnOneLine(info.type_param()) + ">";
  }
  std::string name = info.name();
  if (info.value_param() != nullptr) {
    static const std::regex kIndex("/[0-9]+[ #]+GetParam\\(\\) = ");
    name =
        std::regex_replace(name + "  # GetParam() = " + OnOneLine(info.value_param()), kIndex, "/");
  }
  return WithoutDisabledPrefix(suite) + "." + WithoutDisabledPrefix(name) + suffix;
}

template <class Visit> void ForEachCase(Visit visit) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) visit(*suite.GetTestInfo(j));
  }
}

void ListFiles() {
  ForEachCase([](const testing::TestInfo& info) {
    std::printf("%s\t%s\t%s\n", Normal(info.file()).c_str(), FullName(info).c_str(),
                CTestName(info).c_str());
  });
}

// Narrows the filter to the cases of the file; false when the program has none from it (a
// file renamed or left out of the program would otherwise pass, having run nothing).
bool SelectFile(const std::string& file) {
  const std::string wanted = Normal(file);
  const std::string filter = GTEST_FLAG_GET(filter);
  std::string selected;
  bool any = false;
  ForEachCase([&](const testing::TestInfo& info) {
    if (Normal(info.file()) != wanted) return;
    any = true;
    const std::string name = FullName(info);
    if (!PassesFilter(name, filter)) return;
    selected += (selected.empty() ? "" : ":") + name;
  });
  // No case passes: a filter that matches no name.
  GTEST_FLAG_SET(filter, selected.empty() ? "-*" : selected);
  return any;
}

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == kListFlag) {
      ListFiles();
      return 0;
    }
    if (arg.substr(0, kFileFlag.size()) == kFileFlag &&
        !SelectFile(std::string(arg.substr(kFileFlag.size())))) {
      std::fprintf(stderr, "%s: no test case is defined in %s\n", argv[0],
                   std::string(arg.substr(kFileFlag.size())).c_str());
      return 1;
    }
  }
  return RUN_ALL_TESTS();
}
