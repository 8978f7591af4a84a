#pragma once
// The sound library SDL opens on Linux (ALSA) prints its own errors on standard error, several
// lines at every start on a machine without a sound device. They are routed into the log
// instead, so the terminal shows only the game's own word that sound is off.

namespace vt::audio {

// Sends ALSA's error lines to the root log at the debug level, from now until the program ends:
// below the information level an editor-enabled run writes on the terminal. Does nothing where ALSA
// is not installed. Safe to call more than once.
void RouteAlsaErrorsToLog();

} // namespace vt::audio
