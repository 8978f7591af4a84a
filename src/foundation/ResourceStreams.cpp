// Files of the packs and the folders opened to be read piece by piece.

#include "foundation/ResourcePacks.h"

#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

// Normalises the joined path once, then tries pack and disk through two lambdas that share that
// path, its size bound and the refusal text; the mode picks which runs first.
std::unique_ptr<vt::fs::IReadStream> CPackReader::OpenStream(const char* name,
                                                             std::string* refusal) {
  std::string why;
  // A caller who passes no string still needs one here, because the fallback below decides by
  // whether the refusal is empty.
  if (refusal == nullptr) refusal = &why;
  refusal->clear();
  if (name == nullptr) return nullptr;
  const std::string normalized = vt::fs::NormalizePath(JoinCurrentDir(name));
  const vt::limits::SFileBound bound = vt::limits::FileBoundFor(normalized);
  std::string inPack;
  const bool packUsable = m_loaded && NameInPack(normalized, inPack) && !inPack.empty();
  auto fromPack = [&]() -> std::unique_ptr<vt::fs::IReadStream> {
    if (!packUsable) return nullptr;
    // Qualified because this class's own OpenStream hides the base's.
    std::unique_ptr<vt::fs::IReadStream> stream = CFileLibrary::OpenStream(inPack);
    // A size equal to the bound still passes.
    if (stream && stream->Size() > bound.maxBytes) {
      *refusal = vt::limits::TooLargeReason(stream->Size(), bound);
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CPackReader::OpenStream",
             "Pack \"%s\": \"%s\" is not read: %s", GetPackName().c_str(), inPack.c_str(),
             refusal->c_str());
      return nullptr;
    }
    return stream;
  };
  auto fromDisk = [&]() -> std::unique_ptr<vt::fs::IReadStream> {
    std::string diskWhy;
    auto stream = vt::fs::OpenFileStream(normalized, bound.maxBytes, &diskWhy);
    if (!stream && !diskWhy.empty()) {
      *refusal = diskWhy;
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CPackReader::OpenStream", "\"%s\" is not read: %s",
             normalized.c_str(), diskWhy.c_str());
    }
    return stream;
  };
  std::unique_ptr<vt::fs::IReadStream> stream = m_usePack ? fromPack() : fromDisk();
  // Only a source that gave no reason lets the other be tried: with the pack first, an entry over
  // the bound ends the search, even if a smaller file lies on disk.
  if (!stream && refusal->empty()) stream = m_usePack ? fromDisk() : fromPack();
  if (stream) refusal->clear();
  return stream;
}
