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

// The one body of every singleton's GetInstance and Release, under its entry of the table:
//
//   using Instance = vt::CSingleInstance<CGame, vt::ESingleton::Game>;
//   CGame* CGame::GetInstance() { return Instance::Get([] { return new CGame(); }); }
//   void CGame::Release() { Instance::Release(); }
//
// The class keeps its own names (GetInstance, Release) and makes itself (its constructor may
// be private: the lambda is written inside GetInstance). The table is told of the instance
// under the class's static Release, so a Release with more to do (the narrator's) is still
// the one the shut-down calls. The instance stays reachable while its destructor runs, and
// is forgotten after it.
//
// `Slot` (when given) is a pointer of the class's own that other layers read (`g_pGame`).
template <class T, ESingleton Which, T** Slot = nullptr> class CSingleInstance {
public:
  template <class Make> static T* Get(Make make) {
    T*& instance = Instance();
    if (!instance) {
      instance = make();
      NoteSingletonCreated(Which, &T::Release);
    }
    return instance;
  }
  // The instance when it exists, without making one.
  static T* Existing() { return Instance(); }
  static void Release() {
    T*& instance = Instance();
    delete instance;
    instance = nullptr;
    NoteSingletonReleased(Which);
  }

private:
  static T*& Instance() {
    if constexpr (Slot != nullptr) {
      return *Slot;
    } else {
      static T* instance = nullptr;
      return instance;
    }
  }
};

} // namespace vt
