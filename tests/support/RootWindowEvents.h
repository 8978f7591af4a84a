#pragma once
// What an X server does with the windows on its screen, as xev reports it for the root
// window: each top-level window made, shown (mapped), hidden (unmapped) and destroyed, in
// order. A test that watches a program start and end sees every window the program showed,
// even one it dropped a moment later.

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "TestSupport.h"

namespace vt::test {

class CRootWindowEvents {
public:
  struct SEvent {
    std::string kind;   // "CreateNotify", "MapNotify", "UnmapNotify", "DestroyNotify"
    std::string window; // "0x400008"
  };

  CRootWindowEvents() = default;
  CRootWindowEvents(const CRootWindowEvents&) = delete;
  CRootWindowEvents& operator=(const CRootWindowEvents&) = delete;
  ~CRootWindowEvents();

  // Starts xev on the display's root window; returns once it listens. False (with the reason
  // in `error`) when it could not.
  bool Start(const std::string& display, std::string& error);
  // The window events reported so far.
  std::vector<SEvent> Events() const;
  // The windows shown so far, each once, in the order they were first shown.
  std::vector<std::string> Shown() const;
  // Whether the window was hidden or destroyed so far.
  bool Hidden(const std::string& window) const;
  // Everything xev wrote, for a failure's message.
  std::string Log() const { return ReadFile(m_dir / "xev.txt"); }

private:
  ScratchDir m_dir;
  pid_t m_pid = -1;
  size_t m_skipped = 0; // the events of the probe that told xev listens
};

} // namespace vt::test
