// The cursor bound to files: real files read, malformed and missing files refused with a
// clear log line, objects written and read back unchanged, saves that never half-write.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "TestSupport.h"
#include "foundation/SerializableArray.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"

namespace {

std::string XmlFileDataPath(const std::string& name) {
  return vt::test::DataPath("xml/" + name).string();
}

struct CSpot : CXmlSerializable {
  int x = 0;
  int y = 0;
  void Serialize(CXmlDocument* doc) override {
    doc->AddChild("Spot");
    doc->SetIntAttribute("x", x);
    doc->SetIntAttribute("y", y);
    doc->GoToParent();
  }
  void DeSerialize(CXmlDocument* doc) override {
    doc->NextElement();
    x = 0;
    y = 0;
    doc->GetIntAttribute("x", &x);
    doc->GetIntAttribute("y", &y);
    doc->EndElement();
  }
  bool operator==(const CSpot& other) const { return x == other.x && y == other.y; }
};

// One of every kind of attribute, a child object and an array.
struct CRecord : CXmlSerializable {
  std::string name;
  int count = 0;
  int colour = 0;
  float scale = 0.0f;
  double ratio = 0.0;
  char letter = ' ';
  CIntList frames;
  CSpot anchor;
  CSerializableArray<CSpot> path;

  std::string GetNodeName() override { return "Record"; }
  void Serialize(CXmlDocument* doc) override {
    doc->SetStringAttribute("name", name);
    doc->SetIntAttribute("count", count);
    doc->SetHexAttribute("colour", colour);
    doc->SetFloatAttribute("scale", scale);
    doc->SetDoubleAttribute("ratio", ratio);
    doc->SetCharAttribute("letter", letter);
    doc->SetIntList("frames", &frames);
    anchor.Serialize(doc);
    doc->AddChild("Path");
    path.Serialize(doc);
    doc->GoToParent();
  }
  // The top-level object reads the root's attributes, then its children.
  void DeSerialize(CXmlDocument* doc) override {
    doc->GetStringAttribute("name", &name);
    doc->GetIntAttribute("count", &count);
    doc->GetHexAttribute("colour", &colour);
    doc->GetFloatAttribute("scale", &scale);
    float wide = 0.0f;
    doc->GetDoubleAttribute("ratio", &wide);
    ratio = wide;
    doc->GetCharAttribute("letter", &letter);
    doc->GetIntList("frames", &frames);
    anchor.DeSerialize(doc);
    doc->NextElement(); // Path
    path.DeSerialize(doc);
    doc->EndElement();
  }
};

CRecord SampleRecord() {
  CRecord record;
  record.name = "Tom & \"Jerry\" <3 'x' > \xC5\x81\xC3\xB3\x64\xC5\xBA";
  record.count = -2147483647 - 1;
  record.colour = -16711936; // 0xff00ff00 as an int
  record.scale = -0.125f;
  record.ratio = 12345.5;
  record.letter = 'Q';
  record.frames = {3, -1, 20, 0, 2147483647};
  record.anchor.x = -5;
  record.anchor.y = 7;
  for (int i = 0; i < 3; ++i) {
    CSpot spot;
    spot.x = i * 10;
    spot.y = -i;
    record.path.push_back(spot);
  }
  return record;
}

void ExpectSame(const CRecord& a, const CRecord& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.colour, b.colour);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.ratio, b.ratio);
  EXPECT_EQ(a.letter, b.letter);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.anchor, b.anchor);
  EXPECT_EQ(static_cast<const std::vector<CSpot>&>(a.path),
            static_cast<const std::vector<CSpot>&>(b.path));
}

} // namespace

TEST(XmlFile, ObjectWrittenToAFileReadsBackTheSame) {
  vt::test::ScratchDir scratch;
  const std::string path = (scratch / "record.xml").string();
  CRecord original = SampleRecord();
  {
    CXmlFile file(path);
    ASSERT_EQ(file.Open(1, original.GetNodeName()), XML_SUCCESS);
    original.Serialize(&file);
    EXPECT_EQ(file.Close(), XML_SUCCESS);
    EXPECT_EQ(file.GetFileStatus(), XML_SUCCESS);
  }
  CRecord copy;
  CXmlFile file(path);
  ASSERT_EQ(file.Open(0, copy.GetNodeName()), XML_SUCCESS);
  copy.DeSerialize(&file);
  EXPECT_EQ(file.Close(), XML_SUCCESS);
  ExpectSame(copy, original);
  std::string tag;
  file.GetTagName(&tag);
  EXPECT_EQ(tag, "Record"); // the last child's EndElement climbed back to the root

  // The same bytes read from memory, as a file taken from a pack is.
  CRecord fromMemory;
  CXmlFile buffer;
  const std::string text = vt::test::ReadFile(path);
  ASSERT_EQ(buffer.LoadFromBuffer(text.c_str(), "Record"), XML_SUCCESS);
  fromMemory.DeSerialize(&buffer);
  ExpectSame(fromMemory, original);
}

TEST(XmlFile, WritingTwiceGivesTheSameBytes) {
  vt::test::ScratchDir scratch;
  CRecord original = SampleRecord();
  for (const char* name : {"a.xml", "b.xml"}) {
    CXmlFile file((scratch / name).string());
    file.Open(1, "Record");
    original.Serialize(&file);
    ASSERT_EQ(file.Close(), XML_SUCCESS);
  }
  CRecord copy;
  CXmlFile reread((scratch / "a.xml").string());
  ASSERT_EQ(reread.Open(0, ""), XML_SUCCESS);
  copy.DeSerialize(&reread);
  CXmlFile rewrite((scratch / "c.xml").string());
  rewrite.Open(1, "Record");
  copy.Serialize(&rewrite);
  ASSERT_EQ(rewrite.Close(), XML_SUCCESS);
  EXPECT_EQ(vt::test::ReadFile(scratch / "a.xml"), vt::test::ReadFile(scratch / "b.xml"));
  EXPECT_EQ(vt::test::ReadFile(scratch / "a.xml"), vt::test::ReadFile(scratch / "c.xml"));
}

namespace {

// Reads the spots of a file, changes the first one's x and writes them back over it.
void RewriteSpots(const std::filesystem::path& path, int firstX) {
  CXmlFile in(path.string());
  ASSERT_EQ(in.Open(0, ""), XML_SUCCESS);
  CSpot spots[2];
  for (CSpot& spot : spots) spot.DeSerialize(&in);
  spots[0].x = firstX;
  CXmlFile out(path.string());
  out.Open(1, "Document");
  for (CSpot& spot : spots) spot.Serialize(&out);
  ASSERT_EQ(out.Close(), XML_SUCCESS);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

} // namespace

// A file written back keeps the layout its author gave it, so that the only difference is the
// value that changed; a write that would change no byte leaves the file alone.
TEST(XmlFile, AFileWrittenBackKeepsItsLayoutAndIsLeftAloneWhenNothingChanged) {
  const char* const layouts[] = {
      "<Document>\n  <Spot x=\"1\" y=\"2\"/>\n  <Spot x=\"3\" y=\"4\"/>\n</Document>\n",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Document>\r\n\t<Spot x=\"1\" y=\"2\" />\r\n"
      "\t<Spot x=\"3\" y=\"4\" />\r\n</Document>\r\n",
      "<Document><Spot x=\"1\" y=\"2\"/><Spot x=\"3\" y=\"4\"/></Document>",
      "\xEF\xBB\xBF<!-- spots -->\n<Document>\n    <Spot x=\"1\" y=\"2\"/>\n    <Spot x=\"3\" "
      "y=\"4\"/>\n</Document>",
  };
  vt::test::ScratchDir scratch;
  const auto path = scratch / "spots.xml";
  for (const char* layout : layouts) {
    vt::test::WriteFile(path, layout);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
      CXmlWriteLog writes;
      RewriteSpots(path, 1);
      EXPECT_EQ(writes.Written().size(), 0u) << layout;
      ASSERT_EQ(writes.Unchanged().size(), 1u) << layout;
    }
    EXPECT_EQ(vt::test::ReadFile(path), layout);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced: " << layout;
    CXmlWriteLog writes;
    RewriteSpots(path, 5);
    EXPECT_EQ(writes.Written().size(), 1u) << layout;
    EXPECT_EQ(vt::test::ReadFile(path), Replaced(layout, "x=\"1\"", "x=\"5\"")) << layout;
  }
  // Written in UTF-8, a text read in another encoding keeps neither its declaration nor what
  // came before its root in that encoding, so that it reads back the same.
  vt::test::WriteFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- caf\xe9 -->\n"
                            "<Document>\n"
                            "  <Spot x=\"1\" y=\"2\"/>\n  <Spot x=\"3\" y=\"4\"/>\n</Document>\n");
  RewriteSpots(path, 5);
  EXPECT_EQ(vt::test::ReadFile(path), "<?xml version=\"1.0\"?>\n<Document>\n  <Spot x=\"5\" "
                                      "y=\"2\"/>\n  <Spot x=\"3\" y=\"4\"/>\n</Document>\n");
  // A file that does not parse gives no layout: the writer's own is used.
  vt::test::WriteFile(path, "<Document>\n\t<Spot x=\"1\" y=\"2\"/>\n");
  CXmlFile out(path.string());
  out.Open(1, "Document");
  CSpot spot;
  spot.Serialize(&out);
  ASSERT_EQ(out.Close(), XML_SUCCESS);
  EXPECT_EQ(vt::test::ReadFile(path),
            "<?xml version=\"1.0\"?>\n<Document>\n  <Spot x=\"0\" y=\"0\" />\n</Document>\n");
}

// A number the file wrote in another form ("6" for the writer's "6.000000") keeps its text
// while it means the same value; a changed value is written in the writer's form.
TEST(XmlFile, ANumberWrittenBackKeepsTheFormTheFileGaveIt) {
  struct CSpeed : CXmlSerializable {
    float fps = 0.0f;
    int frames = 0;
    void Serialize(CXmlDocument* doc) override {
      doc->AddChild("Speed");
      doc->SetFloatAttribute("fps", fps);
      doc->SetIntAttribute("frames", frames);
      doc->GoToParent();
    }
    void DeSerialize(CXmlDocument* doc) override {
      doc->NextElement();
      doc->GetFloatAttribute("fps", &fps);
      doc->GetIntAttribute("frames", &frames);
      doc->EndElement();
    }
  };
  vt::test::ScratchDir scratch;
  const auto path = scratch / "speed.xml";
  const std::string text = "<Document>\n  <Speed fps=\"6\" frames=\"012\"/>\n</Document>\n";
  const auto rewrite = [&](float fps, int frames) {
    CXmlFile in(path.string());
    ASSERT_EQ(in.Open(0, ""), XML_SUCCESS);
    CSpeed speed;
    speed.DeSerialize(&in);
    speed.fps = fps;
    speed.frames = frames;
    CXmlFile out(path.string());
    out.Open(1, "Document");
    speed.Serialize(&out);
    ASSERT_EQ(out.Close(), XML_SUCCESS);
  };
  vt::test::WriteFile(path, text);
  rewrite(6.0f, 12);
  EXPECT_EQ(vt::test::ReadFile(path),
            "<Document>\n  <Speed fps=\"6\" frames=\"12\"/>\n</Document>\n")
      << "a whole number is written as the writer writes it";
  rewrite(6.5f, 12);
  EXPECT_EQ(vt::test::ReadFile(path),
            "<Document>\n  <Speed fps=\"6.500000\" frames=\"12\"/>\n</Document>\n");
}

TEST(XmlFile, CloseOfAReadCursorSavesNothing) {
  vt::test::ScratchDir scratch;
  const auto path = scratch / "kept.xml";
  const std::string original = "<Kept   a=\"1\"/>";
  vt::test::WriteFile(path, original);
  CXmlFile file(path.string());
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  file.SetIntAttribute("a", 2);
  EXPECT_EQ(file.Close(), XML_SUCCESS);
  EXPECT_EQ(vt::test::ReadFile(path), original);
}

TEST(XmlFile, FailedSaveKeepsTheOldFileAndSaysSo) {
  vt::test::ScratchDir scratch;
  const auto folder = scratch / "taken";
  std::filesystem::create_directories(folder / "inner"); // a folder where the file should be
  CXmlFile blocked(folder.string());
  blocked.Open(1, "Game");
  vt::test::LogCapture log;
  EXPECT_EQ(blocked.Close(), XML_SAVE_FAILED);
  EXPECT_EQ(blocked.GetFileStatus(), XML_SAVE_FAILED);
  EXPECT_EQ(blocked.GetStatus(), XML_SUCCESS); // the cursor status is apart
  EXPECT_TRUE(log.Contains("Could not save XML file"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inner"));
}

// The editor's location, animation and list files are saved through this cursor: a save
// never writes through a link (a file link, or a folder link leading out of the data folder)
// nor into a FIFO, and the file behind it stays as it was.
TEST(XmlFile, ASaveNeverGoesThroughALinkOrIntoASpecialFile) {
  namespace stdfs = std::filesystem;
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  const stdfs::path outside = scratch / "outside";
  vt::test::WriteFile(outside / "hall.xml", "mine");
  vt::test::WriteFile(outside / "far/far.xml", "mine too");
  stdfs::create_directories(data / "locations");
  stdfs::create_symlink(outside / "hall.xml", data / "locations/hall.xml");
  stdfs::create_directory_symlink(outside / "far", data / "locations/far");
  ASSERT_EQ(::mkfifo((data / "walk.anf").c_str(), 0600), 0);
  vt::fs::SetDataFolder(data);
  for (const stdfs::path& target :
       {data / "locations/hall.xml", data / "locations/far/far.xml", data / "walk.anf"}) {
    CXmlFile file(target.string());
    file.Open(1, "Location");
    vt::test::LogCapture log;
    EXPECT_EQ(file.Close(), XML_SAVE_FAILED) << target;
    EXPECT_TRUE(log.Contains("Could not save XML file")) << target;
  }
  CXmlFile fresh((data / "locations/new.xml").string());
  fresh.Open(1, "Location");
  EXPECT_EQ(fresh.Close(), XML_SUCCESS);
  vt::fs::SetDataFolder({});
  EXPECT_EQ(vt::test::ReadFile(outside / "hall.xml"), "mine");
  EXPECT_EQ(vt::test::ReadFile(outside / "far/far.xml"), "mine too");
  EXPECT_TRUE(stdfs::is_fifo(data / "walk.anf"));
}

TEST(XmlFile, FileNameIsFoundIgnoringCase) {
  CXmlFile file(XmlFileDataPath("SCREEN_TWO_PANELS.XML"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  std::string name;
  file.GetStringAttribute("name", &name);
  EXPECT_EQ(name, "options");
}

struct BadFileCase {
  const char* file;
  const char* reason; // part of the log line
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.file; }

class XmlFileBadInput : public ::testing::TestWithParam<BadFileCase> {};

// Nothing crashes, the status is -1001, the log names the file and the reason, and reads on the
// refused cursor give defaults.
TEST_P(XmlFileBadInput, IsRefusedWithAClearLogLine) {
  const std::string path = XmlFileDataPath(GetParam().file);
  vt::test::LogCapture log;
  CXmlFile file(path);
  EXPECT_EQ(file.Open(0, "Screen"), XML_PARSE_FAILED);
  EXPECT_EQ(file.GetStatus(), XML_SUCCESS); // the cursor status keeps AddChild's result
  EXPECT_TRUE(log.Contains(path)) << path;
  EXPECT_TRUE(log.Contains(GetParam().reason)) << GetParam().reason;
  int x = 5;
  file.NextElement();
  EXPECT_NE(file.GetIntAttribute("X", &x), XML_SUCCESS);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(file.Close(), XML_SUCCESS);

  // The same bytes from memory.
  if (std::filesystem::exists(path)) {
    const std::string text = vt::test::ReadFile(path);
    CXmlFile memory;
    EXPECT_EQ(memory.LoadFromBuffer(std::string_view(text), ""), XML_PARSE_FAILED);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlFileBadInput,
    ::testing::Values(BadFileCase{"absent.xml", "Could not read XML file"},
                      BadFileCase{"malformed/truncated.xml", "line 2"},
                      BadFileCase{"malformed/wrong_nesting.xml", "mismatch"},
                      BadFileCase{"malformed/empty.xml", "No document element"},
                      BadFileCase{"malformed/text_only.xml", "No document element"},
                      BadFileCase{"malformed/two_roots.xml", "second root element"},
                      BadFileCase{"malformed/duplicate_attribute.xml", "given twice"},
                      BadFileCase{"malformed/unterminated_attribute.xml", "attribute"},
                      BadFileCase{"malformed/non_utf8_bytes.xml", "not valid UTF-8"},
                      BadFileCase{"malformed/declared_windows_1250.xml", "windows-1250"},
                      BadFileCase{"malformed/nul_byte.xml", "NUL byte"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) {
      std::string name = info.param.file;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Kept as stored files expect: entity text inside a value is decoded once more on reading
// (hand-written files double-escape), so a value holding the literal text "&lt;" reads back
// as "<". Values holding the characters themselves round-trip (see above).
TEST(XmlFile, LiteralEntityTextInAValueIsDecodedOnReading) {
  CXmlFile writer;
  writer.Open(1, "Save");
  writer.SetStringAttribute("name", "a &lt; b &amp;amp; c");
  EXPECT_NE(writer.ToXmlText().find("name=\"a &amp;lt; b &amp;amp;amp; c\""), std::string::npos);
  CXmlFile reader;
  ASSERT_EQ(reader.LoadFromBuffer(writer.ToXmlText(), ""), XML_SUCCESS);
  std::string name;
  reader.GetStringAttribute("name", &name);
  EXPECT_EQ(name, "a < b &amp; c"); // each sequence replaced once, left to right
}

TEST(XmlFile, EntitiesAreDecodedButNeverExpandedFromADoctype) {
  CXmlFile file(XmlFileDataPath("malformed/billion_laughs.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  std::string name, other;
  file.GetStringAttribute("name", &name);
  file.GetStringAttribute("other", &other);
  EXPECT_EQ(name, "&lol4;");
  EXPECT_EQ(other, "&undefined; and AB");
}

// Every value of a number attribute that the game reads only in part or not at all is a
// problem of the data: logged at warning level (never as information, where it would pass
// unseen), naming the file, the line and the text.
TEST(XmlFile, EachNumberReadWrongIsAWarningWithFileAndLine) {
  struct SBadNumber {
    const char* attribute;
    const char* says;
  };
  const SBadNumber cases[] = {
      {"width", "the text after the number in \"12px\" is ignored"},
      {"height", "\"tall\" is not a whole number"},
      {"depth", "\"99999999999\" is out of range and was clamped"},
      {"left", "is empty; expected a whole number"},
  };
  vt::test::ScratchDir dir;
  const std::filesystem::path path = dir / "numbers.xml";
  vt::test::WriteFile(path,
                      "<Screen>\n  <Panel width=\"12px\" height=\"tall\" depth=\"99999999999\" "
                      "left=\"\"/>\n</Screen>\n");
  CXmlFile file(path.string());
  ASSERT_EQ(file.Open(0, "Screen"), XML_SUCCESS);
  ASSERT_EQ(file.GoToChild("Panel"), XML_SUCCESS);
  for (const SBadNumber& c : cases) {
    vt::test::LogCapture log;
    int value = 0;
    file.GetIntAttribute(c.attribute, &value);
    bool warned = false;
    for (const SLogRecord& record : log.Records())
      warned = warned || (record.priority >= WARN_LOG_LEVEL &&
                          record.message.find(c.says) != std::string::npos &&
                          record.message.find(path.string() + "\" line 2") != std::string::npos);
    EXPECT_TRUE(warned) << c.attribute;
  }
}
