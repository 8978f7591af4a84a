// A skipped clip ends as if it had played, however long its elements would play: a character
// animation repeated a million times, a hotpoint animation of one frame in a day, a delayed
// element that fires after a day. The real location plays them; the game's skip must end each
// at once and go on with the rest of the clip, which the player's Space would otherwise lose.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CleanWorld.h"
#include "SceneFixtures.h"
#include "logic/AnimationDef.h"
#include "logic/Clip.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipElement.h"
#include "logic/Game.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"

using namespace vt::test::scene;

namespace {

// An element that records its play and reports at once (the clip's remaining actions).
class RecordElement : public CClipElement {
public:
  RecordElement(std::vector<std::string>& log, std::string name, const std::string& group)
      : m_log(log) {
    m_strId = std::move(name);
    SetGroupElem(group);
  }
  int Play(int ctx) override {
    m_log.push_back(m_strId);
    CGame::GetInstance()->ContinueClip(ctx, true);
    return 1;
  }

private:
  std::vector<std::string>& m_log;
};

// Plays an animation on the location's hotpoint and waits for its end.
class HotpointElement : public CClipElement {
public:
  HotpointElement(ISceneLocation& scene, std::string animation)
      : m_scene(scene), m_animation(std::move(animation)) {}
  int Play(int ctx) override {
    ISceneHotpoint* door = m_scene.GetHotpointById("ACT\\room\\door");
    if (door == nullptr) return 0;
    CGame::GetInstance()->AddAnimatingHotpoint(door); // as the animation element does
    door->PlayAnimation({.name = m_animation, .report = SClipReport::To(ctx)},
                        EAnimationStart::Now);
    return 1;
  }

private:
  ISceneLocation& m_scene;
  std::string m_animation;
};

std::string Anf(const std::string& name, const std::string& fps, const std::string& repeat) {
  return "<Document><Animation name=\"" + name + "\" fps=\"" + fps +
         "\" StartOffsetX=\"10\" StartOffsetY=\"39\" EndOffsetX=\"10\" EndOffsetY=\"39\" "
         "StartTop=\"0\" EndTop=\"0\" PopupX=\"-1\" PopupY=\"-1\" PopupDirection=\"2\">"
         "<Size Size=\"3\"/><Cycle frames=\"0\" repeat=\"1\"/><Cycle frames=\"2\" repeat=\"1\"/>"
         "<Cycle frames=\"1 2\" repeat=\"" +
         repeat + "\"/></Animation></Document>";
}

class SkipLongPlay : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    for (int k = 0; k < 8; ++k) env.WriteWalkCycle(std::string("Tevo_chodzi_") + char('A' + k));
    env.WriteFrames(env.root / "animations" / "Tevo_obrot", "Tevo_obrot", 24, 20, 40);
    // Two hours and more of picking up at 6 frames a second.
    env.WriteFrames(env.root / "animations" / "Tevo_pickup", "Tevo_pickup", 3, 20, 40);
    vt::test::WriteFile(env.root / "animations" / "Tevo_pickup" / "Tevo_pickup.anf",
                        Anf("Tevo_pickup", "6.000000", "1000000"));
    // One frame in a day.
    env.WriteFrames(env.root / "animations" / "door_open", "door_open", 3, 20, 40);
    vt::test::WriteFile(env.root / "animations" / "door_open" / "door_open.anf",
                        Anf("door_open", "0.00001", "1"));
    const stdfs::path folder = env.WriteLocation(
        "ACT", "room", SolidImage(800, 600, {10, 20, 30, 255}),
        SolidImage(800, 600, {255, 255, 0, 255}), "",
        "<Miscelaneous objectsScalingFactor=\"1.000000\" MusicVolume=\"100\" "
        "BackgroundSFXVolume=\"100\"/><Hotpoints><Size Size=\"1\"/><Hotpoint "
        "id=\"ACT\\room\\door\" name=\"door\" x=\"600\" y=\"250\" z=\"40\" Visible=\"1\" "
        "bitmap=\"door_01.png\"/></Hotpoints><BackgroundAnimations><Size "
        "Size=\"0\"/></BackgroundAnimations>");
    WritePng(folder / "hotpoints" / "door" / "door_01.png", SolidImage(30, 20, {200, 120, 0, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 0, 0, 0, 0), 0);
    location.GetCharacter(0)->SetPosition(200, 400);
    game = CGame::GetInstance();
    game->SetSceneLocation(&scene);
    game->AddAnimation(
        std::make_unique<CAnimationDef>("TEVO_PICKUP", "Tevo_pickup", "Tevo", "plain"));

    auto pickup = std::make_unique<CClipAnimation>();
    pickup->SetTexts("TEVO_PICKUP", "", "", "", "");
    pickup->SetCharacter("Tevo");
    clip.AddElement(std::move(pickup));
    clip.AddElement(std::make_unique<HotpointElement>(scene, "door_open"));
    clip.AddElement(std::make_unique<RecordElement>(log, "a day later", "z86400"));
    clip.AddElement(std::make_unique<RecordElement>(log, "coin", ""));
  }
  void TearDown() override {
    game->AbortClip(); // the clip dies with the fixture
    game->SetSceneLocation(nullptr);
    g_Characters.clear();
    g_OccupiedCells.clear();
  }
  void Update() { location.Update(0.03f); }

  CSceneEnv env;
  CLocation location;
  CSceneLocationBinding scene{&location};
  CGame* game = nullptr;
  CClip clip;
  std::vector<std::string> log;
};

} // namespace

TEST_F(SkipLongPlay, WithoutASkipTheClipWaitsOnTheLongAnimations) {
  game->RunClip(&clip, -1);
  for (int i = 0; i < 3000; ++i) Update();
  EXPECT_EQ(game->GetRunningClip(), &clip) << "the fixture's animation should still play";
  EXPECT_TRUE(log.empty());
}

TEST_F(SkipLongPlay, ASkipEndsEachElementAtOnceAndPlaysTheRest) {
  game->RunClip(&clip, -1);
  for (int i = 0; i < 10; ++i) Update(); // the pickup is under way when Space comes
  ASSERT_EQ(game->GetRunningClip(), &clip);
  game->RequestSkip();
  const int steps = game->SkipClip([this](float) { Update(); }, 2000);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_FALSE(game->IsSkipping());
  EXPECT_EQ(log, (std::vector<std::string>{"a day later", "coin"})) << "the rest was lost";
  EXPECT_LE(steps, 10) << "each element should end in a step or two, not play out";
  // Both animations ended as played ones end: the door back in its idle picture, Tevo idle.
  EXPECT_EQ(location.GetHotpoint(0)->GetCurrentExtra(), -1);
  EXPECT_TRUE(location.GetCharacter(0)->IsIdle());
}

TEST_F(SkipLongPlay, ASkipFromTheStartEndsTheClipTheSameWay) {
  game->RequestSkip();
  game->RunClip(&clip, -1);
  game->SkipClip([this](float) { Update(); }, 2000);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a day later", "coin"}));
}
