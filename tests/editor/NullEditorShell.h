#pragma once
// An editor shell that does nothing and knows nothing: the game behind the editor's windows
// in tests that draw or click those windows alone. A test overrides what its windows ask.

#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorShell.h"

namespace vt::test {

struct SNullEditorShell : IEditorShell {
  void Pause(bool) override {}
  void EnterEditorMode() override {}
  void EnterGameMode() override {}
  void LoadGame(const std::filesystem::path&) override {}
  void Exit() override {}
  void ToggleFullscreen() override {}
  std::vector<CTrigger*> Triggers() override { return {}; }
  void FillClipTree(CClipTree&) override {}
  std::string LocationOnScreen() override { return {}; }
  void RunClip(const CClipTree&, const std::vector<int>&) override {}
  std::vector<std::string> HotpointIds(bool) override { return {}; }
  std::vector<std::string> LocationNames() override { return {}; }
  std::vector<std::string> AnimationNames() override { return {}; }
  bool ClipRunning() override { return false; }
  std::string ExecuteAction(const SDebugActionInput&) override { return {}; }
};

} // namespace vt::test
