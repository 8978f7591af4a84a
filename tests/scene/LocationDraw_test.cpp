// The location drawn by the real device on the software renderer and checked by pixel
// against values computed here from the scene's geometry (not from the drawing code): layers
// of known depth, a half-transparent hole, hotpoints in front and behind, a background
// animation, the fade's grey, scrolling and the view's last column and row. Then picking
// over a grid of points, and the draw list's order and upkeep.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CleanWorld.h"
#include "SceneFixtures.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

// ---- the analytic scene ------------------------------------------------------------------
Rgba Background(int x, int y) { return {(x / 4) % 256, (y / 3) % 256, 60, 255}; }
struct SBox {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
const SBox kWallBox{300, 100, 200, 200}; // layer, depth 100, green; a half-transparent red hole
const SBox kHole{380, 180, 40, 40};
const SBox kLampBox{320, 120, 30, 30}; // hotpoint, depth 50, yellow (behind the wall)
const SBox kCrate{350, 250, 60, 60};   // hotpoint, depth 150, blue; its top-left quarter clear
const SBox kCrateClear{350, 250, 30, 30};
const SBox kSmoke{600, 50, 20, 20}; // background animation, depth 50
const Rgba kGreen{0, 200, 0, 255}, kRed{255, 0, 0, 128}, kYellow{250, 250, 0, 255},
    kBlue{0, 0, 255, 255};

Rgba Over(const Rgba& src, const Rgba& dst, int grey) {
  Rgba out = dst;
  for (int i = 0; i < 3; ++i) {
    const int s = src[size_t(i)] * grey / 255;
    out[size_t(i)] = (s * src[3] + dst[size_t(i)] * (255 - src[3])) / 255;
  }
  return out;
}

// The expected pixel at screen point (sx, sy).
Rgba Expected(int sx, int sy, int scroll, int grey) {
  const int x = sx + scroll, y = sy;
  Rgba c = Over(Background(x, y), {0, 0, 0, 255}, grey);
  if (kSmoke.Contains(x, y)) c = Over({1, 0, 0, 255}, c, grey);
  if (kLampBox.Contains(x, y)) c = Over(kYellow, c, grey);
  if (kWallBox.Contains(x, y)) c = Over(kHole.Contains(x, y) ? kRed : kGreen, c, grey);
  if (kCrate.Contains(x, y) && !kCrateClear.Contains(x, y)) c = Over(kBlue, c, grey);
  return c;
}

class LocationDraw : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    SImageRGBA background;
    background.Resize(1000, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 1000; ++x) {
        const Rgba c = Background(x, y);
        std::copy(c.begin(), c.end(), background.At(x, y));
      }
    const std::string sections = R"(<Miscelaneous/><Hotpoints><Size Size="2"/>
      <Hotpoint id="crate" name="crate" x="350" y="250" z="150" bitmap="crate_01.png"/>
      <Hotpoint id="lamp" name="lamp" x="320" y="120" z="50" bitmap="lamp_01.png"/></Hotpoints>
      <BackgroundAnimations><Size Size="1"/><BackgroundAnimation name="smoke" x="600" y="50" z="50">
      <Animation name="smoke"><Size Size="2"/><Cycle frames="0"/><Cycle frames="0"/></Animation>
      </BackgroundAnimation></BackgroundAnimations>)";
    folder = env.WriteLocation(
        "ACT", "yard", background, SolidImage(1000, 600, {255, 128, 0, 255}),
        R"(<Layer name="wall.png"><Position x="300" y="100"/><Depth z="100"/></Layer>)", sections);
    SImageRGBA wall = SolidImage(kWallBox.w, kWallBox.h, kGreen);
    FillRect(wall, kHole.x - kWallBox.x, kHole.y - kWallBox.y, kHole.w, kHole.h, kRed);
    WritePng(folder / "wall.png", wall);
    SImageRGBA crate = SolidImage(kCrate.w, kCrate.h, kBlue);
    FillRect(crate, 0, 0, kCrateClear.w, kCrateClear.h, {0, 0, 0, 0});
    WritePng(folder / "hotpoints" / "crate" / "crate_01.png", crate);
    WritePng(folder / "hotpoints" / "lamp" / "lamp_01.png",
             SolidImage(kLampBox.w, kLampBox.h, kYellow));
    env.WriteFrames(folder / "backgroundanims" / "smoke", "smoke", 1, kSmoke.w, kSmoke.h);
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "yard"), 0);
    location.RebuildDrawList();
  }
  void TearDown() override { vt::test::ReleaseWorld(); }

  SImageRGBA Render(bool noFade, const std::string& name) {
    EXPECT_TRUE(env.device->BeginScene());
    env.device->Clear(0xFF000000);
    EXPECT_EQ(location.Draw(noFade), 0);
    env.device->EndScene();
    SImageRGBA frame = env.Frame();
    PngEncoder::WritePngFile(stdfs::path(VT_TEST_OUTPUT_DIR) / ("scene_" + name + ".png"), frame);
    return frame;
  }

  void ExpectScene(const SImageRGBA& frame, int scroll, int grey) {
    int checked = 0;
    for (int sy = 0; sy < 600; sy += 7)
      for (int sx = 0; sx < 800; sx += 5) {
        ASSERT_TRUE(Near(PixelOf(frame, sx, sy), Expected(sx, sy, scroll, grey), 3))
            << sx << "," << sy;
        ++checked;
      }
    // The view's edges are inclusive: the last column and row show the location too.
    for (int sy = 0; sy < 600; sy += 50)
      ASSERT_TRUE(Near(PixelOf(frame, 799, sy), Expected(799, sy, scroll, grey), 3));
    for (int sx = 0; sx < 800; sx += 50)
      ASSERT_TRUE(Near(PixelOf(frame, sx, 599), Expected(sx, 599, scroll, grey), 3));
    EXPECT_GT(checked, 10000);
  }

  CSceneEnv env;
  CLocation location;
  stdfs::path folder;
};

} // namespace

TEST_F(LocationDraw, DrawsInDepthOrderWithTheHalfTransparentHole) {
  const SImageRGBA frame = Render(true, "depth_order");
  ExpectScene(frame, 0, 255);
  // The lamp is behind the wall: only its part outside the wall shows... none does.
  EXPECT_TRUE(Near(PixelOf(frame, 330, 130), kGreen));
}

TEST_F(LocationDraw, ScrolledViewShowsTheLocationsRightPart) {
  EXPECT_EQ(location.SetScrollX(150), 150);
  ExpectScene(Render(true, "scroll_150"), 150, 255);
  EXPECT_EQ(location.SetScrollX(5000), 200);
  EXPECT_EQ(location.SetScrollX(-5), 0);
}

TEST_F(LocationDraw, HalfwayFadeModulatesEveryObject) {
  CScreenFader* fader = CScreenFader::GetInstance();
  fader->StartFadeOut(2.0f, false, -1, false);
  fader->Update(1.0f); // half left: grey trunc(0.5 x 255) = 127
  ASSERT_EQ(fader->GetColour() & 0xFF, 127u);
  location.SetScrollX(100);
  ExpectScene(Render(false, "fade_half"), 100, 127);
  ExpectScene(Render(true, "fade_ignored"), 100, 255);
}

TEST_F(LocationDraw, TheSceneComesBackAfterTheRendererDies) {
  location.SetScrollX(30);
  ExpectScene(Render(true, "before_loss"), 30, 255);
  location.InvalidateDeviceObjects();
  env.device->InjectLoss(true);
  env.device->EndInjectedLoss();
  ASSERT_EQ(env.device->TestCooperativeLevel(), EDeviceState::NotReset);
  ASSERT_TRUE(env.device->Reset(env.device->Params()));
  location.SetDevice(env.device.get(), env.sprite.get());
  ASSERT_EQ(location.RestoreDeviceObjects(), 0);
  ExpectScene(Render(true, "after_loss"), 30, 255);
}

TEST_F(LocationDraw, StaticPictureReplacesTheScene) {
  WritePng(env.root / "static" / "note.png", SolidImage(800, 600, {10, 120, 230, 255}));
  EXPECT_TRUE(location.HasStaticPicture("note.png"));
  EXPECT_FALSE(location.HasStaticPicture("missing.png"));
  ASSERT_EQ(location.ShowStaticPicture("note.png", 2.0f, 5), 0);
  EXPECT_EQ(location.GetStaticPictureAction(), 5);
  const SImageRGBA frame = Render(true, "static");
  EXPECT_TRUE(Near(PixelOf(frame, 400, 300), {10, 120, 230, 255}));
  EXPECT_EQ(location.ObjectAt(370, 280), -1);
  EXPECT_EQ(location.DrawListIndexAt(370, 280), -1);
  vt::test::LogCapture log;
  EXPECT_LT(location.ShowStaticPicture("missing.png", 2.0f, 6), 0);
  EXPECT_FALSE(location.IsStaticPictureShown());
  EXPECT_TRUE(log.Contains("missing.png"));
  EXPECT_EQ(location.ObjectAt(370, 280), 0);
}

TEST_F(LocationDraw, PicksTheFrontmostHotpointOverAGrid) {
  location.SortDrawList(); // as every drawn frame leaves it
  int hits = 0;
  for (int y = 0; y < 600; y += 10)
    for (int x = 0; x < 1000; x += 10) {
      int expected = -1;
      if (kCrate.Contains(x, y) && !kCrateClear.Contains(x, y))
        expected = 0;
      else if (kLampBox.Contains(x, y))
        expected = 1; // layers are never picked: the lamp shows through
      ASSERT_EQ(location.ObjectAt(x, y), expected) << x << "," << y;
      hits += expected >= 0;
    }
  EXPECT_GT(hits, 30);
  // The editor's pick takes layers too; the background never.
  EXPECT_EQ(location.GetDrawListObject(location.DrawListIndexAt(330, 130))->GetType(), SCENE_LAYER);
  EXPECT_EQ(location.DrawListIndexAt(10, 10), -1);
  EXPECT_EQ(location.ObjectAt(605, 55), -1); // a background animation is never picked
}

// A failing object is left out and everything else drawn, the objects in front of it too;
// it is logged once, not every frame.
TEST_F(LocationDraw, AFailingObjectIsLeftOutAndTheRestDrawn) {
  location.GetLayer(1)->ReleaseTexture(); // the wall can no longer draw
  vt::test::LogCapture log;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(env.device->BeginScene());
    env.device->Clear(0xFF000000);
    EXPECT_LT(location.Draw(true), 0) << "the failure is still reported";
    env.device->EndScene();
  }
  EXPECT_EQ(log.Count("Failed to draw some object with type 1"), 1);
  const SImageRGBA frame = env.Frame();
  EXPECT_TRUE(Near(PixelOf(frame, 330, 130), kYellow)); // behind the wall: drawn
  EXPECT_TRUE(Near(PixelOf(frame, 400, 300), kBlue));   // in front of it: drawn too
}

// ---- the draw list ---------------------------------------------------------------------------

namespace {

class CFakeCharacter : public CSceneObject {
public:
  CFakeCharacter(int x, int y, int depth) : m_x(x), m_y(y) {
    m_type = SCENE_CHARACTER;
    m_depth = depth;
  }
  void Move(int dx, int dy) override {
    m_x += dx;
    m_y += dy;
  }
  int GetX() override { return m_x; }
  int GetY() override { return m_y; }
  int GetWidth() override { return 20; }
  int GetHeight() override { return 40; }
  bool HitTest(int x, int y) override {
    return x >= m_x - 10 && x < m_x + 10 && y >= m_y - 40 && y < m_y;
  }

private:
  int m_x, m_y;
};

class CTestLocation : public CLocation {
public:
  CSceneObject* AddCharacter(int x, int y, int depth) {
    m_characters.push_back(std::make_unique<CFakeCharacter>(x, y, depth));
    return m_characters.back().get();
  }
  CSceneObject* AddLayerAt(int depth) {
    m_layers.push_back(std::make_unique<CLayer>());
    m_layers.back()->SetDepth(depth);
    m_layers.back()->SetType(SCENE_LAYER);
    return m_layers.back().get();
  }
  CSceneObject* AddHotpointAt(int depth) {
    m_hotpoints.push_back(std::make_unique<CHotpoint>());
    m_hotpoints.back()->SetDepth(depth);
    return m_hotpoints.back().get();
  }
  std::vector<CSceneObject*> Order() {
    SortDrawList();
    std::vector<CSceneObject*> order;
    for (int i = 0; i < GetDrawCount(); ++i) order.push_back(GetDrawListObject(i));
    return order;
  }
};

} // namespace

TEST(DrawList, CharactersCloseTogetherGoByTheirFeet) {
  struct SCase {
    int x2, y1, y2, depth1, depth2;
    bool firstInFront;
  };
  const SCase cases[] = {
      {149, 300, 200, 10, 90, true},  // 149 apart: by y, the lower in front
      {150, 300, 200, 10, 90, false}, // 150 apart: by depth
      {100, 250, 250, 90, 10, true},  // the same y: by depth
      {100, 250, 250, 50, 50, false}, // everything equal: the list's order stays
  };
  for (const SCase& c : cases) {
    CTestLocation location;
    CSceneObject* first = location.AddCharacter(0, c.y1, c.depth1);
    CSceneObject* second = location.AddCharacter(c.x2, c.y2, c.depth2);
    location.RebuildDrawList();
    const std::vector<CSceneObject*> order = location.Order();
    EXPECT_EQ(order.back(), c.firstInFront ? first : second)
        << c.x2 << " " << c.y1 << " " << c.depth1;
  }
}

TEST(DrawList, AtEqualDepthTheCharacterIsInFrontAndLayersKeepTheirOrder) {
  CTestLocation location;
  CSceneObject* character = location.AddCharacter(100, 100, 40);
  CSceneObject* hotpoint = location.AddHotpointAt(40);
  CSceneObject* layerA = location.AddLayerAt(40);
  CSceneObject* layerB = location.AddLayerAt(40);
  location.ClearDrawList();
  location.AddCharacterToDrawList(0);
  location.AddHotpointToDrawList(0);
  location.AddLayerToDrawList(0);
  location.AddLayerToDrawList(1);
  EXPECT_EQ(location.Order(), std::vector<CSceneObject*>({hotpoint, layerA, layerB, character}));
}

TEST(DrawList, TheCharacterRuleIsNotTransitiveAndTheSortStillEnds) {
  // A before B by y, B before C by y, but A and C far apart go by depth: a cycle a library
  // sort must not see. The bubble sort gives one fixed order.
  CTestLocation location;
  CSceneObject* a = location.AddCharacter(0, 100, 90);
  CSceneObject* c = location.AddCharacter(200, 300, 10);
  CSceneObject* b = location.AddCharacter(100, 200, 50);
  location.RebuildDrawList();
  EXPECT_EQ(location.Order(), std::vector<CSceneObject*>({c, a, b}));
  EXPECT_EQ(location.Order(), std::vector<CSceneObject*>({c, a, b})); // stable from frame to frame
}

TEST(DrawList, HoldsAtMostAHundredEntries) {
  CTestLocation location;
  for (int i = 0; i < 101; ++i) location.AddLayerAt(i);
  location.AddCharacter(10, 10, 5);
  location.RebuildDrawList();
  EXPECT_EQ(location.GetDrawCount(), 100);
  EXPECT_FALSE(location.AddLayerToDrawList(0));
  EXPECT_FALSE(location.AddCharacterToDrawList(0));
  EXPECT_EQ(location.GetDrawListObject(99), location.GetLayer(99));
  EXPECT_EQ(location.GetDrawListObject(100), nullptr);
  EXPECT_EQ(location.GetDrawListObject(-1), nullptr);
}

TEST(DrawList, AddsCharactersOnceAndOtherObjectsAsOftenAsAsked) {
  CTestLocation location;
  location.AddCharacter(1, 1, 1);
  location.AddLayerAt(1);
  EXPECT_TRUE(location.AddCharacterToDrawList(0));
  EXPECT_FALSE(location.AddCharacterToDrawList(0));
  EXPECT_TRUE(location.AddLayerToDrawList(0));
  EXPECT_TRUE(location.AddLayerToDrawList(0));
  EXPECT_FALSE(location.AddLayerToDrawList(1));
  EXPECT_EQ(location.GetDrawCount(), 3);
  EXPECT_EQ(location.SetSelectedObject(location.GetLayer(0)), location.GetLayer(0));
  CLayer stranger;
  EXPECT_EQ(location.SetSelectedObject(&stranger), nullptr);
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
}

TEST(DrawList, RemovalsKeepTheListAndTheSelectionSound) {
  CTestLocation location;
  location.AddLayerAt(0);
  location.AddLayerAt(20);
  CSceneObject* h0 = location.AddHotpointAt(30);
  CSceneObject* h1 = location.AddHotpointAt(10);
  CSceneObject* h2 = location.AddHotpointAt(5);
  location.RebuildDrawList();
  const std::vector<CSceneObject*> before = location.Order();
  location.SetSelectedObject(h1);
  location.RemoveHotpoint(1);
  EXPECT_EQ(location.GetSelectedObject(), nullptr); // the selection never dangles
  std::vector<CSceneObject*> expected = before;
  expected.erase(std::find(expected.begin(), expected.end(), h1));
  EXPECT_EQ(location.Order(), expected);
  EXPECT_EQ(location.GetHotpoint(0), h0);
  EXPECT_EQ(location.GetHotpoint(1), h2);
  location.SetSelectedObject(h2); // an object that a removal moves stays selected
  location.RemoveHotpoint(0);
  EXPECT_EQ(location.GetSelectedObject(), h2);
  location.RemoveHotpoint(7);
  EXPECT_EQ(location.GetHotpointCount(), 1);

  CSceneObject* second = location.GetLayer(1);
  location.RemoveLayer(0); // removes the second layer; the background stays
  EXPECT_EQ(location.GetLayerCount(), 1);
  const std::vector<CSceneObject*> after = location.Order();
  EXPECT_EQ(std::count(after.begin(), after.end(), second), 0);
  location.RemoveLayer(0); // a single layer: nothing
  EXPECT_EQ(location.GetLayerCount(), 1);
}

TEST(DrawList, PickingStartsFromTheFront) {
  CTestLocation location;
  location.AddCharacter(100, 200, 80);
  CSceneObject* hotpointObject = location.AddHotpointAt(40);
  (void)hotpointObject;
  location.RebuildDrawList();
  location.SortDrawList();
  // A hotpoint without pictures is never hit; the character is.
  EXPECT_EQ(location.ObjectAt(100, 190), -2);
  CTestLocation empty;
  empty.AddCharacter(100, 200, 80);
  empty.RebuildDrawList();
  EXPECT_EQ(empty.ObjectAt(100, 190), -1); // no hotpoints: nothing is picked
  EXPECT_EQ(empty.DrawListIndexAt(100, 190), 0);
}
