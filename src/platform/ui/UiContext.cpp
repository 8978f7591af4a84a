/*
 * Wraps one ImGui context and keeps it fed from SDL. Events go through ProcessEvent as they
 * arrive, NewFrame hands ImGui the display size, time and mouse, the widgets are then built, and
 * Finish closes the frame before Draw sends its lists to the renderer. Presses gathered between
 * frames wait in m_buttonPressed, m_keysPressed and m_keysReleased until NewFrame uses them up. A
 * null m_imgui means nothing is created, and the calls that feed or draw a frame then do nothing.
 * Those calls make the context current first, since ImGui works on one global current context.
 */
#include "platform/ui/UiContext.h"

#include <SDL.h>
#include <algorithm>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/log/Loging.h"
#include "platform/ui/UiRendererBackend.h"

namespace {
ImGuiContext* Ctx(void* p) { return static_cast<ImGuiContext*>(p); }
} // namespace

CUiContext::~CUiContext() { Destroy(); }

bool CUiContext::Create(SDL_Window* window, SDL_Renderer* renderer) {
  // A second Create starts from nothing, so the earlier context and font texture are not leaked.
  Destroy();
  if (!renderer) return false;
  IMGUI_CHECKVERSION();
  m_imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(Ctx(m_imgui));
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr; // window places are not kept between runs
  io.LogFilename = nullptr;
  io.BackendRendererName = "vt_sdl_renderer";
  // Promises that the renderer adds each command's VtxOffset, which lets a list with 16-bit
  // indices hold more than 65536 vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  m_window = window;
  m_renderer = renderer;
  if (window) ImGui_ImplSDL2_InitForSDLRenderer(window);
  if (!CreateFontTexture()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CUiContext::Create", "cannot create the font texture: %s",
           SDL_GetError());
    Destroy();
    return false;
  }
  return true;
}

bool CUiContext::CreateFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  // Captions and messages are Polish: DejaVu with Latin Extended-A when the system has it,
  // else ImGui's own font (ASCII only).
  static const ImWchar kRanges[] = {0x0020, 0x017F, 0};
  const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The file is probed first because ImGui asserts when asked to load a font it cannot open.
  if (SDL_RWops* probe = SDL_RWFromFile(dejaVu, "rb")) {
    SDL_RWclose(probe);
    io.Fonts->AddFontFromFileTTF(dejaVu, 15.0f, nullptr, kRanges);
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Builds the atlas, with ImGui's default font if none was added. The pixels stay the atlas's
  // own, so they are not freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // RGBA bytes in memory are SDL's ABGR8888 on a little-endian machine.
  SDL_Texture* texture =
      SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return false;
  SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // Draw commands for text carry this ID, and the renderer backend casts it back to an
  // SDL_Texture.
  io.Fonts->SetTexID(static_cast<ImTextureID>(texture));
  m_fontTexture = texture;
  return true;
}

// The platform backend goes first, as its shutdown needs the live, current context. The window and
// renderer belong to the caller and are only forgotten. A second call returns at once.
void CUiContext::Destroy() {
  if (!m_imgui) return;
  ImGui::SetCurrentContext(Ctx(m_imgui));
  if (m_window) ImGui_ImplSDL2_Shutdown();
  if (m_fontTexture) SDL_DestroyTexture(static_cast<SDL_Texture*>(m_fontTexture));
  ImGui::DestroyContext(Ctx(m_imgui));
  m_imgui = m_fontTexture = nullptr;
  m_window = nullptr;
  m_renderer = nullptr;
}

bool CUiContext::ProcessEvent(const SDL_Event& event) {
  if (!m_imgui || !m_window) return false;
  ImGui::SetCurrentContext(Ctx(m_imgui));
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    const int index = event.button.button == SDL_BUTTON_LEFT     ? 0
                      : event.button.button == SDL_BUTTON_RIGHT  ? 1
                      : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
    // Remembered until NewFrame, so a click that is over before ReadMouse runs still counts.
    if (index >= 0) m_buttonPressed[index] = true;
  }
  if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && !event.key.repeat) {
    ImGuiIO& io = ImGui::GetIO();
    const int key = int(event.key.keysym.scancode);
    if (key >= 0 && key < IM_ARRAYSIZE(io.KeysDown)) {
      // A key is listed here if its press came after the last NewFrame. A release of a key held
      // since an earlier frame is not found, and the backend's own release stands.
      const bool pressedThisGap =
          std::find(m_keysPressed.begin(), m_keysPressed.end(), key) != m_keysPressed.end();
      if (event.type == SDL_KEYDOWN) {
        if (!pressedThisGap) m_keysPressed.push_back(key);
      } else if (pressedThisGap) {
        // Down and up before one frame saw it: down for the next frame, up after it.
        io.KeysDown[key] = true;
        m_keysReleased.push_back(key);
      }
    }
  }
  // The answer rests on what ImGui wanted at its last NewFrame. Mouse button events return false
  // even over a window; callers ask WantsMouse for those.
  const bool key =
      event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  return key ? WantsKeyboard() : (event.type == SDL_MOUSEWHEEL && WantsMouse());
}

void CUiContext::NewFrame(float dt, int w, int h, const SMouse& mouse) {
  if (!m_imgui) return;
  ImGui::SetCurrentContext(Ctx(m_imgui));
  // The backend runs first because it writes its own display size, time step and mouse, which the
  // lines below replace.
  if (m_window) ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(w), float(h));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  // ImGui asserts on a time step of zero, so a zero or negative dt counts as 1/60 s.
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
  io.MousePos = ImVec2(float(mouse.x), float(mouse.y));
  // With a press and release between two frames, mouse.left is false but m_buttonPressed[0] is
  // true: the button reads down in this frame and up in the next.
  io.MouseDown[0] = mouse.left || m_buttonPressed[0];
  io.MouseDown[1] = mouse.right || m_buttonPressed[1];
  io.MouseDown[2] = mouse.middle || m_buttonPressed[2];
  for (bool& pressed : m_buttonPressed) pressed = false;
  ImGui::NewFrame();
  // The taps this frame saw as down are up for the next one.
  for (int key : m_keysReleased) io.KeysDown[key] = false;
  m_keysReleased.clear();
  m_keysPressed.clear();
}

void CUiContext::Render() {
  Finish();
  Draw();
}

// The signature lets a caller compare two frames before deciding to draw. It is 0 without a
// context, and the bare FNV start value when there is no draw data.
uint64_t CUiContext::Finish() {
  if (!m_imgui) return 0;
  ImGui::SetCurrentContext(Ctx(m_imgui));
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  // FNV-1a over the lists' vertices and indices and the commands' clips and pictures.
  uint64_t h = 0xCBF29CE484222325ull;
  auto add = [&h](const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  };
  if (!data) return h;
  add(&data->DisplayPos, sizeof data->DisplayPos);
  add(&data->DisplaySize, sizeof data->DisplaySize);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    add(list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    add(list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    // Fields are added one by one, so struct padding and callback data stay out of the signature.
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      add(&cmd.ClipRect, sizeof cmd.ClipRect);
      const ImTextureID texture = cmd.GetTexID();
      // The handle is hashed, not the pixels: repainting a texture in place leaves the signature
      // as it was.
      add(&texture, sizeof texture);
      add(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      add(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      add(&cmd.ElemCount, sizeof cmd.ElemCount);
      const bool callback = cmd.UserCallback != nullptr;
      add(&callback, sizeof callback);
    }
  }
  return h;
}

void CUiContext::Draw() {
  if (!m_imgui) return;
  ImGui::SetCurrentContext(Ctx(m_imgui));
  // Draw data is valid from Finish until the next NewFrame, so a Draw in the middle of a frame
  // draws nothing.
  if (const ImDrawData* data = ImGui::GetDrawData(); data && data->Valid)
    RenderUiDrawData(m_renderer, data);
}

CUiContext::SMouse CUiContext::ReadMouse(SDL_Window* window) {
  // This position, with no button down, is the answer for a null window or one without the mouse
  // focus, so no widget is hovered.
  SMouse mouse{-100000, -100000};
  if (!window || SDL_GetMouseFocus() != window) return mouse;
  const Uint32 buttons = SDL_GetMouseState(&mouse.x, &mouse.y);
  mouse.left = (buttons & SDL_BUTTON_LMASK) != 0;
  mouse.right = (buttons & SDL_BUTTON_RMASK) != 0;
  mouse.middle = (buttons & SDL_BUTTON_MMASK) != 0;
  return mouse;
}

bool CUiContext::IsKeyRelease(const SDL_Event& event) { return event.type == SDL_KEYUP; }

// On an event that is no fresh press, key is left untouched; on a press of an unlisted key it is
// reset and false returned. F5 gives 1 + (F5 - F1) = 5.
bool CUiContext::KeyPressOf(const SDL_Event& event, SKeyPress* key) {
  if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
  // The key code follows the keyboard layout, unlike the scancode that ProcessEvent uses for
  // ImGui's key indexes.
  const SDL_Keycode code = event.key.keysym.sym;
  *key = {};
  if (code >= SDLK_a && code <= SDLK_z)
    key->letter = char('a' + (code - SDLK_a));
  else if (code >= SDLK_F1 && code <= SDLK_F12)
    key->function = 1 + int(code - SDLK_F1);
  else if (code == SDLK_RETURN || code == SDLK_KP_ENTER)
    key->enter = true;
  else if (code == SDLK_ESCAPE)
    key->escape = true;
  else
    return false;
  key->ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
  key->alt = (event.key.keysym.mod & KMOD_ALT) != 0;
  return true;
}

bool CUiContext::WantsMouse() const { return m_imgui && ImGui::GetIO().WantCaptureMouse; }
bool CUiContext::WantsKeyboard() const { return m_imgui && ImGui::GetIO().WantCaptureKeyboard; }
bool CUiContext::WantsText() const { return m_imgui && ImGui::GetIO().WantTextInput; }
bool CUiContext::SystemCursorHidden() const {
  if (!m_imgui) return false;
  // ImGui sets the cursor back to the arrow at each NewFrame, so this is to be asked after the
  // frame's widgets have run.
  ImGui::SetCurrentContext(Ctx(m_imgui));
  return ImGui::GetMouseCursor() == ImGuiMouseCursor_None;
}
