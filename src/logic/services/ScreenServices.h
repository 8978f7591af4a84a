#pragma once
// What the game logic asks of the game screens and the application form: the act intro and
// the loading frame while a game XML loads, and the map screen. The logic owns this
// interface; the screens and the form implement it (`CActBeginVisualization`, `CMapScreen`,
// `CAppForm::RenderLoadingFrame`), each using the device they already hold.

#include <string>

class IScreenServices {
public:
  virtual ~IScreenServices() = default;

  // `CActBeginVisualization::Begin`: starts the act intro for a game XML load with the
  // act's title (may be empty).
  virtual void BeginActIntro(const std::string& title) = 0;
  // `CActBeginVisualization::NextFrame`: advances the intro to its next picture.
  virtual void NextActIntroFrame() = 0;
  // `CActBeginVisualization::End`: releases the intro's pictures and stops its sounds.
  virtual void EndActIntro() = 0;
  // `CAppForm::RenderLoadingFrame`: draws and presents one frame showing the act intro, or
  // the loading picture when the intro is not active.
  virtual void RenderLoadingFrame() = 0;

  // `CMapScreen::Show` (true): opens the map; the caller goes on at once.
  virtual void ShowMap() = 0;
};
