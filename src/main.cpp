// vantrelle [data folder]
//
// Starts the game from the data folder's "appsettings.xml" (default: the sample game). The
// data folder may also be given as the settings file itself.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/LocationsEditorApp.h"

#ifndef VT_DEFAULT_DATA_DIR
#define VT_DEFAULT_DATA_DIR "data/demo"
#endif

namespace {

std::string SettingsPathFrom(int argc, char** argv) {
  std::filesystem::path given = argc > 1 ? argv[1] : VT_DEFAULT_DATA_DIR;
  if (std::filesystem::is_directory(given)) given /= "appsettings.xml";
  return std::filesystem::absolute(given).lexically_normal().string();
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: vantrelle [data folder]\n");
    return 2;
  }
  const std::string settings = SettingsPathFrom(argc, argv);
  if (!std::filesystem::exists(settings)) {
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
