#pragma once
// A drawing target without a window, for tests and benchmarks of the editor's windows: a
// software renderer over an RGBA surface.

#include <array>
#include <filesystem>

struct SDL_Renderer;
struct SDL_Surface;

class CUiHeadlessTarget {
public:
  CUiHeadlessTarget(int w, int h);
  ~CUiHeadlessTarget();
  CUiHeadlessTarget(const CUiHeadlessTarget&) = delete;
  CUiHeadlessTarget& operator=(const CUiHeadlessTarget&) = delete;

  SDL_Renderer* Renderer() const { return m_renderer; }
  int Width() const { return m_w; }
  int Height() const { return m_h; }
  void Clear(int r, int g, int b);
  std::array<int, 3> Pixel(int x, int y) const;
  bool SavePng(const std::filesystem::path& path) const;

private:
  SDL_Surface* m_surface = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  int m_w = 0, m_h = 0;
};
