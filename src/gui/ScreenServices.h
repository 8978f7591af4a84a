#pragma once
// The screens' side of what the game logic asks of them (IScreenServices): the act intro
// while a game XML loads, the loading frame drawn between the loader's steps, and the map.
// The start-up plugs one instance into CGame::SetServices.

#include "logic/services/ScreenServices.h"

class CRenderDevice;
class CSprite;

class CScreenServices : public IScreenServices {
public:
  // Draws with the given device and sprite; null takes those of CGlobalPaths at each call.
  explicit CScreenServices(CRenderDevice* device = nullptr, CSprite* sprite = nullptr)
      : m_pDevice(device), m_pSprite(sprite) {}

  void BeginActIntro(const std::string& title) override;
  void NextActIntroFrame() override;
  void EndActIntro() override;
  // Clears the game picture to black and, inside one scene and sprite batch, draws the act
  // intro when it is visible, else the loading picture when that is visible; then presents.
  // A lost device skips the frame.
  void RenderLoadingFrame() override;
  void ShowMap() override;

  // Loading frames drawn and presented so far (the loader's progress, for tests and logs).
  int GetLoadingFrames() const { return m_nLoadingFrames; }

protected:
  // Called after the frame is drawn and before it is presented.
  virtual void OnLoadingFrameDrawn() {}

private:
  CRenderDevice* Device() const;
  CSprite* Sprite() const;

  CRenderDevice* m_pDevice; // not owned
  CSprite* m_pSprite;       // not owned
  int m_nLoadingFrames = 0;
};
