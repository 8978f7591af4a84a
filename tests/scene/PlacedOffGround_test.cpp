// A character placed where no route starts (off the walkable ground of the logic map, with no
// walkable cell beside it) stands there for good: entering the location says so, naming the
// location, the character, the point and the map, and a point on the ground or beside it
// says nothing.

#include <gtest/gtest.h>

#include "CharacterScene.h"
#include "CleanWorld.h"
#include "TestSupport.h"
#include "scene/Location.h"

using namespace vt::test::scene;

namespace {

// The upper half of the map is wall, the lower half floor.
SImageRGBA HalfFloorMap() {
  SImageRGBA map = SolidImage(800, 600, kWall);
  FillRect(map, 0, 300, 800, 300, kFloor);
  return map;
}

class PlacedOffGround : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    BeginCharacterScene(reports);
    WriteWalkingCharacters(env);
    mapPath =
        (env.WriteLocation("ACT", "yard", SolidImage(800, 600, {10, 20, 30, 255}), HalfFloorMap()) /
         "map.png")
            .string();
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.ChangeLocation("ACT", "yard", SLocationChange{}), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 0, 0, 0, 0), 0);
  }
  void TearDown() override {
    EndCharacterScene();
    vt::test::ReleaseWorld();
  }
  CSceneEnv env;
  CLocation location;
  std::vector<int> reports;
  std::string mapPath;
};

TEST_F(PlacedOffGround, EnteringSaysWhereACharacterCannotWalkFrom) {
  struct SCase {
    int x, y;
    bool warned;
  };
  // 295 lies in the wall's last row of cells, beside the floor's first: a route starts there.
  for (const SCase c : {SCase{400, 100, true}, SCase{400, 450, false}, SCase{400, 295, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(location.CanWalkFrom(c.x, c.y), !c.warned);
    location.GetCharacter(0)->SetPosition(c.x, c.y);
    vt::test::LogCapture log;
    ASSERT_EQ(location.ChangeLocation("ACT", "yard", SLocationChange{}), 0);
    const std::string words = "location \"yard\", placed on arrival: Tevo at " +
                              std::to_string(c.x) + "," + std::to_string(c.y) +
                              " stands off the walkable ground of \"" + mapPath + "\"";
    bool logged = false;
    for (const SLogRecord& record : log.Records())
      logged = logged || (record.priority >= WARN_LOG_LEVEL &&
                          record.message.find(words) != std::string::npos);
    EXPECT_EQ(logged, c.warned);
  }
}

} // namespace
