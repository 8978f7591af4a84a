// The "Execute Clip" tree of a small location, its context texts and the remembered path.

#include <gtest/gtest.h>

#include <memory>

#include "editor/ClipTree.h"
#include "foundation/XmlFile.h"
#include "logic/Clip.h"
#include "logic/LogicLocation.h"

namespace {

// Reads a location from XML text, builds the clip tree from it and checks the tree's shape, texts
// and remembered selection. Paths are child indexes from the roots down: hotpoint, affector
// heading, clip. The clips started on arrival hang under one more root after the hotpoints.
const char* const kLocation = R"(<Location name="hall" displayname="Hall">
  <Clips><Clip id="HALL_INTRO" name="intro"/></Clips>
  <Hotpoints>
    <Hotpoint id="PROLOG\hall\door" name="Door">
      <HotpointClip affector="OKO"><Clip id="DOOR_LOOK_1" name="a"/><Clip id="DOOR_LOOK_N" name="b"/></HotpointClip>
      <HotpointClip affector="KEY" item_id="KEY"><Clip id="DOOR_KEY" name="c"/></HotpointClip>
    </Hotpoint>
    <Hotpoint id="PROLOG\hall\lamp" name="Lamp"/>
  </Hotpoints>
</Location>)";

// The tree keeps a pointer to arrival, so a copy of this object would still point into the
// original.
struct STree {
  STree() {
    CXmlFile file;
    // EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(file.LoadFromBuffer(kLocation, ""), 1);
    location.ReadElement(&file, "PROLOG");
    arrival.SetId("CL_HALL");
    tree.Build(
        &location, {"CL_HALL", "CL_MISSING"},
        [](int action, const std::string& item) {
          // Action 6 is named by its item, so the KEY heading reads "item KEY".
          return action == 6 ? "item " + item : "word " + std::to_string(action);
        },
        [this](const std::string& id) { return id == "CL_HALL" ? &arrival : nullptr; });
  }
  CLogicLocation location;
  CClip arrival;
  CClipTree tree;
};

} // namespace

TEST(ClipTree, ShapeFollowsTheData) {
  STree t;
  const auto& roots = t.tree.Roots();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0].text, "PROLOG\\hall\\door");
  ASSERT_EQ(roots[0].children.size(), 2u);
  EXPECT_EQ(roots[0].children[1].text, "item KEY");
  EXPECT_EQ(roots[0].children[0].children[1].text, "DOOR_LOOK_N");
  // The lamp has no clips but still gets its root.
  EXPECT_TRUE(roots[1].children.empty());
  EXPECT_EQ(roots[2].text, CClipTree::kStartLocation);
  EXPECT_EQ(roots[2].children[0].clip, &t.arrival);
  EXPECT_EQ(roots[2].children[1].clip, nullptr); // shown, but "Clip doesn't select!"
}

TEST(ClipTree, ContextIsTheHotpointTwoLevelsUp) {
  STree t;
  // Root 0 is the door, heading 0 its OKO clips, and 1 is DOOR_LOOK_N.
  EXPECT_EQ(t.tree.ContextText({0, 0, 1}), "PROLOG\\hall\\door");
  // This path has only two levels, so no hotpoint lies two above it.
  EXPECT_EQ(t.tree.ContextText({2, 0}), "");
  EXPECT_EQ(t.tree.At({0, 0})->clip, nullptr); // a heading holds no clip
  EXPECT_NE(t.tree.At({0, 0, 1})->clip, nullptr);
}

TEST(ClipTree, RememberedPathSelectsAgainOrNothing) {
  STree t;
  t.tree.RememberPath({0, 1, 0});
  EXPECT_EQ(t.tree.RememberedSelection(), (CClipTree::Path{0, 1, 0}));
  // In turn: a third heading where the door has two, a sixth root of three, a fourth clip where
  // KEY has one, a child of the childless lamp, a negative index, and no path.
  const std::vector<CClipTree::Path> gone{{0, 2, 0}, {5}, {0, 1, 3}, {1, 0, 0}, {-1}, {}};
  for (const auto& path : gone) {
    t.tree.RememberPath(path);
    EXPECT_TRUE(t.tree.RememberedSelection().empty());
  }
  CClipTree empty;
  // With no location and no ids, neither null function may be called.
  empty.Build(nullptr, {}, nullptr, nullptr);
  EXPECT_TRUE(empty.Roots().empty());
}
