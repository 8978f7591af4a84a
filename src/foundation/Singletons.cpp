// The table of singletons: which exist, and how each is released.
#include "foundation/Singletons.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/FoundationSingletons.h"
#include "platform/image/PictureDecodes.h"

namespace vt {
namespace {

struct SEntry {
  const SSingleton* which = nullptr;
  void (*release)() = nullptr;
  bool exists = false;
};

// By rank: the release order. Only classes that have made an instance have an entry. Never
// destroyed, so a release at the program's very end still finds it.
std::map<int, SEntry>& Entries() {
  static auto* entries = new std::map<int, SEntry>();
  return *entries;
}

// The picture decoding thread lives below this layer and cannot tell the table of itself: the
// table asks to be told, as the program starts.
void TellPictureDecodes(bool exists) {
  if (exists)
    NoteSingletonCreated(singletons::kPictureDecodes, &image::CPictureDecodes::Release);
  else
    NoteSingletonReleased(singletons::kPictureDecodes);
}
[[maybe_unused]] const bool g_pictureDecodesTold =
    (image::CPictureDecodes::SetLifeHook(&TellPictureDecodes), true);

} // namespace

void NoteSingletonCreated(const SSingleton& which, void (*release)()) {
  SEntry& entry = Entries()[which.rank];
  // Two classes of one rank would make the release order depend on which came first.
  if (entry.which != nullptr && std::strcmp(entry.which->name, which.name) != 0) {
    std::fprintf(stderr, "%s and %s have the same rank %d among the singletons\n",
                 entry.which->name, which.name, which.rank);
    std::abort();
  }
  entry = {&which, release, true};
}

void NoteSingletonReleased(const SSingleton& which) {
  const auto found = Entries().find(which.rank);
  if (found != Entries().end()) found->second.exists = false;
}

bool SingletonExists(const SSingleton& which) {
  const auto found = Entries().find(which.rank);
  return found != Entries().end() && found->second.exists;
}

void ReleaseSingletonsBelow(int rank) {
  // A release may make an entry of its own (a destructor that asks for another singleton):
  // the map's other entries stay where they are meanwhile.
  for (auto& [entryRank, entry] : Entries()) {
    if (entryRank >= rank) break;
    if (entry.exists && entry.release) entry.release();
  }
}

void ReleaseAllSingletons() {
  for (auto& [rank, entry] : Entries())
    if (entry.exists && entry.release) entry.release();
}

} // namespace vt
