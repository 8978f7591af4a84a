// The animation tool's readers from bytes: the same bytes as an animation file (XML or the
// older text form) opened by the tool, and as the animation list file read at start. Must
// never crash, hang or leak.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/AnimationTextForm.h"
#include "editor/AnimationTool.h"
#include "editor/EditorMessages.h"
#include "platform/log/Loging.h"
#include "scene/Animation.h"

namespace {

namespace stdfs = std::filesystem;

struct SSilent : IEditorMessages {
  void Post(const std::string&, const std::string&) override {}
};

struct SFolders {
  SFolders() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    root = stdfs::temp_directory_path() / ("vt_fuzz_anim_tool_" + std::to_string(::getpid()));
    stdfs::create_directories(root / "animations" / "a");
  }
  ~SFolders() {
    std::error_code error;
    stdfs::remove_all(root, error);
  }
  stdfs::path root;
};

void Write(const stdfs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SFolders folders;
  SSilent messages;
  Write(folders.root / "animations" / "a" / "a.anf", data, size);
  Write(folders.root / "animations" / "animations.xml", data, size);

  CAnimation text;
  ReadAnimationTextForm(std::string(reinterpret_cast<const char*>(data), size), text, "fuzz.anf");
  text.Rewind();

  CAnimationTool tool(messages);
  tool.Init(nullptr, folders.root, folders.root);
  tool.Open(folders.root / "animations" / "a" / "a.anf");
  for (int c = 0; c < 7; ++c) tool.PhaseText(c);
  tool.SpinCycles(-1);
  tool.SpinCycles(1);
  return 0;
}
