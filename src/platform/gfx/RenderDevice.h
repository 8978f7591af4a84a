#pragma once
// The drawing device: one SDL window and its renderer, and the 800 x 600 game picture they
// draw into.
//
// Everything is drawn into the game picture (the back buffer), a render target of the
// back-buffer size; Present copies it into the window (scaled and letterboxed when the
// window is larger, e.g. full screen on the desktop mode), lets an overlay draw at window
// resolution, and shows the window. Captures and tests read the game picture, never the
// window, so they see exactly the 800 x 600 picture whatever the window's size.
//
// Device loss: the device becomes lost while the window is minimised in full screen, when
// SDL reports SDL_RENDER_TARGETS_RESET or SDL_RENDER_DEVICE_RESET, or when a test injects
// it. A lost device draws nothing (BeginScene fails, drawing calls are ignored, Present
// reports the loss); TestCooperativeLevel then says Lost while the cause lasts and NotReset
// once Reset may run. Reset re-creates the game picture and the render targets (contents
// lost) and uploads every managed texture again from its CPU copy; after a device reset the
// renderer itself is re-created first.
//
// Renderers: accelerated when asked and present, else SDL's software renderer. The dummy
// video driver has no accelerated renderer, and SDL_RENDER_DRIVER overrides what is asked:
// Caps() tells what was really made.
//
// The implementation is split by concern: RenderDevice.cpp (life cycle, loss and reset),
// RenderDeviceWindow.cpp, RenderDeviceTextures.cpp, RenderDeviceFrame.cpp (present),
// RenderDeviceHeldFrames.cpp (unchanged frames), RenderDeviceDraw.cpp, RenderDeviceReadBack.cpp.

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DataLimits.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/image/Image.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
union SDL_Event;

enum class ERendererKind {
  Accelerated, // an accelerated render driver (OpenGL and the like)
  Software,    // SDL's software renderer
};

// How the device presents: the present parameters.
struct SRenderDeviceParams {
  bool windowed = true;
  // Size of the game picture (the back buffer).
  int backBufferWidth = kGamePictureWidth;
  int backBufferHeight = kGamePictureHeight;
  // Full screen: the display and the mode to switch it to. A width or height of 0 asks for
  // the desktop mode, with the picture scaled and letterboxed; a refresh rate of 0 takes any.
  int displayIndex = 0;
  int fullscreenWidth = kGamePictureWidth;
  int fullscreenHeight = kGamePictureHeight;
  int fullscreenRefreshRate = 0;
  ERendererKind renderer = ERendererKind::Accelerated;
  // When an accelerated renderer cannot be made, take the software one instead of failing.
  // The application framework turns this off: it falls back itself, with a warning.
  bool allowSoftwareFallback = true;
  bool vsync = false;
  std::string windowTitle = "Vantrelle";
};

// What the created renderer really is.
struct SRenderCaps {
  std::string rendererName; // e.g. "software", "opengl"
  bool accelerated = false;
  bool targetTextures = false;
  bool vsync = false;
  int maxTextureWidth = 0; // 0: no stated limit
  int maxTextureHeight = 0;
};

enum class EDeviceState {
  Ok,       // drawing works
  Lost,     // the cause of the loss lasts; draw nothing and ask again later
  NotReset, // the loss is over; Reset must run before drawing
};

// A raw copy of a texture rectangle into the current target; the sprite builds these.
struct STextureCopy {
  const SRectI* source = nullptr; // null: the whole texture
  SRectF destination;             // before flips and rotation
  ArgbColor modulate = 0xFFFFFFFF;
  bool flipHorizontal = false;
  bool flipVertical = false;
  double angleDegrees = 0.0; // clockwise, about the pivot
  SPointF pivot;             // relative to the destination's top-left corner
};

class CRenderDevice {
public:
  CRenderDevice();
  ~CRenderDevice();
  CRenderDevice(const CRenderDevice&) = delete;
  CRenderDevice& operator=(const CRenderDevice&) = delete;

  // --- life cycle --------------------------------------------------------------------------
  // Initialises SDL video when needed, creates the window (once; it is kept across device
  // re-creation), the renderer and the game picture. Uploads any managed texture that
  // survived an earlier Destroy. False with LastError() on failure (nothing left half made).
  bool Create(const SRenderDeviceParams& params);
  // Destroys the renderer (textures keep their CPU copies and stay registered; a later
  // Create uploads them again). The window stays.
  void Destroy();
  // Destroys the window too. The destructor does this.
  void Shutdown();
  bool IsCreated() const;
  const SRenderDeviceParams& Params() const { return m_params; }
  const SRenderCaps& Caps() const { return m_caps; }
  const std::string& LastError() const { return m_lastError; }

  // --- loss and reset ----------------------------------------------------------------------
  EDeviceState TestCooperativeLevel();
  // Applies new present parameters (window mode, back-buffer size, vsync) and brings back
  // what a loss took. A renderer kind different from the created one is not a reset: use
  // Destroy and Create. False with LastError() on failure; the device is then lost.
  bool Reset(const SRenderDeviceParams& params);
  // Test hook: makes the device lost now. While held the device stays Lost; EndInjectedLoss
  // lets it become NotReset. With rendererDies the SDL renderer is destroyed at once (all
  // renderer textures are gone), as SDL_RENDER_DEVICE_RESET demands.
  void InjectLoss(bool rendererDies);
  void EndInjectedLoss();
  // Test hook: pushes SDL's own render-reset event (targets reset, or a device reset) into
  // the event queue, so the device notices it the way it notices a real one.
  static void PushRenderResetEvent(bool deviceReset);
  // Number of times the device became lost (for logs and tests).
  int LossCount() const { return m_lossCount; }

  // --- frame -------------------------------------------------------------------------------
  // BeginScene fails (false) while the device is missing or lost; EndScene pairs with it.
  bool BeginScene();
  void EndScene();
  // Copies the game picture into the window, draws the overlay, shows the window. False
  // when the device is lost (the loss is noted; nothing is shown).
  bool Present();
  // Called by Present with the window as target, after the game picture is drawn into it.
  // `signature`, when given, is asked before Present decides whether the frame changed: it
  // prepares the overlay's picture and sums it up. An overlay without one makes every frame
  // count as changed.
  void SetPresentOverlay(std::function<void()> overlay, std::function<uint64_t()> signature = {}) {
    m_overlay = std::move(overlay);
    m_overlaySignature = std::move(signature);
  }

  // --- unchanged frames --------------------------------------------------------------------
  // With skipping on, the draws into the game picture since the last Present are held back
  // and summed up in a signature as they are issued: every rectangle, colour, flip, angle,
  // vertex and fill, each texture by its identity and the version of its pixels. Present then
  // compares it with the last presented frame's: when they are equal and no window event asked
  // for a redraw (exposed, resized, shown, restored, renderer reset), nothing is drawn or
  // presented, and the game picture and the window keep the last frame. Whatever needs the
  // held-back draws done at once (a read-back, a render target, a texture they use being
  // changed or freed) runs them first, and that frame is drawn and presented. Off by default.
  // A held frame is drawn from its last draw that covers the whole picture whatever lies
  // under it (a clear, or an opaque picture at full alpha over all of it): what is under such
  // a draw never shows. Such a frame is drawn by what changed since the frame before:
  //   - on an accelerated renderer, only the part of the game picture where a draw differs
  //     from the last frame's is drawn again (every draw of the frame, clipped to that part),
  //     and the game picture goes to the window as before;
  //   - on the software renderer, when the window shows the picture at its own size, the frame
  //     is drawn straight into the window, without the game picture in between; the game
  //     picture then catches up (those draws run into it) only when something needs it: a
  //     read-back, a frame that does not cover the picture, or a change to a texture they use.
  void SetSkipUnchangedFrames(bool skip);
  bool SkipsUnchangedFrames() const { return m_skipUnchanged; }
  // Frames Present drew and presented / left out as unchanged, since the device was made.
  uint64_t PresentedFrames() const { return m_presentedFrames; }
  uint64_t SkippedFrames() const { return m_skippedFrames; }
  // The next Present draws and presents whatever the signature says.
  void RequestRedraw() { m_redrawRequested = true; }

  // --- display timing ----------------------------------------------------------------------
  // The refresh rate of the display the window is on; 60 when SDL does not tell.
  int RefreshRate() const;
  // Whether Present itself waits for the display's refresh (vsync on an accelerated
  // renderer; the software renderer never waits).
  bool PresentWaitsForDisplay() const { return m_caps.vsync && m_caps.accelerated; }
  // Whether the window is on a display a person sees: not under a driver that shows nothing
  // (IsHeadlessDriver: dummy, offscreen, evdev). Before video starts, the driver asked for.
  static bool HasRealDisplay();

  // --- targets -----------------------------------------------------------------------------
  // Directs drawing into a render target texture, or back into the game picture (null).
  bool SetRenderTarget(CDeviceTexture* target);
  CDeviceTexture* RenderTarget() const { return m_target; }
  int BackBufferWidth() const { return m_params.backBufferWidth; }
  int BackBufferHeight() const { return m_params.backBufferHeight; }

  // --- drawing into the current target (all alpha-blended; ignored while lost) --------------
  // Fills the whole target with the colour, alpha included (no blending).
  void Clear(ArgbColor color);
  void FillRect(const SRectF& rect, ArgbColor color);
  bool CopyTexture(CDeviceTexture& texture, const STextureCopy& copy);
  // Triangles, untextured when texture is null. Strips are turned into lists.
  bool DrawPrimitive(EPrimitiveType type, const SVertex2D* vertices, int count,
                     CDeviceTexture* texture = nullptr);
  // Texels whose alpha is below the reference are not drawn (0 or 1: every texel drawn).
  // Applies to every managed texture, those made before included (a change uploads them
  // again); the CPU copies keep their real alpha.
  void SetAlphaTestReference(uint8_t reference);
  uint8_t AlphaTestReference() const { return m_alphaReference; }

  // --- read-back ---------------------------------------------------------------------------
  // Reads the finished game picture (back-buffer size, alpha forced to 255). False while
  // lost or without a device.
  bool ReadGamePicture(SImageRGBA& out);
  // Reads a render target's contents (alpha as stored).
  bool ReadRenderTarget(CDeviceTexture& target, SImageRGBA& out);

  // --- textures ----------------------------------------------------------------------------
  // A managed texture holding the picture (copied / moved in). Null for an empty picture or
  // one larger than the renderer allows.
  std::unique_ptr<CDeviceTexture> CreateTexture(const SImageRGBA& image);
  std::unique_ptr<CDeviceTexture> CreateTexture(SImageRGBA&& image);
  // A managed texture of the given size filled with one colour, to be composed by Lock.
  std::unique_ptr<CDeviceTexture> CreateBlankTexture(int width, int height, ArgbColor fill = 0);
  // Decodes a PNG, JPEG or BMP file held in memory. A picture larger than its kind's limit is
  // refused before it is decoded. A file named by name that cannot be used, or is used though
  // damaged (a JPEG cut short shows grey below the cut), is reported once with why
  // (vt::log::TellUnreadableFile), followed by "; <effect>" when an effect is given (what
  // the game shows instead); a caller cannot get a failed picture unreported.
  std::unique_ptr<CDeviceTexture>
  CreateTextureFromMemory(const uint8_t* data, size_t size, const std::string& name,
                          const vt::limits::SPictureLimit& limit = vt::limits::AnyPicture(),
                          const std::string& effect = std::string());
  // A render target cleared to transparent black. Null on failure.
  std::unique_ptr<CDeviceTexture> CreateRenderTarget(int width, int height);
  // Textures alive and made by this device (the leak check at device release).
  int LiveTextureCount() const { return int(m_textures.size()); }

  // --- window ------------------------------------------------------------------------------
  void SetWindowTitle(const std::string& title);
  bool IsWindowed() const { return m_params.windowed; }
  // Whether the window itself is full screen now (what the player sees, whatever the flags).
  bool IsWindowFullScreen() const;
  bool IsMinimized() const;
  bool HasInputFocus() const;
  // Size of the window's drawable area in pixels.
  void WindowSize(int& width, int& height) const;
  // The size the game's window has when windowed: the picture's own size, or, on a display
  // whose usable area cannot hold that with the window's frame, the picture scaled down to
  // fit, its shape kept (the editor's window instead starts maximised there).
  void WindowedSize(int& width, int& height) const;
  // Pixels at the top of the window above the picture (the editor's menu strip; 0 for the
  // game). The input mapping takes the same strip (CInputSnapshot::SetPictureTop).
  void SetPictureTop(int pixels) { m_pictureTop = pixels; }
  int GetPictureTop() const { return m_pictureTop; }
  // The editor's window: the strip above the picture and a panel right of it, and a windowed
  // window made to grow by both so the picture shows at its real size, as far as the display's
  // usable area allows (else it starts maximised); the author may resize it, and the picture
  // scales into what is left beside the panel. Takes effect when the window is made. (0, 0)
  // is the game's window.
  void SetEditorMargins(int top, int side) {
    m_pictureTop = top;
    m_pictureSide = side;
  }
  int GetPictureSide() const { return m_pictureSide; }
  // Where the game picture lands in the window (vt::gfx::LayoutPicture: below the strip,
  // letterboxed).
  SRectI GameViewport() const;
  // Maps a window pixel to a game-picture pixel; false when it falls outside the picture.
  bool WindowToGame(int windowX, int windowY, int& gameX, int& gameY) const;

  // Window state, as the application's focus window needs it.
  void MinimizeWindow();
  void RestoreWindow();
  void ShowWindow(bool show);
  // Puts the window back into windowed mode at the back buffer's size, after a switch to full
  // screen that failed part way (the device is then recreated or the game closes).
  void LeaveFullScreen();
  // Keeps the mouse inside the window (full screen) or lets it go.
  void SetCursorConfined(bool confined);
  // Asks the application's event loop to quit (an SDL quit event), e.g. after a fatal error.
  static void PostQuitEvent();

  // For the other platform layers (input, immediate-mode UI) only.
  SDL_Window* SdlWindow() const { return m_window; }
  SDL_Renderer* SdlRenderer() const { return m_renderer; }

private:
  friend class CDeviceTexture;
  void Register(CDeviceTexture* texture);
  void Unregister(CDeviceTexture* texture);
  bool Upload(CDeviceTexture& texture);
  void ReleaseSdlTexture(CDeviceTexture& texture);
  bool CreateRenderer();
  void DestroyRenderer();
  bool CreateBackBuffer();
  // Makes the window, or gives the one made before the new title.
  bool MakeWindow(const SRenderDeviceParams& params);
  // Shows the window made hidden, once its renderer exists.
  void ShowMadeWindow();
  bool ApplyWindowMode();
  // The game's window, made at the picture's size: smaller, centred in the usable area,
  // where the display's usable area cannot hold it with the window's frame.
  void FitWindowToDisplay();
  // Fits the window again once the window manager has told its frame (see m_framePending).
  void FitWindowOnceFramed();
  bool RestoreTextures();
  bool CanDraw() const;
  void NoteLoss();
  bool Fail(const char* function, const std::string& message);
  // Points the renderer at the current target again: the render target set, else the game
  // picture.
  void TargetCurrent();
  // Runs the held-back draws, then reads the source texture (width x height) into out; false,
  // logged as the function's failure, when the renderer cannot read it.
  bool ReadPixels(SDL_Texture* source, int width, int height, const char* function,
                  SImageRGBA& out);
  static int EventWatch(void* userData, SDL_Event* event);

  // The held-back draws of the frame (see SetSkipUnchangedFrames).
  struct SHeldDraw {
    enum class EKind : uint8_t { Clear, Fill, Copy, Geometry };
    EKind kind = EKind::Clear;
    CDeviceTexture* texture = nullptr;
    ArgbColor color = 0;
    int src[4] = {0, 0, 0, 0};
    float dst[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int flip = 0;
    double angle = 0.0;
    float pivot[2] = {0.0f, 0.0f};
    bool extended = false;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint64_t version = 0; // the texture's version when the draw was issued
  };
  bool Holding() const { return m_skipUnchanged && !m_frameLive && m_target == nullptr; }
  void Sign(uint64_t value);
  void SignDraw(const SHeldDraw& draw, const void* vertices, size_t vertexBytes, const int* indices,
                size_t indexCount);
  // Signs a draw without vertices and keeps it back while the frame is held; true when kept.
  bool HoldDraw(const SHeldDraw& draw);
  // Runs the held-back draws into the game picture; the frame is then presented.
  void GoLive();
  // Runs the held-back draws first when one of them uses the texture.
  void GoLiveIfHeld(const CDeviceTexture& texture);
  // The index of the last draw that covers the whole game picture whatever is under it;
  // draws.size() when none does.
  size_t CoveringDraw(const std::vector<SHeldDraw>& draws) const;
  // Whether the window shows the game picture at its own size, with nothing around it.
  bool WindowIsPicture() const;
  // Runs the draws of the frame last drawn straight into the window into the game picture.
  void CatchUpGamePicture();
  // The same, first, when one of those draws uses the texture (it is about to change or go).
  void CatchUpBefore(const CDeviceTexture& texture);
  void ForgetShownFrame();
  // Draws a held frame that covers the picture from its covering draw on, by what changed
  // (see SetSkipUnchangedFrames), and presents it; false, with nothing done, for a frame that
  // does not cover the picture.
  bool PresentHeld();
  // The part of the game picture where the held frame (from its covering draw `from` on)
  // differs from the shown one; false when the two cannot be compared or differ too widely.
  bool ChangedPart(size_t from, SRectI& part) const;
  // Copies the game picture into the window (letterboxed), draws the overlay and shows it.
  void FinishPresent();
  void ShowGamePicture();
  void RunDraw(const SHeldDraw& draw, const std::vector<uint8_t>& vertices,
               const std::vector<int>& indices);
  void EndFrame();
  void TouchTexture(CDeviceTexture& texture);
  void SetCopyBlend(CDeviceTexture& texture, ArgbColor modulate);
  void SetCopyFilter(CDeviceTexture& texture, const SHeldDraw& draw);
  void UseOwnFilter(CDeviceTexture& texture); // the sampling the texture was given
  // Copies src of the texture into dst as SDL_RenderCopyF would (its blending, modulation and
  // sampling as set), stretching with filtering through a kept scratch texture on the
  // software renderer; false, with nothing drawn, where SDL's own copy is to be used.
  bool StretchFiltered(CDeviceTexture& texture, const SDL_Rect& src, const SDL_FRect& dst);
  // The copy of a texture as set, unrotated: stretched through the scratch where that helps.
  bool RunCopy(CDeviceTexture& texture, const SDL_Rect& src, const SDL_FRect& dst);
  // Copies the game picture scaled with filtering into dst of the window as SDL_RenderCopy
  // would, through a kept scratch texture on the software renderer; false, with nothing drawn,
  // where SDL's own copy is to be used.
  bool ShowScaledThroughScratch(const SDL_Rect& dst);

  SRenderDeviceParams m_params;
  SRenderCaps m_caps;
  std::string m_lastError;
  SDL_Window* m_window = nullptr;
  bool m_showPending = false; // the window was made hidden and waits for its renderer
  int m_pictureTop = 0;
  // The game's windowed size where the display made it smaller than the picture; 0 else.
  int m_windowedWidth = 0;
  int m_windowedHeight = 0;
  bool m_framePending = false; // the window's frame was not known when it was fitted
  int m_framesWaited = 0;
  int m_pictureSide = 0;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_backBuffer = nullptr;
  SDL_Texture* m_stretchScratch = nullptr; // see StretchFiltered
  int m_scratchWidth = 0;
  int m_scratchHeight = 0;
  SDL_Texture* m_presentScratch = nullptr; // see ShowScaledThroughScratch
  int m_presentScratchWidth = 0;
  int m_presentScratchHeight = 0;
  CDeviceTexture* m_target = nullptr;
  std::vector<CDeviceTexture*> m_textures;
  std::function<void()> m_overlay;
  std::function<uint64_t()> m_overlaySignature;
  bool m_skipUnchanged = false;
  bool m_frameLive = false;     // the frame's draws went to the renderer as issued
  bool m_havePresented = false; // m_presentedSignature belongs to the game picture
  std::atomic<bool> m_redrawRequested{true};
  uint64_t m_signature = 0;
  uint64_t m_presentedSignature = 0;
  uint64_t m_presentedFrames = 0;
  uint64_t m_skippedFrames = 0;
  std::vector<SHeldDraw> m_held;
  std::vector<uint8_t> m_heldVertices; // SDL vertices, as bytes
  std::vector<int> m_heldIndices;
  // The last frame presented from its held draws (from its covering draw on): drawn straight
  // into the window while the game picture has not caught up with it (m_pictureBehind), else
  // what the game picture holds (m_pictureHoldsShown), which the next frame is compared with.
  bool m_pictureBehind = false;
  bool m_pictureHoldsShown = false;
  bool m_clipped = false; // draws run clipped to the part of the picture that changed
  std::vector<SHeldDraw> m_shown;
  std::vector<uint8_t> m_shownVertices;
  std::vector<int> m_shownIndices;
  uint8_t m_alphaReference = 0;
  bool m_videoAcquired = false;
  bool m_watching = false;
  bool m_lost = false;             // a loss happened and Reset has not run since
  bool m_injectedHold = false;     // a test holds the device lost
  bool m_rendererDead = false;     // the renderer must be re-created by Reset
  std::atomic<int> m_eventLoss{0}; // set by the SDL event watch: 1 targets reset, 2 device reset
  int m_lossCount = 0;
  bool m_inScene = false;
};
