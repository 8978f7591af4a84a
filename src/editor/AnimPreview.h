#pragma once
// The animation preview's state: playing, loop, the balloon side and anchor positioning. The
// frame clock is the animation's own Advance, driven by the host each frame while shown.

class CAnimation;

class CAnimPreview {
public:
  explicit CAnimPreview(CAnimation& animation) : m_animation(animation) {}

  void Pause();
  void Play() { m_playing = true; }
  void Stop();
  void Previous();
  void Next();
  void First();
  void Last();
  // Toggles loop; the button then reads "On" or "Off".
  void ToggleLoop() { m_loop = !m_loop; }
  const char* LoopText() const { return m_loop ? "On" : "Off"; }

  // "Popup positioning": the next click in the picture places the anchor.
  void StartPositioning() {
    m_positioning = true;
    m_sideChosen = false;
  }
  void LeftPopup();
  void RightPopup();
  // A click at (x, y) relative to the picture of size w x h (edges included). True when it
  // placed the anchor.
  bool Click(int x, int y, int w, int h);
  // False, with the warning to show, while no balloon side has been chosen.
  bool CanClose() const { return m_sideChosen; }
  static const char* CloseWarning() { return "Nie wybrano kierunku dymka"; }

  void Advance(float dt, int playSound);
  int FrameNumberShown() const;

  bool Playing() const { return m_playing; }
  bool Loop() const { return m_loop; }
  bool Positioning() const { return m_positioning; }

private:
  CAnimation& m_animation;
  bool m_playing = false;
  bool m_loop = false;
  bool m_sideChosen = true;
  bool m_positioning = false;
};
