// A frame: the scene it is drawn in, and presenting it in the window (all of it, or a held
// frame by what changed).
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

bool CRenderDevice::BeginScene() {
  NoteLoss();
  if (!CanDraw()) return false;
  m_inScene = true;
  return true;
}

void CRenderDevice::EndScene() { m_inScene = false; }

bool CRenderDevice::Present() {
  FitWindowOnceFramed();
  NoteLoss();
  if (!CanDraw()) {
    EndFrame();
    return false;
  }
  if (m_overlaySignature)
    Sign(m_overlaySignature());
  else if (m_overlay)
    m_redrawRequested = true; // an overlay that cannot tell its changes
  if (m_skipUnchanged && !m_frameLive && m_havePresented && m_signature == m_presentedSignature &&
      !m_redrawRequested.exchange(false)) {
    ++m_skippedFrames;
    EndFrame();
    return true;
  }
  m_redrawRequested = false;
  if (m_skipUnchanged && !m_frameLive && m_target == nullptr && PresentHeld()) return true;
  GoLive();
  ShowGamePicture();
  FinishPresent();
  return true;
}

// What every present that reached the window notes: the frame shown and its signature.
void CRenderDevice::FinishPresent() {
  ++m_presentedFrames;
  m_presentedSignature = m_signature;
  m_havePresented = true;
  EndFrame();
  NoteLoss();
}

void CRenderDevice::ShowGamePicture() {
  const SRectI view = GameViewport();
  const SDL_Rect dst{view.left, view.top, view.Width(), view.Height()};
  SDL_SetRenderTarget(m_renderer, nullptr);
  int windowW = 0, windowH = 0;
  WindowSize(windowW, windowH);
  if (view.left > 0 || view.top > 0 || view.Width() < windowW || view.Height() < windowH) {
    // Black bars around a letterboxed picture; a picture covering the window needs none.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
  }
  // At its own size the picture is copied pixel for pixel: sampling the nearest texel gives
  // exactly that, at a quarter of the filtering's reads.
  const bool nearest =
      view.Width() == m_params.backBufferWidth && view.Height() == m_params.backBufferHeight;
  SDL_SetTextureScaleMode(m_backBuffer, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (nearest || !ShowScaledThroughScratch(dst))
    SDL_RenderCopy(m_renderer, m_backBuffer, nullptr, &dst);
  if (m_overlay) m_overlay();
  SDL_RenderPresent(m_renderer);
  TargetCurrent();
}

// A held frame that covers the picture is drawn by what changed since the last frame:
// the changed part of the game picture (accelerated), or straight into a window that shows the
// picture at its own size (software), else all of it into the game picture. False (nothing
// done) for a frame that does not cover the picture.
bool CRenderDevice::PresentHeld() {
  const size_t from = CoveringDraw(m_held);
  if (from == m_held.size()) return false;
  if (!m_caps.accelerated && WindowIsPicture()) {
    SDL_SetRenderTarget(m_renderer, nullptr);
    for (size_t i = from; i < m_held.size(); ++i) RunDraw(m_held[i], m_heldVertices, m_heldIndices);
    if (m_overlay) m_overlay();
    SDL_RenderPresent(m_renderer);
    SDL_SetRenderTarget(m_renderer, m_backBuffer);
    // The game picture catches up with these draws only when something needs it.
    m_pictureBehind = true;
    m_pictureHoldsShown = false;
  } else {
    if (m_pictureBehind) ForgetShownFrame(); // drawn straight before: this one is drawn whole
    SRectI part{};
    const bool partial = m_caps.accelerated && m_pictureHoldsShown && ChangedPart(from, part);
    if (!partial || part.Width() > 0) {
      SDL_SetRenderTarget(m_renderer, m_backBuffer);
      if (partial) {
        const SDL_Rect clip{part.left, part.top, part.Width(), part.Height()};
        SDL_RenderSetClipRect(m_renderer, &clip);
      }
      m_clipped = partial;
      for (size_t i = from; i < m_held.size(); ++i)
        RunDraw(m_held[i], m_heldVertices, m_heldIndices);
      m_clipped = false;
      if (partial) SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    ShowGamePicture();
    m_pictureBehind = false;
    m_pictureHoldsShown = true;
  }
  m_shown.swap(m_held);
  m_shown.erase(m_shown.begin(), m_shown.begin() + std::ptrdiff_t(from));
  m_shownVertices.swap(m_heldVertices);
  m_shownIndices.swap(m_heldIndices);
  FinishPresent();
  return true;
}

void CRenderDevice::EndFrame() {
  m_held.clear();
  m_heldVertices.clear();
  m_heldIndices.clear();
  m_frameLive = false;
  m_signature = 0;
}
