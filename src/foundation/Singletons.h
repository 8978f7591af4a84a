#pragma once
// The objects that exist once per process, and their release at shut-down.
//
// Each such class creates its one instance on first use (GetInstance) and destroys it with
// its static Release. The classes live in several layers; each tells this table when it
// creates and releases its instance, so the shut-down and the tests release them all, in one
// fixed order, without this layer knowing the classes above it.

namespace vt {

// The singletons in their release order: the settings document first, the loading screen
// and the act introduction last.
enum class ESingleton {
  AppConfig,
  PathFinder,
  GlobalPaths,
  Game,
  GameState,
  SavesMap,
  MapScreen,
  InventoryScreen,
  UserMenu,
  OptionsScreen,
  MessageBox,
  SaveScreen,
  AuthorsScreen,
  Narrator,
  ResourcePacks,
  ScreenFader,
  LoadingScreen,
  ActBeginVisualization,
  Count
};

// Called by a class's GetInstance when it has just created its instance: `release` is the
// class's static Release.
void NoteSingletonCreated(ESingleton which, void (*release)());
// Called by a class's Release when its instance is gone.
void NoteSingletonReleased(ESingleton which);
// Whether the instance exists now.
bool SingletonExists(ESingleton which);
// The class name, for messages.
const char* SingletonName(ESingleton which);

// Releases every singleton that exists, in the order of ESingleton. Afterwards none exists;
// the next GetInstance of any starts afresh.
void ReleaseAllSingletons();

} // namespace vt
