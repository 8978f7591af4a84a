// Textures: making them, uploading their pictures to the renderer (again after a loss), and
// the blending and sampling they are drawn with.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"

namespace {

SDL_ScaleMode ToScaleMode(ETextureFilter filter) {
  return filter == ETextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

// Converts RGBA bytes to the renderer's native ARGB8888 words, so blits take SDL's fast
// same-format path. Texels below the alpha-test reference become fully transparent.
// Returns whether every word is opaque. Each texel is read as one word and written as one:
// the loop is the whole cost of an upload, and a checked build checks each access.
bool ToArgbWords(const SImageRGBA& image, uint8_t alphaReference, std::vector<uint32_t>& out) {
  const size_t count = size_t(image.width) * size_t(image.height);
  out.resize(count);
  const uint8_t* src = image.pixels.data();
  uint32_t* words = out.data();
  const bool test = alphaReference > 1;
  const uint32_t reference = uint32_t(alphaReference) << 24;
  uint32_t alphas = 0xFF000000u;
  for (size_t i = 0; i < count; ++i) {
    uint32_t rgba;
    std::memcpy(&rgba, src + i * 4, 4);
    if constexpr (std::endian::native == std::endian::big) rgba = __builtin_bswap32(rgba);
    // As read from memory on this machine: R in the low byte, then G, B and A.
    const uint32_t argb = (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
    const uint32_t word = test && (argb & 0xFF000000u) < reference ? 0u : argb;
    words[i] = word;
    alphas &= word;
  }
  return count > 0 && (alphas & 0xFF000000u) == 0xFF000000u;
}

// Every change of a texture's pixels gets a new number, never used before by any texture, so
// a texture made where a freed one was is never taken for it.
uint64_t g_textureVersions = 0;

} // namespace

void CRenderDevice::Register(CDeviceTexture* texture) { m_textures.push_back(texture); }

void CRenderDevice::Unregister(CDeviceTexture* texture) {
  CatchUpBefore(*texture);
  if (m_target == texture) SetRenderTarget(nullptr);
  ReleaseSdlTexture(*texture);
  m_textures.erase(std::remove(m_textures.begin(), m_textures.end(), texture), m_textures.end());
}

void CRenderDevice::ReleaseSdlTexture(CDeviceTexture& texture) {
  CatchUpBefore(texture);
  // The draws held back may use it, and so may the overlay's picture: the frame is drawn.
  if (texture.m_sdl) GoLive();
  if (texture.m_sdl && m_renderer) SDL_DestroyTexture(texture.m_sdl);
  texture.m_sdl = nullptr;
}

bool CRenderDevice::Upload(CDeviceTexture& texture) {
  // The draws held back may use it, and so may the overlay's picture: the frame is drawn.
  GoLive();
  TouchTexture(texture);
  if (!m_renderer) return true; // uploaded when the device is made again
  const bool target = texture.m_pool == ETexturePool::RenderTarget;
  if (texture.m_sdl && target) return true;
  if (!texture.m_sdl) {
    // On the software renderer a picture is streaming, which costs nothing there and lets
    // StretchFiltered read its pixels.
    const SDL_TextureAccess access = target               ? SDL_TEXTUREACCESS_TARGET
                                     : m_caps.accelerated ? SDL_TEXTUREACCESS_STATIC
                                                          : SDL_TEXTUREACCESS_STREAMING;
    texture.m_sdl = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, access, texture.m_width,
                                      texture.m_height);
    if (!texture.m_sdl)
      return Fail("CRenderDevice::Upload", std::string("no texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture.m_sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.m_sdl, ToScaleMode(texture.m_filter));
    texture.m_drawnNearest = texture.m_filter != ETextureFilter::Linear;
    texture.m_drawnCovering = false;
  }
  if (target) {
    SDL_SetRenderTarget(m_renderer, texture.m_sdl);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    TargetCurrent();
    return true;
  }
  static thread_local std::vector<uint32_t> words;
  texture.m_opaque = ToArgbWords(texture.m_cpu, m_alphaReference, words);
  if (SDL_UpdateTexture(texture.m_sdl, nullptr, words.data(), texture.m_width * 4) != 0)
    return Fail("CRenderDevice::Upload", std::string("texture upload failed: ") + SDL_GetError());
  return true;
}

bool CRenderDevice::RestoreTextures() {
  bool ok = true;
  for (CDeviceTexture* texture : m_textures) {
    ReleaseSdlTexture(*texture);
    ok = Upload(*texture) && ok;
  }
  return ok;
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateTexture(const SImageRGBA& image) {
  SImageRGBA copy = image;
  return CreateTexture(std::move(copy));
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateTexture(SImageRGBA&& image) {
  if (image.Empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
    Fail("CRenderDevice::CreateTexture", "empty or malformed picture");
    return nullptr;
  }
  if ((m_caps.maxTextureWidth > 0 && image.width > m_caps.maxTextureWidth) ||
      (m_caps.maxTextureHeight > 0 && image.height > m_caps.maxTextureHeight)) {
    Fail("CRenderDevice::CreateTexture", "picture " + std::to_string(image.width) + " x " +
                                             std::to_string(image.height) +
                                             " is larger than the renderer allows");
    return nullptr;
  }
  std::unique_ptr<CDeviceTexture> texture(
      new CDeviceTexture(this, ETexturePool::Managed, image.width, image.height));
  texture->m_cpu = std::move(image);
  Register(texture.get());
  if (!m_rendererDead && !m_lost && !Upload(*texture)) return nullptr;
  return texture;
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateBlankTexture(int width, int height,
                                                                  ArgbColor fill) {
  if (!ImageDecoder::SizeAllowed(width, height)) {
    Fail("CRenderDevice::CreateBlankTexture", "texture size not allowed");
    return nullptr;
  }
  SImageRGBA image;
  image.ResizeForOverwrite(width, height);
  const uint8_t texel[4] = {ArgbRed(fill), ArgbGreen(fill), ArgbBlue(fill), ArgbAlpha(fill)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) std::memcpy(&image.pixels[i], texel, 4);
  return CreateTexture(std::move(image));
}

std::unique_ptr<CDeviceTexture>
CRenderDevice::CreateTextureFromMemory(const uint8_t* data, size_t size, const std::string& name,
                                       const vt::limits::SPictureLimit& limit,
                                       const std::string& effect) {
  SImageRGBA image;
  std::string error;
  // A picture in memory that no file holds (a test's, a thumbnail being made) has no name.
  const bool decoded =
      name.empty() ? ImageDecoder::Decode(data, size, image, &error, limit)
                   : ImageDecoder::DecodeFile(data, size, image, name, limit, effect, &error);
  if (!decoded) {
    // A file's picture was reported once, log included, by its decode.
    if (name.empty())
      Fail("CRenderDevice::CreateTextureFromMemory", "Could not decode picture: " + error);
    else
      m_lastError = "Could not decode picture \"" + name + "\": " + error;
    return nullptr;
  }
  if (!error.empty() && name.empty())
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, __FILE__,
                                "CRenderDevice::CreateTextureFromMemory", "Picture in memory: %s",
                                error.c_str());
  return CreateTexture(std::move(image));
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateRenderTarget(int width, int height) {
  if (!ImageDecoder::SizeAllowed(width, height)) {
    Fail("CRenderDevice::CreateRenderTarget", "render target size not allowed");
    return nullptr;
  }
  std::unique_ptr<CDeviceTexture> texture(
      new CDeviceTexture(this, ETexturePool::RenderTarget, width, height));
  Register(texture.get());
  if (!m_rendererDead && !m_lost && !Upload(*texture)) return nullptr;
  return texture;
}

// An opaque picture drawn at full alpha covers what is under it whatever the blending, so it
// is copied without reading the target: the same pixels, alpha included, at a fraction of the
// cost (SDL's software renderer then copies rows, and stretches without a scratch surface; the
// software rasterisers of OpenGL do it at half the cost).
void CRenderDevice::SetCopyBlend(CDeviceTexture& texture, ArgbColor modulate) {
  const bool cover =
      texture.m_opaque && ArgbAlpha(modulate) == 255 && texture.m_pool == ETexturePool::Managed;
  if (cover == texture.m_drawnCovering) return;
  texture.m_drawnCovering = cover;
  SDL_SetTextureBlendMode(texture.m_sdl, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A held copy at the picture's own size onto whole pixels samples each texel at its centre:
// the nearest texel is then exactly what filtering gives, for a quarter of the reads.
void CRenderDevice::SetCopyFilter(CDeviceTexture& texture, const SHeldDraw& d) {
  const bool whole = !d.extended && d.dst[2] == float(d.src[2]) && d.dst[3] == float(d.src[3]) &&
                     d.dst[0] == std::floor(d.dst[0]) && d.dst[1] == std::floor(d.dst[1]);
  const bool nearest = whole || texture.m_filter != ETextureFilter::Linear;
  if (nearest == texture.m_drawnNearest) return;
  texture.m_drawnNearest = nearest;
  SDL_SetTextureScaleMode(texture.m_sdl, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void CRenderDevice::UseOwnFilter(CDeviceTexture& texture) {
  const bool nearest = texture.m_filter != ETextureFilter::Linear;
  if (nearest == texture.m_drawnNearest) return;
  texture.m_drawnNearest = nearest;
  SDL_SetTextureScaleMode(texture.m_sdl, ToScaleMode(texture.m_filter));
}

void CRenderDevice::TouchTexture(CDeviceTexture& texture) {
  texture.m_version = ++g_textureVersions;
}

void CRenderDevice::SetAlphaTestReference(uint8_t reference) {
  if (reference == m_alphaReference) return;
  m_alphaReference = reference;
  // Textures uploaded under the old reference are uploaded again, so the state holds for
  // every picture whenever it is set (device objects are made before the states are).
  for (CDeviceTexture* texture : m_textures)
    if (texture->m_pool == ETexturePool::Managed && texture->m_sdl) Upload(*texture);
}
