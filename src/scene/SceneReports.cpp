/*
 * Routes the end of a clip element to the hook if one is set, else to the game, and supplies the
 * run number that ties a report to its clip.
 */
#include "scene/SceneReports.h"

#include "logic/Game.h"

namespace {
ClipReportHook& Hook() {
  static ClipReportHook hook;
  return hook;
}
ClipReportObserver& Observer() {
  static ClipReportObserver observer;
  return observer;
}
ClipRunSource& RunSource() {
  static ClipRunSource source;
  return source;
}
} // namespace

unsigned CurrentClipRun() {
  if (RunSource()) return RunSource()();
  return g_pGame ? g_pGame->GetClipRun() : 0u;
}

void SetClipRunSource(ClipRunSource source) { RunSource() = std::move(source); }

int ReportClipDone(int ctx, unsigned run) {
  // The observer is called only when a hook or a game will receive the report; with neither, the
  // answer is 1 and nothing is observed.
  if (Observer() && (Hook() || g_pGame != nullptr)) Observer()(ctx, run);
  if (Hook()) return Hook()(ctx);
  if (g_pGame == nullptr) return 1;
  return g_pGame->ContinueClip(ctx, true, run);
}

void SetClipReportHook(ClipReportHook hook) { Hook() = std::move(hook); }

void SetClipReportObserver(ClipReportObserver observer) { Observer() = std::move(observer); }
