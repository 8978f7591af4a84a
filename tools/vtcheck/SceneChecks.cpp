#include "SceneChecks.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/GlobalPaths.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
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

double PlaySeconds(const CAnimation& animation) {
  const float fps = animation.GetFps();
  if (!(fps > 0.0f)) return 0.0;
  return double(animation.GetPlayLength()) / double(fps);
}

std::string LongPlayWarning(const CAnimation& animation, const std::string& file) {
  const double seconds = PlaySeconds(animation);
  if (seconds <= kLongestPlaySeconds) return "";
  char text[512];
  std::snprintf(text, sizeof text,
                "\"%s\": animation \"%s\" plays %.0f seconds (%d frames at %g fps), longer than "
                "a minute: a clip that waits for it holds the game that long",
                file.c_str(), animation.GetBaseName().c_str(), seconds, animation.GetPlayLength(),
                double(animation.GetFps()));
  return text;
}

} // namespace vtcheck
