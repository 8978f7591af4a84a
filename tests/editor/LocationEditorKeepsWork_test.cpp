// A save of a location writes only what the editor changed: an animation file saved by the
// animation tool or edited outside keeps that work, a location file keeps its comments, the
// attributes the editor does not know and the values it did not touch, and a read-only file
// found under another letter case is refused like one named exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "LocationEditorFixture.h"
#include "editor/AnimationTool.h"
#include "editor/EditorMessages.h"
#include "scene/Hotpoint.h"

using namespace vt::test::editor;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// The lines of `after` that differ from `before` (both the same length).
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
  EXPECT_EQ(a.size(), b.size()) << after;
  std::vector<std::string> changed;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) changed.push_back(b[i]);
  return changed;
}

struct SMessages : IEditorMessages {
  void Post(const std::string&, const std::string& text) override { posted.push_back(text); }
  std::vector<std::string> posted;
};

class KeepsWork : public EditorTest {
protected:
  void OpenQuay() {
    quay = CopySampleLocation(env, "PROLOG", "quay");
    editor.SetLocationsFolder((env.root / "locations").string());
    ASSERT_EQ(editor.SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  }
  stdfs::path Anf(const std::string& name) const {
    return env.root / "animations" / name / (name + ".anf");
  }
  int HotpointNamed(const std::string& name) {
    for (int i = 0; i < location.GetHotpointCount(); ++i)
      if (location.GetHotpoint(i)->GetBitmapName() == name) return i;
    ADD_FAILURE() << name;
    return 0;
  }

  stdfs::path quay;
};

} // namespace

// The animation tool saves gull_idle.anf with another FPS and cycle; the quay's own save then
// leaves that file as the tool wrote it.
TEST_F(KeepsWork, TheAnimationToolsSaveSurvivesALocationSave) {
  OpenQuay();
  SMessages toolMessages;
  CAnimationTool tool(toolMessages);
  tool.Init(nullptr, env.root, env.root);
  ASSERT_TRUE(tool.Open(Anf("gull_idle")));
  const std::string read = vt::test::ReadFile(Anf("gull_idle"));
  tool.SpinFps(-3);       // three frames per second more
  tool.SpinRepeat(0, -2); // the first middle cycle repeats twice more
  ASSERT_TRUE(tool.Save(Anf("gull_idle")));
  const std::string saved = vt::test::ReadFile(Anf("gull_idle"));
  ASSERT_NE(saved, read);

  editor.EditMusicVolume("37");
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(vt::test::ReadFile(Anf("gull_idle")), saved) << "the tool's work is kept";
  EXPECT_EQ(editor.SaveNote(), "Zapisano: locations/PROLOG/quay/quay.xml.");
  EXPECT_TRUE(toolMessages.posted.empty());
}

// An animation file edited outside is never reverted by a save; when the editor changed that
// animation itself, the save asks first and, told yes, writes only its change into the file
// as it is now on disk.
TEST_F(KeepsWork, AnOutsideEditOfAnAnimationFileIsNotReverted) {
  OpenQuay();
  std::vector<std::string> asked;
  bool replace = false;
  editor.askReplace = [&](const std::string& path) {
    asked.push_back(path);
    return replace;
  };
  std::string edited = vt::test::ReadFile(Anf("crate_idle"));
  const size_t fps = edited.find("fps=\"");
  ASSERT_NE(fps, std::string::npos);
  edited.insert(fps, "note=\"outside\" ");
  vt::test::WriteFile(Anf("crate_idle"), edited);
  const std::string gull = vt::test::ReadFile(Anf("gull_idle"));

  ASSERT_TRUE(editor.Save()) << editor.SaveNote();
  EXPECT_EQ(vt::test::ReadFile(Anf("crate_idle")), edited);
  EXPECT_EQ(vt::test::ReadFile(Anf("gull_idle")), gull);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(editor.SaveNote().rfind("Nic nie zapisano", 0), 0u) << editor.SaveNote();

  // The editor's own change to that animation: asked about and refused, so that file is left
  // as it is while the rest of the save is written, and the note names the file left.
  CAnimation& crate = location.GetHotpoint(HotpointNamed("crate"))->GetIdleAnimation();
  crate.SetFps(crate.GetFps() + 1.0f);
  EXPECT_EQ(editor.FilesToAsk(), std::vector<std::string>{Anf("crate_idle").string()});
  editor.EditMusicVolume("37");
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(asked, std::vector<std::string>{Anf("crate_idle").string()});
  EXPECT_EQ(vt::test::ReadFile(Anf("crate_idle")), edited);
  EXPECT_NE(vt::test::ReadFile(quay).find("MusicVolume=\"37\""), std::string::npos)
      << "a file kept leaves the rest of the save";
  EXPECT_EQ(editor.SaveNote(), "Zapisano: locations/PROLOG/quay/quay.xml. Plik "
                               "animations/crate_idle/crate_idle.anf nie jest tym, który "
                               "edytor wczytał; nie został nadpisany.");
  EXPECT_FALSE(editor.IsChanged()) << "the location's own edits are saved";
  asked.clear();
  replace = true;
  ASSERT_TRUE(editor.Save()) << editor.SaveNote();
  // The editor's change goes into the file as it is now: the outside edit stays.
  const std::string written = vt::test::ReadFile(Anf("crate_idle"));
  std::string expected = edited;
  const size_t fpsValue = expected.find("fps=\"") + 5;
  expected.replace(fpsValue, expected.find('"', fpsValue) - fpsValue, "2.000000");
  EXPECT_EQ(written, expected);
  EXPECT_EQ(vt::test::ReadFile(Anf("gull_idle")), gull);
  EXPECT_EQ(asked, std::vector<std::string>{Anf("crate_idle").string()}) << "asked again";
  EXPECT_EQ(editor.SaveNote(), "Zapisano: animations/crate_idle/crate_idle.anf "
                               "(locations/PROLOG/quay/quay.xml bez zmian).");
}

// Two files a save would replace although the editor did not read them (the location file
// written outside since it was read, and an animation the editor changed that was edited
// outside too): each answer counts for its own file only. A file told no is left as it is and
// named in the note; the other is written. The location's edits stay unsaved (and the flag
// set) only while its file is the one left.
TEST_F(KeepsWork, ANoForOneFileKeepsTheRestOfTheSave) {
  OpenQuay();
  const std::string quayRead = vt::test::ReadFile(quay);
  const std::string crateRead = vt::test::ReadFile(Anf("crate_idle"));
  const std::string quayOutside = "<!-- outside -->\n" + quayRead;
  const std::string crateOutside = "<!-- outside -->\n" + crateRead;
  std::map<std::string, bool> answers;
  std::vector<std::string> asked;
  editor.askReplace = [&](const std::string& path) {
    asked.push_back(path);
    return answers[path];
  };
  struct SCase {
    bool location, animation; // the answers
    const char* note;
  };
  const SCase cases[] = {
      {false, true,
       "Zapisano: animations/crate_idle/crate_idle.anf. Plik locations/PROLOG/quay/quay.xml "
       "nie jest tym, który edytor wczytał; nie został nadpisany."},
      {true, false,
       "Zapisano: locations/PROLOG/quay/quay.xml. Plik animations/crate_idle/crate_idle.anf "
       "nie jest tym, który edytor wczytał; nie został nadpisany."},
      {false, false,
       "Nic nie zapisano: pliki locations/PROLOG/quay/quay.xml, "
       "animations/crate_idle/crate_idle.anf nie są tymi, które edytor wczytał; nie zostały "
       "nadpisane."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string("location ") + (c.location ? "yes" : "no") + ", animation " +
                 (c.animation ? "yes" : "no"));
    vt::test::WriteFile(quay, quayRead);
    vt::test::WriteFile(Anf("crate_idle"), crateRead);
    ASSERT_TRUE(editor.LoadFile(quay.string()));
    CAnimation& crate = location.GetHotpoint(HotpointNamed("crate"))->GetIdleAnimation();
    crate.SetFps(crate.GetFps() + 1.0f);
    editor.EditMusicVolume("37");
    vt::test::WriteFile(quay, quayOutside);
    vt::test::WriteFile(Anf("crate_idle"), crateOutside);
    answers = {{quay.string(), c.location}, {Anf("crate_idle").string(), c.animation}};
    asked.clear();
    messages.clear();

    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(asked, (std::vector<std::string>{quay.string(), Anf("crate_idle").string()}));
    const std::string quayNow = vt::test::ReadFile(quay);
    const std::string crateNow = vt::test::ReadFile(Anf("crate_idle"));
    if (c.location)
      EXPECT_NE(quayNow.find("MusicVolume=\"37\""), std::string::npos) << quayNow;
    else
      EXPECT_EQ(quayNow, quayOutside);
    if (c.animation)
      EXPECT_NE(crateNow.find("fps=\"2.000000\""), std::string::npos) << crateNow;
    else
      EXPECT_EQ(crateNow, crateOutside);
    EXPECT_EQ(editor.SaveNote(), c.note);
    EXPECT_EQ(messages, std::vector<std::string>{c.note}) << "said at once too";
    EXPECT_EQ(editor.IsChanged(), !c.location);
  }
}

// One nudge of a hotpoint in a file with a comment, an attribute the editor does not know and
// values it reads as others: only that hotpoint's line changes, and only in its "x"; the
// values it cannot read are said when the location opens.
TEST_F(KeepsWork, OneNudgeChangesOnlyItsLine) {
  quay = CopySampleLocation(env, "PROLOG", "quay");
  std::string text = vt::test::ReadFile(quay);
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("    <Hotpoints>\n", "    <!-- the crate moves in act 2 -->\n    <Hotpoints>\n");
  replace("name=\"gull\" x=\"160\"", "name=\"gull\" x=\"160.5\"");
  replace("name=\"notice\" x=\"930\"", "name=\"notice\" x=\"0x3A2\"");
  replace("Visible=\"1\" idle_animation=\"boat_idle\"",
          "Visible=\"1\" note=\"check the colour\" idle_animation=\"boat_idle\"");
  vt::test::WriteFile(quay, text);
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("x=\"160.5\""), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("x=\"0x3A2\""), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("line 18"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("line 22"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("quay.xml"), std::string::npos) << messages[0];

  const int crate = HotpointNamed("crate");
  editor.SetShown(EEditorPage::Hotpoints, crate, true);
  editor.SelectRow(EEditorPage::Hotpoints, crate);
  editor.EditX("531");
  ASSERT_TRUE(editor.Save()) << editor.SaveNote();
  EXPECT_EQ(ChangedLines(text, vt::test::ReadFile(quay)),
            std::vector<std::string>{"      <Hotpoint id=\"PROLOG\\quay\\crate\" name=\"crate\" "
                                     "x=\"531\" y=\"372\" z=\"160\" Visible=\"1\" "
                                     "idle_animation=\"crate_idle\"/>"});

  // The unread value's own field changed: that value is written as the editor has it.
  const int notice = HotpointNamed("notice");
  editor.SetShown(EEditorPage::Hotpoints, notice, true);
  editor.SelectRow(EEditorPage::Hotpoints, notice);
  editor.EditX("12");
  const std::string before = vt::test::ReadFile(quay);
  ASSERT_TRUE(editor.Save());
  const std::vector<std::string> changed = ChangedLines(before, vt::test::ReadFile(quay));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_NE(changed[0].find("name=\"notice\" x=\"12\""), std::string::npos) << changed[0];
}

// With the location named "quay" and the folder holding a read-only "Quay.xml", that file is
// the one checked: the save is refused, and the file and its mode stay. A writable file found
// so is the one written, keeping its mode.
TEST_F(KeepsWork, AReadOnlyFileUnderAnotherCaseIsRefused) {
  quay = CopySampleLocation(env, "PROLOG", "quay");
  const stdfs::path other = quay.parent_path() / "Quay.xml";
  stdfs::rename(quay, other);
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  const std::string text = vt::test::ReadFile(other);
  const stdfs::perms readOnly = stdfs::perms::owner_read | stdfs::perms::group_read;
  stdfs::permissions(other, readOnly);
  editor.EditMusicVolume("37");
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(vt::test::ReadFile(other), text);
  EXPECT_FALSE(stdfs::exists(quay));
  EXPECT_EQ(stdfs::status(other).permissions(), readOnly);
  EXPECT_NE(editor.SaveNote().find("Quay.xml"), std::string::npos) << editor.SaveNote();

  const stdfs::perms writable = stdfs::perms::owner_read | stdfs::perms::owner_write;
  stdfs::permissions(other, writable);
  ASSERT_TRUE(editor.Save()) << editor.SaveNote();
  EXPECT_FALSE(stdfs::exists(quay));
  EXPECT_NE(vt::test::ReadFile(other).find("MusicVolume=\"37\""), std::string::npos);
  EXPECT_EQ(stdfs::status(other).permissions(), writable) << "the mode is kept";
}

// The note under Save belongs to the location shown: another location clears it.
TEST_F(KeepsWork, TheSaveNoteGoesWithTheLocation) {
  OpenQuay();
  editor.EditMusicVolume("37");
  ASSERT_TRUE(editor.Save());
  EXPECT_FALSE(editor.SaveNote().empty());
  CopySampleLocation(env, "PROLOG", "market");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"PROLOG", "market"}), ESwitchResult::Loaded);
  EXPECT_TRUE(editor.SaveNote().empty()) << editor.SaveNote();
}

// A new location file is written as the game's own files are: no declaration, "<a/>".
TEST_F(KeepsWork, ANewLocationIsWrittenAsTheSamplesAre) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save()) << editor.SaveNote();
  const std::string text =
      vt::test::ReadFile(env.root / "locations" / "Akt 1" / "room" / "room.xml");
  EXPECT_EQ(text.rfind("<Document>\n  <Location name=\"room\"", 0), 0u) << text;
  EXPECT_EQ(text.find(" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<Size Size=\"2\"/>"), std::string::npos) << text;
}

// An animated hotpoint added the way the authors' guide says: its frames and ".anf" in the
// location's "hotpoints/<name>/", and the same in "animations/<name>/" where the game plays
// it from. The editor changed no animation, so Save asks nothing, writes the location file
// with the new hotpoint and leaves the animation file alone; an ".anf" that is not there yet
// is written beside the frames, and without that folder there is nothing to write it into.
TEST_F(KeepsWork, AnAnimatedHotpointAddedAsTheGuideSaysIsSavedWithoutAQuestion) {
  struct SCase {
    const char* name;
    bool animationFolder, animationFile;
    const char* note;
  };
  const SCase cases[] = {
      {"lantern", true, true, "Zapisano: locations/PROLOG/quay/quay.xml."},
      {"buoy", true, false, "Zapisano: locations/PROLOG/quay/quay.xml, animations/buoy/buoy.anf."},
      {"flag", false, false, "Zapisano: locations/PROLOG/quay/quay.xml."},
  };
  OpenQuay();
  std::vector<std::string> asked;
  editor.askReplace = [&](const std::string& path) {
    asked.push_back(path);
    return false;
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAnimation(env, quay.parent_path() / "hotpoints", c.name);
    if (c.animationFolder) WriteAnimation(env, env.root / "animations", c.name);
    if (!c.animationFile) stdfs::remove(Anf(c.name));
    const std::string anf = c.animationFile ? vt::test::ReadFile(Anf(c.name)) : std::string();
    const std::vector<std::string> addable = editor.Addable(EEditorPage::Hotpoints);
    ASSERT_NE(std::find(addable.begin(), addable.end(), c.name), addable.end());
    ASSERT_EQ(editor.AddObjects(EEditorPage::Hotpoints, {c.name}, true), 1);
    asked.clear();
    EXPECT_TRUE(editor.FilesToAsk().empty());
    ASSERT_TRUE(editor.Save()) << editor.SaveNote();
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(vt::test::ReadFile(quay).find("name=\"" + std::string(c.name) +
                                            "\" x=\"0\" y=\"0\" z=\"1\" Visible=\"1\" "
                                            "idle_animation=\"" +
                                            c.name + "\""),
              std::string::npos)
        << vt::test::ReadFile(quay);
    if (c.animationFile) EXPECT_EQ(vt::test::ReadFile(Anf(c.name)), anf);
    EXPECT_EQ(stdfs::exists(Anf(c.name)), c.animationFolder);
    EXPECT_EQ(editor.SaveNote(), c.note);
    EXPECT_FALSE(editor.IsChanged());
  }
}
