#pragma once
// The real scene behind the game logic's scene services: the location, its characters, its
// graphic hotpoints and the screen fader, as the logic asks for them (SceneServices.h).
// Characters are `CAnimatedObject`s themselves; the location, its hotpoints and the fader
// are reached through these small bindings, which hold no state of their own beyond the
// hotpoint bindings of the location on show.

#include <memory>
#include <vector>

#include "logic/services/SceneServices.h"

class CHotpoint;
class CLocation;

class CSceneHotpointBinding : public ISceneHotpoint {
public:
  explicit CSceneHotpointBinding(CHotpoint* hotpoint) : m_hotpoint(hotpoint) {}
  CHotpoint* Hotpoint() const { return m_hotpoint; }

  std::string GetId() const override;
  void PlayAnimation(const SAnimationRequest& request, EAnimationStart start) override;
  void ReturnToIdle() override;
  void SetIdleAnimation(const std::string& name) override;
  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  int GetOffsetX() const override;
  int GetOffsetY() const override;
  void SetOffset(int x, int y) override;
  int GetDepth() const override;
  void SetDepth(int depth) override;

private:
  CHotpoint* m_hotpoint; // not owned; dies with its location file
};

class CSceneLocationBinding : public ISceneLocation {
public:
  explicit CSceneLocationBinding(CLocation* location) : m_location(location) {}

  int ChangeLocation(const std::string& actFolder, const std::string& location,
                     const SLocationChange& change) override;
  std::string GetName() const override;
  bool IsBeingLeft() const override;
  bool GetSize(int& width, int& height) const override;
  ISceneCharacter* GetCharacter(int index) override;
  int GetCharacterCount() const override;
  int GetCharacterDirection(const std::string& name, int& index) override;
  ISceneHotpoint* GetHotpoint(int index) override;
  int GetHotpointCount() const override;
  ISceneHotpoint* GetHotpointById(const std::string& id) override;
  bool IsEndGame() override;
  int SetTechMap(const std::string& fileName) override;
  bool ShowStaticPicture(const std::string& file, float seconds, int ctx) override;
  bool HasStaticPicture(const std::string& file) override;
  void FinishAnimations() override;
  void StopSounds() override;
  void StopAnimationSounds() override;
  bool GetStartPlacement() const override;
  void SetStartPlacement(bool startPlacement) override;
  bool IsIdleOnFinish() const override;

private:
  CLocation* m_location; // not owned
  // One binding per hotpoint of the location on show, made again when its hotpoints change.
  std::vector<std::unique_ptr<CSceneHotpointBinding>> m_hotpoints;
};

// The scene hotpoint behind a hotpoint the game logic holds (a CSceneHotpointBinding); null
// for anything else. The characters walk and turn to hotpoints through it.
CHotpoint* SceneHotpointOf(ISceneHotpoint* hotpoint);

class CScreenFaderBinding : public IScreenFader {
public:
  void StartFadeIn(float seconds, SClipReport report) override;
  void StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) override;
  bool IsActive() const override;
};
