#pragma once
// The link between a pack and the streams of its entries (CFileLibrary::OpenStream): a stream
// reads through it, and the library cuts it before it goes, so a stream that outlives its
// library fails its reads instead of reaching freed memory.

#include <memory>
#include <mutex>
#include <set>

#include "platform/pack/FileLibrary.h"

class CPackEntryStream;

struct SPackStreamGuard {
  std::mutex mutex;                    // taken before the library's own
  CFileLibrary* library = nullptr;     // null once the library is gone
  std::set<CPackEntryStream*> streams; // the streams open, whose entries it closes then
};

std::shared_ptr<SPackStreamGuard> NewStreamGuard(CFileLibrary* library);
// Closes the entries the open streams read and cuts the streams off the library.
void CutStreamGuard(SPackStreamGuard& guard);
