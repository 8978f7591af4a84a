#pragma once
// The location editor's pages drawn headless over the model fixture, with a chooser the test
// answers and clicks and typing aimed at named items.

#include <string>
#include <utility>
#include <vector>

#include "EditorTestSupport.h"
#include "LocationEditorFixture.h"
#include "editor/LocationPages.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiHeadless.h"

namespace vt::test::editor {

class CScriptedChooser : public IEditorChooser {
public:
  struct SAsk {
    std::string title, folder, extension;
    Done done;
  };
  void ChooseFile(const std::string& title, const std::string& folder, const std::string& extension,
                  Done done) override {
    asks.push_back({title, folder, extension, std::move(done)});
  }
  void ChooseFolder(const std::string& prompt, const std::string& folder, Done done) override {
    asks.push_back({prompt, folder, "", std::move(done)});
  }
  // Answers the oldest waiting request with `path` (empty: cancelled).
  void Answer(const std::string& path) {
    ASSERT_FALSE(asks.empty()) << "nothing was asked";
    SAsk ask = std::move(asks.front());
    asks.erase(asks.begin());
    ask.done(path);
  }
  std::vector<SAsk> asks;
};

class PagesTest : public EditorTest {
protected:
  PagesTest() : target(1280, 720) {
    EXPECT_TRUE(ui.Create(nullptr, target.Renderer()));
    vt::ui::RecordItems(true);
  }
  ~PagesTest() override { vt::ui::RecordItems(false); }

  void Frame(CUiContext::SMouse mouse) {
    target.Clear(0, 80, 0);
    ui.NewFrame(1.0f / 60.0f, target.Width(), target.Height(), mouse);
    pages.Draw(nullptr, {10, 10, 460, 590});
    ui.Render();
    m_mouse = mouse;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame(m_mouse);
  }
  // Moves the mouse away from every window.
  void Away() { Frame({1270, 710}); }
  // Lays out, then moves onto the named item, presses and releases there.
  void Click(const std::string& name) {
    Frames(2);
    int x = 0, y = 0;
    ASSERT_TRUE(vt::ui::ItemCentre(name, &x, &y)) << name << " was not drawn";
    Frame({x, y});
    Frame({x, y, true});
    Frame({x, y, false});
  }
  // Clicks a field (which selects its text) and types over it.
  void Type(const std::string& name, const std::string& text) {
    Click(name);
    vt::ui::InjectText(text);
    Frames(2);
  }
  void Save(const std::string& name) {
    target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / (name + ".png"));
  }
  // "Edit..." with the locations folder chosen (asked again as after game mode).
  void OpenTree() {
    editor.Tree().Clear();
    pages.EditLocations(env.root.string());
    ASSERT_EQ(chooser.asks.size(), 1u);
    EXPECT_EQ(chooser.asks[0].title, "Podaj katalog z lokacjami");
    chooser.Answer((env.root / "locations").string());
    Frames(2);
  }

  CUiHeadlessTarget target;
  CUiContext ui;
  CRecordingMessages box;
  CScriptedChooser chooser;
  CLocationPages pages{editor, box, chooser};

private:
  CUiContext::SMouse m_mouse{1270, 710};
};

} // namespace vt::test::editor
