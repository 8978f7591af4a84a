// Bitmap-font text: wrapping and drawing 2 KB of text into a rectangle with CBitmapFont,
// against drawing the very same glyph quads (source rectangles and positions worked out
// beforehand) straight through the sprite. Both run on SDL's software renderer into the
// 800 x 600 game picture, interleaved pair by pair in one run; the ratio of the medians is
// the price of laying the text out on every draw.
//
// Prints "font_text_bench ratio (font / direct quads): X" at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/BitmapFont.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "Interleaved.h"

namespace {

using Clock = std::chrono::steady_clock;

CRenderDevice& Device() {
  static CRenderDevice* device = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    auto* made = new CRenderDevice; // lives for the whole run
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!made->Create(params)) std::fprintf(stderr, "no device: %s\n", made->LastError().c_str());
    return made;
  }();
  return *device;
}

// A 256 x 256 sheet (16 px cells) with a glyph-like shape in every cell.
SImageRGBA Sheet() {
  SImageRGBA image;
  image.Resize(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = image.At(x, y);
      const bool ink = (x % 16) > 1 && (x % 16) < 11 && ((x + y) % 3 != 0);
      p[0] = p[1] = p[2] = 255;
      p[3] = ink ? 255 : 0;
    }
  return image;
}

std::string Text2K() {
  const std::string words[] = {"Tevo", "patrzy", "na", "stary", "zegar",   "i",   "mówi:",  "to",
                               "nie",  "działa", "od", "lat_",  "Bramsel", "się", "śmieje."};
  std::string text;
  for (size_t i = 0; text.size() < 2048; ++i) text += words[i % 15] + " ";
  return text.substr(0, 2048);
}

struct SQuad {
  SRectI source;
  int x, y;
};

struct SFixture {
  std::unique_ptr<CBitmapFont> font;
  CSprite sprite{&Device()};
  std::string text = Text2K();
  SRectI rect{10, 10, 790, 590};
  std::vector<SQuad> quads;

  SFixture() {
    font = std::make_unique<CBitmapFont>(&Device(), Device().CreateTexture(Sheet()));
    std::vector<uint8_t> widths(256);
    for (int c = 0; c < 256; ++c) widths[size_t(c)] = uint8_t(c == ' ' ? 5 : 7 + c % 5);
    font->SetWidthTable(widths.data(), widths.size());
    // The same glyphs the font draws, worked out once.
    std::vector<std::string> lines;
    const std::string bytes = font->Encode(text);
    font->WrapBytes(bytes, rect, 1.0f, nullptr, &lines);
    const int lineHeight = font->LineHeight(1.0f);
    for (size_t k = 0; k < lines.size() && int(k + 1) * lineHeight <= rect.Height(); ++k) {
      int x = rect.left;
      for (char c : lines[k]) {
        const SRectI source = font->GlyphSource(uint8_t(c));
        if (source.Width() > 0) quads.push_back({source, x, rect.top + int(k) * lineHeight});
        x += font->Advance(uint8_t(c), 1.0f);
      }
    }
  }

  void DrawWithFont() {
    Device().Clear(0xFF000000);
    font->DrawTextInRect(&sprite, text, rect, 0xFFFFFFFF, 1.0f, false);
  }

  void DrawDirect() {
    Device().Clear(0xFF000000);
    for (const SQuad& q : quads) {
      sprite.SetTransform(SMatrix4::Translation(float(q.x), float(q.y)));
      sprite.Draw(font->Texture(), &q.source, nullptr, nullptr, 0xFFFFFFFF);
    }
    sprite.SetTransform(SMatrix4::Identity());
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

double g_ratio = 0.0;

// Both sides draw with the device: without it neither runs.
bool DeviceMissing(benchmark::State& state) {
  if (Device().IsCreated()) return false;
  FailBenchmark(state, "font_text_bench: no figures: no software device: " + Device().LastError());
  return true;
}

void BM_TextFontAgainstDirectQuads(benchmark::State& state) {
  if (DeviceMissing(state)) return;
  static SFixture fixture;
  Device().BeginScene();
  std::vector<double> fontTimes, directTimes;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fixture.DrawWithFont();
    const auto t1 = Clock::now();
    fixture.DrawDirect();
    const auto t2 = Clock::now();
    fontTimes.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    directTimes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  Device().EndScene();
  state.counters["font_ms"] = Median(fontTimes);
  state.counters["direct_ms"] = Median(directTimes);
  state.counters["glyphs"] = double(fixture.quads.size());
  g_ratio = Median(fontTimes) / std::max(Median(directTimes), 1e-9);
  state.counters["ratio"] = g_ratio;
}
BENCHMARK(BM_TextFontAgainstDirectQuads)->Unit(benchmark::kMillisecond)->MinTime(SmokeSeconds(2.0));

// Wrapping alone (no drawing), for the layout's share.
void BM_WrapText2K(benchmark::State& state) {
  if (DeviceMissing(state)) return;
  static SFixture fixture;
  std::vector<std::string> lines;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fixture.font->WrapText(fixture.text, fixture.rect, 1.0f, nullptr, &lines));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.text.size()));
}
BENCHMARK(BM_WrapText2K)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0 && BenchExitCode() == 0)
    std::printf("font_text_bench ratio (font / direct quads): %.3f (medians, interleaved)\n",
                g_ratio);
  benchmark::Shutdown();
  return BenchExitCode();
}
