#pragma once
// The running services the game logic calls, plugged in once by the start-up
// (`CGame::SetServices`). Any of them may be null (tests, tools, the fuzzer): the logic then
// skips what needed it.

#include "logic/services/SceneServices.h"
#include "logic/services/ScreenServices.h"
#include "logic/services/SoundServices.h"

struct SGameServices {
  ISceneLocation* location = nullptr; // the one scene; not owned
  IScreenFader* fader = nullptr;      // not owned
  ISoundServices* sound = nullptr;    // not owned
  IScreenServices* screens = nullptr; // not owned
};
