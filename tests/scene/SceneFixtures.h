#pragma once
// Shared pieces of the scene tests: generated pictures written as real PNG files into a
// scratch data root, the real drawing device on SDL's software renderer, and recording fakes
// for the talk sounds and the narrator.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "TestSupport.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "scene/FrameCache.h"
#include "scene/NarratorServices.h"
#include "scene/TalkSounds.h"

namespace vt::test::scene {

namespace stdfs = std::filesystem;

using vt::test::FillRect;
using vt::test::Rgba;
using vt::test::SolidImage;

inline void WritePng(const stdfs::path& path, const SImageRGBA& image) {
  stdfs::create_directories(path.parent_path());
  ASSERT_TRUE(PngEncoder::WritePngFile(path, image)) << path;
}

// The frame cache's frame of the picture file at path, read from the disk when not cached.
inline std::shared_ptr<CDeviceTexture> CachedFrame(CRenderDevice* device, const stdfs::path& path,
                                                   bool paced) {
  return CFrameCache::Instance().Get(
      device, path.string(),
      [&](std::vector<uint8_t>& bytes) {
        const std::string text = vt::test::ReadFile(path);
        bytes.assign(text.begin(), text.end());
        return true;
      },
      paced);
}

inline Rgba PixelOf(const SImageRGBA& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline std::string Show(const Rgba& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
         "," + std::to_string(c[3]) + ")";
}

// Equal within the software renderer's rounding of blends.
inline ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 2) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[size_t(i)] - want[size_t(i)]) > tolerance)
      return ::testing::AssertionFailure() << "got " << Show(got) << ", want " << Show(want);
  return ::testing::AssertionSuccess();
}

// A talk sound whose playing state the test sets.
class CFakeTalk : public ITalkSound {
public:
  bool IsPlaying() const override { return playing; }
  void Stop() override { playing = false; }
  void SetVolume(int v) override { volume = v; }
  int GetLengthMs() const override { return lengthMs; }
  bool playing = true;
  int volume = 0;
  int lengthMs = 1500;
};

class CFakeTalks : public ITalkSounds {
public:
  CFakeTalks() { SetTalkSounds(this); }
  ~CFakeTalks() override { SetTalkSounds(nullptr); }
  TalkSoundHandle PlayTalk(const std::string& name) override {
    started.push_back(name);
    last = std::make_shared<CFakeTalk>();
    return last;
  }
  std::vector<std::string> started;
  std::shared_ptr<CFakeTalk> last;
};

// Records what the speakers ask of the narrator.
class CRecordingNarrator : public INarratorServices {
public:
  struct SSay {
    int kind, x, y;
    std::string text;
    int side, displayMs;
  };
  CRecordingNarrator() { SetNarratorServices(this); }
  ~CRecordingNarrator() override { SetNarratorServices(nullptr); }
  int Say(int kind, int x, int y, const std::string& text, int side, int displayMs, uint32_t,
          bool) override {
    says.push_back({kind, x, y, text, side, displayMs});
    return ++nextId;
  }
  void RemovePopup(int id) override { removed.push_back(id); }
  std::vector<SSay> says;
  std::vector<int> removed;
  int nextId = 0;
};

// A scratch data root that the graphics reader reads from disk, the global paths pointing at
// it, and optionally a software drawing device.
class CSceneEnv {
public:
  explicit CSceneEnv(bool withDevice = true) {
    root = scratch.Path() / "data";
    stdfs::create_directories(root);
    CResourcePacks::Release();
    CResourcePacks::GetInstance()->SetPath(root.string());
    CFrameCache::Release(); // no frame, count or pacing of an earlier scene
    if (withDevice) {
      device = std::make_unique<CRenderDevice>();
      EXPECT_TRUE(CreateSoftwareDevice(*device)) << device->LastError();
      sprite = std::make_unique<CSprite>(device.get());
    }
    CGlobalPaths::Release();
    CGlobalPaths::GetInstance()->Init(device.get(), root.string().c_str());
    CGlobalPaths::GetInstance()->SetSprite(sprite.get());
  }
  ~CSceneEnv() {
    CFrameCache::Release();
    CGlobalPaths::Release();
    CResourcePacks::Release();
    sprite.reset();
    device.reset();
  }

  // Frames "<base>_01.png" ... of an animation folder; frame k is a w x h picture whose red
  // channel is k + 1, so a test can tell the frames apart.
  void WriteFrames(const stdfs::path& folder, const std::string& base, int count, int w = 8,
                   int h = 6) {
    for (int k = 0; k < count; ++k) {
      char name[256];
      std::snprintf(name, sizeof name, k + 1 < 10 ? "%s_0%d.png" : "%s_%d.png", base.c_str(),
                    k + 1);
      WritePng(folder / name, SolidImage(w, h, {k + 1, 0, 0, 255}));
    }
  }

  // A walk folder "animations/<base>" of three 20 x 40 frames and its ".anf": the foot point
  // at the bottom centre, cycles of frame 0, frame 0 again, and frames 1 and 2.
  void WriteWalkCycle(const std::string& base) {
    WriteFrames(root / "animations" / base, base, 3, 20, 40);
    vt::test::WriteFile(
        root / "animations" / base / (base + ".anf"),
        "<Document><Animation name=\"" + base +
            "\" fps=\"12\" StartOffsetX=\"10\" StartOffsetY=\"39\" EndOffsetX=\"10\" "
            "EndOffsetY=\"39\" StartTop=\"0\" EndTop=\"0\" PopupX=\"-1\" PopupY=\"-1\" "
            "PopupDirection=\"2\"><Size Size=\"3\"/><Cycle frames=\"0\" repeat=\"1\"/>"
            "<Cycle frames=\"0\" repeat=\"1\"/><Cycle frames=\"1 2\" "
            "repeat=\"1\"/></Animation></Document>");
  }

  // A location folder "locations/<act>/<name>" with a background picture, a logic map and
  // the location file holding `sections` (the children of "Location" after "Layers").
  stdfs::path WriteLocation(const std::string& act, const std::string& name,
                            const SImageRGBA& background, const SImageRGBA& map,
                            const std::string& moreLayers = "", const std::string& sections = "") {
    const stdfs::path folder = root / "locations" / act / name;
    WritePng(folder / "bg.png", background);
    WritePng(folder / "map.png", map);
    const std::string misc =
        sections.empty() ? "<Miscelaneous objectsScalingFactor=\"1.000000\" MusicVolume=\"100\" "
                           "BackgroundSFXVolume=\"100\"/><Hotpoints><Size Size=\"0\"/></Hotpoints>"
                           "<BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>"
                         : sections;
    int layers = 1;
    for (size_t at = moreLayers.find("<Layer "); at != std::string::npos;
         at = moreLayers.find("<Layer ", at + 1))
      ++layers;
    vt::test::WriteFile(
        folder / (name + ".xml"),
        "<Document><Location name=\"" + name + "\" GameLogicMap=\"map.png\"><Layers><Size Size=\"" +
            std::to_string(layers) +
            "\"/><Layer name=\"bg.png\" Background=\"1\"><Position x=\"0\" y=\"0\"/><Depth z=\"0\"/></Layer>" +
            moreLayers + "</Layers>" + misc + "</Location></Document>");
    return folder;
  }

  SImageRGBA Frame() {
    SImageRGBA image;
    EXPECT_TRUE(device->ReadGamePicture(image));
    return image;
  }

  vt::test::ScratchDir scratch;
  stdfs::path root;
  std::unique_ptr<CRenderDevice> device;
  std::unique_ptr<CSprite> sprite;
};

} // namespace vt::test::scene
