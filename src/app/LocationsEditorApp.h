#pragma once
// The application object: reads "Edit" from the settings file, makes the form, and runs the
// loop that stands where the window system's idle processing stood: pump the window's
// events, pause while the window has no focus, render a frame whenever the framework is
// active, and sleep while the window is minimised or paused.
//
// In a window a person sees (and no test hook in force), the loop keeps to the display: when
// presenting does not wait for the refresh itself, each pass waits for the next one; and a
// frame whose picture is the one already shown is neither drawn nor presented. Runs with a
// test hook (a fixed step, a frame count, a script) and headless runs go as fast as they can
// and draw every frame.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/TestHooks.h"
#include "platform/gfx/FramePacer.h"

class CAppForm;

class CLocationsEditorApp {
public:
  CLocationsEditorApp();
  ~CLocationsEditorApp();

  // Builds the form from the settings file (absolute path) and starts it. False when the
  // start failed (the fatal message has been shown or logged).
  bool InitInstance(const std::string& settingsPath, const STestHooks& hooks = {});
  // Runs the loop until the window closes; returns the process's exit status.
  int Run();
  // One pass of the loop; false once the program should end.
  bool OnIdle();
  // Pauses or resumes the framework as the window loses or regains the focus.
  void PauseWhenInactive();

  CAppForm* Form() const { return m_form.get(); }
  // Why the start failed, when it is known ("" otherwise).
  std::string StartupError() const;
  int FramesRun() const { return m_frames; }
  // Whether the loop keeps to the display and leaves unchanged frames out (see above).
  bool KeepsToDisplay() const { return m_keepToDisplay; }
  const CFramePacer& Pacer() const { return m_pacer; }

private:
  void KeepToDisplay();
  void WriteFrameStats();
  void ApplyTestHooksBeforeFrame();
  void ApplyTestHooksAfterFrame();
  void MixOneStep();
  void WriteTimes() const;
  void NoteFrameTime(double seconds, double cpuSeconds);
  static double ThreadCpuSeconds();

  std::unique_ptr<CAppForm> m_form;
  STestHooks m_hooks;
  int m_frames = 0;
  bool m_keepToDisplay = false;
  CFramePacer m_pacer;
  // VT_FRAME_STATS names a file the loop rewrites about once a second with its counts, for
  // tools that watch the program from outside.
  std::string m_frameStatsPath;
  std::chrono::steady_clock::time_point m_frameStatsDue;
  double m_testClock = 0.0;
  bool m_quit = false;
  // How long the start took and the longest frame's work, for VT_TEST_TIMES.
  double m_startSeconds = 0.0;
  double m_longestFrameSeconds = 0.0;
  int m_longestFrame = -1;
  double m_longestFrameCpuSeconds = 0.0;
  double m_soundFrames = 0.0;       // output frames owed to the mixer (soundByFrame)
  std::vector<int16_t> m_mixBuffer; // where they are mixed to
};
