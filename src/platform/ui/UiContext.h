#pragma once
// The editor's immediate-mode interface context: Dear ImGui drawn through the window's
// SDL_Renderer (our own renderer backend), with the mouse fed by us before each frame (the
// platform backend reads it only while the window has focus, which a headless window never
// has). Only editor-enabled runs create one; a game-only run never touches ImGui.
//
// Without a window (tests, benchmarks) the context draws into any SDL_Renderer, for example a
// software renderer over a surface, with the display size given by the caller.

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

class CUiContext {
public:
  CUiContext() = default;
  ~CUiContext();
  CUiContext(const CUiContext&) = delete;
  CUiContext& operator=(const CUiContext&) = delete;

  // window may be null (no keyboard or cursor handling then). False when the font texture
  // cannot be made.
  bool Create(SDL_Window* window, SDL_Renderer* renderer);
  void Destroy();
  bool IsCreated() const { return m_renderer != nullptr; }

  // Keyboard, text and wheel events go to ImGui; true when ImGui wants to keep it from the
  // editor frame. A button or key pressed and released again before the next frame still
  // reads as down for that one frame, so a short click or tap is never lost.
  bool ProcessEvent(const SDL_Event& event);

  struct SMouse {
    int x = 0, y = 0;
    bool left = false, right = false, middle = false;
  };
  // Starts a frame of dt seconds on a display of w x h pixels. The buttons are those of
  // `mouse`, and each one pressed since the last frame besides.
  void NewFrame(float dt, int w, int h, const SMouse& mouse);
  // Ends the frame and draws it into the renderer's current target.
  void Render();
  // The same in two halves: Finish ends the frame and returns a signature of what it will
  // draw (equal for equal pictures); Draw then draws it (any number of times until the next
  // NewFrame).
  uint64_t Finish();
  void Draw();

  // A key press of the event, as accelerators read it: a letter (lower case) or a function
  // key number, Enter or Esc, with Ctrl and Alt. False for any other event.
  struct SKeyPress {
    char letter = 0;
    int function = 0; // 1..12
    bool enter = false, escape = false, ctrl = false, alt = false;
  };
  static bool KeyPressOf(const SDL_Event& event, SKeyPress* key);
  static bool IsKeyRelease(const SDL_Event& event);
  // The mouse over the window in window pixels with its buttons; far outside when the
  // pointer is over another window.
  static SMouse ReadMouse(SDL_Window* window);

  bool WantsMouse() const;
  bool WantsKeyboard() const;
  bool WantsText() const;
  // The system's mouse cursor is hidden over the window from the next frame on when, during
  // this frame, HideSystemCursor was called (vt::ui); it shows again otherwise.
  bool SystemCursorHidden() const;

private:
  bool CreateFontTexture();

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  void* m_fontTexture = nullptr;   // SDL_Texture*
  void* m_imgui = nullptr;         // ImGuiContext*
  bool m_buttonPressed[3] = {};    // pressed since the last frame
  std::vector<int> m_keysPressed;  // keys pressed since the last frame (ImGui key indexes)
  std::vector<int> m_keysReleased; // of those, released before it: let go after it
};
