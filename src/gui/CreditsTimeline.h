#pragma once
// The credits' timing, apart from their pictures and fonts: the list of names scrolling up
// one pixel at a time through the text area, and the slide show cross-fading from one picture
// to the next.
//
// From the screen's file: the number of entries, the text area's height and number of lines,
// the time for the whole list, the number of pictures and the time of one cross-fade. Then
//   line height    = area height / lines (whole pixels, at least 1)
//   time per entry = total time / entries; one pixel every time per entry / line height
//   time per image = (fade time + total time) / pictures
// At most one pixel is scrolled per update and the time beyond the pixel time is dropped, so
// a slow frame rate makes the list take longer. When the last entry has scrolled by,
// "finished" holds for one update and the next one starts the list and pictures again.
//
// Values a person could get wrong are made safe here: no lines (taken as one), no entries
// (nothing scrolls), no pictures (no cross-fade), negative or non-finite times (taken as 0).

#include <cstdint>

class CCreditsTimeline {
public:
  void Configure(int entries, int areaHeight, int lines, float totalTime, int images,
                 float fadeTime);

  // The screen was shown: the next update starts from the top with the first picture.
  void Restart() { m_started = false; }
  // One frame: the pictures, then the list; the timing starts on the first update after a
  // restart.
  void Update(float dt);
  void UpdateImages(float dt);
  void UpdateScroll(float dt);
  void MarkStarted() { m_started = true; }

  int GetLineHeight() const { return m_lineHeight; }
  int GetLines() const { return m_lines; }
  int GetScrollOffset() const { return m_scrollOffset; }
  int GetFirstLine() const { return m_firstLine; }
  int GetCurrentImage() const { return m_currentImage; }
  // The picture under the current one (the one after it, the first after the last).
  int GetNextImage() const { return m_images > 0 ? (m_currentImage + 1) % m_images : 0; }
  // The current picture's colour while it fades out: white, alpha 255 down to 0.
  uint32_t GetFadeColour() const { return m_fadeColour; }
  bool IsFinished() const { return m_finished; }
  bool IsFading() const { return m_fading; }
  float GetTimePerEntry() const { return m_timePerEntry; }
  float GetTimePerImage() const { return m_timePerImage; }
  float GetPixelTime() const {
    return m_lineHeight > 0 ? m_timePerEntry / float(m_lineHeight) : 0.0f;
  }

private:
  int m_entries = 0;
  int m_lines = 1;
  int m_lineHeight = 1;
  int m_images = 0;
  float m_fadeTime = 0.0f;
  float m_timePerEntry = 0.0f;
  float m_timePerImage = 0.0f;
  float m_fadeStep = 0.0f;

  bool m_started = false;
  bool m_finished = false;
  bool m_fading = false;
  int m_scrollOffset = 0;
  int m_firstLine = 0;
  int m_currentImage = 0;
  uint32_t m_fadeColour = 0xFFFFFFFFu;
  float m_scrollTimer = 0.0f;
  float m_imageTimer = 0.0f;
  float m_fadeTimer = 0.0f;
};
