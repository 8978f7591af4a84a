#pragma once
// The user menu's two animations, apart from their pictures: the flash ("ToothFlash") that
// replays its frames at a fixed period, and the drift of the scrolling images across the
// 800-pixel-wide screen.

// The flash: idle (frame 0), then frame 1 when the wait timer reaches the period, then one
// frame more per frame time, idle again when the frame reaches the count. The wait timer runs
// all the time, so reaching the period restarts the flash even in the middle of one; the
// frame timer is reset only when the frame advances, so a new flash usually leaves frame 1 at
// the next update. Frame k shows picture k (the file numbered k + 1): the first file is never
// shown.
class CMenuFlash {
public:
  void Configure(int count, float period, float frameTime);
  void Update(float dt);
  // Starts over: idle, both timers 0.
  void Reset();
  int GetFrame() const { return m_frame; }
  int GetCount() const { return m_count; }

private:
  int m_count = 0;
  float m_period = 0.0f;
  float m_frameTime = 0.0f;
  float m_waitTimer = 0.0f;
  float m_frameTimer = 0.0f;
  int m_frame = 0;
};

// The x of an image of that width after dt seconds at speed pixels per second. Moving left,
// an image wholly off the left edge (x below -width) comes back at 800 - width - 1; moving
// right, one that reaches 800 comes back at 0.
float DriftImage(float x, float width, float speed, bool moveLeft, float dt);
