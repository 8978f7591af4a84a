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
} // namespace

unsigned CurrentClipRun() { return g_pGame ? g_pGame->GetClipRun() : 0u; }

int ReportClipDone(int ctx, unsigned run) {
  if (Hook()) return Hook()(ctx);
  if (g_pGame == nullptr) return 1;
  if (Observer()) Observer()(ctx, run);
  return g_pGame->ContinueClip(ctx, true, run);
}

void SetClipReportHook(ClipReportHook hook) { Hook() = std::move(hook); }

void SetClipReportObserver(ClipReportObserver observer) { Observer() = std::move(observer); }
