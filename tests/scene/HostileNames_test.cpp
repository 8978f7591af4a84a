// Names in a location file that would lead out of the data folder (absolute, climbing with
// "..", with either separator, or climbing out and back) are refused with a warning naming the
// file, the line and the name, and nothing outside the data folder is read; a name that
// stays inside ("sub/../pillar.png") keeps working. Beside the data folder lie pictures and
// animations that such a name would reach.

#include <gtest/gtest.h>

#include "FileWatch.h"
#include "SceneFixtures.h"
#include "scene/Location.h"
#include "scene/ScenePaths.h"

using namespace vt::test::scene;

namespace {

// Where each kind of name sits in the location file and how many folders its own folder lies
// below the scratch folder that holds the data folder and the bait.
struct SKind {
  const char* what; // the warning's word
  int depth;        // folders between the name's folder and the scratch folder
  const char* bait; // the bait's name beside the data folder
};

const SKind kKinds[] = {
    {"layer picture", 4, "bait.png"},    // data/locations/ACT/hall
    {"logic map", 4, "bait.png"},        // the same folder
    {"idle animation", 2, "bait"},       // data/animations
    {"bitmap", 5, "bait_01.png"},        // data/locations/ACT/hall/hotpoints
    {"background animation", 5, "bait"}, // data/locations/ACT/hall/backgroundanims
};

std::string Up(int levels, const char* separator) {
  std::string up;
  for (int i = 0; i < levels; ++i) up += std::string("..") + separator;
  return up;
}

// The hostile spellings of a name that reaches the bait from a folder `depth` levels down.
std::vector<std::string> HostileSpellings(const SKind& kind, const stdfs::path& scratch) {
  return {
      (scratch / kind.bait).string(),                   // absolute
      Up(kind.depth, "/") + kind.bait,                  // climbing
      Up(kind.depth, "\\") + kind.bait,                 // climbing, Windows separators
      "..\\../" + Up(kind.depth - 2, "\\") + kind.bait, // mixed separators
      "x/../" + Up(kind.depth, "/") + kind.bait,        // into a folder, back and out
      std::string("C:\\") + kind.bait,                  // a drive letter
  };
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '"' ? std::string("&quot;") : std::string(1, c);
  return out;
}

// The location file with one name of the kind set to `name` (the others plain).
std::string LocationXml(const std::string& what, const std::string& name) {
  const std::string n = Escape(name);
  const std::string layer = what == "layer picture" ? n : "pillar.png";
  const std::string map = what == "logic map" ? n : "map.png";
  const std::string hotpoint =
      what == "idle animation"
          ? "idle_animation=\"" + n + "\""
          : "bitmap=\"" + (what == "bitmap" ? n : std::string("key_01.png")) + "\"";
  const std::string anim = what == "background animation" ? n : "smoke";
  return "<Document>\n<Location name=\"hall\" GameLogicMap=\"" + map +
         "\">\n<Layers><Size Size=\"2\"/>\n"
         "<Layer name=\"bg.png\" Background=\"1\"><Position x=\"0\" y=\"0\"/><Depth "
         "z=\"0\"/></Layer>\n"
         "<Layer name=\"" +
         layer +
         "\"><Position x=\"640\" y=\"10\"/><Depth z=\"200\"/></Layer>\n</Layers>\n"
         "<Miscelaneous objectsScalingFactor=\"1.000000\" MusicVolume=\"100\" "
         "BackgroundSFXVolume=\"100\"/>\n"
         "<Hotpoints><Size Size=\"1\"/>\n<Hotpoint id=\"ACT\\hall\\key\" name=\"key\" x=\"300\" "
         "y=\"200\" z=\"40\" "
         "Visible=\"1\" " +
         hotpoint +
         "/>\n</Hotpoints>\n<BackgroundAnimations><Size Size=\"1\"/>\n"
         "<BackgroundAnimation name=\"" +
         anim +
         "\" x=\"50\" y=\"60\" z=\"5\">\n"
         "<Animation name=\"smoke\" fps=\"8.000000\"><Size Size=\"1\"/><Cycle frames=\"0 1\" "
         "repeat=\"1\"/></Animation>\n"
         "</BackgroundAnimation>\n</BackgroundAnimations>\n</Location>\n</Document>\n";
}

// The line each kind's name stands on in LocationXml.
int LineOf(const std::string& what) {
  if (what == "logic map") return 2;
  if (what == "layer picture") return 5;
  if (what == "background animation") return 12;
  return 9; // the hotpoint
}

class HostileNames : public ::testing::Test {
protected:
  void SetUp() override {
    folder = env.WriteLocation("ACT", "hall", SolidImage(1000, 600, {30, 40, 50, 255}),
                               SolidImage(1000, 600, {255, 255, 0, 255}));
    WritePng(folder / "pillar.png", SolidImage(40, 300, {90, 90, 90, 255}));
    WritePng(folder / "hotpoints" / "key" / "key_01.png", SolidImage(16, 12, {200, 200, 0, 255}));
    env.WriteFrames(folder / "backgroundanims" / "smoke", "smoke", 2);
    // The bait beside the data folder: a picture, a logic map, an animation with its frames.
    const stdfs::path scratch = env.scratch.Path();
    WritePng(scratch / "bait.png", SolidImage(1000, 600, {255, 255, 0, 255}));
    WritePng(scratch / "bait_01.png", SolidImage(16, 12, {1, 2, 3, 255}));
    env.WriteFrames(scratch / "bait", "bait", 3);
    vt::test::WriteFile(scratch / "bait" / "bait.anf",
                        "<Document><Animation name=\"bait\"><Size Size=\"1\"/><Cycle frames=\"0 1 "
                        "2\"/></Animation></Document>");
    location.SetDevice(env.device.get(), env.sprite.get());
  }

  CSceneEnv env;
  CLocation location;
  stdfs::path folder;
};

} // namespace

TEST_F(HostileNames, AreRefusedWithFileLineAndNameAndNothingOutsideIsRead) {
  for (const SKind& kind : kKinds) {
    for (const std::string& name : HostileSpellings(kind, env.scratch.Path())) {
      SCOPED_TRACE(std::string(kind.what) + " " + name);
      vt::test::WriteFile(folder / "hall.xml", LocationXml(kind.what, name));
      vt::test::LogCapture log;
      vt::test::FileWatch watch;
      ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
      EXPECT_EQ(watch.Outside({env.root}), std::vector<std::string>{});
      const std::string where =
          "\"" + (folder / "hall.xml").string() + "\" line " + std::to_string(LineOf(kind.what));
      EXPECT_EQ(log.Count(where + ": " + kind.what + " \"" + name + "\" leaves its folder"), 1);
      // What the name would have reached shows nowhere: no bait picture, no bait frames.
      if (std::string(kind.what) == "layer picture") EXPECT_EQ(location.GetLayer(1)->GetWidth(), 0);
      if (std::string(kind.what) == "logic map") EXPECT_FALSE(location.HasLogicMap());
    }
  }
}

TEST_F(HostileNames, NamesThatStayInsideKeepWorking) {
  const char* kInside[] = {"sub/../pillar.png", "sub\\..\\pillar.png", "./sub/./../pillar.png"};
  for (const char* name : kInside) {
    SCOPED_TRACE(name);
    vt::test::WriteFile(folder / "hall.xml", LocationXml("layer picture", name));
    vt::test::LogCapture log;
    vt::test::FileWatch watch;
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "hall"), 0);
    EXPECT_EQ(watch.Outside({env.root}), std::vector<std::string>{});
    EXPECT_FALSE(log.Contains("leaves its folder"));
    ASSERT_EQ(location.GetLayerCount(), 2);
    EXPECT_EQ(location.GetLayer(1)->GetWidth(), 40);
    EXPECT_EQ(location.GetLayer(1)->GetHeight(), 300);
  }
}

// Under the readers' check, the scene's joins never leave their folder whatever the name.
TEST(ScenePathJoin, KeepsEveryNameInsideItsFolder) {
  const std::pair<const char*, const char*> rows[] = {
      {"a.png", "/data/loc/a.png"},
      {"sub\\a.png", "/data/loc/sub/a.png"},
      {"sub/../a.png", "/data/loc/a.png"},
      {"../../etc/passwd", "/data/loc/etc/passwd"},
      {"..\\..\\etc\\passwd", "/data/loc/etc/passwd"},
      {"/etc/passwd", "/data/loc/etc/passwd"},
      {"a/../../b", "/data/loc/b"},
      {"C:\\x.png", "/data/loc/x.png"},
  };
  for (const auto& [name, joined] : rows)
    EXPECT_EQ(ScenePath::Join("/data/loc", name), joined) << name;
}
