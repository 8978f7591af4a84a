// vtpack <folder> <pack file>: packs every file under the folder into one pack, with names
// relative to the folder. The game's data ships as two packs built this way, "graphics.pac"
// and "sounds.pac".

#include <cstdio>

#include "packer/Packer.h"
#include "platform/log/Loging.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <pack file>\n", argc > 0 ? argv[0] : "vtpack");
    return 2;
  }
  // Errors go to standard error; nothing below them is of interest here.
  CLoging::GetInstance()->SetLoggerPriority(nullptr, ERROR_LOG_LEVEL);
  vt::packer::SPackSummary summary;
  bool ok = vt::packer::BuildPack(argv[1], argv[2], &summary);
  CLoging::Release();
  if (!ok) {
    std::fprintf(stderr, "vtpack: could not build \"%s\" from \"%s\"\n", argv[2], argv[1]);
    return 1;
  }
  std::printf("%s: files %d, folders %d, bytes %llu\n", argv[2], summary.files, summary.folders,
              summary.bytes);
  return 0;
}
