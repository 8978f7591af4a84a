#pragma once
// Drives editor windows headless: frames drawn on a software target with the mouse we feed,
// and clicks on widgets found by their label in the frame before.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ui/UiContext.h"
#include "platform/ui/UiHeadless.h"
#include "platform/ui/UiWidgets.h"

namespace vt::test::editor {

class CUiClicker {
public:
  explicit CUiClicker(int w = 1000, int h = 700) : m_target(w, h) {
    EXPECT_TRUE(m_ui.Create(nullptr, m_target.Renderer()));
    vt::ui::RecordItemRects(true);
  }
  ~CUiClicker() { vt::ui::RecordItemRects(false); }

  void Frame(const std::function<void()>& draw) {
    m_target.Clear(0, 80, 0);
    m_ui.NewFrame(1.0f / 60.0f, m_target.Width(), m_target.Height(), m_mouse);
    draw();
    m_ui.Render();
  }
  void Frames(int n, const std::function<void()>& draw) {
    for (int i = 0; i < n; ++i) Frame(draw);
  }
  // Moves onto the widget, presses and releases (clicks times in a row); false when the last
  // frame drew no widget with that label.
  bool Click(const std::string& label, const std::function<void()>& draw, int times = 1) {
    vt::ui::SItemRect rect;
    if (!vt::ui::ItemRectOf(label, &rect)) return false;
    m_mouse = {rect.CentreX(), rect.CentreY()};
    Frame(draw);
    for (int i = 0; i < times; ++i) {
      m_mouse.left = true;
      Frame(draw);
      m_mouse.left = false;
      Frame(draw);
    }
    return true;
  }
  void MoveAway() { m_mouse = {m_target.Width() - 2, m_target.Height() - 2}; }
  void Save(const std::string& name) {
    m_target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / name);
  }
  CUiHeadlessTarget& Target() { return m_target; }
  CUiContext& Ui() { return m_ui; }

private:
  CUiHeadlessTarget m_target;
  CUiContext m_ui;
  CUiContext::SMouse m_mouse{2, 2};
};

} // namespace vt::test::editor
