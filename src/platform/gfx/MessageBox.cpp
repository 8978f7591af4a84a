/*
 * Answers a message box request by the first means that applies: an installed hook, the default
 * button when nobody can respond, or a real SDL box. Each request is logged before that choice, so
 * its text survives even when no box appears. One button list per set feeds the default answer,
 * the close answer and the SDL buttons, which keeps the three consistent. The hook and the forced
 * mode are shared between threads under one mutex.
 */
#include "platform/gfx/MessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/log/Loging.h"

namespace {

// Guards g_interactiveMode and g_hook; it is not recursive, so no outside code may be called while
// it is held.
std::mutex g_mutex;
// -1 detects from the environment, 0 forces non-interactive, 1 forces interactive.
int g_interactiveMode = -1;
MessageBoxHook g_hook;

struct SButton {
  int id;
  const char* label;
};

std::vector<SButton> ButtonsOf(EMessageBoxButtons buttons) {
  switch (buttons) {
  case EMessageBoxButtons::OkCancel: return {{kMessageBoxOk, "OK"}, {kMessageBoxCancel, "Cancel"}};
  case EMessageBoxButtons::YesNo: return {{kMessageBoxYes, "Yes"}, {kMessageBoxNo, "No"}};
  case EMessageBoxButtons::YesNoCancel:
    return {{kMessageBoxYes, "Yes"}, {kMessageBoxNo, "No"}, {kMessageBoxCancel, "Cancel"}};
  case EMessageBoxButtons::Ok: break;
  }
  // Ok and any value outside the enumeration end here, so the list is never empty and callers may
  // use front().
  return {{kMessageBoxOk, "OK"}};
}

bool IsHeadlessName(const char* name) {
  return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

// The answer when the box is closed without pressing a button.
int CloseAnswer(const std::vector<SButton>& buttons) {
  // The ids form the outer loop so that Cancel beats No wherever the two stand in the list:
  // YesNoCancel gives 2, YesNo gives 7, and Ok alone falls through to its single button.
  for (int wanted : {kMessageBoxCancel, kMessageBoxNo})
    for (const SButton& b : buttons)
      if (b.id == wanted) return wanted;
  return buttons.front().id;
}

const char* IconName(EMessageBoxIcon icon) {
  switch (icon) {
  case EMessageBoxIcon::Error: return "error";
  case EMessageBoxIcon::Warning: return "warning";
  case EMessageBoxIcon::Information: break;
  }
  return "information";
}

} // namespace

int DefaultMessageBoxButton(const SMessageBoxRequest& request) {
  const std::vector<SButton> buttons = ButtonsOf(request.buttons);
  // A default that is not in the set is treated like 0: kMessageBoxYes with OkCancel answers 1,
  // the first button.
  for (const SButton& b : buttons)
    if (b.id == request.defaultButton) return b.id;
  return buttons.front().id;
}

bool IsMessageBoxInteractive() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A forced mode wins before any environment variable is looked at.
    if (g_interactiveMode >= 0) return g_interactiveMode == 1;
  }
  for (const char* variable : {"VT_NONINTERACTIVE", "CI"}) {
    const char* flag = std::getenv(variable);
    // A variable that is set but empty counts as not set.
    if (flag && *flag && std::strcmp(flag, "0") != 0 && std::strcmp(flag, "false") != 0)
      return false;
  }
  if (IsHeadlessName(std::getenv("SDL_VIDEODRIVER"))) return false;
  if (IsHeadlessName(SDL_GetHint(SDL_HINT_VIDEODRIVER))) return false;
  // Only a running video subsystem has a current driver; the two checks above cover what was asked
  // for before it starts.
  if (SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessName(SDL_GetCurrentVideoDriver())) return false;
  // No display to show a box on: nobody could answer it.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void SetMessageBoxInteractive(int mode) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Folds any negative mode to -1 and any positive one to 1, the values IsMessageBoxInteractive
  // tests for.
  g_interactiveMode = mode < 0 ? -1 : (mode ? 1 : 0);
}

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}

int ShowMessageBox(const SMessageBoxRequest& request) {
  const int answer = DefaultMessageBoxButton(request);
  CLoging::GetInstance()->Log(
      nullptr, request.icon == EMessageBoxIcon::Error ? ERROR_LOG_LEVEL : WARN_LOG_LEVEL, __FILE__,
      "ShowMessageBox", "Message box (%s) \"%s\": %s", IconName(request.icon),
      request.title.c_str(), request.text.c_str());
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied under the lock and called after it is released, so a hook may itself show a box or
    // replace the hook without deadlocking.
    hook = g_hook;
  }
  if (hook) return hook(request);
  if (!IsMessageBoxInteractive()) {
    CLoging::GetInstance()->Log(nullptr, INFO_LOG_LEVEL, __FILE__, "ShowMessageBox",
                                "Not interactive: answered with button %d", answer);
    return answer;
  }
  const std::vector<SButton> buttons = ButtonsOf(request.buttons);
  std::vector<SDL_MessageBoxButtonData> data;
  for (const SButton& b : buttons) {
    Uint32 flags = 0;
    if (b.id == answer) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Enter picks the default button and Escape the close answer; a box with OK alone carries both
    // flags on that button.
    if (b.id == CloseAnswer(buttons)) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, b.id, b.label});
  }
  SDL_MessageBoxData box{};
  box.flags = request.icon == EMessageBoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
              : request.icon == EMessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
  box.title = request.title.c_str();
  box.message = request.text.c_str();
  box.numbuttons = int(data.size());
  // SDL gets bare pointers into data and the request, so both must stay unchanged until the box
  // returns.
  box.buttons = data.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, __FILE__, "ShowMessageBox",
                                "The box could not be shown (%s): answered with button %d",
                                SDL_GetError(), answer);
    return answer;
  }
  // The id stays negative when the box was closed without a button.
  return chosen < 0 ? CloseAnswer(buttons) : chosen;
}
