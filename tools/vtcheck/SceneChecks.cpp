#include "SceneChecks.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "foundation/GlobalPaths.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"
#include "scene/Animation.h"
#include "scene/Location.h"

namespace vtcheck {

namespace stdfs = std::filesystem;

bool IsLocationFile(const std::string& relative) {
  const stdfs::path path(relative);
  std::vector<std::string> parts;
  for (const stdfs::path& part : path) parts.push_back(part.string());
  return parts.size() == 4 && vt::fs::EqualsNoCase(parts[0], "locations") &&
         vt::fs::EqualsNoCase(path.stem().string(), parts[2]) &&
         vt::fs::EqualsNoCase(path.extension().string(), ".xml");
}

namespace {

bool CreateHeadlessDevice(CRenderDevice& device, const char* what) {
  // Headless: the dummy video driver never opens a window, and a message box the readers
  // show (a logic map of another size) is logged, never waited for.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SetMessageBoxInteractive(0);
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  if (device.Create(params)) return true;
  VT_LOG(nullptr, ERROR_LOG_LEVEL, "vtcheck", "no drawing device to read %s with (%s): %s", what,
         device.LastError().c_str(), "they are not checked");
  return false;
}

} // namespace

SHeadlessScene::SHeadlessScene(const stdfs::path& data, const char* what) {
  if (!CreateHeadlessDevice(device, what)) return;
  sprite.emplace(&device);
  CGlobalPaths::GetInstance()->Init(&device, data.string().c_str());
}

SHeadlessScene::~SHeadlessScene() {
  if (sprite) CGlobalPaths::GetInstance()->Init(nullptr, nullptr);
}

int ReadLocationsAsTheSceneDoes(const stdfs::path& data,
                                const std::vector<std::string>& locationFiles) {
  if (locationFiles.empty()) return 0;
  SHeadlessScene scene(data, "the locations");
  if (!scene.sprite) return 0;
  int read = 0;
  for (const std::string& relative : locationFiles) {
    const stdfs::path file = data / relative;
    CLocation location;
    location.SetDevice(&scene.device, &*scene.sprite);
    if (location.LoadFromFolder(file.parent_path().string(), file.stem().string()) >= 0) ++read;
  }
  return read;
}

int ShowStaticPicturesAsTheSceneDoes(const stdfs::path& data,
                                     const std::vector<std::string>& pictures) {
  if (pictures.empty()) return 0;
  SHeadlessScene scene(data, "the static pictures");
  if (!scene.sprite) return 0;
  CLocation location;
  location.SetDevice(&scene.device, &*scene.sprite);
  int shown = 0;
  for (const std::string& picture : pictures)
    if (location.HasStaticPicture(picture) && location.ShowStaticPicture(picture, 0.0f, -1) >= 0)
      ++shown;
  return shown;
}

namespace {

// A whole number as the game's reader takes it: the digits before any text.
int WholeNumber(const char* text) {
  return text == nullptr ? 0 : int(std::strtol(text, nullptr, 10));
}

// The act of the game file that lists the location (the first, ignoring case), or "".
std::string ActOf(const vt::xml::Node& root, const std::string& location) {
  const vt::xml::Node acts = root.ChildElement("Acts");
  for (vt::xml::Node act = acts.IsNull() ? acts : acts.FirstChildElement(); !act.IsNull();
       act = act.NextSiblingElement())
    for (vt::xml::Node place = act.FirstChildElement(); !place.IsNull();
         place = place.NextSiblingElement()) {
      const char* name = place.FindAttribute("name");
      const char* id = act.FindAttribute("id");
      if (name != nullptr && id != nullptr && vt::fs::EqualsNoCase(name, location)) return id;
    }
  return "";
}

} // namespace

namespace {

// A placement row of a game file: where it is, what it names, and where it puts each character.
struct SPlacementRow {
  std::string file;
  int line = 0;
  std::string source, dest, placed;
  int x[2] = {}, y[2] = {};
};

const std::pair<const char*, const char*> kPlacedCharacters[] = {{"Tevo", "tevo_"},
                                                                 {"Bramsel", "bramsel_"}};

// The rows of every game file, each under the folder of the location it places in.
std::map<std::string, std::vector<SPlacementRow>>
PlacementsByLocation(const stdfs::path& data, const std::vector<stdfs::path>& gameFiles) {
  std::map<std::string, std::vector<SPlacementRow>> byFolder;
  for (const stdfs::path& file : gameFiles) {
    vt::xml::Document game;
    if (!game.ParseFile(file.string(), nullptr)) continue; // the acts' check names it
    const vt::xml::Node root = game.RootElement();
    const vt::xml::Node rows = root.IsNull() ? root : root.ChildElement("LocationsPositions");
    for (vt::xml::Node row = rows.IsNull() ? rows : rows.FirstChildElement(); !row.IsNull();
         row = row.NextSiblingElement()) {
      const char* source = row.FindAttribute("source");
      const char* dest = row.FindAttribute("dest");
      if (source == nullptr || dest == nullptr) continue;
      SPlacementRow placement{file.string(), game.LineOf(row), source, dest, ""};
      placement.placed = vt::fs::EqualsNoCase(dest, "NULL") ? source : dest;
      const std::string act = ActOf(root, placement.placed);
      if (!vt::fs::ResolveInside(act) || !vt::fs::ResolveInside(placement.placed)) continue;
      for (int i = 0; i < 2; ++i) {
        const std::string prefix = kPlacedCharacters[i].second;
        placement.x[i] = WholeNumber(row.FindAttribute((prefix + "x").c_str()));
        placement.y[i] = WholeNumber(row.FindAttribute((prefix + "y").c_str()));
      }
      const std::string folder = (data / "locations" / act / placement.placed).string();
      byFolder[folder].push_back(std::move(placement));
    }
  }
  return byFolder;
}

} // namespace

// Each location is read once and dropped before the next: a game of many large locations
// costs one location's memory here.
void CheckPlacementsOnTheGround(const stdfs::path& data,
                                const std::vector<stdfs::path>& gameFiles) {
  if (gameFiles.empty()) return;
  SHeadlessScene scene(data, "the placements");
  if (!scene.sprite) return;
  for (const auto& [folder, rows] : PlacementsByLocation(data, gameFiles)) {
    const std::string name = rows.front().placed;
    // A location without its file is named by the files' check; an unreadable one by its
    // reader: neither is checked here.
    if (!vt::fs::FindNoCase(stdfs::path(folder) / (name + ".xml"))) continue;
    CLocation location;
    location.SetDevice(&scene.device, &*scene.sprite);
    if (location.LoadFromFolder(folder, name) < 0) continue;
    for (const SPlacementRow& row : rows)
      for (int i = 0; i < 2; ++i) {
        const std::string words =
            location.OffGroundWords(kPlacedCharacters[i].first, row.x[i], row.y[i]);
        if (!words.empty())
          VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
                 "\"%s\" line %d: placement (source \"%s\", dest \"%s\") in location \"%s\": %s",
                 row.file.c_str(), row.line, row.source.c_str(), row.dest.c_str(),
                 row.placed.c_str(), words.c_str());
      }
  }
}

double PlaySeconds(const CAnimation& animation) {
  const float fps = animation.GetFps();
  if (!(fps > 0.0f)) return 0.0;
  return double(animation.GetPlayLength()) / double(fps);
}

std::string LongPlayWarning(const CAnimation& animation, const std::string& file) {
  const double seconds = PlaySeconds(animation);
  if (seconds <= kLongestPlaySeconds) return "";
  // The phase that takes longest is where the author looks: its line.
  const CCycle* longest = nullptr;
  for (int i = 0; i < animation.GetCycleCount(); ++i) {
    const CCycle* cycle = animation.GetCycle(i);
    if (cycle && (longest == nullptr || double(cycle->frames.size()) * cycle->repeat >
                                            double(longest->frames.size()) * longest->repeat))
      longest = cycle;
  }
  const std::string where =
      "\"" + file + "\"" +
      (longest && longest->line > 0 ? " line " + std::to_string(longest->line) : std::string());
  char text[512];
  std::snprintf(text, sizeof text,
                "%s: animation \"%s\" plays %.0f seconds (%d frames at %g fps), longer than "
                "a minute: a clip that waits for it holds the game that long",
                where.c_str(), animation.GetBaseName().c_str(), seconds, animation.GetPlayLength(),
                double(animation.GetFps()));
  return text;
}

} // namespace vtcheck
