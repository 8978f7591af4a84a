#pragma once
// The game's side of the start benchmarks: the real program started on a settings file and
// run to its first frame, and the bare side's renderer made the same as the one it got.

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Interleaved.h"
#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "platform/gfx/RenderDevice.h"

namespace vt::bench {

// Starts the game (into `app`) and runs its first frame; false (a failed side, see
// SideFails) when it did not start or its frame failed.
inline bool StartGameToFirstFrame(std::unique_ptr<CLocationsEditorApp>& app,
                                  const std::string& settings) {
  STestHooks hooks;
  hooks.frames = 1;
  app = std::make_unique<CLocationsEditorApp>();
  if (!app->InitInstance(settings, hooks))
    return SideFails(std::string("the game did not start (SDL: ") + SDL_GetError() + ")");
  app->OnIdle(); // false after its one frame
  if (app->Form()->StartupFailed() || !app->Form()->GetDevice())
    return SideFails(std::string("the game's first frame failed (SDL: ") + SDL_GetError() + ")");
  return true;
}

// The renderer the game's device got, for the bare side, and says which it is.
inline void MatchTheGamesRenderer(const CLocationsEditorApp* app, SRenderDeviceParams& bare) {
  if (!app || !app->Form() || !app->Form()->GetDevice()) return;
  const SRenderCaps& caps = app->Form()->GetDevice()->Caps();
  bare.renderer = caps.accelerated ? ERendererKind::Accelerated : ERendererKind::Software;
  bare.vsync = caps.vsync;
  std::printf("renderer of both sides: %s%s\n", caps.rendererName.c_str(),
              caps.vsync ? ", vsync" : "");
}

} // namespace vt::bench
