// The location file over real folders: reading every section with its pictures, writing it
// back to the same text, the failures that keep the old content, bad files, and the model's
// look-ups.

#include <gtest/gtest.h>

#include <cstring>

#include "SceneFixtures.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "scene/Location.h"

using namespace vt::test::scene;

namespace {

// Sample sections shared by the tests. One hotpoint shows a still picture and the other an
// animation, so both kinds go through reading and writing. The background animation's two cycles
// use frames 0, 1 and 2, which is why SetUp writes three frames for it.
const char* kSections =
    R"(<Miscelaneous objectsScalingFactor="0.750000" MusicVolume="80" BackgroundSFXVolume="60"/>
<Hotpoints><Size Size="2"/>
  <Hotpoint id="ACT\hall\key" name="key" x="300" y="200" z="40" Visible="1" bitmap="key_01.png"/>
  <Hotpoint id="ACT\hall\Door" name="door" x="500" y="100" z="60" Visible="0" idle_animation="door"/>
</Hotpoints>
<BackgroundAnimations><Size Size="1"/>
  <BackgroundAnimation name="smoke" x="50" y="60" z="5">
    <Animation name="smoke" fps="8.000000" StartOffsetX="0" StartOffsetY="0" EndOffsetX="0" EndOffsetY="0"
      StartTop="0" EndTop="0" PopupX="-1" PopupY="-1" PopupDirection="2">
      <Size Size="2"/><Cycle frames="0 1" repeat="1"/><Cycle frames="2" repeat="1"/>
    </Animation>
  </BackgroundAnimation>
</BackgroundAnimations>)";

// A second layer on top of the background one; its x of 640 and depth of 200 are the numbers the
// reading test looks for.
const char* kPillar =
    R"(<Layer name="pillar.png"><Position x="640" y="10"/><Depth z="200"/></Layer>)";

class LocationFile : public ::testing::Test {
protected:
  // Puts the files on disk but does not load them. Each test calls LoadFromFolder itself, so it
  // can add or replace a file first, as the test with a logic map of another size does.
  void SetUp() override {
    folder = env.WriteLocation("ACT", "hall", SolidImage(1000, 600, {30, 40, 50, 255}),
                               SolidImage(1000, 600, {255, 255, 0, 255}), kPillar, kSections);
    WritePng(folder / "pillar.png", SolidImage(40, 300, {90, 90, 90, 255}));
    // The 16-pixel width is what the reading test expects as the width of hotpoint 0, which proves
    // that the size comes from the picture, since the XML gives none.
    WritePng(folder / "hotpoints" / "key" / "key_01.png", SolidImage(16, 12, {200, 200, 0, 255}));
    env.WriteFrames(folder / "backgroundanims" / "smoke", "smoke", 3);
    // The door's frames lie under the root's animations folder, not in the location's own folder.
    // They are 30 wide, and that becomes the width of hotpoint 1.
    env.WriteFrames(env.root / "animations" / "door", "door", 2, 30, 60);
    vt::test::WriteFile(
        env.root / "animations" / "door" / "door.anf",
        "<Document><Animation name=\"door\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"1\"/></Animation></Document>");
    location.SetDevice(env.device.get(), env.sprite.get());
  }

  // Serializes the location as it stands now into a fresh in-memory document, so two results can
  // be compared as text without touching the disk.
  std::string Written() {
    CXmlFile file;
    file.Open(1, "");
    location.Serialize(&file);
    return file.ToXmlText();
  }

  // Declared before location on purpose: members are destroyed in reverse order, so the device and
  // sprite whose raw pointers location was given outlive it.
  CSceneEnv env;
  CLocation location;
  stdfs::path folder;
};

} // namespace

TEST_F(LocationFile, ReadsEverySectionWithItsPictures) {
  // Loading returns 0 on success and a negative number on failure. ASSERT stops the test here,
  // because the checks below fetch layers and hotpoints by index.
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
  EXPECT_EQ(location.GetName(), "hall");
  EXPECT_EQ(location.GetWidth(), 1000);
  EXPECT_EQ(location.GetHeight(), 600);
  ASSERT_EQ(location.GetLayerCount(), 2);
  EXPECT_EQ(location.GetLayer(0)->GetType(), SCENE_BACKGROUND);
  EXPECT_EQ(location.GetLayer(1)->GetType(), SCENE_LAYER);
  EXPECT_EQ(location.GetLayer(1)->GetDepth(), 200);
  EXPECT_EQ(location.GetLayer(1)->GetX(), 640);
  EXPECT_TRUE(location.GetLayer(1)->HasTexture());
  EXPECT_FLOAT_EQ(location.GetObjectsScalingFactor(), 0.75f);
  EXPECT_EQ(location.GetMusicVolume(), 80);
  EXPECT_EQ(location.GetBackgroundSFXVolume(), 60);
  ASSERT_EQ(location.GetHotpointCount(), 2);
  EXPECT_TRUE(location.GetHotpoint(0)->IsStatic());
  EXPECT_EQ(location.GetHotpoint(0)->GetWidth(), 16);
  // Visible="0" hides the door but does not stop its animation from being loaded: the next check
  // still finds its 30-pixel width.
  EXPECT_FALSE(location.GetHotpoint(1)->IsVisible());
  EXPECT_EQ(location.GetHotpoint(1)->GetWidth(), 30);
  // Ids are compared without regard to case: the file says ACT\hall\Door. FindHotpoint gives an
  // index, or -1 when there is no match, while GetHotpointById gives the object itself.
  EXPECT_EQ(location.FindHotpoint("act\\HALL\\door"), 1);
  EXPECT_EQ(location.GetHotpointById("ACT\\hall\\KEY"), location.GetHotpoint(0));
  EXPECT_EQ(location.FindHotpoint("nothing"), -1);
  ASSERT_EQ(location.GetBackgroundAnimCount(), 1);
  // The animation already plays and loops straight after loading; nothing in the test starts it.
  EXPECT_TRUE(location.GetBackgroundAnim(0)->IsPlaying());
  EXPECT_TRUE(location.GetBackgroundAnim(0)->IsLooping());
  EXPECT_EQ(location.GetBackgroundAnim(0)->GetWidth(), 8);
  EXPECT_TRUE(location.HasLogicMap());
  // 1000 pixels of width in cells of 10 pixels make 100 columns.
  EXPECT_EQ(location.GetGridColumns(), 100);
  // Loading leaves the draw list empty; it is filled by RebuildDrawList. The 5 entries are 2
  // layers, 2 hotpoints and 1 background animation, so the invisible door has an entry too.
  EXPECT_EQ(location.GetDrawCount(), 0);
  location.RebuildDrawList();
  EXPECT_EQ(location.GetDrawCount(), 5);
  EXPECT_EQ(location.GetLayerFileName(1), std::string("pillar.png"));
  // Index 2 is one past the last layer and gives a null pointer, not an empty name.
  EXPECT_EQ(location.GetLayerFileName(2), nullptr);
}

// Takes the text of the loaded location, saves it into a copied folder, loads that copy into a
// second object and compares the two texts. A value lost or changed on either the writing or the
// reading side makes them differ.
TEST_F(LocationFile, WrittenReadAndWrittenAgainGivesTheSameText) {
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
  const std::string first = Written();
  const stdfs::path copy = env.root / "locations" / "ACT" / "copy";
  // The pictures have to be copied along with the XML, because the second location loads its
  // layers, hotpoints and map from its own folder.
  stdfs::copy(folder, copy, stdfs::copy_options::recursive);
  ASSERT_TRUE(location.SaveToFile((copy / "copy.xml").string()));
  CLocation again;
  again.SetDevice(env.device.get(), env.sprite.get());
  ASSERT_EQ(again.LoadFromFolder(copy.string(), "copy"), 0);
  CXmlFile file;
  file.Open(1, "");
  again.Serialize(&file);
  EXPECT_EQ(file.ToXmlText(), first);
  // Saved under another name so that copy.xml stays as the first object wrote it and the two files
  // can be compared.
  ASSERT_TRUE(again.SaveToFile((copy / "again.xml").string()));
  EXPECT_EQ(vt::test::ReadFile(copy / "again.xml"),
            vt::test::ReadFile(copy / "copy.xml")); // byte for byte
  // Equal texts alone would not reveal a value that both passes leave out, so a few attributes are
  // looked up by hand.
  EXPECT_NE(first.find("<Miscelaneous objectsScalingFactor=\"0.750000\" MusicVolume=\"80\""),
            std::string::npos);
  EXPECT_NE(first.find("Background=\"1\""), std::string::npos);
  EXPECT_NE(first.find("bitmap=\"key_01.png\""), std::string::npos);
  EXPECT_NE(first.find("idle_animation=\"door\""), std::string::npos);
}

// A save that cannot be written says so: false, a warning naming the file, and what was on
// the disk before stays as it was (no half-written file, no temporary left beside it).
TEST_F(LocationFile, AFailedSaveReportsFailureAndKeepsWhatWasThere) {
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
  const stdfs::path blocked = folder / "blocked.xml";
  // A folder now holds the name blocked.xml, so no file can take its place, and the first case
  // fails without a hook.
  stdfs::create_directory(blocked);
  const stdfs::path saved = folder / "saved.xml";
  // A good save first, to have known bytes on disk that each failed save must leave alone.
  ASSERT_TRUE(location.SaveToFile(saved.string()));
  const std::string before = vt::test::ReadFile(saved);
  // Something to write (a file whose bytes would not change is not written at all); what
  // does not matter: the write must fail.
  location.SetMusicVolume(location.GetMusicVolume() == 37 ? 38 : 37);
  // One way for a save to fail. When failStep is false the step value is not used, because no hook
  // is set.
  struct SCase {
    const char* what;
    stdfs::path target;
    bool failStep; // else the folder standing at the target makes the write fail
    vt::fs::EWriteStep step;
  };
  const SCase cases[] = {
      {"a folder where the file goes", blocked, false, vt::fs::EWriteStep::CreateTemporary},
      {"the data not written", saved, true, vt::fs::EWriteStep::WriteTemporary},
      {"the data not flushed", saved, true, vt::fs::EWriteStep::FlushTemporary},
      {"the file not closed", saved, true, vt::fs::EWriteStep::CloseTemporary},
      {"the file not renamed", saved, true, vt::fs::EWriteStep::Rename},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failStep)
      vt::fs::SetWriteStepHook([&c](vt::fs::EWriteStep step, const stdfs::path&) {
        // Only the chosen step fails and the others carry on, so each case breaks off the save at
        // a different point, from the first data written to the final rename.
        return step == c.step ? vt::fs::EWriteStepAction::Fail : vt::fs::EWriteStepAction::Continue;
      });
    vt::test::LogCapture log;
    const bool result = location.SaveToFile(c.target.string());
    // Cleared straight after the save, with no ASSERT in between: the hook is global, and an early
    // return would leave it failing the writes of later cases and tests.
    vt::fs::SetWriteStepHook({});
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains(c.target.filename().string()));
    EXPECT_TRUE(log.Contains("the location file could not be written"));
    EXPECT_TRUE(stdfs::is_directory(blocked));
    EXPECT_EQ(vt::test::ReadFile(saved), before);
    // Both targets lie directly in this folder, so a listing without subfolders is enough to find
    // a temporary left beside them.
    for (const auto& entry : stdfs::directory_iterator(folder))
      EXPECT_FALSE(vt::fs::IsWriteTemporary(entry.path().filename().string())) << entry.path();
  }
}

TEST_F(LocationFile, AFileThatDoesNotParseKeepsTheOldContent) {
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
  // Changed after the load, so that finding 150 again at the end shows the failed loads did not
  // reset the view either.
  location.SetScrollX(150);
  vt::test::WriteFile(folder / "broken.xml", "<Document><Location name=\"x\"><Layers>");
  vt::test::LogCapture log;
  // Two different failures on the same object: broken.xml exists but its tags are not closed, and
  // absent.xml does not exist. Both must give a negative result and name the file in the log.
  EXPECT_LT(location.LoadFromFolder(folder.string(), "broken"), 0);
  EXPECT_LT(location.LoadFromFolder(folder.string(), "absent"), 0);
  EXPECT_TRUE(log.Contains("broken.xml"));
  EXPECT_TRUE(log.Contains("absent.xml"));
  EXPECT_EQ(location.GetName(), "hall");
  EXPECT_EQ(location.GetLayerCount(), 2);
  EXPECT_EQ(location.GetScrollX(), 150);
}

TEST_F(LocationFile, MissingMiscellaneousValuesKeepOrDefault) {
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
  // Loaded into the same object as hall, so the old values 0.75, 80 and 60 are there to be kept or
  // replaced. The scaling factor stays, while both volumes go back to 100.
  env.WriteLocation(
      "ACT", "plain", SolidImage(800, 600, {1, 1, 1, 255}), SolidImage(800, 600, {255, 0, 0, 255}),
      "",
      "<Miscelaneous/><Hotpoints><Size Size=\"0\"/></Hotpoints><BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>");
  ASSERT_EQ(location.LoadFromFolder((env.root / "locations" / "ACT" / "plain").string(), "plain"),
            0);
  EXPECT_FLOAT_EQ(location.GetObjectsScalingFactor(), 0.75f); // kept from the location before
  EXPECT_EQ(location.GetMusicVolume(), 100);
  EXPECT_EQ(location.GetBackgroundSFXVolume(), 100);
  // The setter returns the factor it settled on: zero, negative and NaN all become 1. NaN needs
  // its own check because every ordered comparison with it is false, so a plain test for "zero or
  // less" would let it through.
  EXPECT_FLOAT_EQ(location.SetObjectsScalingFactor(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(location.SetObjectsScalingFactor(-2.0f), 1.0f);
  EXPECT_FLOAT_EQ(location.SetObjectsScalingFactor(std::nanf("")), 1.0f);
}

TEST_F(LocationFile, AMissingPngLayerIsReadAsJpeg) {
  // A 16 x 8 picture stored under two names. Neither roof.png nor a.b exists in the folder, so
  // both layers have to fall back to the .jpg name, and the layer then keeps the name that was
  // really loaded.
  const std::string jpeg = vt::test::ReadFile(vt::test::DataPath("gfx/red_blue_16x8.jpg"));
  vt::test::WriteFile(folder / "roof.jpg", jpeg);
  vt::test::WriteFile(folder / "a.jpg", jpeg);
  CLayer roof, shortName, none;
  roof.SetFileName("roof.png");
  EXPECT_EQ(roof.LoadTexture(env.device.get(), folder.string()), 0);
  EXPECT_EQ(roof.GetFileName(), "roof.jpg");
  EXPECT_EQ(roof.GetWidth(), 16);
  shortName.SetFileName("a.b"); // an extension shorter than "png": a new name, no overrun
  EXPECT_EQ(shortName.LoadTexture(env.device.get(), folder.string()), 0);
  EXPECT_EQ(shortName.GetFileName(), "a.jpg");
  // Without a dot there is no extension to replace, so the load fails and the name stays as it
  // was.
  none.SetFileName("nodot");
  EXPECT_LT(none.LoadTexture(env.device.get(), folder.string()), 0);
  EXPECT_EQ(none.GetFileName(), "nodot");
}

// What counts is that the attribute holds an integer, not which one: "0" marks a background just
// as "1" does, while "yes" or no attribute gives an ordinary layer.
TEST_F(LocationFile, LayerBackgroundFlagIsAnyInteger) {
  struct SCase {
    const char* element;
    int type;
  };
  for (SCase c :
       {SCase{"<Layer name=\"a\" Background=\"1\"/>", SCENE_BACKGROUND},
        SCase{"<Layer name=\"a\" Background=\"0\"/>", SCENE_BACKGROUND},
        SCase{"<Layer name=\"a\" Background=\"yes\"/>", SCENE_LAYER},
        SCase{"<Layer name=\"a\"><Pos x=\"3\" y=\"4\"/><Dep z=\"-9\"/></Layer>", SCENE_LAYER}}) {
    CXmlFile file;
    // LoadFromBuffer reports success as 1, unlike LoadFromFolder, which returns 0.
    ASSERT_EQ(file.LoadFromBuffer((std::string("<D>") + c.element + "</D>").c_str(), ""), 1);
    CLayer layer;
    layer.DeSerialize(&file);
    EXPECT_EQ(layer.GetType(), c.type) << c.element;
    // A self-closing element ends in "/>", so its last character but one is a slash. Only the
    // fourth case ends in "</Layer>", and only that one has children to check.
    if (c.element[std::strlen(c.element) - 2] != '/') {
      EXPECT_EQ(layer.GetX(), 3); // children by position, whatever their names
      EXPECT_EQ(layer.GetDepth(), -9);
    }
  }
}

// Location files written by people: none crashes or hangs; each reads what it can, logs the
// file's name and keeps going.
TEST_F(LocationFile, BadFilesReadWhatTheyCan) {
  struct SCase {
    const char* what;
    std::string body; // the children of Location
    // How many of each must have been read, whatever the file's Size values claim.
    int layers, hotpoints, anims;
  };
  const std::string bg =
      R"(<Layer name="bg.png" Background="1"><Position x="0" y="0"/><Depth z="0"/></Layer>)";
  // Size is an upper limit, not a promise: 50000000 with one layer gives 1, and -5 gives none
  // although a layer follows. Items whose pictures are missing still count. Sections are taken by
  // position, not by name: in the last case Junk stands for the layers, More for the miscellaneous
  // values and Things for the hotpoints, so Thing is read as one hotpoint.
  const SCase cases[] = {
      {"no sections", "", 0, 0, 0},
      {"only layers", "<Layers><Size Size=\"1\"/>" + bg + "</Layers>", 1, 0, 0},
      {"size beyond the items",
       "<Layers><Size Size=\"50000000\"/>" + bg +
           "</Layers><Miscelaneous/><Hotpoints><Size Size=\"99\"/></Hotpoints>",
       1, 0, 0},
      {"negative size", "<Layers><Size Size=\"-5\"/>" + bg + "</Layers>", 0, 0, 0},
      {"missing pictures and folders",
       "<Layers><Size Size=\"2\"/>" + bg +
           "<Layer name=\"gone.png\"><Position x=\"1\" y=\"1\"/><Depth z=\"1\"/></Layer></Layers><Miscelaneous/>"
           "<Hotpoints><Size Size=\"2\"/><Hotpoint id=\"a\" bitmap=\"nokey_01.png\"/><Hotpoint id=\"b\" idle_animation=\"noanim\"/></Hotpoints>"
           "<BackgroundAnimations><Size Size=\"1\"/><BackgroundAnimation name=\"nofolder\"/></BackgroundAnimations>",
       2, 2, 1},
      {"huge and negative positions and depths",
       "<Layers><Size Size=\"2\"/>" + bg +
           "<Layer name=\"bg.png\"><Position x=\"2147483647\" y=\"-2147483648\"/><Depth z=\"-2147483648\"/></Layer></Layers><Miscelaneous objectsScalingFactor=\"-3\"/>"
           "<Hotpoints><Size Size=\"1\"/><Hotpoint id=\"a\" x=\"2147483647\" y=\"99999999999\" z=\"2147483647\" bitmap=\"key_01.png\"/></Hotpoints>"
           "<BackgroundAnimations><Size Size=\"1\"/><BackgroundAnimation name=\"smoke\" x=\"-2147483648\" z=\"-2147483648\"><Animation name=\"smoke\" fps=\"-1\"/></BackgroundAnimation></BackgroundAnimations>",
       2, 1, 1},
      {"unknown elements", "<Junk/><More/><Things><Size Size=\"1\"/><Thing/></Things>", 0, 1, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    vt::test::WriteFile(folder / "bad.xml",
                        "<Document><Location name=\"bad\" GameLogicMap=\"map.png\">" + c.body +
                            "</Location></Document>");
    vt::test::LogCapture log;
    // A new object for each case, so nothing read in the case before can make up the counts.
    CLocation bad;
    bad.SetDevice(env.device.get(), env.sprite.get());
    EXPECT_EQ(bad.LoadFromFolder(folder.string(), "bad"), 0);
    EXPECT_EQ(bad.GetLayerCount(), c.layers);
    EXPECT_EQ(bad.GetHotpointCount(), c.hotpoints);
    EXPECT_EQ(bad.GetBackgroundAnimCount(), c.anims);
    EXPECT_TRUE(log.Contains("bad.xml") || log.Contains("map.png")) << c.what;
    // Needed before Draw, since loading alone leaves the draw list empty.
    bad.RebuildDrawList();
    bad.SetScrollX(100000);
    ASSERT_TRUE(env.device->BeginScene());
    bad.Draw(true);
    env.device->EndScene();
    // From here to UpdateSceneObjects no result is checked; getting through without a crash or
    // hang is the test. The points run from x = 0 to 1164, past the 1000-pixel width of the
    // background.
    for (int x = 0; x < 1200; x += 97) bad.ObjectAt(x, x / 2);
    bad.UpdateSceneObjects(0.5f);
    // Even when no layer was read to give a width, a scroll request of 100000 must not end up
    // negative.
    EXPECT_GE(bad.GetScrollX(), 0);
  }
}

TEST_F(LocationFile, ALogicMapOfAnotherSizeIsRefused) {
  // Replaces the good map before loading. It is one pixel narrower than the 1000-pixel background,
  // and that is enough to refuse it.
  WritePng(folder / "map.png", SolidImage(999, 600, {255, 0, 0, 255}));
  vt::test::LogCapture log;
  // The location itself still loads. Without a map, look-ups answer as for a blocked place: not
  // walkable, and -1 for the scale.
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
  EXPECT_TRUE(log.Contains("map.png"));
  EXPECT_FALSE(location.HasLogicMap());
  EXPECT_EQ(location.IsWalkable(100, 100, 10), 0);
  EXPECT_EQ(location.GetScaleValue(100, 100), -1);
}
