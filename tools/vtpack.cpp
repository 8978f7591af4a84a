// vtpack <folder> <pack file>: packs every file under the folder into one pack, with names
// relative to the folder.
// vtpack --game <game folder> [<output folder>]: packs what the game reads from its packs, its
// "Sounds" folder into "sounds.pac" and everything else into "graphics.pac", both written into
// the output folder (default: the game folder). Left out, and named in one line: hidden files
// and folders, documents, logs, an atomic write's leftovers and what the game reads from its
// folder itself (see vt::packer::LeftOutOfGamePacks).

#include <cstdio>
#include <cstring>

#include "packer/Packer.h"
#include "platform/log/Loging.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(
      out, "usage: vtpack <folder> <pack file>\n"
           "       vtpack --game <game folder> [<output folder>]\n"
           "\n"
           "The first packs every file under the folder into one pack. The second packs what\n"
           "the game reads from its packs: its \"Sounds\" folder into \"sounds.pac\" and the\n"
           "rest into \"graphics.pac\", both written into the output folder (default: the\n"
           "game folder itself). Left out: hidden files and folders, documents (.md, .txt),\n"
           "logs, leftovers of interrupted writes and what the game reads from its folder\n"
           "itself (the settings, the act files, usermenu_scr, popups, Sounds/walksounds.xml).\n");
}

void PrintSummary(const std::string& pack, const vt::packer::SPackSummary& summary) {
  std::printf("%s: files %d, folders %d, bytes %llu\n", pack.c_str(), summary.files,
              summary.folders, summary.bytes);
}

int PackGame(const char* gameFolder, const char* outFolder) {
  vt::packer::SGamePacksSummary summary;
  const std::filesystem::path out = outFolder ? outFolder : gameFolder;
  if (!vt::packer::BuildGamePacks(gameFolder, out, &summary)) {
    std::fprintf(stderr, "vtpack: could not pack the game folder \"%s\" into \"%s\"\n", gameFolder,
                 out.c_str());
    return 1;
  }
  PrintSummary((out / "graphics.pac").string(), summary.graphics);
  PrintSummary((out / "sounds.pac").string(), summary.sounds);
  if (!summary.leftOut.empty())
    std::printf("left out: %s\n", vt::packer::DescribeLeftOut(summary).c_str());
  return 0;
}

int PackFolder(const char* folder, const char* packFile) {
  vt::packer::SPackSummary summary;
  if (!vt::packer::BuildPack(folder, packFile, &summary)) {
    std::fprintf(stderr, "vtpack: could not build \"%s\" from \"%s\"\n", packFile, folder);
    return 1;
  }
  PrintSummary(packFile, summary);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  const bool game = argc >= 2 && std::strcmp(argv[1], "--game") == 0;
  if (game ? (argc < 3 || argc > 4) : (argc != 3 || std::strncmp(argv[1], "--", 2) == 0)) {
    PrintUsage(stderr);
    return 2;
  }
  // Errors go to standard error; nothing below them is of interest here.
  CLoging::GetInstance()->SetLoggerPriority(nullptr, ERROR_LOG_LEVEL);
  const int status =
      game ? PackGame(argv[2], argc == 4 ? argv[3] : nullptr) : PackFolder(argv[1], argv[2]);
  CLoging::Release();
  return status;
}
