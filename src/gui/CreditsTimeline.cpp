/*
 * Turns frame times into a scroll position, a picture index and a fade colour. Configure derives
 * the time steps and clears the running state; the two update halves then advance their own
 * timers. Both reset themselves while m_started is false or m_finished is set, and UpdateScroll is
 * the one that sets and clears m_finished.
 */
#include "gui/CreditsTimeline.h"

#include <cmath>

#include "gui/Texture.h"

namespace {

float SafeTime(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

} // namespace

void CCreditsTimeline::Configure(int entries, int areaHeight, int lines, float totalTime,
                                 int images, float fadeTime) {
  m_entries = entries > 0 ? entries : 0;
  m_lines = lines > 0 ? lines : 1;
  m_lineHeight = areaHeight / m_lines;
  if (m_lineHeight < 1) m_lineHeight = 1;
  m_images = images > 0 ? images : 0;
  totalTime = SafeTime(totalTime);
  m_fadeTime = SafeTime(fadeTime);
  m_timePerEntry = m_entries > 0 ? totalTime / float(m_entries) : 0.0f;
  m_timePerImage = m_images > 0 ? (m_fadeTime + totalTime) / float(m_images) : 0.0f;
  m_fadeStep = m_fadeTime / 255.0f;
  m_started = false;
  m_finished = false;
  m_fading = false;
  m_scrollOffset = m_firstLine = m_currentImage = 0;
  m_fadeColour = kOpaqueWhite;
  m_scrollTimer = m_imageTimer = m_fadeTimer = 0.0f;
}

void CCreditsTimeline::Update(float dt) {
  // Pictures go first: UpdateScroll clears m_finished, so running it earlier would hide the end of
  // the list from UpdateImages.
  UpdateImages(dt);
  UpdateScroll(dt);
  m_started = true;
}

void CCreditsTimeline::UpdateScroll(float dt) {
  if (std::isfinite(dt)) m_scrollTimer += dt;
  if (!m_started || m_finished) {
    m_scrollOffset = 0;
    m_firstLine = 0;
    m_scrollTimer = 0.0f;
    m_fadeColour = kOpaqueWhite;
    m_finished = false;
    return;
  }
  if (m_entries == 0) return; // an empty list stands still
  // With 2 s per entry and 20-pixel lines this waits 0.1 s. A pixel time of 0 moves one pixel per
  // update.
  if (m_scrollTimer < GetPixelTime()) return;
  m_scrollTimer = 0.0f;
  if (++m_scrollOffset >= m_lineHeight) {
    m_scrollOffset = 0;
    ++m_firstLine;
  }
  if (m_firstLine >= m_entries) {
    m_firstLine = 0;
    m_finished = true;
  }
}

void CCreditsTimeline::UpdateImages(float dt) {
  if (std::isfinite(dt)) {
    m_imageTimer += dt;
    m_fadeTimer += dt;
  }
  if (!m_started || m_finished || m_images == 0) {
    m_imageTimer = 0.0f;
    m_fading = false;
    m_currentImage = 0;
    m_fadeColour = kOpaqueWhite;
    return;
  }
  if (m_imageTimer >= m_timePerImage) {
    m_fading = true;
    m_imageTimer = 0.0f;
    m_fadeTimer = 0.0f;
  } else if (!m_fading) {
    return;
  }
  // Halfway through a fade, 127 steps are taken and alpha is 128. A fade time of 0 goes straight
  // to the picture change, so m_fadeStep never divides as zero.
  if (m_fadeTimer < m_fadeTime) {
    // fadeTimer < fadeTime keeps the step count below 255 (and fadeStep above 0).
    const uint32_t steps = static_cast<uint32_t>(m_fadeTimer / m_fadeStep);
    m_fadeColour = kOpaqueWhite - (steps << 24);
  } else {
    m_fading = false;
    m_currentImage = (m_currentImage + 1) % m_images;
    m_fadeColour = kOpaqueWhite;
  }
}
