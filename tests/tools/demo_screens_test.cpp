// The sample game's maps, act intro and loading picture read by the screens themselves from
// graphics packs of the committed files, on the real drawing device. The intro's last frame is
// written under the test output folder as "demo_act_intro.png" for a person to look at.
// (The narrator's files are checked in demo_balloons_test.cpp: its header and the map's cannot
// share a file yet.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameCopy.h"
#include "../gui/ScreenTestKit.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "gui/ActBeginVisualization.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"

using namespace vt::test;

namespace {

namespace stdfs = std::filesystem;
// The data folder's pictures in a graphics pack, as run.sh packs them.
void PackDemo(CGameFolder& game, const char* folder) {
  for (const auto& entry :
       stdfs::recursive_directory_iterator(vt::test::SampleGameFolder() / folder))
    if (entry.is_regular_file())
      game.AddToPack(stdfs::relative(entry.path(), vt::test::SampleGameFolder()).generic_string(),
                     ReadFile(entry.path()));
}

} // namespace

TEST(DemoScreens, BothMapsLoadWithEveryPicture) {
  for (const char* act : {"PROLOG", "AKT1"}) {
    SCOPED_TRACE(act);
    CScreenRig rig;
    ASSERT_TRUE(rig.Start());
    CGameFolder game;
    PackDemo(game, "map_scr");
    game.Open(rig.Device(), rig.Sprite());
    CPackReader* reader = CResourcePacks::GetInstance()->GetPack(0);
    ASSERT_NE(reader, nullptr);
    reader->SetCurrentDir((game.Root() / "map_scr" / act).string().c_str());
    EXPECT_EQ(CMapScreen::GetInstance()->Load(rig.Device(), "mapconfig.xml"), 0);
    EXPECT_NE(CMapScreen::GetInstance()->FindButton("powrot"), nullptr);
    CMapScreen::Release();
  }
}

TEST(DemoScreens, TheActIntroAndTheLoadingPictureShow) {
  CScreenRig rig;
  ASSERT_TRUE(rig.Start());
  CGameFolder game;
  PackDemo(game, "act_intro");
  PackDemo(game, "loader");
  game.Open(rig.Device(), rig.Sprite());
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  intro->Load();
  intro->Begin(rig.Device(), "Prolog");
  for (int k = 0; k < 5; ++k) intro->NextFrame(rig.Device());
  EXPECT_TRUE(intro->IsVisible());
  rig.Clear();
  EXPECT_EQ(intro->Draw(rig.Device(), rig.Sprite()), 0);
  SaveFrame(rig.Frame(), "demo_act_intro");
  intro->End();
  CActBeginVisualization::Release();
  EXPECT_EQ(CLoadingScreen::GetInstance()->LoadPicture(rig.Device()), 0);
  CLoadingScreen::Release();
}

TEST(DemoScreens, TheSevenCursorsAndEveryHeldItemLoad) {
  CScreenRig rig;
  ASSERT_TRUE(rig.Start());
  CGameFolder game;
  PackDemo(game, "cursors");
  PackDemo(game, "inventory_scr");
  game.Open(rig.Device(), rig.Sprite());
  CGameCursor cursor;
  ASSERT_EQ(cursor.LoadCursors(rig.Device()), 0);
  EXPECT_EQ(cursor.GetShapeCount(), 7);
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(0);
  ASSERT_NE(reader, nullptr);
  reader->SetCurrentDir((game.Root() / "inventory_scr").string().c_str());
  for (const char* item : {"coin", "fish", "key", "oilcan", "wick", "soaked_wick", "rope"})
    EXPECT_EQ(cursor.SetItemCursor(rig.Device(), std::string("cursor_") + item + ".png"), 0)
        << item;
  EXPECT_EQ(cursor.SetItemCursor(rig.Device(), "default_kurs.png"), 0);
}

TEST(DemoScreens, TheInventoryOpensWithEveryPicture) {
  CScreenRig rig;
  ASSERT_TRUE(rig.Start());
  CGameFolder game;
  PackDemo(game, "inventory_scr");
  game.Open(rig.Device(), rig.Sprite());
  CInventoryScreen* inventory = CInventoryScreen::GetInstance();
  inventory->Load("Inventoryconfig.xml");
  inventory->Show(true);
  EXPECT_TRUE(inventory->IsLoaded());
  EXPECT_TRUE(inventory->IsVisible());
  rig.Clear();
  EXPECT_EQ(inventory->Draw(rig.Device(), rig.Sprite()), 0);
  SaveFrame(rig.Frame(), "demo_inventory");
  inventory->Show(false);
  CInventoryScreen::Release();
}
