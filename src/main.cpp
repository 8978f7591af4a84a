// vantrelle [data folder]
//
// Starts the game from the data folder's "appsettings.xml". The data folder may also be given
// as the settings file itself. Without one: the installed game's data beside the program
// (<prefix>/share/vantrelle for <prefix>/bin/vantrelle), else the sample game of the source
// tree the program was built from.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/LocationsEditorApp.h"
#include "foundation/PlayerData.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSizeSignal.h"
#include "platform/fs/FileSystem.h"

#ifndef VT_DEFAULT_DATA_DIR
#define VT_DEFAULT_DATA_DIR "data/demo"
#endif

namespace {

namespace stdfs = std::filesystem;

constexpr const char* kSettingsName = "appsettings.xml";

// The installed data when the program runs from an installation, else the source tree's.
stdfs::path DefaultDataFolder() {
  const stdfs::path folder = vt::fs::ExecutableFolder();
  if (!folder.empty()) {
    const stdfs::path installed = (folder / ".." / "share" / "vantrelle").lexically_normal();
    if (vt::fs::IsFile(installed / kSettingsName)) return installed;
  }
  return VT_DEFAULT_DATA_DIR;
}

void PrintHelp() {
  std::printf(
      "usage: vantrelle [data folder]\n"
      "\n"
      "Starts the game from the data folder's \"%s\" (or from that file, given itself).\n"
      "Without a folder: %s\n"
      "\n"
      "Mouse: the cursor shows what a left click does there (walk, look, take, talk, use, leave);\n"
      "       a right click turns it to the next action the thing under it offers, or drops\n"
      "       the item in the hand.\n"
      "Keys:  Esc      the menu (new game, save and load, options, credits, quit)\n"
      "       I        the inventory\n"
      "       M        the map (once the game has given it)\n"
      "       Space    skips the running scene\n"
      "       Ctrl+E, Ctrl+L   the editor (when the settings have <Edit>1</Edit>)\n"
      "\n"
      "The player's files (saved games, their names and pictures, the options) live in\n"
      "%s ($XDG_DATA_HOME/vantrelle, else ~/.local/share/vantrelle).\n"
      "The game alone only reads its data folder. With <Edit>1</Edit> in its settings the\n"
      "program also writes there: the logs its \"Loging\" settings name, and the location,\n"
      "animation and items files the author saves in the editor.\n",
      kSettingsName, DefaultDataFolder().string().c_str(), CPlayerData::Folder().string().c_str());
}

} // namespace

int main(int argc, char** argv) {
  // A save past a file-size limit fails and is reported, instead of ending the game.
  vt::fs::IgnoreFileSizeSignal();
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    PrintHelp();
    return 0;
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: vantrelle [data folder]   (vantrelle --help tells more)\n");
    return 2;
  }
  stdfs::path given = argc > 1 ? stdfs::path(argv[1]) : DefaultDataFolder();
  if (!vt::fs::Exists(given)) {
    std::fprintf(stderr, "vantrelle: the data folder \"%s\" does not exist\n",
                 given.string().c_str());
    return 1;
  }
  if (vt::fs::IsFolder(given)) given /= kSettingsName;
  const std::string settings = vt::fs::AbsoluteNormal(given).string();
  if (!vt::fs::Exists(settings)) {
    std::fprintf(stderr, "vantrelle: no settings file \"%s\"\n", settings.c_str());
    return 1;
  }
  std::string hookError;
  const STestHooks hooks = ReadTestHooks(&hookError);
  if (!hookError.empty()) {
    std::fprintf(stderr, "vantrelle: test hooks: %s\n", hookError.c_str());
    return 2;
  }
  CLocationsEditorApp app;
  if (!app.InitInstance(settings, hooks)) {
    // The one message a failed start leaves, whatever the logging settings.
    const std::string reason = app.StartupError();
    std::fprintf(stderr, "vantrelle: the game could not start%s%s\n", reason.empty() ? "" : ": ",
                 reason.empty() ? " (see the message above)" : reason.c_str());
    return 1;
  }
  const int status = app.Run();
  // A menu picture loaded after the first frame that could not be: the start's message.
  if (const std::string reason = app.StartupError(); !reason.empty()) {
    std::fprintf(stderr, "vantrelle: the game could not start: %s\n", reason.c_str());
    return 1;
  }
  return status;
}
