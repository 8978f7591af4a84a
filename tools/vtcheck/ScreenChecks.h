#pragma once
// vtcheck's check that runs the screens' own readers of their pictures, headless, as the
// game's start makes its device objects: every screen's pictures and fonts, the cursor's
// shapes, the popups' definition, pictures and fonts, and the act intro's pictures for each
// act. What the readers log is the problem.

#include <filesystem>
#include <string>
#include <vector>

namespace vtcheck {

// Makes the device objects of the screens, the cursor, the popups and the act intro (for each
// act, by its title as the act's start names it) on a drawing device of the dummy video driver,
// reading the data folder as the game does. The screens' definitions are read first. Returns the
// number of readers run (none, logged, when no device can be made).
int MakeScreensAsTheStartDoes(const std::filesystem::path& data,
                              const std::vector<std::string>& actTitles);

} // namespace vtcheck
