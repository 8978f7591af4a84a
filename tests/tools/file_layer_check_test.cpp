// The check that only the file layer reaches files: it passes on the source tree, and fails,
// naming the file and line, on each kind of raw file call planted outside the layer, while
// what only handles paths, the layer itself and the named exceptions pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunCommand.h"
#include "TestSupport.h"

namespace {

namespace stdfs = std::filesystem;
using vt::test::ScratchDir;
using vt::test::WriteFile;

const std::string kCheckScript = std::string(VT_SOURCE_DIR) + "/tools/check-file-layer.sh";

vt::test::SCommandRun Check(const stdfs::path& root) {
  return vt::test::RunCommand("bash \"" + kCheckScript + "\" \"" + root.string() + "\" 2>&1");
}

// A small tree of the source's shape with the real list of exceptions and one planted line.
stdfs::path PlantedTree(const ScratchDir& dir, const std::string& file, const std::string& line) {
  const stdfs::path root = dir / "tree";
  WriteFile(root / "tools/file-layer-exceptions.txt",
            vt::test::ReadFile(stdfs::path(VT_SOURCE_DIR) / "tools/file-layer-exceptions.txt"));
  WriteFile(root / "src/logic/Clean.cpp", "int Clean() { return 0; }\n");
  WriteFile(root / file, "#include <cstdio>\nvoid Planted() {\n  " + line + "\n}\n");
  return root;
}

} // namespace

TEST(FileLayerCheck, TheSourceTreePasses) {
  const vt::test::SCommandRun run = Check(VT_SOURCE_DIR);
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(FileLayerCheck, ARawFileCallOutsideTheLayerFailsAndIsNamed) {
  struct SRow {
    const char* file;
    const char* line;
    bool fails;
  } rows[] = {
      {"src/gui/Planted.cpp", "std::ifstream in(path, std::ios::binary);", true},
      {"src/gui/Planted.cpp", "std::ofstream out(\"save.xml\");", true},
      {"src/gui/Planted.cpp", "std::fstream both;", true},
      {"src/gui/Planted.cpp", "FILE* f = std::fopen(name, \"rb\");", true},
      {"src/gui/Planted.cpp", "FILE* f = fopen(name, \"rb\");", true},
      {"src/gui/Planted.cpp", "if (std::filesystem::exists(path, error)) {}", true},
      {"src/editor/Planted.cpp", "stdfs::is_regular_file(path, error);", true},
      {"src/editor/Planted.cpp", "auto n = fs::file_size(path);", true},
      {"src/app/Planted.cpp", "stdfs::remove(path, error);", true},
      {"src/app/Planted.cpp", "stdfs::rename(from, to);", true},
      {"src/app/Planted.cpp", "stdfs::create_directories(folder);", true},
      {"src/app/Planted.cpp", "stdfs::equivalent(a, b, error);", true},
      {"src/app/Planted.cpp", "auto full = std::filesystem::absolute(path);", true},
      {"src/app/Planted.cpp", "auto real = stdfs::canonical(path);", true},
      {"src/app/Planted.cpp", "for (auto& e : stdfs::directory_iterator(folder)) {}", true},
      {"src/app/Planted.cpp", "using namespace std::filesystem;", true},
      {"src/scene/Planted.cpp", "int d = ::open(path, O_RDONLY);", true},
      {"src/scene/Planted.cpp", "struct stat s; stat(path, &s);", true},
      {"src/scene/Planted.cpp", "::unlink(path);", true},
      {"src/scene/Planted.cpp", "std::rename(from, to);", true},
      {"src/scene/Planted.cpp", "std::remove(path.c_str());", true},
      {"tools/planted.cpp", "std::ofstream report(\"out.txt\");", true},
      // What only handles paths, or merely mentions a call, passes.
      {"src/gui/Planted.cpp", "auto p = std::filesystem::path(a).lexically_normal();", false},
      {"src/gui/Planted.cpp", "auto n = stdfs::path(a).filename().string();", false},
      {"src/gui/Planted.cpp", "v.erase(std::remove(v.begin(), v.end(), 0), v.end());", false},
      {"src/gui/Planted.cpp", "if (vt::fs::Exists(path) && vt::fs::IsFile(path)) {}", false},
      {"src/gui/Planted.cpp", "m_device.open(); file.Open(0, \"x\");", false},
      {"src/gui/Planted.cpp", "// std::ifstream is not used here: fopen( neither", false},
      {"src/gui/Planted.cpp", "Log(\"the device open (driver)\");", false},
      // The layer itself, and a file the exceptions name.
      {"src/platform/fs/Planted.cpp", "int d = ::open(path, O_RDONLY);", false},
      {"src/platform/log/Loging.cpp", "int d = ::open(path, O_RDONLY);", false},
      {"tools/packer/Planted.cpp", "stdfs::recursive_directory_iterator it(folder);", false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::string(row.file) + ": " + row.line);
    ScratchDir dir;
    const vt::test::SCommandRun run = Check(PlantedTree(dir, row.file, row.line));
    EXPECT_EQ(run.status, row.fails ? 1 : 0) << run.output;
    EXPECT_EQ(run.output.find(std::string(row.file) + ":3:") != std::string::npos, row.fails)
        << run.output;
  }
}
