// ImGui through our SDL_Renderer backend without a window: a software renderer over a
// surface, a window with a button drawn for a few frames, a click injected through the mouse
// we feed, and the picture checked by pixel (and saved for a look).

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "platform/image/PngEncoder.h"
#include "platform/ui/UiContext.h"

namespace {

constexpr int kW = 320, kH = 200;

struct SHeadless {
  SHeadless() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SHeadless() {
    ui.Destroy();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // One frame: clear to the game's colour, the window with its button, drawn. Returns
  // whether the button reported a click.
  bool Frame(CUiContext::SMouse mouse) {
    SDL_SetRenderDrawColor(renderer, 0, 80, 0, 255);
    SDL_RenderClear(renderer);
    ui.NewFrame(1.0f / 60.0f, kW, kH, mouse);
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    ImGui::SetNextWindowSize(ImVec2(160, 100));
    ImGui::Begin("Edit Triggers");
    const bool clicked = ImGui::Button("Execute", ImVec2(100, 30));
    ImGui::End();
    ui.Render();
    SDL_RenderPresent(renderer);
    return clicked;
  }
  std::array<int, 3> Pixel(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  void Save(const std::string& name) const {
    SImageRGBA image;
    image.Resize(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto c = Pixel(x, y);
        uint8_t* p = image.At(x, y);
        p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = 255;
      }
    PngEncoder::WritePngFile(std::filesystem::path(VT_TEST_OUTPUT_DIR) / name, image);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  CUiContext ui;
};

} // namespace

TEST(UiContext, DrawsAWindowAndTakesAClickWithoutAWindow) {
  SHeadless h;
  ASSERT_NE(h.renderer, nullptr) << SDL_GetError();
  ASSERT_TRUE(h.ui.Create(nullptr, h.renderer));
  const CUiContext::SMouse away{300, 190};
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(h.Frame(away));
  EXPECT_FALSE(h.ui.WantsMouse());
  h.Save("ui_context_window.png");

  EXPECT_EQ(h.Pixel(300, 190), (std::array<int, 3>{0, 80, 0})); // outside: the game picture
  EXPECT_NE(h.Pixel(170, 110), (std::array<int, 3>{0, 80, 0})); // inside the window body

  // The button sits below the title bar; press and release over it.
  const ImVec2 button(20 + 8 + 50, 20 + 19 + 4 + 15);
  CUiContext::SMouse over{int(button.x), int(button.y)};
  h.Frame(over);
  EXPECT_TRUE(h.ui.WantsMouse());
  over.left = true;
  EXPECT_FALSE(h.Frame(over));
  over.left = false;
  EXPECT_TRUE(h.Frame(over));
  EXPECT_FALSE(h.Frame(over));
}

// With a window the events come through ProcessEvent: a button or key pressed and released
// again before the next frame reads as down for that frame, so the click or tap counts once.
TEST(UiContext, AClickOrTapBetweenTwoFramesCountsOnce) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("ui", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    SHeadless h;
    ASSERT_TRUE(h.ui.Create(window, h.renderer));
    const auto event = [&](Uint32 type, int button, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
      SDL_Event e{};
      e.type = type;
      e.button.button = Uint8(button);
      if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        e.key = SDL_KeyboardEvent{};
        e.key.type = type;
        e.key.keysym.scancode = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      }
      h.ui.ProcessEvent(e);
    };
    const CUiContext::SMouse over{20 + 8 + 50, 20 + 19 + 4 + 15}; // the button, never held
    h.Frame(over);
    event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    int clicks = 0;
    for (int i = 0; i < 4; ++i) clicks += h.Frame(over) ? 1 : 0;
    EXPECT_EQ(clicks, 1);

    // A Backspace tapped between two frames deletes one character of the field typed in.
    std::string text;
    const auto field = [&] {
      h.ui.NewFrame(1.0f / 60.0f, kW, kH, {300, 190});
      ImGui::SetNextWindowPos(ImVec2(20, 20));
      ImGui::Begin("Field");
      static char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
      if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
      ImGui::InputText("##name", buffer, sizeof buffer);
      text = buffer;
      ImGui::End();
      h.ui.Render();
    };
    for (int i = 0; i < 3; ++i) field();
    ASSERT_TRUE(h.ui.WantsText());
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "xyz");
    h.ui.ProcessEvent(typed); // replaces the selected text
    for (int i = 0; i < 2; ++i) field();
    ASSERT_EQ(text, "xyz");
    event(SDL_KEYDOWN, 0, SDL_SCANCODE_BACKSPACE);
    event(SDL_KEYUP, 0, SDL_SCANCODE_BACKSPACE);
    for (int i = 0; i < 4; ++i) field();
    EXPECT_EQ(text, "xy");
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(UiContext, CreateNeedsARenderer) {
  CUiContext ui;
  EXPECT_FALSE(ui.Create(nullptr, nullptr));
  EXPECT_FALSE(ui.IsCreated());
  ui.NewFrame(0.016f, 10, 10, {});
  ui.Render(); // no context: nothing happens
}
