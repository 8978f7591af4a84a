// The sample game's seven locations read by the location scene itself from the committed
// files, on the real drawing device: every layer, hotpoint and background animation loads,
// every place the acts put or send a character stands on walkable ground with a scale, every
// hotpoint's foot point (where the characters walk to it) is walkable, and the location draws.
// Each location's first screen is written under the test output folder as
// "demo_location_<name>.png" for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GameCopy.h"
#include "CleanWorld.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "platform/xml/XmlTree.h"
#include "scene/FrameCache.h"
#include "scene/Hotpoint.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

namespace {

namespace stdfs = std::filesystem;
// Collects from the act files the spots where characters are placed or sent, then loads the
// locations one by one and checks them. ReadActs fills an SActs by walking the XML, and the first
// test picks out each location's places by name, so a place whose location matches none of the
// loaded ones is passed over unchecked. Both tests draw on the fixture's device and sprite, which
// each CLocation is given before it loads. The why of a place serves only the failure messages.
struct SPlace {
  std::string location;
  int x, y;
  std::string why;
};

// The acts' locations by act id, and every place a placement row or a clip puts a character.
struct SActs {
  std::vector<std::pair<std::string, std::string>> locations; // act id, location
  std::vector<SPlace> places;
};

// A missing attribute reads as an empty string, so comparing it with a literal simply fails.
std::string XmlAttr(vt::xml::Node n, const char* name) {
  const char* v = n.FindAttribute(name);
  return v ? v : "";
}

// Goes depth first and hands f a node before its descendants; the starting node itself is not
// passed. ReadActs relies on this order to know the act before it meets the act's locations.
template <class F> void WalkXml(vt::xml::Node node, F&& f) {
  for (vt::xml::Node n = node.FirstChildElement(); !n.IsNull(); n = n.NextSiblingElement()) {
    f(n);
    WalkXml(n, f);
  }
}

SActs ReadActs() {
  SActs acts;
  for (const char* file : {"prolog.xml", "akt1.xml"}) {
    vt::xml::Document doc;
    EXPECT_TRUE(doc.ParseFile(vt::test::SampleGameFolder() / file, nullptr)) << file;
    // Kept between calls of the lambda, and declared per file so that one file's act id does not
    // carry over into the next.
    std::string act;
    WalkXml(doc.DocumentNode(), [&](vt::xml::Node n) {
      const std::string tag = n.Name();
      if (tag == "Act") act = XmlAttr(n, "id");
      // A Location without a displayname adds neither a location nor clip places.
      if (tag == "Location" && n.FindAttribute("displayname")) {
        const std::string loc = XmlAttr(n, "name");
        acts.locations.push_back({act, loc});
        WalkXml(n, [&](vt::xml::Node c) {
          const std::string name = XmlAttr(c, "name"), params = XmlAttr(c, "params");
          // The prefix is 11 characters long, so "podejsc do 412,530" is scanned from "412,530"
          // and gives x 412, y 530. A name that does not end in a digit holds no coordinates and
          // is skipped.
          if (name.rfind("podejsc do ", 0) == 0 &&
              std::isdigit(static_cast<unsigned char>(name.back()))) {
            int x = 0, y = 0;
            if (std::sscanf(name.c_str() + 11, "%d,%d", &x, &y) == 2)
              acts.places.push_back({loc, x, y, name});
          }
          if (name == "setpos") {
            char who[32];
            int x = 0, y = 0;
            // The width 31 leaves room in who for the terminating zero. "tevo, 300, 420" gives x
            // 300, y 420; params that yield fewer than three values add no place.
            if (std::sscanf(params.c_str(), "%31[^,], %d, %d", who, &x, &y) == 3)
              acts.places.push_back({loc, x, y, "setpos " + params});
          }
        });
      }
      if (tag == "Locationpos") {
        // With dest "NULL" the row's positions belong to the source location itself.
        const std::string dest =
            XmlAttr(n, "dest") == "NULL" ? XmlAttr(n, "source") : XmlAttr(n, "dest");
        for (const char* who : {"tevo", "bramsel"})
          acts.places.push_back({dest, std::stoi(XmlAttr(n, (std::string(who) + "_x").c_str())),
                                 std::stoi(XmlAttr(n, (std::string(who) + "_y").c_str())),
                                 std::string(who) + " from " + XmlAttr(n, "source")});
      }
    });
  }
  return acts;
}

class DemoLocations : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    CResourcePacks::GetInstance()->SetPath(vt::test::SampleGameFolder().string());
    CFrameCache::Instance().Clear();
    // A fatal failure here keeps the test body from running without a device.
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(m_device)) << m_device.LastError();
    m_sprite = std::make_unique<CSprite>(&m_device);
    CGlobalPaths::GetInstance()->Init(&m_device, vt::test::SampleGameFolder().string().c_str());
    CGlobalPaths::GetInstance()->SetSprite(m_sprite.get());
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the device still exists while the cache is
    // emptied.
    CFrameCache::Instance().Clear();
    vt::test::ReleaseWorld();
  }

  // Declared before the sprite, which holds its address: members are destroyed in reverse order,
  // so the sprite goes first.
  CRenderDevice m_device;
  std::unique_ptr<CSprite> m_sprite;
};

TEST_F(DemoLocations, EveryLocationLoadsWalksWhereTheActsSendTheCharactersAndDraws) {
  const SActs acts = ReadActs();
  // Also guards the loop below, which would pass without checking anything if no location were
  // read.
  ASSERT_EQ(acts.locations.size(), 7u);
  for (const auto& [act, name] : acts.locations) {
    SCOPED_TRACE(name);
    const stdfs::path folder = vt::test::SampleGameFolder() / "locations" / act / name;
    CLocation location;
    location.SetDevice(&m_device, m_sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), name), 0);
    EXPECT_GE(location.GetWidth(), 800);
    for (const SPlace& p : acts.places) {
      if (p.location != name) continue;
      EXPECT_TRUE(location.IsWalkable(p.x, p.y, 10)) << p.why << " at " << p.x << ", " << p.y;
      EXPECT_GT(location.GetScaleValue(p.x, p.y), 0) << p.why;
    }
    for (int i = 0; i < location.GetHotpointCount(); ++i) {
      CHotpoint* h = location.GetHotpoint(i);
      ASSERT_NE(h, nullptr);
      EXPECT_NE(h->GetCurrentTexture(), nullptr) << h->GetId();
      const int fx = h->GetX() + h->GetStartOffsetX(), fy = h->GetY() + h->GetStartOffsetY();
      // Two zero offsets count as no foot point of its own; one that is not zero is enough for the
      // check.
      if (h->GetStartOffsetX() != 0 || h->GetStartOffsetY() != 0)
        EXPECT_TRUE(location.IsWalkable(fx, fy, 10))
            << "the way to " << h->GetId() << " at " << fx << ", " << fy;
    }
    location.RebuildDrawList();
    ASSERT_TRUE(m_device.BeginScene());
    m_device.Clear(0xFF000000);
    m_sprite->Begin();
    EXPECT_EQ(location.Draw(true), 0);
    m_sprite->End();
    m_device.EndScene();
    SImageRGBA frame;
    ASSERT_TRUE(m_device.ReadGamePicture(frame));
    PngEncoder::WritePngFile(stdfs::path(VT_TEST_OUTPUT_DIR) / ("demo_location_" + name + ".png"),
                             frame);
    // Samples every 17th column and 23rd row: 48 by 27 points on an 800 by 600 frame. Each colour
    // is packed without its alpha, so 255, 128, 0 becomes 0xFF8000, and a flat frame would give
    // just one entry.
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height; y += 23)
      for (int x = 0; x < frame.width; x += 17) {
        const uint8_t* p = frame.At(x, y);
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    EXPECT_GT(colours.size(), 64u) << "a location that draws shows many colours";
  }
}

// A way out drawn as a thing (the cabin's ladder) is found by the pointer anywhere over the
// thing, between its rungs too, not only where the paint is.
TEST_F(DemoLocations, AnExitDrawnAsAThingIsFoundAllOverIt) {
  struct SExit {
    const char* act;
    const char* location;
    const char* id;
  };
  for (const SExit& e : {SExit{"AKT1", "cabin", "AKT1\\cabin\\ladder"}}) {
    SCOPED_TRACE(e.id);
    CLocation location;
    location.SetDevice(&m_device, m_sprite.get());
    ASSERT_EQ(
        location.LoadFromFolder(
            (vt::test::SampleGameFolder() / "locations" / e.act / e.location).string(), e.location),
        0);
    location.RebuildDrawList();
    // Stays -1 when no hotpoint has the id, which the assertion after the loop catches.
    int index = -1;
    for (int i = 0; i < location.GetHotpointCount(); ++i)
      if (location.GetHotpoint(i)->GetId() == e.id) index = i;
    ASSERT_GE(index, 0);
    CHotpoint* exit = location.GetHotpoint(index);
    ASSERT_NE(exit->GetCurrentTexture(), nullptr);
    const int w = exit->GetWidth(), h = exit->GetHeight();
    ASSERT_GT(w, 2);
    ASSERT_GT(h, 2);
    int missed = 0;
    // Tries every third pixel inside a one-pixel border: a width of 20 at x 100 gives 101, 104 and
    // so on to 116. Another hotpoint answering there counts as a miss too. Only the first five
    // misses are reported singly, the rest just counted.
    for (int y = exit->GetY() + 1; y < exit->GetY() + h - 1; y += 3)
      for (int x = exit->GetX() + 1; x < exit->GetX() + w - 1; x += 3)
        if (location.ObjectAt(x, y) != index && ++missed <= 5)
          ADD_FAILURE() << "the pointer at " << x << ", " << y << " misses the way out";
    EXPECT_EQ(missed, 0);
  }
}

} // namespace
