// The application framework over the real drawing device (dummy video driver, software
// renderer), with a controlled clock and message boxes answered by the test.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "app/D3DApplication.h"
#include "foundation/AppTimer.h"
#include "foundation/GlobalPaths.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/Sprite.h"

using namespace vt::framework;

namespace {

// A clock the test moves by hand.
struct SFakeClock {
  std::chrono::nanoseconds now{1'000'000'000};
  // The cast drops fractions of a nanosecond: a step of 1.0 / 60 adds 16,666,666 ns. Time passes
  // in no other way, so the results do not depend on the machine's speed.
  void Advance(double seconds) { now += std::chrono::nanoseconds(int64_t(seconds * 1e9)); }
};

// Records every slot call; draws a red square from a texture made in InitDeviceObjects.
class CTestApp : public CD3DApplication {
public:
  // Slot names in the order of the calls, gathered since the last TakeJournal.
  std::vector<std::string> journal;
  // Lives from InitDeviceObjects to DeleteDeviceObjects. A reset calls neither, so the same
  // texture must still draw afterwards.
  std::unique_ptr<CDeviceTexture> texture;
  // Keeps the texture past DeleteDeviceObjects, to provoke the leftover reference that
  // CleanupDevice reports.
  bool leakTexture = false;
  // A failing code makes InitDeviceObjects return before it creates a texture.
  HRESULT initResult = S_OK;

  HRESULT OneTimeSceneInit() override { return Note("OneTimeSceneInit"); }
  HRESULT InitDeviceObjects() override {
    Note("InitDeviceObjects");
    if (Failed(initResult)) return initResult;
    SImageRGBA red;
    red.Resize(10, 10);
    // Four bytes per pixel in RGBA order: only red and alpha are written, giving opaque red.
    for (size_t i = 0; i < red.pixels.size(); i += 4) {
      red.pixels[i] = 255;
      red.pixels[i + 3] = 255;
    }
    texture = GetDevice()->CreateTexture(red);
    return texture ? S_OK : E_FAIL;
  }
  // Returned by each RestoreDeviceObjects until changed, so a test can let the start succeed and
  // make only later resets fail.
  HRESULT restoreResult = S_OK;
  // The settings dialog's answer: false cancels; true accepts the settings as they are.
  bool acceptDialog = false;
  int dialogRuns = 0;

  HRESULT RestoreDeviceObjects() override {
    Note("RestoreDeviceObjects");
    return restoreResult;
  }
  HRESULT InvalidateDeviceObjects() override { return Note("InvalidateDeviceObjects"); }
  HRESULT DeleteDeviceObjects() override {
    Note("DeleteDeviceObjects");
    if (!leakTexture) texture.reset();
    return S_OK;
  }
  HRESULT FrameMove() override { return Note("FrameMove"); }
  HRESULT Render() override {
    Note("Render");
    CRenderDevice* device = GetDevice();
    if (!device->BeginScene()) return S_OK; // a lost device: skip the frame
    // Opaque black, so pixels beside the square have a known colour. The square covers 100 to 109
    // in both directions.
    device->Clear(0xFF000000);
    CSprite sprite(device);
    const SPointF at{100, 100};
    sprite.Draw(texture.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    device->EndScene();
    return S_OK;
  }
  HRESULT FinalCleanup() override { return Note("FinalCleanup"); }

protected:
  // Answers in place of the real dialog, so no window opens. The settings are left as passed in:
  // accepting means making the device again from the same ones.
  bool RunSettingsDialog(SDeviceSettings& /*settings*/) override {
    ++dialogRuns;
    return acceptDialog;
  }

public:
  // Returns success so that a slot that only has to be recorded can be a single line.
  HRESULT Note(const char* what) {
    journal.push_back(what);
    return S_OK;
  }
  // Hands over the journal and leaves an empty one, so each expectation covers only the calls made
  // since the previous take.
  std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }
};

// Installs the clock and the message box hook before any application exists, and removes them only
// after it is gone, because cleaning up a device can itself show a message box. Tests that examine
// the start build the application themselves; the others call Start.
class FrameworkTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    // The flag is global and suppresses further messages once a fatal one has been shown, so one
    // test's failure would otherwise silence the next.
    g_bFatalShown = false;
    SetAppTimerClock([this] { return m_clock.now; });
    // Stores each box and answers with its default button, so a test never waits for a user. Both
    // hooks capture this fixture and must not outlive it.
    SetMessageBoxHook([this](const SMessageBoxRequest& box) {
      m_boxes.push_back(box);
      return DefaultMessageBoxButton(box);
    });
  }
  void TearDown() override {
    // Works also when the test has already cleaned up, since a second CleanupDevice does nothing.
    // The application may be null if a test stopped early.
    if (m_app) m_app->CleanupDevice();
    m_app.reset();
    SetMessageBoxHook(nullptr);
    SetAppTimerClock(nullptr);
    vt::test::ReleaseWorld();
    g_bFatalShown = false;
  }

  // The switches are set before Create, which does the enumeration and makes the device. The
  // startup slots are then dropped from the journal, so tests see only what they cause themselves.
  void Start() {
    m_app = std::make_unique<CTestApp>();
    m_app->m_pszTitle = "Vantrelle";
    m_app->m_bFixedFullscreen = true;
    m_app->m_Enumeration.usesDepthBuffer = true;
    ASSERT_EQ(m_app->Create(), S_OK);
    m_app->TakeJournal();
  }

  // One pass of the idle handler after some time.
  HRESULT Frame(double seconds = 1.0 / 60) {
    // Time moves before the pass, because an animating application skips a pass in which no time
    // has gone by.
    m_clock.Advance(seconds);
    return m_app->RenderFrame();
  }

  std::array<int, 3> PictureAt(int x, int y) {
    SImageRGBA frame;
    EXPECT_TRUE(m_app->GetDevice()->ReadGamePicture(frame));
    // Minus one is no colour value, so a picture that could not be read fails the caller's
    // comparison instead of being indexed while empty.
    if (frame.Empty()) return {-1, -1, -1};
    const uint8_t* p = frame.At(x, y);
    return {p[0], p[1], p[2]};
  }

  SFakeClock m_clock;
  std::vector<SMessageBoxRequest> m_boxes;
  std::unique_ptr<CTestApp> m_app;
};

using Journal = std::vector<std::string>;

} // namespace

TEST_F(FrameworkTest, CreateRunsTheSlotsInOrderAndStartsRunning) {
  // Start is not used here because it would throw away the very slots this test compares.
  m_app = std::make_unique<CTestApp>();
  EXPECT_FALSE(m_app->m_bActive) << "constructed paused";
  // The constructor already registers the application in the global pointer, before Create.
  EXPECT_EQ(g_pD3DApp, m_app.get());
  ASSERT_EQ(m_app->Create(), S_OK);
  EXPECT_EQ(m_app->TakeJournal(),
            (Journal{"OneTimeSceneInit", "InitDeviceObjects", "RestoreDeviceObjects"}));
  EXPECT_TRUE(m_app->m_bActive);
  EXPECT_TRUE(m_app->m_bObjectsCreated && m_app->m_bObjectsRestored);
  EXPECT_TRUE(m_app->m_bWindowed);
  // Headless there is only the software renderer: the reference device.
  EXPECT_EQ(m_app->m_szDeviceText, "REF (sw vp)");
  EXPECT_EQ(m_app->m_BackBufferDesc.width, 800);
  EXPECT_EQ(m_app->m_BackBufferDesc.height, 600);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(Frame(), S_OK);
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"FrameMove", "Render"}));
  EXPECT_EQ(PictureAt(105, 105), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(FrameworkTest, PausesDoNotNestAndTheTimeRestartsOnResume) {
  Start();
  // Five seconds run up before the pause. After resuming, the time must read 0.25 and not 5.25.
  Frame(5.0);
  m_app->Pause(true);
  // The second pause is not counted: the state stays at 1, and the single Pause(false) below is
  // enough to run again.
  m_app->Pause(true);
  EXPECT_FALSE(m_app->m_bActive);
  EXPECT_EQ(g_nPauseState, 1);
  m_app->Pause(false);
  EXPECT_TRUE(m_app->m_bActive);
  EXPECT_EQ(g_nPauseState, 0);
  Frame(0.25);
  EXPECT_NEAR(m_app->m_fAppTime, 0.25f, 1e-4f);
  EXPECT_NEAR(m_app->m_fElapsed, 0.25f, 1e-4f);
}

TEST_F(FrameworkTest, AFrameWithNoElapsedTimeDrawsNothing) {
  Start();
  Frame();
  m_app->TakeJournal();
  // Skipping is not an error: the pass returns S_OK without calling a slot.
  EXPECT_EQ(Frame(0.0), S_OK);
  EXPECT_TRUE(m_app->TakeJournal().empty());
  Frame();
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"FrameMove", "Render"}));
}

// Device loss as a state table: each pass of the frame loop and what it runs.
TEST_F(FrameworkTest, LossSkipsFramesAndTheResetRestoresTexturesFromTheirCopies) {
  Start();
  // Both kinds of loss run on one application, so the second starts from a device that has already
  // recovered once.
  for (bool rendererDies : {false, true}) {
    SCOPED_TRACE(rendererDies ? "renderer re-created" : "targets reset");
    Frame();
    m_app->TakeJournal();
    // The loss is only armed here. The next pass still moves and renders, and notices it when
    // presenting.
    m_app->GetDevice()->InjectLoss(rendererDies);
    struct SPass {
      const char* what;
      bool endLossBefore;
      Journal slots;
      bool lostAfter;
    };
    // The pass that resets draws nothing and still leaves m_bDeviceLost true; the flag clears in
    // the following pass, once a frame has been drawn again. Five passes therefore lead from the
    // loss back to normal.
    const std::vector<SPass> passes = {
        {"the loss shows at Present", false, {"FrameMove", "Render"}, true},
        {"lost: skipped", false, {}, true},
        {"still lost: skipped", false, {}, true},
        {"loss over: reset, no frame",
         true,
         {"InvalidateDeviceObjects", "RestoreDeviceObjects"},
         true},
        {"drawn again", false, {"FrameMove", "Render"}, false},
    };
    for (const SPass& pass : passes) {
      SCOPED_TRACE(pass.what);
      // Ends the loss before the pass, so that this very pass finds the device ready to be reset.
      if (pass.endLossBefore) m_app->GetDevice()->EndInjectedLoss();
      EXPECT_EQ(Frame(), S_OK);
      EXPECT_EQ(m_app->TakeJournal(), pass.slots);
      EXPECT_EQ(m_app->m_bDeviceLost, pass.lostAfter);
    }
    // The texture made once in InitDeviceObjects draws right after the reset.
    EXPECT_EQ(PictureAt(100, 100), (std::array<int, 3>{255, 0, 0}));
    // One pixel left of the square: it must be the cleared black, which shows that the picture was
    // neither shifted nor left over.
    EXPECT_EQ(PictureAt(99, 100), (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(m_app->m_bObjectsRestored);
  }
  EXPECT_TRUE(m_boxes.empty());
}

// A reset after a loss that keeps failing ends the game with the reset failure's message
// after a few tries, instead of retrying for ever over a frozen picture.
TEST_F(FrameworkTest, AResetThatKeepsFailingEndsWithOneFatalMessage) {
  Start();
  Frame();
  // Set after Start, so the first RestoreDeviceObjects succeeded and only the resets fail.
  m_app->restoreResult = E_FAIL;
  m_app->GetDevice()->InjectLoss(false);
  Frame(); // the loss shows at Present
  m_app->GetDevice()->EndInjectedLoss();
  m_app->TakeJournal();
  int resets = 0;
  // Ten passes are more than the three tries allowed, so an endless retry would show up in the
  // count.
  for (int pass = 0; pass < 10; ++pass) {
    Frame();
    for (const std::string& slot : m_app->TakeJournal()) {
      EXPECT_NE(slot, "Render") << "nothing is drawn with objects that did not come back";
      // The comparison adds 1 for a restore and 0 for any other slot.
      resets += slot == "RestoreDeviceObjects";
    }
  }
  EXPECT_EQ(resets, 3);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "Could not reset the Direct3D device.\n\nThis sample will now exit.");
  EXPECT_TRUE(m_app->IsCloseRequested());
}

// A failure that does not last: the next try brings the objects back and drawing resumes.
TEST_F(FrameworkTest, AResetThatFailsOnceIsTriedAgainAndDrawingResumes) {
  Start();
  Frame();
  m_app->restoreResult = E_FAIL;
  m_app->GetDevice()->InjectLoss(false);
  Frame();
  m_app->GetDevice()->EndInjectedLoss();
  Frame(); // the first try fails
  m_app->restoreResult = S_OK;
  Frame(); // the second brings the objects back
  // Drops the slots of both reset attempts, leaving only those of the resumed frame.
  m_app->TakeJournal();
  Frame();
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"FrameMove", "Render"}));
  EXPECT_EQ(PictureAt(100, 100), (std::array<int, 3>{255, 0, 0}));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FrameworkTest, OnlyOneFatalMessageIsEverShown) {
  Start();
  // The code passed in comes back unchanged, even when the box is suppressed as in the two calls
  // that follow. After a fatal message a mere warning is held back too.
  EXPECT_EQ(m_app->ShowErrorMessage(kErrResetFailed, ErrorFatal), kErrResetFailed);
  EXPECT_EQ(m_app->ShowErrorMessage(E_OUTOFMEMORY, ErrorFatal), E_OUTOFMEMORY);
  EXPECT_EQ(m_app->ShowErrorMessage(E_FAIL, ErrorWarning), E_FAIL);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].title, "Vantrelle");
  EXPECT_EQ(m_boxes[0].text, "Could not reset the Direct3D device.\n\nThis sample will now exit.");
  EXPECT_EQ(m_boxes[0].icon, EMessageBoxIcon::Error);
  EXPECT_TRUE(m_app->IsCloseRequested());
}

TEST_F(FrameworkTest, MessageTextsOfTheCodes) {
  struct SRow {
    HRESULT hr;
    // Only the beginning is compared: rfind from position 0 can match nowhere else. The texts may
    // therefore go on after it.
    const char* start;
  };
  for (const SRow& row : std::vector<SRow>{
           {kErrNoCompatibleDevices, "Could not find any compatible Direct3D\ndevices."},
           {kErrMediaNotFound, "Could not load required media."},
           {E_FILE_NOT_FOUND, "Could not load required media."},
           {kErrOutOfVideoMemory, "Not enough video memory."},
           {E_OUTOFMEMORY, "Not enough memory."},
           {kErrNonZeroRefCount, "A D3D object has a non-zero reference\n"},
           {E_FAIL, "Generic application error. Enable\n"}})
    EXPECT_EQ(CD3DApplication::ErrorText(row.hr).rfind(row.start, 0), 0u) << std::hex << row.hr;
}

TEST_F(FrameworkTest, ToggleOnTheSameDeviceResetsWithoutRecreating) {
  Start();
  // The device is kept, so the journal must hold only the invalidate and restore slots; the
  // texture made at the start is still in use when the square is checked.
  ASSERT_EQ(m_app->ToggleFullscreen(), S_OK);
  EXPECT_FALSE(m_app->m_bWindowed);
  EXPECT_FALSE(m_app->GetDevice()->IsWindowed());
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
  EXPECT_TRUE(m_app->m_bActive);
  Frame();
  EXPECT_EQ(PictureAt(100, 100), (std::array<int, 3>{255, 0, 0}))
      << "the picture is the same 800 x 600";
  ASSERT_EQ(m_app->ToggleFullscreen(), S_OK);
  EXPECT_TRUE(m_app->m_bWindowed);
  // Back in windowed mode the window must have its 800 x 600 client size again.
  int w = 0, h = 0;
  m_app->GetDevice()->WindowSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FrameworkTest, AFailedSwitchToFullScreenReturnsToWindowedWithOneFatalMessage) {
  struct SCase {
    const char* what;
    HRESULT restore;
    HRESULT want;
    const char* text;
  };
  // Most of the story lies in the code returned: a plain E_FAIL is turned into kErrResetFailed,
  // while running out of video memory passes through with its own text.
  for (const SCase& c :
       std::vector<SCase>{{"any failure reads as a failed reset", E_FAIL, kErrResetFailed,
                           "Could not reset the Direct3D device."},
                          {"out of video memory keeps its code", kErrOutOfVideoMemory,
                           kErrOutOfVideoMemory, "Not enough video memory."}}) {
    SCOPED_TRACE(c.what);
    // Without this the fatal box of the first case would suppress that of the second.
    g_bFatalShown = false;
    m_boxes.clear();
    Start();
    m_app->restoreResult = c.restore;
    EXPECT_EQ(m_app->ToggleFullscreen(), c.want);
    EXPECT_TRUE(m_app->m_bWindowed);
    // The stored settings have to follow the device back, or they would disagree with m_bWindowed.
    EXPECT_TRUE(m_app->m_Settings.windowed);
    ASSERT_NE(m_app->GetDevice(), nullptr);
    EXPECT_FALSE(m_app->GetDevice()->IsWindowFullScreen()) << "the window itself is windowed again";
    EXPECT_TRUE(m_app->GetDevice()->IsWindowed());
    EXPECT_FALSE(m_app->m_bActive) << "the framework stays paused";
    EXPECT_FALSE(m_app->m_bObjectsRestored);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text.rfind(c.text, 0), 0u) << m_boxes[0].text;
    EXPECT_TRUE(m_app->IsCloseRequested());
    // Lets cleanup run normally, so the next case starts with no device left from this one.
    m_app->restoreResult = S_OK;
    m_app->CleanupDevice();
  }
}

TEST_F(FrameworkTest, ANewDeviceFromTheSettingsDialogIsMadeAfresh) {
  struct SCase {
    const char* what;
    bool fullScreenFirst;
    bool accept;
    HRESULT initResult;
    HRESULT want;
    Journal slots;
    bool windowedAfter;
    size_t boxes;
  };
  // Making a device afresh adds the delete and init slots between those of a plain reset, so
  // textures are created again and not carried over.
  const Journal recreate = {"InvalidateDeviceObjects", "DeleteDeviceObjects", "InitDeviceObjects",
                            "RestoreDeviceObjects"};
  // A reset back to windowed comes first, then the whole re-creation.
  const Journal toggleThenRecreate = {"InvalidateDeviceObjects", "RestoreDeviceObjects",
                                      "InvalidateDeviceObjects", "DeleteDeviceObjects",
                                      "InitDeviceObjects",       "RestoreDeviceObjects"};
  // In the failing case InitDeviceObjects returns E_FAIL, so DeleteDeviceObjects runs a second
  // time to release what may have been made, and RestoreDeviceObjects is never reached.
  for (const SCase& c : std::vector<SCase>{
           {"cancelled: nothing changes", false, false, S_OK, S_OK, {}, true, 0},
           {"accepted: the device is made again", false, true, S_OK, S_OK, recreate, true, 0},
           {"from full screen: back to windowed first", true, true, S_OK, S_OK, toggleThenRecreate,
            true, 0},
           {"a failure reads as a failed reset",
            false,
            true,
            E_FAIL,
            kErrResetFailed,
            {"InvalidateDeviceObjects", "DeleteDeviceObjects", "InitDeviceObjects",
             "DeleteDeviceObjects"},
            true,
            1},
       }) {
    SCOPED_TRACE(c.what);
    g_bFatalShown = false;
    m_boxes.clear();
    Start();
    if (c.fullScreenFirst) {
      ASSERT_EQ(m_app->ToggleFullscreen(), S_OK);
      m_app->TakeJournal();
    }
    m_app->acceptDialog = c.accept;
    // Set after Start, so the first device comes up and only its replacement can fail.
    m_app->initResult = c.initResult;
    EXPECT_EQ(m_app->SelectNewDevice(), c.want);
    EXPECT_EQ(m_app->dialogRuns, 1);
    EXPECT_EQ(m_app->TakeJournal(), c.slots);
    EXPECT_EQ(m_app->m_bWindowed, c.windowedAfter);
    ASSERT_EQ(m_boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(m_boxes[0].text.rfind("Could not reset the Direct3D device.", 0), 0u)
          << m_boxes[0].text;
      // After a failure there is nothing to draw with, so the picture is checked only for the
      // cases that succeed.
      continue;
    }
    Frame();
    EXPECT_EQ(PictureAt(100, 100), (std::array<int, 3>{255, 0, 0}));
  }
}

TEST_F(FrameworkTest, WhileNotAnimatingOnlyAResetMovesTheSceneOnce) {
  Start();
  m_app->m_bAnimating = false;
  EXPECT_EQ(Frame(), S_OK);
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"Render"}));
  EXPECT_EQ(Frame(0.0), S_OK) << "no elapsed time still draws when not animating";
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"Render"}));
  // A reset asks for one FrameMove even while not animating. The next frame uses it up, and the
  // one after only renders.
  ASSERT_EQ(m_app->ResetDevice(), S_OK);
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
  Frame();
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"FrameMove", "Render"}));
  Frame();
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"Render"}));
}

TEST_F(FrameworkTest, ToggleWithoutAFullScreenSettingIsRefusedQuietly) {
  Start();
  // Empties the full-screen part, as if no such mode had been found. The switch must then be
  // refused before anything is touched.
  m_app->m_Settings.fullscreenPart = SDeviceSettingsPart{};
  // Created after Start, so the message found below comes from the refused switch and not from the
  // startup.
  vt::test::LogCapture log;
  EXPECT_EQ(m_app->ToggleFullscreen(), kErrNoFullscreenSetting);
  EXPECT_TRUE(m_app->m_bWindowed);
  EXPECT_TRUE(m_app->m_bActive);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_TRUE(log.Contains("No full-screen setting exists"));
  EXPECT_EQ(Frame(), S_OK);
}

TEST_F(FrameworkTest, CleanupReportsTexturesLeftAlive) {
  Start();
  m_app->leakTexture = true;
  // The leftover texture is reported in a box, but the device is given up all the same.
  m_app->CleanupDevice();
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"InvalidateDeviceObjects", "DeleteDeviceObjects"}));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].text.find("non-zero reference"), std::string::npos);
  EXPECT_EQ(m_app->GetDevice(), nullptr);
  // Released by hand now, since DeleteDeviceObjects was told to keep it.
  m_app->texture.reset();
}

TEST_F(FrameworkTest, CleanCleanupShowsNothingAndRunsEachSlotOnce) {
  Start();
  m_app->CleanupDevice();
  // The second call finds no device and runs no slot, which the journal below confirms.
  m_app->CleanupDevice();
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"InvalidateDeviceObjects", "DeleteDeviceObjects"}));
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(m_app->RenderFrame(), E_FAIL);
}

TEST_F(FrameworkTest, FailingAcceleratedDeviceFallsBackToTheReferenceDeviceOnce) {
  // A machine that claims an accelerated renderer the dummy driver cannot make.
  SDisplaySystemInfo machine;
  std::string error;
  ASSERT_TRUE(QueryDisplaySystem(machine, &error)) << error;
  // Placed ahead of the real renderers, so the false claim is tried first while the software
  // renderer stays in the list as the fallback.
  machine.renderers.insert(machine.renderers.begin(),
                           SRendererInfo{"opengl", true, true, true, 0, 0});
  m_app = std::make_unique<CTestApp>();
  // Must come before Create, which enumerates the given machine.
  m_app->SetDisplaySystemForTest(machine);
  ASSERT_EQ(m_app->Create(), S_OK);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].icon, EMessageBoxIcon::Warning);
  EXPECT_NE(m_boxes[0].text.find("Switching to the reference rasterizer"), std::string::npos);
  EXPECT_EQ(m_app->m_szDeviceText, "REF (sw vp)");
  EXPECT_TRUE(m_app->m_bWindowed);
  // The switch to the reference device is only a warning, so a later fatal message can still be
  // shown.
  EXPECT_FALSE(g_bFatalShown);
}

TEST_F(FrameworkTest, FailedStartsShowOneFatalMessage) {
  enum EMachine { RealMachine, EmptyMachine, NoUsableRenderer };
  struct SCase {
    const char* what;
    EMachine machine;
    HRESULT initResult;
    HRESULT want;
  };
  for (const SCase& c :
       std::vector<SCase>{{"no renderer at all", EmptyMachine, S_OK, kErrNoDisplaySystem},
                          {"no renderer that draws into textures", NoUsableRenderer, S_OK,
                           kErrNoCompatibleDevices},
                          {"missing media", RealMachine, kErrMediaNotFound, kErrMediaNotFound}}) {
    SCOPED_TRACE(c.what);
    g_bFatalShown = false;
    m_boxes.clear();
    // Start asserts that Create succeeds, so it cannot be used for these cases.
    m_app = std::make_unique<CTestApp>();
    m_app->initResult = c.initResult;
    if (c.machine == EmptyMachine) m_app->SetDisplaySystemForTest(SDisplaySystemInfo{});
    if (c.machine == NoUsableRenderer) {
      SDisplaySystemInfo machine;
      std::string error;
      ASSERT_TRUE(QueryDisplaySystem(machine, &error)) << error;
      // Keeps the real displays and replaces only the renderers, so the missing ability to draw
      // into textures is the sole reason for the failure.
      machine.renderers = {SRendererInfo{"direct", true, false, false, 0, 0}};
      m_app->SetDisplaySystemForTest(machine);
    }
    EXPECT_EQ(m_app->Create(), c.want);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].text.find("This sample will now exit."), std::string::npos);
    EXPECT_FALSE(m_app->m_bActive) << "a failed start stays paused";
    EXPECT_EQ(m_app->GetDevice(), nullptr);
  }
}

TEST_F(FrameworkTest, CaptureReadsTheFinishedGamePicture) {
  Start();
  Frame();
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  ASSERT_TRUE(paths->CaptureScreen(103, 77, false));
  const SImageRGBA* shot = paths->GetScreenshot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 103);
  EXPECT_EQ(shot->height, 77);
  // The red square at (100..109, 100..109) of 800 x 600 lands near (13, 13) of the thumbnail.
  const uint8_t* red = shot->At(13, 13);
  // Scaling may blend the square's edge with black, so a clearly red value is enough and 255 is
  // not demanded.
  EXPECT_GT(red[0], 100);
  EXPECT_EQ(red[3], 255);
  // Point (60, 60) of the thumbnail corresponds to about (466, 467) of the game picture, far from
  // the square.
  const uint8_t* black = shot->At(60, 60);
  EXPECT_EQ(black[0], 0);
  // While the device is lost there is no frame to capture.
  m_app->GetDevice()->InjectLoss(false);
  EXPECT_FALSE(paths->CaptureScreen(103, 77, false));
  m_app->GetDevice()->EndInjectedLoss();
}

TEST_F(FrameworkTest, StatisticsTextOncePerSecond) {
  Start();
  // Thirty frames of 0.05 s make 1.5 s, enough to pass the one-second mark at which the rate is
  // computed. The expected rate is 1 / 0.05 = 20, inside the limits below.
  for (int i = 0; i < 30; ++i) Frame(0.05);
  EXPECT_GT(m_app->m_fFrameRate, 15.0f);
  EXPECT_LT(m_app->m_fFrameRate, 25.0f);
  // The software device's back buffer has alpha, the desktop has not; depth D16 is listed.
  EXPECT_NE(m_app->m_szFrameText.find(" fps (800x600), backbuf A8R8G8B8, adapter X8R8G8B8 (D16)"),
            std::string::npos)
      << m_app->m_szFrameText;
}

TEST_F(FrameworkTest, ModeSwitchesWithoutADeviceFailQuietly) {
  Start();
  m_app->CleanupDevice();
  // Drops the cleanup's own slots, so the empty journal below speaks only for the two refused
  // calls.
  m_app->TakeJournal();
  // As when the focus window is closed after a failed start: no device to reset.
  EXPECT_EQ(m_app->ToggleFullscreen(), E_FAIL);
  EXPECT_EQ(m_app->ResetDevice(), E_FAIL);
  EXPECT_TRUE(m_app->m_bWindowed);
  EXPECT_TRUE(m_app->TakeJournal().empty());
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FrameworkTest, ForceWindowedRecreatesTheDeviceWindowed) {
  Start();
  ASSERT_EQ(m_app->ToggleFullscreen(), S_OK);
  m_app->TakeJournal();
  // Unlike ToggleFullscreen, this deletes the device's objects and makes them anew, so the square
  // drawn at the end comes from a second texture.
  ASSERT_EQ(m_app->ForceWindowed(), S_OK);
  EXPECT_TRUE(m_app->m_bWindowed);
  EXPECT_TRUE(m_app->GetDevice()->IsWindowed());
  EXPECT_EQ(m_app->TakeJournal(), (Journal{"InvalidateDeviceObjects", "DeleteDeviceObjects",
                                           "InitDeviceObjects", "RestoreDeviceObjects"}));
  EXPECT_EQ(m_app->ForceWindowed(), S_OK) << "already windowed: nothing to do";
  EXPECT_TRUE(m_app->TakeJournal().empty());
  Frame();
  EXPECT_EQ(PictureAt(100, 100), (std::array<int, 3>{255, 0, 0}));
}
