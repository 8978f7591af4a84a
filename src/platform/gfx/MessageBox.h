#pragma once
// Message boxes through SDL. In a non-interactive run (tests, CI, headless) a box is never
// shown: it is logged with its title and text and answered with its default button, so
// nothing ever waits for a person. A run is non-interactive when the environment variable
// VT_NONINTERACTIVE or CI is set to anything but "0" or "false", when SDL video uses (or is
// set to use) the dummy or offscreen driver, or when there is no display to show a box on;
// SetMessageBoxInteractive overrides the detection.

#include <functional>
#include <string>

enum class EMessageBoxIcon {
  Error,
  Warning,
  Information,
};

enum class EMessageBoxButtons {
  Ok,
  OkCancel,
  YesNo,
  YesNoCancel,
};

// Button ids, the numbers the game compares with.
constexpr int kMessageBoxOk = 1;
constexpr int kMessageBoxCancel = 2;
constexpr int kMessageBoxYes = 6;
constexpr int kMessageBoxNo = 7;

struct SMessageBoxRequest {
  std::string title; // UTF-8
  std::string text;  // UTF-8, "\n" breaks lines
  EMessageBoxIcon icon = EMessageBoxIcon::Information;
  EMessageBoxButtons buttons = EMessageBoxButtons::Ok;
  int defaultButton = 0; // one of the ids above; 0 means the first button of the set
};

// Shows the box (or logs and answers it) and returns the id of the button chosen. Closing
// the box without a button answers Cancel when there is one, else No, else OK.
int ShowMessageBox(const SMessageBoxRequest& request);

// The default button's id for the request (resolving 0).
int DefaultMessageBoxButton(const SMessageBoxRequest& request);

bool IsMessageBoxInteractive();
// Forces interactive (1) or non-interactive (0) boxes; -1 returns to detection.
void SetMessageBoxInteractive(int mode);

// Tests: every box goes to the hook instead (after the log line), which returns the answer.
// An empty hook removes it.
using MessageBoxHook = std::function<int(const SMessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);
