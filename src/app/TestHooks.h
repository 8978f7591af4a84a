#pragma once
// Test hooks of the game program, honoured only when a test sets them in the environment;
// a player never does. With them the whole program runs headless and deterministically:
//
//   VT_TEST_FRAMES=N        run N frames, then close as if the window had been closed
//   VT_TEST_STEP=S          every frame lasts exactly S seconds (a fixed game clock); the
//                           balloons' times and, without a sound device, the silent sound
//                           output follow it too
//   VT_TEST_SCRIPT=FILE     scripted input instead of the devices, one line per event:
//                             <frame> move <x> <y>
//                             <frame> click <x> <y>        (left press, released next frame)
//                             <frame> rclick <x> <y>
//                             <frame> key <name>           (down for one frame: Esc I M Space
//                                                           Return, or a key number)
//                             <frame> close                (the window's close button)
//                           blank lines and lines starting with '#' are skipped
//   VT_TEST_DUMP=K:FILE[,K:FILE...]  write the game picture of frame K as a PNG file
//   VT_TEST_LOSE=K:N        the device is lost from frame K for N frames, then comes back
//   VT_TEST_ITEMS=FILE      the editor's location sheet writes where its items are to FILE,
//                           so a test driving the window through the X server finds them
//   VT_TEST_TIMES=FILE      at the end, writes to FILE how long the start took and the longest
//                           frame's work (drawing, the game's step, what it loaded), by the
//                           wall clock and in processor time, so a test of hostile data can
//                           hold the game to its frame time
//   VT_TEST_NOTICES=N       the terminal names up to N files the game could not use (not five),
//                           so one run with many damaged files shows each of them

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputRecord.h"

struct STestHooks {
  std::optional<int> frames;
  std::optional<float> step;
  std::vector<SInputState> script; // one snapshot per frame, from frame 0
  std::vector<int> closes;         // frames before which the close button is pressed
  std::map<int, std::string> dumps;
  int loseAt = -1;    // first frame of an injected device loss
  int loseFrames = 0; // its length
  // The sound engine runs without a device and threads; each frame mixes exactly one step of
  // sound, so how long a voice or an effect plays follows the game clock (a play driver's
  // runs are then the same however fast the machine is).
  bool soundByFrame = false;
  std::string timesFile; // VT_TEST_TIMES
  // VT_TEST_DECODE_MS: the time a picture may take to decode, shortened so that a run of a few
  // seconds sees a costly picture given up.
  std::optional<int> decodeMilliseconds;

  bool Active() const {
    return frames || step || !script.empty() || !closes.empty() || !dumps.empty() || loseAt >= 0 ||
           soundByFrame;
  }
};

// The file named by VT_TEST_ITEMS, or empty.
std::string TestItemsFile();

// Reads the hooks from the environment. Problems (an unreadable script, a bad line) are
// returned in `error`; the hooks are then not used.
STestHooks ReadTestHooks(std::string* error);

// Builds the per-frame snapshots of a script text (exposed for tests).
// The frames of its "close" lines go to `closes` when given.
bool ParseInputScript(const std::string& text, std::vector<SInputState>& frames, std::string* error,
                      std::vector<int>* closes = nullptr);
