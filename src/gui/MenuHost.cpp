/*
 * Holds the one host pointer the menu screens call through, which is not owned here, and builds
 * the shared helpers on it and on the game's singletons.
 */
#include "gui/MenuHost.h"

#include "foundation/ResourcePacks.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "sound/GameSound.h"

namespace {
IMenuHost* g_menuHost = nullptr;
} // namespace

IMenuHost* GetMenuHost() { return g_menuHost; }
void SetMenuHost(IMenuHost* host) { g_menuHost = host; }

std::filesystem::path MenuFolder(const std::string& sub) {
  std::filesystem::path folder =
      std::filesystem::path(CResourcePacks::GetInstance()->GetPath()) / "usermenu_scr";
  return sub.empty() ? folder : folder / sub;
}

void PlayPushButton() { CGameSound::GetInstance()->PlayUiFx("pushbutton", false); }

bool LeaveMenuToGame() {
  CGame* game = CGame::GetInstance();
  if (!game->IsGameLoaded() || game->IsEndGame()) return false;
  CUserMenu::GetInstance()->Show(false);
  // The host is optional: without one the menu still closes and the result is true.
  if (IMenuHost* host = GetMenuHost()) host->ResumeLocationSounds();
  return true;
}
