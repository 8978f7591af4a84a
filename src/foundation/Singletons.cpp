// The table of singletons: which exist, and how each is released.
#include "foundation/Singletons.h"

#include <array>
#include <iterator>

namespace vt {
namespace {

struct SEntry {
  void (*release)() = nullptr;
  bool exists = false;
};

constexpr int kCount = static_cast<int>(ESingleton::Count);
std::array<SEntry, kCount> g_entries;

const char* const kNames[] = {
    "CAppConfig",   "CPathFinder",    "CGlobalPaths",          "CGame",     "CGameState",
    "CSavesMap",    "CMapScreen",     "CInventoryScreen",      "CUserMenu", "COptionsScreen",
    "CMessageBox",  "CSaveScreen",    "CAuthorsScreen",        "CNarrator", "CResourcePacks",
    "CScreenFader", "CLoadingScreen", "CActBeginVisualization"};
static_assert(std::size(kNames) == kCount);

SEntry& EntryOf(ESingleton which) { return g_entries[static_cast<int>(which)]; }

} // namespace

void NoteSingletonCreated(ESingleton which, void (*release)()) { EntryOf(which) = {release, true}; }

void NoteSingletonReleased(ESingleton which) { EntryOf(which).exists = false; }

bool SingletonExists(ESingleton which) { return EntryOf(which).exists; }

const char* SingletonName(ESingleton which) {
  const int index = static_cast<int>(which);
  return index >= 0 && index < kCount ? kNames[index] : "?";
}

void ReleaseAllSingletons() {
  for (SEntry& entry : g_entries)
    if (entry.exists && entry.release) entry.release();
}

} // namespace vt
