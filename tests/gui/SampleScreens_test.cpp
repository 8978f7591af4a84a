// The sample game's own screen files (data/demo, read from its folders) through the real
// screens: the cursor, the inventory with every item carried, the prologue's map, the act
// intro and the loading picture all load and draw. The frames are saved to look at.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "../logic/fakes/FakeServices.h"
#include "ScreenTestKit.h"
#include "gui/ActBeginVisualization.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"
#include "logic/Game.h"
#include "logic/GameState.h"

using vt::framework::S_OK;

using namespace vt::test;

namespace {

// Runs the screens on the demo data and checks them through what they draw. The fixture starts the
// rendering rig, points the shared path objects at the demo folder and loads the prologue with
// fake services. A test then opens its screen, advances it where needed, draws it and reads the
// frame back. The screens and the game are singletons, so what one test changes would reach the
// next if the world were not released in between.
const std::filesystem::path kDemo = std::filesystem::path(VT_SOURCE_DIR) / "data" / "demo";

class SampleScreensTest : public vt::test::CleanWorld {
protected:
  // The order matters: the rig must be running before its device is handed to the paths, and the
  // game gets its services before it loads the prologue. A failed ASSERT here makes the test body
  // be skipped.
  void SetUp() override {
    ASSERT_TRUE(m_rig.Start());
    CResourcePacks::GetInstance()->SetPath(kDemo.string());
    CGlobalPaths::GetInstance()->Init(m_rig.Device(), kDemo.string().c_str());
    CGame::GetInstance()->SetServices(m_fakes.Services());
    ASSERT_TRUE(CGame::GetInstance()->LoadGameXml((kDemo / "prolog.xml").string(), "", false));
  }
  // Runs before the fixture's members are destroyed, so the device and the fake services still
  // exist while the world is released.
  void TearDown() override { vt::test::ReleaseWorld(); }

  // Some pixel of the frame is not black: the screen drew something.
  static bool DrewSomething(const SImageRGBA& frame) {
    // Looks at every seventh pixel in both directions, which is quick but can miss a drawing
    // smaller than that grid.
    for (int y = 0; y < frame.height; y += 7)
      for (int x = 0; x < frame.width; x += 7)
        if (PixelOf(frame, x, y) != kBlack) return true;
    return false;
  }

  CScreenRig m_rig;
  FakeServices m_fakes;
};

} // namespace

TEST_F(SampleScreensTest, TheCursorHasItsSevenShapes) {
  CGameCursor cursor;
  ASSERT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK);
  EXPECT_EQ(cursor.GetShapeCount(), 7);
  // The shapes share one frame, 100 pixels apart, from x = 60 for shape 0 to x = 660 for shape 6.
  // The pixel check after the loop needs only one of them to show; each shape is checked by its
  // own Draw result.
  for (int shape = 0; shape < 7; ++shape) {
    cursor.SetCursor(shape);
    cursor.Update(0.05f);
    EXPECT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), 60 + 100 * shape, 300), S_OK) << shape;
  }
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "sample_cursors");
  EXPECT_TRUE(DrewSomething(frame));
}

TEST_F(SampleScreensTest, TheInventoryShowsEveryCarriedItem) {
  // Switching on an item's trigger makes it carried. This comes before the inventory is loaded and
  // shown, and an item whose trigger is not found is passed over.
  for (const auto& item : CGame::GetInstance()->GetInventory().GetItems())
    if (CTrigger* trigger = CGameState::GetInstance()->GetTrigger(item->GetTriggerId()))
      trigger->SetState(true);
  CInventoryScreen* inventory = CInventoryScreen::GetInstance();
  inventory->Load("Inventoryconfig.xml");
  inventory->Show(true);
  ASSERT_TRUE(inventory->IsVisible());
  EXPECT_EQ(inventory->GetSlots().size(), CGame::GetInstance()->GetInventory().GetItems().size());
  inventory->Update(10, 10, 0, 0, 0.02f, nullptr);
  ASSERT_EQ(inventory->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  SaveFrame(m_rig.Frame(), "sample_inventory");
  // Only visible slots must have a picture.
  for (const CInventorySlot& slot : inventory->GetSlots())
    if (slot.m_nVisible) EXPECT_TRUE(slot.m_Picture.IsLoaded()) << slot.m_strItemId;
}

TEST_F(SampleScreensTest, ThePrologueMapOpensAndDraws) {
  CMapScreen* map = CMapScreen::GetInstance();
  map->Show(true);
  ASSERT_TRUE(map->IsVisible());
  map->Update(10, 10, 0);
  ASSERT_EQ(map->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "sample_map");
  EXPECT_TRUE(DrewSomething(frame));
}

TEST_F(SampleScreensTest, TheActIntroAndTheLoadingPictureDraw) {
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  intro->SetSound(&m_fakes.sound);
  intro->Load();
  EXPECT_EQ(intro->GetFrameNames().size(), 6u);
  intro->Begin(m_rig.Device(), "Prolog");
  ASSERT_TRUE(intro->IsVisible());
  // The title is expected to be loaded after exactly GetTitleStart() steps, so the intro is
  // advanced that far before it is checked and drawn.
  for (int i = 0; i < intro->GetTitleStart(); ++i) intro->NextFrame(m_rig.Device());
  EXPECT_TRUE(intro->GetTitle().IsLoaded());
  ASSERT_EQ(intro->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  SaveFrame(m_rig.Frame(), "sample_act_intro");
  intro->End();

  // Wipes the intro's picture, which could otherwise satisfy the pixel check below even if the
  // loading screen drew nothing.
  m_rig.Clear();
  ASSERT_TRUE(CLoadingScreen::GetInstance()->Show(m_rig.Device()));
  ASSERT_EQ(CLoadingScreen::GetInstance()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "sample_loading");
  EXPECT_NE(PixelOf(frame, 400, 300), kBlack);
}
