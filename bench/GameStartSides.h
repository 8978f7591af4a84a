#pragma once
// The game's side of the start benchmarks: the real program started on a settings file and
// run to its first frame, and the bare side's renderer made the same as the one it got.

#include <cstdio>
#include <memory>
#include <string>

#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "platform/gfx/RenderDevice.h"

namespace vt::bench {

// Starts the game (into `app`) and runs its first frame.
inline void StartGameToFirstFrame(std::unique_ptr<CLocationsEditorApp>& app,
                                  const std::string& settings) {
  STestHooks hooks;
  hooks.frames = 1;
  app = std::make_unique<CLocationsEditorApp>();
  if (app->InitInstance(settings, hooks)) app->OnIdle();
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
