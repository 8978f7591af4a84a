// The map screen: the five rows of the trigger table, hover names, a click table driven by
// polled levels (travel, the current location, greyed and hidden locations, "powrot", a
// press held from what opened the map), drawn offscreen, and its file when wrong or missing.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "../logic/fakes/FakeServices.h"
#include "ScreenTestKit.h"
#include "gui/MapScreen.h"
#include "gui/ScreenServices.h"
#include "logic/Game.h"
#include "logic/GameState.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

using namespace vt::test;

namespace {

// The id does three jobs: it is the button's id in the definition, the name of its picture file
// and, except for "powrot", the location looked up in the game.
struct SButton {
  const char* id;
  int x, y;
  Rgba colour;
};
// Location buttons 40 x 30 in a row, and "powrot".
const SButton kButtons[] = {
    {"harbour", 50, 50, kRed},  {"mill", 150, 50, kGreen},  {"tower", 250, 50, kBlue},
    {"cave", 350, 50, kYellow}, {"square", 450, 50, kCyan}, {"ghost", 550, 50, kMagenta},
    {"here", 650, 50, kWhite},  {"powrot", 700, 500, kRed},
};
const Rgba kMapGrey{128, 128, 128, 255};

// A colour as a greyed button shows it: each channel at 0x70 / 0xFF of its value.
Rgba Darkened(const Rgba& colour) {
  Rgba dark = colour;
  // Whole-number arithmetic, rounding down: 255 becomes 255 * 112 / 255 = 112 and 0 stays 0. The
  // fourth channel, alpha, is left alone.
  for (size_t i = 0; i < 3; ++i) dark[i] = uint8_t(colour[i] * 0x70 / 0xFF);
  return dark;
}

// The Size value is taken from the table, so adding a button keeps the count right. Without
// buttons, an empty Buttons element is written and no Size at all.
std::string MapXml(bool withButtons = true) {
  std::string xml = "<MapScreen><Map><Background texture=\"map.png\"/>"
                    "<MainPanel X=\"0\" Y=\"400\" texture=\"legend.png\"/><Buttons>";
  if (withButtons) {
    xml += "<Size Size=\"" + std::to_string(std::size(kButtons)) + "\"/>";
    for (const SButton& b : kButtons) xml += ButtonXml(b.id, b.x, b.y, std::string(b.id) + ".png");
  }
  return xml + "</Buttons></Map></MapScreen>";
}

class MapScreenTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Start());
    // Makes "here" the location on screen, which is what lets the click table tell closing the map
    // from travelling.
    m_fakes.location.name = "here";
    CGame::GetInstance()->SetServices(m_fakes.Services());
    ASSERT_TRUE(CGame::GetInstance()->LoadGameXml(DataPath("gui/gui1/screens_game.xml").string(),
                                                  "", false));
  }
  void TearDown() override { vt::test::ReleaseWorld(); }

  // Everything goes into the folder of the act MAPACT. The second argument is a button id whose
  // picture is left out, or null for none.
  void MakeMap(const std::string& xml, const char* skipPicture = nullptr) {
    m_game.AddPictureToPack("map_scr/MAPACT/map.png", SolidImage(400, 300, kMapGrey));
    m_game.AddPictureToPack("map_scr/MAPACT/legend.png", SolidImage(100, 50, kBlue));
    for (const SButton& b : kButtons) {
      if (skipPicture != nullptr && std::string(skipPicture) == b.id) continue;
      SImageRGBA picture = SolidImage(40, 30, b.colour);
      // The top left corner of each button is made transparent, so the tests can check that it
      // neither shows colour nor reacts to the pointer.
      FillRect(picture, 0, 0, 5, 5, kClear);
      m_game.AddPictureToPack(std::string("map_scr/MAPACT/") + b.id + ".png", picture);
    }
    m_game.AddToPack("map_scr/MAPACT/mapconfig.xml", xml);
    m_game.Open(m_rig.Device(), m_rig.Sprite());
  }

  CMapScreen* Map() { return CMapScreen::GetInstance(); }
  // The button is used without a check, so the id must be one that the loaded map has.
  int Availability(const char* id) { return Map()->FindButton(id)->GetAvailability(); }

  CScreenRig m_rig;
  CGameFolder m_game;
  FakeServices m_fakes;
};

} // namespace

TEST_F(MapScreenTest, TheTwoTriggersOfEachLocationSetItsButton) {
  MakeMap(MapXml());
  // Capturing begins before Show because the triggers are read, and their contradictions logged,
  // while the map opens.
  LogCapture log;
  Map()->Show(true);
  ASSERT_TRUE(Map()->IsVisible());
  struct SRow {
    const char* id;
    int availability;
  } rows[] = {{"harbour", CGuiButton::Active}, // no trigger
              {"mill", CGuiButton::Active},    // set, no inactive trigger
              {"tower", CGuiButton::Active},   // set, inactive set: inconsistent, logged
              {"cave", CGuiButton::Greyed},    // clear, inactive set
              {"square", CGuiButton::Hidden},  // clear
              {"ghost", CGuiButton::Hidden},   // no location of the act: hidden, warned
              {"powrot", CGuiButton::Active}};
  for (const SRow& r : rows) EXPECT_EQ(Availability(r.id), r.availability) << r.id;
  EXPECT_EQ(log.Count("Inconsistent triggers for location tower"), 1);
  EXPECT_TRUE(log.Contains("button \"ghost\" names no location"));

  ASSERT_EQ(Map()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "map_trigger_rows");
  for (const SButton& b : kButtons) {
    const std::string id = b.id;
    const bool drawn = id != "square" && id != "ghost";
    // A place not yet reachable (greyed) is drawn dark in its own hue, unlike the others.
    const Rgba look = id == "cave" ? Darkened(b.colour) : b.colour;
    // Comparing with drawn checks both directions: a shown button must have its colour in the
    // middle and a hidden one must not. The tolerance of 3 allows for rounding when the dark
    // colour is blended.
    EXPECT_EQ(Near(PixelOf(frame, b.x + 20, b.y + 15), look, 3), drawn) << b.id;
    // For the greyed cave alone, this also rules out the undarkened colour.
    EXPECT_FALSE(Near(PixelOf(frame, b.x + 20, b.y + 15), b.colour) && id == "cave");
    EXPECT_FALSE(Near(PixelOf(frame, b.x + 1, b.y + 1), b.colour)) << b.id; // transparent corner
  }
  EXPECT_TRUE(Near(PixelOf(frame, 10, 200), kMapGrey)); // the background
  EXPECT_TRUE(Near(PixelOf(frame, 50, 420), kBlue));    // the panel
}

// The point (51, 51) is inside the harbour button's rectangle but on its transparent corner, so it
// must give no name: hovering goes by the picture, not the rectangle. "powrot" names no location
// and stays nameless too.
TEST_F(MapScreenTest, HoveredLocationsNameThemselvesGreyedOnesTooHiddenOnesNever) {
  MakeMap(MapXml());
  Map()->Show(true);
  struct SCase {
    int x, y;
    const char* name;
  } cases[] = {{70, 65, "Harbour"}, {270, 65, "Tower"}, {370, 65, "Cave"}, {470, 65, ""},
               {570, 65, ""},       {51, 51, ""},       {720, 510, ""}};
  for (const SCase& c : cases) {
    Map()->Update(c.x, c.y, 0);
    EXPECT_EQ(Map()->GetHoverName(), c.name) << c.x;
  }
}

// Most rows begin with the button up, so that the next frame is a new press. The expected calls
// are in order: the start placement is set before the location is changed.
TEST_F(MapScreenTest, ClickTable) {
  struct SFrame {
    int x, y, left;
  };
  struct SCase {
    const char* what;
    std::vector<SFrame> frames;
    bool open;
    std::vector<std::string> calls;
  } cases[] = {
      {"a press on a location travels there with a fade",
       {{70, 65, 0}, {70, 65, 1}},
       false,
       {"Location.SetStartPlacement(1)", "Location.ChangeLocation(MAPACT, harbour, 1, 0, -1, 0)"}},
      {"the press acts, not the release",
       {{0, 0, 0}, {170, 65, 1}},
       false,
       {"Location.SetStartPlacement(1)", "Location.ChangeLocation(MAPACT, mill, 1, 0, -1, 0)"}},
      {"the location on screen just closes the map", {{0, 0, 0}, {670, 65, 1}}, false, {}},
      {"powrot closes the map", {{0, 0, 0}, {720, 510, 1}}, false, {}},
      {"a greyed location is not pressed", {{0, 0, 0}, {370, 65, 1}, {370, 65, 0}}, true, {}},
      {"a hidden location is not pressed", {{0, 0, 0}, {470, 65, 1}, {470, 65, 0}}, true, {}},
      {"down elsewhere and dragged on does not press",
       {{0, 0, 1}, {70, 65, 1}, {70, 65, 0}},
       true,
       {}},
      {"a button held from what opened the map is no press",
       {{70, 65, 1}, {70, 65, 1}, {70, 65, 0}},
       true,
       {}},
      {"after the held button is let go a new press travels",
       {{70, 65, 1}, {70, 65, 0}, {70, 65, 1}},
       false,
       {"Location.SetStartPlacement(1)", "Location.ChangeLocation(MAPACT, harbour, 1, 0, -1, 0)"}},
  };
  MakeMap(MapXml());
  for (const SCase& c : cases) {
    Map()->Show(true);
    ASSERT_TRUE(Map()->IsVisible()) << c.what;
    // Cleared after opening, so what is compared below comes from the frames alone.
    m_fakes.journal.Clear();
    for (const SFrame& f : c.frames)
      if (Map()->IsVisible()) Map()->Update(f.x, f.y, f.left);
    EXPECT_EQ(Map()->IsVisible(), c.open) << c.what;
    // The whole journal is compared, so a row with no expected calls also proves that nothing was
    // asked of the services.
    EXPECT_EQ(m_fakes.journal.Lines(), c.calls) << c.what;
    // Closes the map in the rows that leave it open, so the next row starts with a fresh opening
    // and no press carried over.
    Map()->Show(false);
  }
}

TEST_F(MapScreenTest, ClosingReleasesWithoutReadingTheMapAgain) {
  MakeMap(MapXml());
  Map()->Show(true);
  ASSERT_EQ(Map()->GetButtons().size(), std::size(kButtons));
  // The act's map changes on disk while it is open: closing must not read it.
  std::filesystem::create_directories(m_game.Root() / "map_scr" / "MAPACT");
  // The changed map has no buttons. If closing read it, the eight buttons counted below would drop
  // to none.
  m_game.AddOnDisk("map_scr/MAPACT/mapconfig.xml", MapXml(false));
  // From here on a file on disk would win over the one in the pack, which is what makes a second
  // reading visible.
  CResourcePacks::GetInstance()->GetPack(0)->UseDiskFirst();
  Map()->Show(false);
  EXPECT_FALSE(Map()->IsVisible());
  EXPECT_FALSE(Map()->IsLoaded());
  EXPECT_EQ(Map()->GetButtons().size(), std::size(kButtons));
  // The button list survives the closing but its pictures are released, so the count alone does
  // not mean that the map can be drawn.
  EXPECT_FALSE(Map()->GetButtons()[0].GetPicture(0).IsLoaded());
  EXPECT_EQ(Map()->Draw(m_rig.Device(), m_rig.Sprite()), E_FAIL); // nothing left to draw
}

TEST_F(MapScreenTest, TheScreensServicesOpenItAndDeletingDeviceObjectsClosesIt) {
  MakeMap(MapXml());
  CScreenServices services(m_rig.Device(), m_rig.Sprite());
  services.ShowMap();
  EXPECT_TRUE(Map()->IsVisible());
  // The map closes when its device objects go, where the inventory stays open, so it has to be
  // shown again afterwards.
  Map()->DeleteDeviceObjects();
  EXPECT_FALSE(Map()->IsVisible());
  EXPECT_FALSE(Map()->IsLoaded());
}

// The number of buttons tells how far the reading got. With a picture missing, all eight are read
// and the map stays closed; with no buttons listed, it opens with none.
TEST_F(MapScreenTest, BadMapsLeaveItClosedAndTheGameGoesOn) {
  struct SCase {
    const char* what;
    std::string xml;
    const char* missingPicture;
    bool open;
    size_t buttons;
  } cases[] = {
      {"not XML", "<MapScreen><Map>", nullptr, false, 0},
      {"a button picture missing", MapXml(), "mill", false, std::size(kButtons)},
      {"no buttons at all", MapXml(false), nullptr, true, 0},
      {"only a background", "<M><Map><Background texture=\"map.png\"/></Map></M>", nullptr, false,
       0},
      {"an empty document", "<M/>", nullptr, false, 0},
      {"a wrong button count",
       [] {
         std::string xml = MapXml();
         // The replaced text is 8 characters long and has to match the count written by MapXml.
         // With another number of buttons, find would fail and replace would throw. The count of
         // 99 does not matter: the map still gets the eight buttons that are there.
         return xml.replace(xml.find("Size=\"8\""), 8, "Size=\"99\"");
       }(),
       nullptr, true, std::size(kButtons)},
  };
  for (const SCase& c : cases) {
    // A closed map keeps its button list, so without a new one the count from the last case could
    // pass for this one's.
    CMapScreen::Release();
    CGameFolder game;
    game.AddPictureToPack("map_scr/MAPACT/map.png", SolidImage(8, 8, kMapGrey));
    game.AddPictureToPack("map_scr/MAPACT/legend.png", SolidImage(8, 8, kBlue));
    for (const SButton& b : kButtons)
      if (c.missingPicture == nullptr || std::string(c.missingPicture) != b.id)
        game.AddPictureToPack(std::string("map_scr/MAPACT/") + b.id + ".png",
                              SolidImage(8, 8, b.colour));
    game.AddToPack("map_scr/MAPACT/mapconfig.xml", c.xml);
    game.Open(m_rig.Device(), m_rig.Sprite());
    Map()->Show(true);
    EXPECT_EQ(Map()->IsVisible(), c.open) << c.what;
    EXPECT_EQ(Map()->GetButtons().size(), c.buttons) << c.what;
    // A frame with the button down is sent whether or not the map opened, since a closed map has
    // to put up with input as well.
    Map()->Update(10, 10, 1);
    if (Map()->IsVisible()) EXPECT_EQ(Map()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK) << c.what;
  }
}

TEST_F(MapScreenTest, AnActWithoutAMapFolderLeavesItClosed) {
  // The pack has a map picture, but for another act. It must not be used in place of the one for
  // the current act.
  m_game.AddPictureToPack("map_scr/OTHER/map.png", SolidImage(8, 8, kMapGrey));
  m_game.Open(m_rig.Device(), m_rig.Sprite());
  Map()->Show(true);
  EXPECT_FALSE(Map()->IsVisible());
}
