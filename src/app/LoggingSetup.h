#pragma once
// The logging set-up of an editor-enabled run: the "Loging" element of the settings file
// gives the root log's threshold and one file per sub-log.

#include <string>

// Level names map to thresholds through LogLevelFromName (platform/log/Loging.h).

// Reads "Loging" from the settings file `settingsPath` (absolute) into the logger:
// "Loging/@priority" becomes the root threshold and each "Loging/SubLog" (name, filename,
// priority, paired by element) a sub-log writing to resourceFolder/filename. A filename that
// is not inside the resource folder (absolute, or climbing with "..") is refused with a warning
// and the sub-log writes to resourceFolder/<name>.log instead. Returns false
// when a step found its key missing, keeping what the earlier steps did.
//
// "Loging/@path" named the folder the old program made its working directory; this program
// never changes its working directory (every file name it forms is absolute), so the value
// is only checked: a folder that does not exist is reported.
bool SetupLogging(const std::string& resourceFolder, const std::string& settingsPath);
