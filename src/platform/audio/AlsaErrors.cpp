#include "platform/audio/AlsaErrors.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/log/Loging.h"

namespace vt::audio {

namespace {

// ALSA's handler type (alsa/error.h), declared here: SDL loads the library at run time, so the
// game neither links it nor needs its headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void LogAlsaError(const char* file, int line, const char* function, int /*err*/, const char* format,
                  ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Debug level: a machine without a sound card gets dozens of these at every start, and an
  // editor-enabled run writes its log (information and up) on the terminal. The one line
  // that matters, that sound is off, is the program's own.
  VT_LOG(nullptr, DEBUG_LOG_LEVEL, "ALSA", "ALSA %s:%d (%s): %s", file ? file : "?", line,
         function ? function : "?", text);
}

} // namespace

void RouteAlsaErrorsToLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The same library instance SDL opens by this name; kept loaded for the program's life, so
    // the handler stays set when SDL closes and opens its audio again.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&LogAlsaError);
  });
}

} // namespace vt::audio
