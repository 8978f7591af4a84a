/*
 * Keeps the installed talk sounds as a plain pointer, which is never deleted here.
 */
#include "scene/TalkSounds.h"

#include "scene/FrontEndSound.h"

namespace {

ITalkSounds* g_talkSounds = nullptr;

} // namespace

ITalkSounds* GetTalkSounds() { return InstalledOrFrontEnd<ITalkSound>(g_talkSounds); }

void SetTalkSounds(ITalkSounds* sounds) { g_talkSounds = sounds; }
