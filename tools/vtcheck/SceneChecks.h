#pragma once
// vtcheck's checks that run the scene's own readers, headless: every location file through the
// location reader (layers, hotpoints, background animations, the logic map against the
// location's size), and the play time of an animation. What the readers log is the problem.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

class CAnimation;

namespace vtcheck {

// A drawing device of the dummy video driver (software) and its sprite, for readers that make
// device objects, with the data's paths pointing at them while it lives. When no device can
// be made it has no sprite, and the log names `what` was to be read on it.
struct SHeadlessScene {
  CRenderDevice device;
  std::optional<CSprite> sprite;
  SHeadlessScene(const std::filesystem::path& data, const char* what);
  ~SHeadlessScene();
  SHeadlessScene(const SHeadlessScene&) = delete;
  SHeadlessScene& operator=(const SHeadlessScene&) = delete;
};

// Reads each location ("locations/<act>/<name>/<name>.xml", relative to the data folder) as the
// game reads it on entering the location, through the graphics pack's reader, on a drawing
// device of the dummy video driver. Returns the number of locations read (none, logged, when
// no device can be made).
int ReadLocationsAsTheSceneDoes(const std::filesystem::path& data,
                                const std::vector<std::string>& locationFiles);

// Shows each picture of the data's "static" folder (its name in that folder) as a clip's
// "showpicture" shows it, through the scene's own reader, on a drawing device of the dummy
// video driver. Returns the number shown.
int ShowStaticPicturesAsTheSceneDoes(const std::filesystem::path& data,
                                     const std::vector<std::string>& pictures);

// Every placement row ("LocationsPositions/Locationpos") of each game file, against the walkable
// ground of the location it places the characters in (its "dest", or its "source" for the row
// of "dest" NULL), that location read by the scene's own reader: a character placed where no
// route starts stands there for good.
void CheckPlacementsOnTheGround(const std::filesystem::path& data,
                                const std::vector<std::filesystem::path>& gameFiles);

// The locations among the files of the data: "locations/<act>/<name>/<name>.xml".
bool IsLocationFile(const std::string& relative);

// The seconds an animation takes to play once through all its phases at its fps; 0 for one
// that stands still (fps 0, warned of by its reader) or plays nothing.
double PlaySeconds(const CAnimation& animation);

// Longer than this, a clip waiting for the animation holds the game that long: warned of.
constexpr double kLongestPlaySeconds = 60.0;

// The warning for an animation that plays longer than kLongestPlaySeconds, or "".
std::string LongPlayWarning(const CAnimation& animation, const std::string& file);

} // namespace vtcheck
