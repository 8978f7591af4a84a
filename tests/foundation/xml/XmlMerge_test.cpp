// Writing back a file the program read: the three-way merge keeps what only the file has
// (comments, unknown elements and attributes, values in forms the program does not write)
// and applies what the program changed (values, added and removed elements), and lists the
// values the program reads as others.

#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/XmlFile.h"
#include "foundation/XmlMerge.h"

namespace {

// Comments are kept for the file side of a merge, where they must survive, and dropped for the
// other sides. EXPECT is used because a gtest ASSERT cannot leave a function that returns a value;
// a text that does not parse fails the test here and the document is still returned.
vt::xml::Document Parse(const std::string& text, bool comments = false) {
  vt::xml::Document document;
  const bool parsed = comments
                          ? document.ParseBufferKeepingComments(text.data(), text.size(), nullptr)
                          : document.ParseBuffer(text.data(), text.size(), nullptr);
  EXPECT_TRUE(parsed) << text;
  return document;
}

// Runs one three-way merge on texts: file is what stands on disk, base is what the program made of
// it on reading, now is what it would write. MergeChanges edits f in place, guided by the
// difference between b and n, so the result is f saved again.
std::string Merged(const std::string& file, const std::string& base, const std::string& now) {
  vt::xml::Document f = Parse(file, true), b = Parse(base), n = Parse(now);
  vt::xml::MergeChanges(f.RootElement(), b.RootElement(), n.RootElement());
  // Without a prolog, line breaks, a final line end or a blank before the slash, the output is one
  // compact line that the expected texts can match byte for byte.
  vt::xml::SaveLayout layout;
  layout.prolog.clear();
  layout.oneLine = true;
  layout.finalLineEnd = false;
  layout.blankBeforeSlash = false;
  return f.SaveToString(layout);
}

// A case's base differs from its file where the program skips or reads something otherwise; now
// differs from base by the program's own edit.
struct SMergeCase {
  const char* what;
  const char* file;
  const char* base;
  const char* now;
  const char* expected;
};

} // namespace

TEST(XmlMerge, KeepsWhatOnlyTheFileHasAndAppliesWhatChanged) {
  // In the second row x is 0 in both base and now, so the file's 0x23C stays although the program
  // read it as 0, while y goes from 1 to 2 and is written. In the removal row S changes too, and
  // the remaining elements must still be paired with their own originals for k to stay with a and
  // c.
  const SMergeCase cases[] = {
      {"nothing changed: the file as it is", R"(<D><!--c--><H x="386.5" note="n"/></D>)",
       R"(<D><H x="386"/></D>)", R"(<D><H x="386"/></D>)",
       R"(<D><!--c--><H x="386.5" note="n"/></D>)"},
      {"a changed value is written, the rest kept",
       R"(<D><!--c--><H x="0x23C" y="1" note="n"/></D>)", R"(<D><H x="0" y="1"/></D>)",
       R"(<D><H x="0" y="2"/></D>)", R"(<D><!--c--><H x="0x23C" y="2" note="n"/></D>)"},
      {"the nudged element among equal ones",
       R"(<D><H n="a" x="1"/><H n="b" x="1" k="keep"/><H n="c" x="1"/></D>)",
       R"(<D><H n="a" x="1"/><H n="b" x="1"/><H n="c" x="1"/></D>)",
       R"(<D><H n="a" x="1"/><H n="b" x="5"/><H n="c" x="1"/></D>)",
       R"(<D><H n="a" x="1"/><H n="b" x="5" k="keep"/><H n="c" x="1"/></D>)"},
      {"a removed element leaves, the others keep their extras",
       R"(<D><S n="3"/><H n="a" k="1"/><H n="b"/><H n="c" k="3"/></D>)",
       R"(<D><S n="3"/><H n="a"/><H n="b"/><H n="c"/></D>)",
       R"(<D><S n="2"/><H n="a"/><H n="c"/></D>)",
       R"(<D><S n="2"/><H n="a" k="1"/><H n="c" k="3"/></D>)"},
      {"an added element goes after its predecessor", R"(<D><H n="a"/><X unknown="1"/><B/></D>)",
       R"(<D><H n="a"/><B/></D>)", R"(<D><H n="a"/><H n="b"/><B/></D>)",
       R"(<D><H n="a"/><H n="b"/><X unknown="1"/><B/></D>)"},
      {"an attribute the program dropped is removed", R"(<D><H a="1" b="2" c="3"/></D>)",
       R"(<D><H a="1" b="2"/></D>)", R"(<D><H a="1"/></D>)", R"(<D><H a="1" c="3"/></D>)"},
      {"a nested change", R"(<D><L><P x="1"/><!--why--><Q z="2"/></L></D>)",
       R"(<D><L><P x="1"/><Q z="2"/></L></D>)", R"(<D><L><P x="1"/><Q z="9"/></L></D>)",
       R"(<D><L><P x="1"/><!--why--><Q z="9"/></L></D>)"},
  };
  for (const SMergeCase& c : cases) EXPECT_EQ(Merged(c.file, c.base, c.now), c.expected) << c.what;
}

TEST(XmlMerge, ListsTheValuesTheProgramReadsAsOthers) {
  const std::string file = "<D>\n<H x=\"386.5\" y=\"2.000000\" z=\"3\"/>\n<H x=\"0x23C\"/>\n</D>";
  vt::xml::Document f = Parse(file), b = Parse(R"(<D><H x="386" y="2" z="3"/><H x="0"/></D>)");
  const std::vector<vt::xml::SUnreadValue> values =
      vt::xml::UnreadValues(f, f.RootElement(), b.RootElement());
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].line, 2);
  EXPECT_EQ(values[0].attribute, "x");
  EXPECT_EQ(values[0].text, "386.5");
  EXPECT_EQ(values[1].line, 3);
  EXPECT_EQ(values[1].text, "0x23C");
}

// Through the file writer: a file written back from what was read changes only the changed
// value, in the file's own layout with its comments; an unchanged document writes nothing.
TEST(XmlMerge, AFileWrittenBackChangesOnlyWhatChanged) {
  vt::test::ScratchDir dir;
  const std::filesystem::path path = dir / "room.xml";
  const std::string text = "<?xml version=\"1.0\"?>\r\n<!-- top -->\r\n<D>\r\n\t<!-- inner -->\r\n"
                           "\t<H x=\"386.5\" note=\"n\" />\r\n\t<M v=\"1\" />\r\n</D>\r\n";
  vt::test::WriteFile(path, text);
  const auto write = [&](int v) {
    CXmlFile file(path.string());
    EXPECT_EQ(file.Open(1, "D"), XML_SUCCESS);
    // This base lacks the note attribute and the comments, and so does what is written below, so
    // the merge takes them as the file's own and keeps them. With v as 1 the new content equals
    // the base; with 7 it differs in one value.
    file.WriteChangesOnly("<D><H x=\"386\"/><M v=\"1\"/></D>");
    file.AddChild("H");
    file.SetIntAttribute("x", 386);
    file.GoToParent();
    file.AddChild("M");
    file.SetIntAttribute("v", v);
    file.GoToParent();
    return file.Close();
  };
  CXmlWriteLog log;
  EXPECT_EQ(write(1), XML_SUCCESS);
  EXPECT_EQ(vt::test::ReadFile(path), text);
  EXPECT_EQ(log.Unchanged().size(), 1u);
  EXPECT_EQ(write(7), XML_SUCCESS);
  std::string expected = text;
  // The version in the declaration does not match the searched text, so the first hit is the
  // attribute of M; 5 is the length of the text replaced.
  expected.replace(expected.find("v=\"1\""), 5, "v=\"7\"");
  EXPECT_EQ(vt::test::ReadFile(path), expected);
}
