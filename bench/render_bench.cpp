// A typical location frame (a full-screen background, 5 layers, 30 sprites of which some are
// mirrored, 200 small glyph quads) drawn on the software renderer through our drawing layer,
// against the same blits made directly with SDL on the same renderer in the same run. Both
// draw into an 800 x 600 target and present it to the window. Goal: at most 1.3x.
//
// Prints "render_bench ratio (layer / direct SDL): X" at the end.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/WindowEvents.h"
#include "Interleaved.h"

namespace {

struct SQuad {
  int texture; // 0 background, 1 layer, 2 sprite, 3 glyph atlas
  SRectI source;
  float x, y;
  bool mirrored;
  ArgbColor color;
};

SImageRGBA MakePicture(int w, int h, uint8_t seed, bool withAlpha) {
  SImageRGBA image;
  image.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = uint8_t(x * 3 + seed);
      p[1] = uint8_t(y * 5 + seed);
      p[2] = uint8_t((x ^ y) + seed);
      p[3] = withAlpha ? uint8_t(((x / 8 + y / 8) % 3) * 127) : 255;
    }
  return image;
}

// The frame's draws, the same for both paths.
std::vector<SQuad> MakeFrame() {
  std::vector<SQuad> quads;
  quads.push_back({0, {0, 0, 800, 600}, 0, 0, false, 0xFFFFFFFF});
  for (int i = 0; i < 5; ++i)
    quads.push_back({1, {0, 0, 800, 200}, 0, float(i * 100), false, 0xFFFFFFFF});
  for (int i = 0; i < 30; ++i)
    quads.push_back({2,
                     {0, 0, 48, 96},
                     float(20 + (i * 97) % 720),
                     float(150 + (i * 53) % 400),
                     i % 6 == 0,
                     i % 5 == 0 ? 0xC0FFE0E0 : 0xFFFFFFFF});
  for (int i = 0; i < 200; ++i) {
    const int cell = i % 256;
    quads.push_back(
        {3,
         {(cell % 16) * 16, (cell / 16) * 16, (cell % 16) * 16 + 12, (cell / 16) * 16 + 16},
         float(40 + (i % 50) * 14),
         float(20 + (i / 50) * 20),
         false,
         i % 2 ? 0xFFFFFFFF : 0xFFFFFF40});
  }
  return quads;
}

struct SScene {
  CRenderDevice device;
  std::vector<std::unique_ptr<CDeviceTexture>> textures;
  std::vector<SDL_Texture*> rawTextures;
  SDL_Texture* rawTarget = nullptr;
  std::vector<SQuad> frame = MakeFrame();
  std::string failure; // why the scene could not be made; empty when it was

  SScene() {
    UseHeadlessVideo();
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!device.Create(params)) {
      failure = "render_bench: no figures: no software device: " + device.LastError();
      return;
    }
    const SImageRGBA pictures[4] = {MakePicture(800, 600, 1, false), MakePicture(800, 200, 2, true),
                                    MakePicture(48, 96, 3, true), MakePicture(256, 256, 4, true)};
    SDL_Renderer* renderer = device.SdlRenderer();
    for (const SImageRGBA& picture : pictures) {
      textures.push_back(device.CreateTexture(picture));
      // The renderer's own format, as a careful direct user would choose.
      SDL_Texture* raw = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
      std::vector<uint32_t> words(size_t(picture.width) * size_t(picture.height));
      for (size_t i = 0; i < words.size(); ++i) {
        const uint8_t* p = &picture.pixels[i * 4];
        words[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      }
      SDL_UpdateTexture(raw, nullptr, words.data(), picture.width * 4);
      SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
      rawTextures.push_back(raw);
    }
    rawTarget =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 800, 600);
  }
  ~SScene() {
    for (SDL_Texture* raw : rawTextures) SDL_DestroyTexture(raw);
    SDL_DestroyTexture(rawTarget);
  }

  void DrawWithLayer() {
    device.BeginScene();
    device.Clear(0xFF000000);
    CSprite sprite(&device);
    sprite.Begin();
    for (const SQuad& q : frame) {
      const float width = float(q.source.Width());
      sprite.SetTransform(q.mirrored
                              ? SMatrix4::Scaling(-1, 1) * SMatrix4::Translation(q.x + width, q.y)
                              : SMatrix4::Translation(q.x, q.y));
      sprite.Draw(textures[size_t(q.texture)].get(), &q.source, nullptr, nullptr, q.color);
    }
    sprite.End();
    device.EndScene();
    device.Present();
  }

  void DrawDirect() {
    SDL_Renderer* r = device.SdlRenderer();
    SDL_SetRenderTarget(r, rawTarget);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const SQuad& q : frame) {
      SDL_Texture* t = rawTextures[size_t(q.texture)];
      SDL_SetTextureColorMod(t, ArgbRed(q.color), ArgbGreen(q.color), ArgbBlue(q.color));
      SDL_SetTextureAlphaMod(t, ArgbAlpha(q.color));
      const SDL_Rect src{q.source.left, q.source.top, q.source.Width(), q.source.Height()};
      const SDL_FRect dst{q.x, q.y, float(src.w), float(src.h)};
      if (q.mirrored)
        SDL_RenderCopyExF(r, t, &src, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
      else
        SDL_RenderCopyF(r, t, &src, &dst);
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, rawTarget, nullptr, nullptr);
    SDL_RenderPresent(r);
  }
};

SScene& Scene() {
  static SScene scene;
  return scene;
}

// Both sides draw the same scene; neither runs without it.
bool SceneMissing(benchmark::State& state) {
  if (Scene().failure.empty()) return false;
  FailBenchmark(state, Scene().failure);
  return true;
}

void BM_LocationFrameThroughLayer(benchmark::State& state) {
  if (SceneMissing(state)) return;
  for (auto _ : state) Scene().DrawWithLayer();
}
BENCHMARK(BM_LocationFrameThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(SmokeSeconds(2.0));

void BM_LocationFrameDirectSdl(benchmark::State& state) {
  if (SceneMissing(state)) return;
  for (auto _ : state) Scene().DrawDirect();
}
BENCHMARK(BM_LocationFrameDirectSdl)->Unit(benchmark::kMillisecond)->MinTime(SmokeSeconds(2.0));

// Keeps each benchmark's time per frame to print the ratio at the end.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double layer = reporter.times["BM_LocationFrameThroughLayer"];
  const double direct = reporter.times["BM_LocationFrameDirectSdl"];
  if (layer > 0 && direct > 0)
    std::printf("render_bench ratio (layer / direct SDL): %.3f (goal <= 1.3)\n", layer / direct);
  benchmark::Shutdown();
  return BenchExitCode();
}
