#pragma once
// Darkens the location to black and brings it back. It draws nothing itself: it computes the
// opaque grey that modulates every scene object while the location draws. A fade-out turns
// the picture from full colour to black (and it stays black until a fade-in), a fade-in from
// black to full colour. A fade started with notify reports its end to the game logic once.

#include "platform/gfx/GfxTypes.h"

class CScreenFader;
extern CScreenFader* g_pScreenFader;

class CScreenFader {
public:
  enum EMode { FadeOut = 0, FadeIn = 1 };

  static CScreenFader* GetInstance();
  static void Release();

  void StartFadeIn(float seconds, bool notify, int action);
  void StartFadeOut(float seconds, bool notify, int action, bool pending);
  void Update(float dt);
  bool IsActive() const { return m_timeLeft >= 0.0f; }

  // Read directly by the location.
  ArgbColor GetColour() const { return m_colour; }
  int GetMode() const { return m_mode; }
  bool IsPending() const { return m_pending; }
  void SetPending(bool pending) { m_pending = pending; }
  float GetTimeLeft() const { return m_timeLeft; }
  float GetTotalTime() const { return m_totalTime; }
  int GetAction() const { return m_action; }
  bool GetNotify() const { return m_notify; }

private:
  CScreenFader() = default;
  void Start(int mode, float seconds, bool notify, int action);

  int m_mode = FadeIn;
  float m_timeLeft = -1.0f;
  float m_totalTime = -1.0f;
  ArgbColor m_colour = 0xFF000000;
  bool m_pending = false;
  int m_action = -1;
  bool m_notify = false;
  unsigned m_run = 0;
};
