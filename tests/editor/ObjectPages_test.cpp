// The hotpoints and background animation pages through clicks: ticks, selection, the fields,
// "Play", "Visible", the Add dialog and "Remove".

#include "PagesTestSupport.h"

using namespace vt::test::editor;

namespace {

std::vector<std::string> ObjectRowNames(const std::vector<SEditorRow>& rows) {
  std::vector<std::string> names;
  for (const SEditorRow& row : rows) names.push_back(row.name);
  return names;
}

} // namespace

class ObjectPagesTest : public PagesTest {
protected:
  void SetUp() override {
    Build("Akt 1", "room");
    ASSERT_TRUE(editor.Save());
    OpenTree();
  }
};

TEST_F(ObjectPagesTest, HotpointRowsFieldsAndNames) {
  pages.ShowPage(1);
  Frames(2);
  // An unticked row: Play, Visible and the name do nothing; its fields show its values,
  // greyed, and say why.
  Click("Hotpoints/row/key");
  CHotpoint* key = location.GetHotpoint(0);
  Frames(2);
  EXPECT_EQ(pages.FieldText("Hotpoints/Name"), "key");
  EXPECT_EQ(pages.FieldText("Hotpoints/X"), std::to_string(key->GetX()));
  EXPECT_EQ(pages.FieldText("Hotpoints/Z"), std::to_string(key->GetDepth()));
  int x = 0, y = 0;
  EXPECT_TRUE(vt::ui::ItemCentre("Hotpoints/text/hidden row", &x, &y));
  Click("Hotpoints/check/Visible");
  Type("field/Hotpoints/Name", "door");
  EXPECT_TRUE(key->IsVisible());
  EXPECT_EQ(key->GetBitmapName(), "key");
  EXPECT_FALSE(editor.IsChanged());

  Click("Hotpoints/show/key");
  Click("Hotpoints/row/key");
  ASSERT_EQ(location.GetSelectedObject(), key);
  Type("field/Hotpoints/X", "40");
  EXPECT_EQ(key->GetX(), 40);
  EXPECT_TRUE(editor.IsChanged()) << "X typed on this page is an edit too";
  ASSERT_TRUE(editor.Save());
  Type("field/Hotpoints/Z", "12");
  EXPECT_EQ(key->GetDepth(), 12);
  EXPECT_TRUE(editor.IsChanged());
  Type("field/Hotpoints/Name", "klucz");
  EXPECT_EQ(key->GetBitmapName(), "klucz");
  EXPECT_EQ(key->GetId(), "Akt 1\\room\\klucz");
  EXPECT_EQ(ObjectRowNames(editor.Rows(EEditorPage::Hotpoints)),
            (std::vector<std::string>{"klucz"}));
  Click("Hotpoints/check/Visible");
  EXPECT_FALSE(key->IsVisible());
  EXPECT_FALSE(key->IsPlaying()) << "shown with its row's box unticked";
  Click("Hotpoints/check/Play");
  EXPECT_TRUE(key->IsPlaying());
  EXPECT_TRUE(box.messages.empty());
}

TEST_F(ObjectPagesTest, AddDialogListsFreeFoldersAndKeepsOpenWithoutAChoice) {
  const stdfs::path hotpoints = env.root / "locations" / "Akt 1" / "room" / "hotpoints";
  WritePng(hotpoints / "lamp" / "lamp_01.png", SolidImage(8, 8, {1, 2, 3, 255}));
  WritePng(hotpoints / "vase" / "vase_01.png", SolidImage(8, 8, {1, 2, 3, 255}));
  stdfs::create_directories(hotpoints / "empty");
  pages.ShowPage(1);
  Click("Hotpoints/button/Add");
  ASSERT_TRUE(pages.AddDialog().IsOpen());
  EXPECT_STREQ(pages.AddDialog().Caption(), "Choose hotpoints to add");
  EXPECT_EQ(pages.AddDialog().Names(), (std::vector<std::string>{"empty", "lamp", "vase"}))
      << "key is taken";
  Click("add/OK");
  EXPECT_TRUE(pages.AddDialog().IsOpen()) << "nothing chosen";
  Click("add/lamp");
  Click("add/empty");
  Click("add/OK");
  EXPECT_FALSE(pages.AddDialog().IsOpen());
  EXPECT_EQ(ObjectRowNames(editor.Rows(EEditorPage::Hotpoints)),
            (std::vector<std::string>{"key", "lamp"}));
  EXPECT_EQ(location.GetHotpoint(1)->GetId(), "Akt 1\\room\\lamp");
  ASSERT_EQ(box.messages.size(), 1u) << "the empty folder is reported and skipped";
  EXPECT_EQ(box.messages[0].caption, "Error");
  EXPECT_EQ(box.messages[0].text, "Loading hotpoint empty failed!");
  EXPECT_TRUE(editor.IsChanged());

  // Remove the selected row, then pick and drag in the view: nothing points at the old row.
  Click("Hotpoints/show/lamp");
  Click("Hotpoints/row/lamp");
  Click("Hotpoints/button/Remove");
  EXPECT_EQ(ObjectRowNames(editor.Rows(EEditorPage::Hotpoints)), (std::vector<std::string>{"key"}));
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  Frames(2);
}

TEST_F(ObjectPagesTest, BackgroundAnimationDepthPlayAndRemove) {
  pages.ShowPage(2);
  Frames(2);
  Click("BackgroundAnims/row/water");
  Click("BackgroundAnims/check/Play"); // not shown: nothing
  CBackgroundAnim* water = location.GetBackgroundAnim(0);
  EXPECT_FALSE(editor.RowPlaying(EEditorPage::BackgroundAnims, 0));
  Click("BackgroundAnims/show/water");
  EXPECT_FALSE(water->IsPlaying()) << "a row never played shows a still animation";
  Click("BackgroundAnims/row/water");
  ASSERT_EQ(location.GetSelectedObject(), water);
  Type("field/BackgroundAnims/Z", "-5");
  EXPECT_EQ(water->GetDepth(), -5) << "negative depths are taken on this page";
  EXPECT_TRUE(editor.IsChanged());
  Type("field/BackgroundAnims/Y", "33");
  EXPECT_EQ(water->GetY(), 33);
  Click("BackgroundAnims/check/Play");
  EXPECT_TRUE(water->IsPlaying());
  EXPECT_TRUE(water->IsLooping());
  // Hidden and shown again: it plays as its row's box was last set.
  Click("BackgroundAnims/show/water");
  Click("BackgroundAnims/show/water");
  EXPECT_TRUE(water->IsPlaying());
  EXPECT_TRUE(editor.RowPlaying(EEditorPage::BackgroundAnims, 0));
  Click("BackgroundAnims/button/Add");
  EXPECT_STREQ(pages.AddDialog().Caption(), "Choose background animations to add");
  EXPECT_TRUE(pages.AddDialog().Names().empty());
  Click("add/Cancel");
  EXPECT_FALSE(pages.AddDialog().IsOpen());
  Click("BackgroundAnims/button/Remove");
  EXPECT_EQ(editor.RowCount(EEditorPage::BackgroundAnims), 0);
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  Click("BackgroundAnims/button/Remove"); // nothing selected: nothing happens
  Frames(2);
}

// The authors' guide's way to an animated hotpoint, clicked: its frames and ".anf" in the
// location's "hotpoints/lantern/" and in "animations/lantern/", Add, then Save on the layers
// page. No question comes (the editor changed no animation), the location file gets the
// hotpoint and the animation file stays as it was.
TEST_F(ObjectPagesTest, AnAnimatedHotpointAddedAsTheGuideSaysIsSavedWithoutAQuestion) {
  const stdfs::path room = env.root / "locations" / "Akt 1" / "room";
  WriteAnimation(env, room / "hotpoints", "lantern");
  WriteAnimation(env, env.root / "animations", "lantern");
  const stdfs::path anf = env.root / "animations" / "lantern" / "lantern.anf";
  const std::string anfText = vt::test::ReadFile(anf);
  pages.ShowPage(1);
  Click("Hotpoints/button/Add");
  Click("add/lantern");
  Click("add/OK");
  ASSERT_EQ(ObjectRowNames(editor.Rows(EEditorPage::Hotpoints)),
            (std::vector<std::string>{"key", "lantern"}));
  pages.ShowPage(0);
  Click("button/Save");
  Frames(2);
  EXPECT_FALSE(pages.Question().Pending()) << "nothing to ask about";
  EXPECT_NE(vt::test::ReadFile(room / "room.xml").find("idle_animation=\"lantern\""),
            std::string::npos);
  EXPECT_EQ(vt::test::ReadFile(anf), anfText);
  EXPECT_EQ(editor.SaveNote(), "Zapisano: locations/Akt 1/room/room.xml.");
  EXPECT_FALSE(editor.IsChanged());
  EXPECT_TRUE(box.messages.empty());
}
