// scene_render: draws a location headless (SDL's dummy video driver, the software renderer)
// and writes PNG frames of it at chosen times.
//
//   scene_render <data> <act> <location> [--times 0,0.5,2] [--scroll X] [--fade-out S]
//                [--out FOLDER]
//
// <data> is the game's folder: its "appsettings.xml" (not the working folder's) names the
// resource folder ("resource_path", inside it; <data> itself without one), which holds
// "graphics.pac" or the loose folders; the location is read from
// "<resources>/locations/<act>/<location>/<location>.xml". Time runs from 0 in steps of
// at most 0.042 s, advancing the hotpoints and background animations (and the fade, when
// --fade-out starts one of S seconds at time 0); at each listed time a frame is written as
// "<out>/<location>_<time>.png". Exit status 0 when every frame was written.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

namespace {

struct SOptions {
  std::string data, act, location;
  std::vector<float> times{0.0f};
  int scroll = 0;
  float fadeOut = -1.0f;
  std::string out = ".";
};

int Usage() {
  std::fprintf(stderr, "usage: scene_render <data> <act> <location> [--times 0,0.5,2] [--scroll X] "
                       "[--fade-out S] [--out FOLDER]\n");
  return 2;
}

bool ParseTimes(const std::string& text, std::vector<float>& times) {
  times.clear();
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    char* end = nullptr;
    const float t = std::strtof(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0' || !(t >= 0.0f) || t > 3600.0f) return false;
    times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  return !times.empty();
}

bool ParseArguments(int argc, char** argv, SOptions& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--times" && hasValue) {
      if (!ParseTimes(argv[++i], options.times)) return false;
    } else if (arg == "--scroll" && hasValue) {
      options.scroll = std::atoi(argv[++i]);
    } else if (arg == "--fade-out" && hasValue) {
      options.fadeOut = std::strtof(argv[++i], nullptr);
    } else if (arg == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 3) return false;
  options.data = positional[0];
  options.act = positional[1];
  options.location = positional[2];
  return true;
}

std::string TimeLabel(float t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", double(t));
  std::string label = text;
  while (label.size() > 1 && label.back() == '0') label.pop_back();
  if (label.back() == '.') label.pop_back();
  return label;
}

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseArguments(argc, argv, options)) return Usage();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetMessageBoxInteractive(0);

  // The settings are the given game's own, wherever the program is run from.
  const std::filesystem::path data = std::filesystem::absolute(options.data);
  CResourcePacks::SetSettingsFile((data / "appsettings.xml").string());
  CResourcePacks* packs = CResourcePacks::GetInstance();
  packs->OpenPacks();
  const std::string resources = packs->GetPath();
  CRenderDevice device;
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  if (!device.Create(params)) {
    std::fprintf(stderr, "scene_render: no drawing device: %s\n", device.LastError().c_str());
    return 1;
  }
  CSprite sprite(&device);
  CGlobalPaths::GetInstance()->Init(&device, resources.c_str());

  CLocation location;
  location.SetDevice(&device, &sprite);
  const std::filesystem::path folder =
      std::filesystem::path(resources) / "locations" / options.act / options.location;
  if (location.LoadFromFolder(folder.string(), options.location) < 0) {
    std::fprintf(stderr, "scene_render: cannot read %s\n",
                 (folder / (options.location + ".xml")).c_str());
    return 1;
  }
  location.RebuildDrawList();
  location.SetScrollX(options.scroll);
  CScreenFader* fader = CScreenFader::GetInstance();
  fader->Update(0.0f);
  if (options.fadeOut >= 0.0f) fader->StartFadeOut(options.fadeOut, false, -1, false);

  std::filesystem::create_directories(options.out);
  float now = 0.0f;
  int failures = 0;
  for (float target : options.times) {
    while (now < target) {
      const float dt = std::min(0.042f, target - now);
      location.UpdateSceneObjects(dt);
      fader->Update(dt);
      now += dt;
    }
    SImageRGBA frame;
    if (!device.BeginScene()) return 1;
    device.Clear(0xFF000000);
    if (location.Draw(false) < 0)
      std::fprintf(stderr, "scene_render: part of the frame at %s s failed to draw\n",
                   TimeLabel(target).c_str());
    device.EndScene();
    const std::filesystem::path file =
        std::filesystem::path(options.out) / (options.location + "_" + TimeLabel(target) + ".png");
    if (!device.ReadGamePicture(frame) || !PngEncoder::WritePngFile(file, frame)) {
      std::fprintf(stderr, "scene_render: cannot write %s\n", file.c_str());
      ++failures;
      continue;
    }
    std::printf("%s\n", file.c_str());
  }
  CScreenFader::Release();
  return failures == 0 ? 0 : 1;
}
