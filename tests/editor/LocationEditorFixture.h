#pragma once
// A small location folder the editor tests build from pictures: a 1200 x 600 background, a
// logic map with three regions, two layers with transparent borders, a static hotpoint and
// a background animation; and a Tevo that records where the editor puts him.

#include <gtest/gtest.h>

#include "../scene/SceneFixtures.h"
#include "editor/LocationEditor.h"
#include "platform/gfx/MessageBox.h"

namespace vt::test::editor {

using namespace vt::test::scene;

// The location as the editor sees it, able to take a stand-in for Tevo.
class CTestLocation : public CLocation {
public:
  void TakeCharacter(std::unique_ptr<CSceneObject> character) {
    m_characters.push_back(std::move(character));
  }
};

class CStandIn : public CSceneObject {
public:
  HRESULT Draw(CRenderDevice*, CSprite*, const SRectI*, int, int, ArgbColor) override { return 0; }
  void Move(int dx, int dy) override { x += dx, y += dy; }
  int GetX() override { return x; }
  int GetY() override { return y; }
  int GetWidth() override { return 1; }
  int GetHeight() override { return 1; }
  int x = 0, y = 0;
};

class CRecordingTevo : public IEditorTevo {
public:
  void AddTo(CLocation& location) override {
    ++added;
    static_cast<CTestLocation&>(location).TakeCharacter(std::make_unique<CStandIn>());
  }
  void SetPositionKeepScale(int px, int py) override { x = px, y = py, ++placed; }
  void SetScale(float s) override { scale = s; }
  void SetDepth(int d) override { depth = d; }
  int added = 0, placed = 0, x = -1, y = -1, depth = -1;
  float scale = -1.0f;
};

// A w x h picture of colour c inside a transparent border of `border` pixels.
inline SImageRGBA Framed(int w, int h, int border, Rgba c) {
  SImageRGBA image = SolidImage(w, h, {0, 0, 0, 0});
  FillRect(image, border, border, w - 2 * border, h - 2 * border, c);
  return image;
}

// Map regions (blue, green, red): x < 400 ground 10, scale 120, walkable; 400..799 scale 50,
// walkable; from 800 scale 200, not walkable.
inline SImageRGBA ThreeRegionMap() {
  SImageRGBA map =
      SolidImage(1200, 600, {255, 120, 10, 255}); // stored RGBA: red 255, green 120, blue 10
  FillRect(map, 400, 0, 400, 600, {255, 50, 20, 255});
  FillRect(map, 800, 0, 400, 600, {0, 200, 30, 255});
  return map;
}

inline void WriteAnimation(CSceneEnv& env, const stdfs::path& folder, const std::string& name) {
  env.WriteFrames(folder / name, name, 3, 12, 10);
  vt::test::WriteFile(folder / name / (name + ".anf"),
                      "<D><Animation name=\"" + name +
                          "\"><Size Size=\"2\"/><Cycle frames=\"0 1 2\"/><Cycle "
                          "frames=\"\"/></Animation></D>");
}

// A location folder "locations/<act>/<name>" with pictures only (no location file).
inline stdfs::path WritePictures(CSceneEnv& env, const std::string& act, const std::string& name) {
  const stdfs::path folder = env.root / "locations" / act / name;
  WritePng(folder / "bg.png", SolidImage(1200, 600, {40, 40, 40, 255}));
  WritePng(folder / "map.png", ThreeRegionMap());
  WritePng(folder / "rock.png", SolidImage(120, 120, {0, 0, 200, 255}));
  WritePng(folder / "tree.png", Framed(100, 100, 10, {0, 200, 0, 255}));
  WritePng(folder / "hotpoints" / "key" / "key_01.png", SolidImage(10, 10, {200, 0, 0, 255}));
  WriteAnimation(env, folder / "backgroundanims", "water");
  return folder;
}

// A location of the sample game copied into the test's data folder, with the idle animations
// its hotpoints name ("animations/<name>"). Returns the location's file.
inline stdfs::path CopySampleLocation(CSceneEnv& env, const std::string& act,
                                      const std::string& name) {
  const stdfs::path demo = stdfs::path(VT_SOURCE_DIR) / "data" / "demo";
  const stdfs::path folder = env.root / "locations" / act / name;
  stdfs::create_directories(folder.parent_path());
  stdfs::create_directories(env.root / "animations");
  stdfs::copy(demo / "locations" / act / name, folder, stdfs::copy_options::recursive);
  const std::string text = vt::test::ReadFile(folder / (name + ".xml"));
  const std::string key = "idle_animation=\"";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const size_t start = at + key.size();
    const std::string idle = text.substr(start, text.find('"', start) - start);
    if (!stdfs::exists(env.root / "animations" / idle))
      stdfs::copy(demo / "animations" / idle, env.root / "animations" / idle,
                  stdfs::copy_options::recursive);
  }
  return folder / (name + ".xml");
}

class EditorTest : public ::testing::Test {
protected:
  EditorTest() {
    SetMessageBoxInteractive(0);
    location.SetDevice(env.device.get(), env.sprite.get());
    editor.SetTevo(&tevo);
    editor.askSave = [this] {
      ++asked;
      return answer;
    };
    editor.showMessage = [this](const std::string&, const std::string& text) {
      messages.push_back(text);
    };
  }

  // Builds "<act>/<name>" from its pictures through the tree, as the author does.
  void Build(const std::string& act, const std::string& name) {
    WritePictures(env, act, name);
    editor.SetLocationsFolder((env.root / "locations").string());
    ASSERT_EQ(editor.SelectLocation({act, name}), ESwitchResult::NeedsPictures);
    ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  }

  // Ticks "Show" for a layer row, selects it and types its position.
  void Place(int row, int x, int y) {
    editor.SetShown(EEditorPage::Layers, row, true);
    editor.SelectRow(EEditorPage::Layers, row);
    editor.EditX(std::to_string(x));
    editor.EditY(std::to_string(y));
  }

  CSceneEnv env;
  CTestLocation location;
  CLocationEditor editor{location};
  CRecordingTevo tevo;
  ESaveAnswer answer = ESaveAnswer::No;
  int asked = 0;
  std::vector<std::string> messages;
};

} // namespace vt::test::editor
