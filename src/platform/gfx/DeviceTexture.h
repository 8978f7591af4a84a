#pragma once
// A picture the renderer can draw. Textures are made by CRenderDevice and stay registered
// with it while they live, so a device reset can bring them back:
// - Managed textures keep a CPU copy of their pixels: it answers pixel hit tests (AlphaAt)
//   without the renderer, serves Lock/Unlock for pictures composed on the CPU, and is
//   uploaded again after a reset or a re-created renderer.
// - Render targets have no CPU copy: their contents are lost with the device (cleared to
//   transparent after a reset), as a default-pool surface is; their owner redraws them.
// A texture may outlive its device: it then stays valid as a CPU picture but draws nothing.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "platform/image/Image.h"

struct SDL_Texture;
class CRenderDevice;

enum class ETexturePool {
  Managed,      // CPU copy kept, restored after loss
  RenderTarget, // drawable into, contents lost with the device
};

class CDeviceTexture {
public:
  ~CDeviceTexture();
  CDeviceTexture(const CDeviceTexture&) = delete;
  CDeviceTexture& operator=(const CDeviceTexture&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  ETexturePool Pool() const { return m_pool; }

  // The CPU copy (managed textures); null for render targets.
  const SImageRGBA* CpuCopy() const { return m_pool == ETexturePool::Managed ? &m_cpu : nullptr; }

  // Alpha of the texel at (x, y) from the CPU copy; 0 outside the picture or without a copy.
  uint8_t AlphaAt(int x, int y) const;
  // The texel at (x, y) as 0xAARRGGBB; false outside the picture or without a copy.
  bool PixelAt(int x, int y, ArgbColor& out) const;

  // Gives the CPU copy for writing (managed textures only; null otherwise). Unlock uploads
  // the changed pixels. The size must not be changed.
  SImageRGBA* Lock();
  void Unlock();

  // Sampling used when the texture is drawn scaled (linear by default).
  void SetFilter(ETextureFilter filter);
  ETextureFilter Filter() const { return m_filter; }

  // True while the texture has a live renderer texture (its device exists and is not lost).
  bool IsUploaded() const { return m_sdl != nullptr; }
  // The renderer's texture, for the immediate-mode interface's pictures only (null while
  // not uploaded).
  SDL_Texture* SdlTexture() const { return m_sdl; }
  // True once the device that made it has been destroyed.
  bool IsOrphaned() const { return m_device == nullptr; }

private:
  friend class CRenderDevice;
  CDeviceTexture(CRenderDevice* device, ETexturePool pool, int width, int height);

  CRenderDevice* m_device = nullptr;
  ETexturePool m_pool = ETexturePool::Managed;
  int m_width = 0;
  int m_height = 0;
  ETextureFilter m_filter = ETextureFilter::Linear;
  SImageRGBA m_cpu;
  SDL_Texture* m_sdl = nullptr;
  bool m_locked = false;
  bool m_opaque = false;        // every texel uploaded has alpha 255
  bool m_drawnCovering = false; // the renderer's texture is set to draw without blending
  bool m_drawnNearest = false;  // the renderer's texture samples the nearest texel
  uint64_t m_version = 0;       // changes whenever the pixels (or the way they are drawn) change
};
