#pragma once
// How the scene's objects tell the game logic that a clip element they played has ended:
// `CGame::ContinueClip` (ctx, true) for the clip run that was current when the element
// started, so a report left over from an aborted clip cannot advance a later one. Tests
// install a hook that records the reports instead.

#include <functional>

// The clip run a report belongs to: the game's current run, 0 without a game.
unsigned CurrentClipRun();
using ClipRunSource = std::function<unsigned()>;
// Replaces the game as the source of the current clip run (tests); empty restores it.
void SetClipRunSource(ClipRunSource source);
// Reports (ctx, true) for that run; returns the game's answer (0: the clip ended), 1
// without a game.
int ReportClipDone(int ctx, unsigned run);

using ClipReportHook = std::function<int(int ctx)>;
// Replaces the game as the receiver of reports; an empty hook restores it.
void SetClipReportHook(ClipReportHook hook);

using ClipReportObserver = std::function<void(int ctx, unsigned run)>;
// Sees every report on its way to the game (or the hook), before it is taken (a play driver
// counts them); an empty observer removes it.
void SetClipReportObserver(ClipReportObserver observer);
