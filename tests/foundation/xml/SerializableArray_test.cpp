// Arrays stored as a "Size" element followed by the items, read back inside their owner.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestSupport.h"
#include "foundation/SerializableArray.h"
#include "foundation/XmlFile.h"

namespace {

// Both fields start at -99, so an attribute that is absent from the element shows up as -99
// instead of passing for a stored zero.
struct CArraySpot : CXmlSerializable {
  int x = -99;
  int y = -99;
  // AddChild makes the new element current, so GoToParent has to close it. Without that step the
  // next item would be written inside this one instead of beside it.
  void Serialize(CXmlDocument* doc) override {
    doc->AddChild("Spot");
    doc->SetIntAttribute("x", x);
    doc->SetIntAttribute("y", y);
    doc->GoToParent();
  }
  // Reading goes by position: NextElement steps onto whatever element comes next, and its tag is
  // not compared with "Spot". EndElement then leaves it, ready for the next item.
  void DeSerialize(CXmlDocument* doc) override {
    doc->NextElement();
    doc->GetIntAttribute("x", &x);
    doc->GetIntAttribute("y", &y);
    doc->EndElement();
  }
};

// An owner like a location: two wrapped arrays and an element after them.
struct COwner : CXmlSerializable {
  CSerializableArray<CArraySpot> layers;
  CSerializableArray<CArraySpot> hotpoints;
  int level = 0;
  std::string GetNodeName() override { return "Location"; }
  // The order Layers, Hotpoints, Volume is the format itself, because DeSerialize takes the
  // elements in the same order without looking at their names.
  void Serialize(CXmlDocument* doc) override {
    doc->AddChild("Layers");
    layers.Serialize(doc);
    doc->GoToParent();
    doc->AddChild("Hotpoints");
    hotpoints.Serialize(doc);
    doc->GoToParent();
    doc->AddChild("Volume");
    doc->SetIntAttribute("level", level);
    doc->GoToParent();
  }
  // Each NextElement enters a wrapper and the matching EndElement leaves it. This works only if
  // the array stops at its own wrapper, since a cursor left one item short or one level off would
  // shift the sections that follow.
  void DeSerialize(CXmlDocument* doc) override {
    doc->NextElement();
    layers.DeSerialize(doc);
    doc->EndElement();
    doc->NextElement();
    hotpoints.DeSerialize(doc);
    doc->EndElement();
    doc->NextElement();
    doc->GetIntAttribute("level", &level);
    doc->EndElement();
  }
};

// One string checks count, order and values together: three items give "0,10,20," and an empty
// array gives "".
std::string Xs(const CSerializableArray<CArraySpot>& spots) {
  std::string text;
  for (const CArraySpot& spot : spots) text += std::to_string(spot.x) + ",";
  return text;
}

} // namespace

TEST(SerializableArray, ReadsTheArraysOfARealFile) {
  CXmlFile file(vt::test::DataPath("xml/location_with_arrays.xml").string());
  ASSERT_EQ(file.Open(0, "Location"), XML_SUCCESS);
  COwner owner;
  // The five items put here beforehand must be gone after reading, which shows that DeSerialize
  // replaces the contents instead of appending to them.
  owner.hotpoints.resize(5);
  owner.DeSerialize(&file);
  EXPECT_EQ(Xs(owner.layers), "0,10,20,");
  EXPECT_EQ(owner.layers.GetAt(2).y, -2);
  EXPECT_TRUE(owner.hotpoints.empty());
  EXPECT_EQ(owner.level, 80);
  EXPECT_EQ(owner.layers.GetNodeName(), "CSerializableArray");
}

TEST(SerializableArray, WritesSizeThenItemsAndReadsThemBackInOrder) {
  COwner owner;
  for (int i = 0; i < 3; ++i) {
    CArraySpot spot;
    // x falls as y rises, giving (7,0), (6,1), (5,2), so a reversed or sorted array would not
    // match the "7,6,5," expected later.
    spot.x = 7 - i;
    spot.y = i;
    owner.layers.Add(spot);
  }
  owner.level = 5;
  CXmlFile writer;
  writer.Open(1, owner.GetNodeName());
  owner.Serialize(&writer);
  const std::string xml = writer.ToXmlText();
  EXPECT_NE(xml.find("<Layers>\n    <Size Size=\"3\" />\n    <Spot x=\"7\" y=\"0\" />"),
            std::string::npos)
      << xml;
  // An empty array still writes its Size element, so its wrapper never comes out bare.
  EXPECT_NE(xml.find("<Hotpoints>\n    <Size Size=\"0\" />\n  </Hotpoints>"), std::string::npos)
      << xml;

  CXmlFile reader;
  ASSERT_EQ(reader.LoadFromBuffer(xml.c_str(), ""), XML_SUCCESS);
  COwner copy;
  copy.DeSerialize(&reader);
  EXPECT_EQ(Xs(copy.layers), "7,6,5,");
  EXPECT_EQ(copy.layers.GetAt(1).y, 1);
  EXPECT_TRUE(copy.hotpoints.empty());
  EXPECT_EQ(copy.level, 5);
}

// A "Size" that does not match the items never lets the array read past its wrapper, nor
// leaves items for the owner to misread: the owner's "Volume" reads right in every row.
struct SizeCase {
  const char* name;
  const char* layers; // the content of <Layers>
  const char* xs;     // the layers read
  // Whether a line about the Size not matching the items is expected.
  bool logged;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SerializableArraySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SerializableArraySize, ReadsWhatIsThereAndKeepsTheOwnerInStep) {
  // Hotpoints and Volume are the same in each row, so 99 and 80 act as markers: a layers array
  // that reads too much or too little would change them.
  const std::string text = std::string("<Location><Layers>") + GetParam().layers +
                           "</Layers><Hotpoints><Size Size=\"1\"/><Spot x=\"99\"/></Hotpoints>"
                           "<Volume level=\"80\"/></Location>";
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(text.c_str(), ""), XML_SUCCESS);
  vt::test::LogCapture log;
  COwner owner;
  // Leftover items would appear as "-99," in the joined text, so even the rows that expect ""
  // prove that the array was emptied.
  owner.layers.resize(5);
  owner.DeSerialize(&file);
  EXPECT_EQ(Xs(owner.layers), GetParam().xs);
  EXPECT_EQ(Xs(owner.hotpoints), "99,");
  EXPECT_EQ(owner.level, 80);
  EXPECT_EQ(log.Contains("<Layers> says Size="), GetParam().logged);
}

// The smaller of Size and the items present wins: Size 1 with two items reads "1,", and Size 5
// with two reads "1,2,". A negative, unreadable or absent Size counts as no items, and is logged
// only when items are there to contradict it, apart from the negative one, which has an item in
// its row.
INSTANTIATE_TEST_SUITE_P(
    Table, SerializableArraySize,
    ::testing::Values(SizeCase{"exact", "<Size Size=\"2\"/><Spot x=\"1\"/><Spot x=\"2\"/>", "1,2,",
                               false},
                      SizeCase{"fewer_than_items",
                               "<Size Size=\"1\"/><Spot x=\"1\"/><Spot x=\"2\"/>", "1,", true},
                      SizeCase{"more_than_items",
                               "<Size Size=\"5\"/><Spot x=\"1\"/><Spot x=\"2\"/>", "1,2,", true},
                      SizeCase{"huge", "<Size Size=\"2147483647\"/><Spot x=\"1\"/>", "1,", true},
                      SizeCase{"negative", "<Size Size=\"-3\"/><Spot x=\"1\"/>", "", true},
                      SizeCase{"not_a_number", "<Size Size=\"many\"/>", "", false},
                      SizeCase{"missing_attribute", "<Size/>", "", false},
                      SizeCase{"missing_attribute_with_items", "<Size/><Spot x=\"1\"/>", "", true},
                      SizeCase{"empty_wrapper", "", "", false},
                      SizeCase{"zero", "<Size Size=\"0\"/>", "", false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });
