#pragma once
// The objects that exist once per process, and their release at shut-down.
//
// Each such class creates its one instance on first use (GetInstance) and destroys it with
// its static Release. The classes live in several layers; each layer names its own in a
// header of its own (foundation/FoundationSingletons.h, logic/LogicSingletons.h, ...) with
// its rank in the release order, and tells this table when an instance is created and
// released. So the shut-down and the tests release them all, in one fixed order, without
// this layer knowing any class above it. The picture decoding thread lives below this layer
// (platform/image/PictureDecodes.h) and cannot call it: the table sets that class's life hook
// as the program starts, and foundation/FoundationSingletons.h names its rank.

namespace vt {

// A class that exists once: its place in the release order (lower ranks are released first;
// no two classes share one) and its name, for messages.
struct SSingleton {
  int rank;
  const char* name;
};

// Called by a class's GetInstance when it has just created its instance: `release` is the
// class's static Release.
void NoteSingletonCreated(const SSingleton& which, void (*release)());
// Called by a class's Release when its instance is gone.
void NoteSingletonReleased(const SSingleton& which);
// Whether the instance exists now.
bool SingletonExists(const SSingleton& which);

// Releases every singleton that exists, lowest rank first. Afterwards none exists; the next
// GetInstance of any starts afresh.
void ReleaseAllSingletons();
// The same for those ranked below `rank` only (a shut-down that has more to do before the
// last ones go).
void ReleaseSingletonsBelow(int rank);

// The one body of every singleton's GetInstance and Release, under its entry of the table:
//
//   using Instance = vt::CSingleInstance<CGame, vt::singletons::kGame, &g_pGame>;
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
template <class T, const SSingleton& Which, T** Slot = nullptr> class CSingleInstance {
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
