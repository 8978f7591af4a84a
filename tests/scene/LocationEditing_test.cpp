// Background animations on and off screen, the editor's additions (each from its own
// folder, also several in a row), pictures across a device reset, the hover label, and the
// act's technical map replacing the file's map.

#include <gtest/gtest.h>

#include <cstring>

#include "SceneFixtures.h"
#include "foundation/XmlFile.h"
#include "logic/Act.h"
#include "logic/Game.h"
#include "logic/LogicLocation.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"

using namespace vt::test::scene;

namespace {

// Gives each test a fresh scene with one location folder on disk, act "ACT", room "room", 1200 x
// 600, whose logic map is one uniform colour. SetUp hands over the device but loads nothing, so a
// test picks LoadFromFolder or NewFromPicture itself.
class LocationEditing : public ::testing::Test {
protected:
  void SetUp() override {
    folder = env.WriteLocation("ACT", "room", SolidImage(1200, 600, {20, 20, 20, 255}),
                               SolidImage(1200, 600, {255, 9, 0, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
  }
  // Declared before location, so it is destroyed after it: location holds raw pointers to the
  // device and sprite that env owns.
  CSceneEnv env;
  CLocation location;
  stdfs::path folder;
};

// An animation folder of count frames w x h with its ".anf".
void WriteAnimationFolder(CSceneEnv& env, const stdfs::path& folder, const std::string& name,
                          int count, int w) {
  env.WriteFrames(folder / name, name, count, w, 10);
  std::string frames;
  // Numbers the frames from 0 with a space between them: a count of 3 gives "0 1 2".
  for (int k = 0; k < count; ++k) frames += (k ? " " : "") + std::to_string(k);
  // The file declares two cycles; the first plays every frame once in order, the second is empty.
  vt::test::WriteFile(folder / name / (name + ".anf"),
                      "<D><Animation name=\"" + name + "\"><Size Size=\"2\"/><Cycle frames=\"" +
                          frames + "\"/><Cycle frames=\"\"/></Animation></D>");
}

} // namespace

TEST_F(LocationEditing, BackgroundAnimationIsDrawnOnlyWhileOnScreen) {
  WriteAnimationFolder(env, env.root / "editor", "water", 3, 10);
  CBackgroundAnim anim;
  ASSERT_EQ(anim.Load((env.root / "editor").string(), "water", env.device.get(), 7,
                      SCENE_BACKGROUND_ANIM, 0, 0),
            0);
  EXPECT_TRUE(anim.IsPlaying());
  struct SCase {
    int x, scroll;
    bool onScreen;
  };
  // The animation is 10 wide. With no scroll, x 800 is just past the right edge and 799 still
  // shows a column. Scrolled by 100, x 91 ends at 101 and counts as off screen, while x 92 ends at
  // 102 and counts as on.
  for (SCase c :
       {SCase{800, 0, false}, SCase{799, 0, true}, SCase{91, 100, false}, SCase{92, 100, true}}) {
    // Move takes an offset, so the current x is subtracted to land on an absolute position.
    anim.Move(c.x - anim.GetX(), 0);
    CGlobalPaths::GetInstance()->SetScroll(c.scroll, 0);
    EXPECT_EQ(anim.IsOnScreen(), c.onScreen) << c.x << " " << c.scroll;
  }
  // The loop leaves the animation at x 92 with a scroll of 100; both are set back to an off-screen
  // case before drawing.
  anim.Move(800 - anim.GetX(), 0);
  CGlobalPaths::GetInstance()->SetScroll(0, 0);
  CSprite* noSprite = nullptr;
  EXPECT_EQ(anim.Draw(env.device.get(), noSprite, nullptr, 0, 0, 0xFFFFFFFF),
            0); // off screen: never touches the sprite
  const int frame = anim.GetAnimation().GetCurrentFrame();
  // Zero or negative elapsed time must leave the current frame alone.
  anim.Update(0.0f);
  anim.Update(-1.0f);
  EXPECT_EQ(anim.GetAnimation().GetCurrentFrame(), frame);
  // 0.2 seconds must move on by a number of frames that does not wrap the three-frame cycle back
  // to where it began.
  anim.Update(0.2f);
  EXPECT_NE(anim.GetAnimation().GetCurrentFrame(), frame);
}

TEST_F(LocationEditing, EditorAdditionsFormTheirPathsFromTheFolderGiven) {
  const stdfs::path editor = env.root / "editor";
  // The widths differ, 10 for "fire" and 12 for "rain", so that a later check can tell which
  // folder an entry came from.
  WriteAnimationFolder(env, editor, "fire", 4, 10);
  WriteAnimationFolder(env, editor, "rain", 2, 12);
  // These two folders get frames but no ".anf", which a background animation needs.
  env.WriteFrames(editor / "single", "single", 1);
  env.WriteFrames(editor / "noanf", "noanf", 3);
  WritePng(folder / "extra.png", SolidImage(50, 40, {1, 2, 3, 255}));
  ASSERT_EQ(location.NewFromPicture((folder / "bg.png").string().c_str()), 0);
  EXPECT_EQ(location.GetWidth(), 1200);
  EXPECT_EQ(location.GetLayer(0)->GetDepth(), -2);
  location.SetEditorFolder(editor.string());
  // Several in a row: each finds its own folder, none depends on the one before.
  EXPECT_EQ(location.AddBackgroundAnim("fire", 5, SCENE_BACKGROUND_ANIM, 10, 10), 0);
  EXPECT_EQ(location.AddBackgroundAnim("rain", 5, SCENE_BACKGROUND_ANIM, 10, 10), 0);
  EXPECT_LT(location.AddBackgroundAnim("single", 5, SCENE_BACKGROUND_ANIM, 10, 10), 0);
  EXPECT_LT(location.AddBackgroundAnim("noanf", 5, SCENE_BACKGROUND_ANIM, 10, 10), 0);
  EXPECT_EQ(location.AddBackgroundAnim("fire", 5, SCENE_BACKGROUND_ANIM, 10, 10), 0);
  // Fire, rain and fire again: the two refused additions leave no entry behind, and a repeated
  // name is accepted.
  EXPECT_EQ(location.GetBackgroundAnimCount(), 3);
  EXPECT_EQ(location.GetBackgroundAnim(1)->GetWidth(), 12);
  EXPECT_EQ(location.AddHotpoint("rain", 9, SCENE_HOTPOINT, 100, 100), 0);
  // The folder refused as a background animation is accepted here, because a hotpoint can be a
  // single still picture.
  EXPECT_EQ(location.AddHotpoint("single", 9, SCENE_HOTPOINT, 200, 100), 0);
  EXPECT_TRUE(location.GetHotpoint(1)->IsStatic());
  EXPECT_EQ(location.AddLayer((folder / "extra.png").string().c_str(), 30, SCENE_LAYER, 5, 6), 0);
  EXPECT_LT(location.AddLayer((folder / "absent.png").string().c_str(), 30, SCENE_LAYER, 5, 6), 0);
  // The background from NewFromPicture plus "extra.png"; the absent file added no layer.
  EXPECT_EQ(location.GetLayerCount(), 2);
}

TEST_F(LocationEditing, PicturesComeBackAfterADeviceReset) {
  WritePng(folder / "hotpoints" / "key" / "key_01.png", SolidImage(10, 10, {200, 0, 0, 255}));
  env.WriteLocation(
      "ACT", "room", SolidImage(1200, 600, {20, 20, 20, 255}),
      SolidImage(1200, 600, {255, 9, 0, 255}), "",
      "<Miscelaneous/><Hotpoints><Size Size=\"1\"/><Hotpoint id=\"k\" x=\"5\" y=\"5\" z=\"1\" bitmap=\"key_01.png\"/>"
      "</Hotpoints><BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>");
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  // Besides the textures, this drops the location's device pointer, so SetDevice has to come again
  // before RestoreDeviceObjects.
  EXPECT_EQ(location.InvalidateDeviceObjects(), 0);
  EXPECT_FALSE(location.GetLayer(0)->HasTexture());
  EXPECT_EQ(location.GetDevice(), nullptr);
  location.SetDevice(env.device.get(), env.sprite.get());
  EXPECT_EQ(location.RestoreDeviceObjects(), 0);
  EXPECT_TRUE(location.GetLayer(0)->HasTexture());
  EXPECT_NE(location.GetHotpoint(0)->GetCurrentTexture(), nullptr);
  // Never loaded and never given a device, so there is nothing to restore from and the call must
  // fail.
  CLocation unnamed;
  EXPECT_LT(unnamed.RestoreDeviceObjects(), 0);
}

TEST_F(LocationEditing, HoverLabelNamesCharactersAndHotpoints) {
  location.secondDisplayName = "Bram";
  struct SCase {
    int hovered;
    const char* label;
  };
  // -2 and -3 stand for the two characters, the second taking its label from secondDisplayName. -1
  // gives an empty label, and so does 5, since no hotpoint has been loaded.
  for (SCase c : {SCase{-2, "Tevo"}, SCase{-3, "Bram"}, SCase{-1, ""}, SCase{5, ""}}) {
    location.hoveredObject = c.hovered;
    EXPECT_EQ(location.GetHoveredHotpointName(), c.label);
  }
}

TEST_F(LocationEditing, TheActsTechnicalMapReplacesTheFilesMap) {
  SImageRGBA tech = SolidImage(1200, 600, {0, 0, 0, 255});
  // Only the left 100 columns are coloured, so x 50 and x 150 must answer differently. The file's
  // own map is uniform and could not tell them apart.
  FillRect(tech, 0, 0, 100, 600, {255, 50, 0, 255});
  WritePng(folder / "tech.png", tech);
  CGame* game = CGame::GetInstance();
  const char* xml =
      "<Game><BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"ACT\" name=\"A\"><Location name=\"room\"/></Act></Acts></Game>";
  // The act id and location name match the folder written in SetUp, which lets the load below find
  // this entry.
  ASSERT_TRUE(game->LoadGameFromBuffer(xml, std::strlen(xml), "game.xml", "", false));
  ASSERT_NE(game->GetAct()->FindLocation("room"), nullptr);
  // Set before LoadFromFolder, which takes the map's name from the act while loading.
  game->GetAct()->FindLocation("room")->m_strTechMap = "tech.png";
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  EXPECT_EQ(location.GetLogicMapFile(), "tech.png");
  EXPECT_EQ(location.IsWalkable(50, 50, 10), 1);
  EXPECT_EQ(location.IsWalkable(150, 50, 10), 0);
  // Saving must write the replacement's name, not that of the map the file came with.
  CXmlFile file;
  file.Open(1, "");
  location.Serialize(&file);
  EXPECT_NE(file.ToXmlText().find("GameLogicMap=\"tech.png\""), std::string::npos);
  // The game is a singleton, so it is released here to keep this act and its map out of later
  // tests.
  CGame::Release();
}

TEST_F(LocationEditing, TheLocationsStepFinishesExtraAnimationsAndReportsOnce) {
  WriteAnimationFolder(env, env.root / "animations", "spin", 3, 10);
  WriteAnimationFolder(env, env.root / "animations", "idle", 2, 10);
  env.WriteLocation(
      "ACT", "room", SolidImage(1200, 600, {20, 20, 20, 255}),
      SolidImage(1200, 600, {255, 9, 0, 255}), "",
      "<Miscelaneous/><Hotpoints><Size Size=\"2\"/><Hotpoint id=\"a\" x=\"5\" y=\"5\" z=\"1\" idle_animation=\"idle\"/>"
      "<Hotpoint id=\"b\" x=\"50\" y=\"5\" z=\"1\" idle_animation=\"idle\"/></Hotpoints>"
      "<BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>");
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  std::vector<int> reports;
  // Collects the context number of each finished clip. The hook refers to the local vector, so it
  // is cleared again before the test ends.
  SetClipReportHook([&](int ctx) {
    reports.push_back(ctx);
    return 1;
  });
  // With this off, a hotpoint whose extra animation has ended holds instead of going back to
  // "idle", which the last two checks rely on.
  location.returnToIdle = false;
  // 11 is the context to report, and the 1 after the empty strings asks for the report; the second
  // hotpoint passes 0 there.
  location.GetHotpoint(0)->PlayAnimation("spin", "", 11, 0, "", "", 1, false, false);
  location.GetHotpoint(1)->PlayAnimation("spin", "", 12, 0, "", "", 0, false,
                                         false); // no report asked
  // Ten steps of 0.11 make 1.1 seconds, enough for the three frames of "spin" to end. The list
  // must then hold a single 11.
  for (int i = 0; i < 10; ++i) location.UpdateSceneObjects(0.11f);
  SetClipReportHook({});
  EXPECT_EQ(reports, std::vector<int>({11}));
  EXPECT_TRUE(location.GetHotpoint(0)->IsHolding());
  EXPECT_TRUE(location.GetHotpoint(1)->IsHolding());
}
