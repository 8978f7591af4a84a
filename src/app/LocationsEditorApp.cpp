#include "app/LocationsEditorApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "foundation/AppConfig.h"
#include "foundation/AppTimer.h"
#include "gui/Narrator.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/WindowEvents.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/PictureDecodes.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "sound/GameSound.h"

using namespace vt::framework;

CLocationsEditorApp::CLocationsEditorApp() = default;

std::string CLocationsEditorApp::StartupError() const {
  return m_form ? m_form->GetStartupError() : std::string();
}

CLocationsEditorApp::~CLocationsEditorApp() {
  m_form.reset();
  SetAppTimerClock(nullptr);
}

bool CLocationsEditorApp::InitInstance(const std::string& settingsPath, const STestHooks& hooks) {
  const auto started = std::chrono::steady_clock::now();
  m_hooks = hooks;
  CAppConfig::Release();
  CIntList edit;
  if (CAppConfig::GetInstance()->Load(settingsPath) == 1 &&
      CAppConfig::GetInstance()->GetInts("Edit", edit) == 1 && !edit.empty())
    g_bEditorEnabled = edit.front();
  CAppConfig::Release();

  if (m_hooks.step) {
    // A clock that moves only between frames, by exactly one step.
    SetAppTimerClock(
        [this] { return std::chrono::nanoseconds(static_cast<int64_t>(m_testClock * 1e9)); });
    // A balloon's time (a voice's length) is game time too, not the wall clock's.
    CNarrator::GetInstance()->SetClock(
        [] { return uint32_t(std::llround(double(AppTimer(TimerAbsolute)) * 1000.0)); });
  }
  if (m_hooks.decodeMilliseconds)
    vt::image::CPictureDecodes::Instance().SetDeadlineForTests(
        std::chrono::milliseconds(*m_hooks.decodeMilliseconds));
  m_form = std::make_unique<CAppForm>();
  m_form->SetSettingsPath(settingsPath);
  m_form->soundWithoutDevice = m_hooks.soundByFrame;
  m_form->soundSilentBySteps = m_hooks.step.has_value();
  for (const SInputState& state : m_hooks.script) m_form->Input().FeedScripted(state);
  // After the script the cursor rests where the script left it, nothing held.
  if (!m_hooks.script.empty() && m_hooks.frames) {
    SInputState rest;
    rest.x = m_hooks.script.back().x;
    rest.y = m_hooks.script.back().y;
    for (int i = int(m_hooks.script.size()); i < *m_hooks.frames + 1; ++i)
      m_form->Input().FeedScripted(rest);
  }
  const HRESULT hr = m_form->Create();
  if (Failed(hr) || m_form->StartupFailed()) {
    m_form->SetStartupFailed();
    return false;
  }
  if (m_form->GetDevice()) m_form->GetDevice()->SetWindowTitle("Vantrelle");
  m_keepToDisplay = !m_hooks.Active() && CRenderDevice::HasRealDisplay();
  if (const char* stats = std::getenv("VT_FRAME_STATS")) m_frameStatsPath = stats;
  m_startSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return true;
}

void CLocationsEditorApp::PauseWhenInactive() {
  CRenderDevice* device = m_form->GetDevice();
  if (m_form->m_bWindowed && device && !m_hooks.Active()) {
    const bool focus = device->HasInputFocus();
    if (!focus && g_bRunningWithFocus) {
      m_form->Pause(true);
      g_bRunningWithFocus = 0;
    } else if (focus && !g_bRunningWithFocus) {
      m_form->Pause(false);
      g_bRunningWithFocus = 1;
    }
  }
  g_bHasFocus = g_bRunningWithFocus;
}

bool CLocationsEditorApp::OnIdle() {
  SWindowEvents events;
  PollWindowEvents(events, [this](const SDL_Event& event) { m_form->OnWindowEvent(event); });
  // Closing the window asks first when something would be lost (the editor's unsaved
  // location, a running game); the program's own close request is never asked about.
  if (events.quit && (m_form->IsCloseRequested() || !m_form->InterceptClose(events.closeButton)))
    return false;
  if (m_form->IsCloseRequested()) return false;
  CRenderDevice* device = m_form->GetDevice();
  if (m_form->StartupFailed() || !device) return false;
  if (device->IsMinimized()) {
    WaitForWindowEvent(50);
    m_pacer.Restart();
    return true;
  }
  PauseWhenInactive();
  if (!m_form->m_bActive) {
    WaitForWindowEvent(50);
    m_pacer.Restart();
    return true;
  }
  m_form->CheckFullscreenDevice();
  const auto frameStart = std::chrono::steady_clock::now();
  const double frameCpuStart = ThreadCpuSeconds();
  ApplyTestHooksBeforeFrame();
  m_form->RenderFrame();
  ApplyTestHooksAfterFrame();
  NoteFrameTime(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count(),
      ThreadCpuSeconds() - frameCpuStart);
  KeepToDisplay();
  ++m_frames;
  WriteFrameStats();
  if (m_hooks.frames && m_frames >= *m_hooks.frames) return false;
  return true;
}

void CLocationsEditorApp::KeepToDisplay() {
  CRenderDevice* device = m_form->GetDevice();
  if (!m_keepToDisplay || !device) return;
  if (!device->SkipsUnchangedFrames()) device->SetSkipUnchangedFrames(true);
  if (device->PresentWaitsForDisplay()) return;
  m_pacer.SetRate(device->RefreshRate());
  m_pacer.Wait();
}

// "frames F presented P skipped S refresh R paced 0|1 time T" (T: seconds of a steady clock
// at the writing), one line, rewritten whole.
void CLocationsEditorApp::WriteFrameStats() {
  if (m_frameStatsPath.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < m_frameStatsDue) return;
  m_frameStatsDue = now + std::chrono::seconds(1);
  CRenderDevice* device = m_form->GetDevice();
  if (!device) return;
  std::ostringstream out;
  out << "frames " << m_frames << " presented " << device->PresentedFrames() << " skipped "
      << device->SkippedFrames() << " refresh " << device->RefreshRate() << " paced "
      << (m_keepToDisplay && !device->PresentWaitsForDisplay()) << " time " << std::fixed
      << std::setprecision(3) << std::chrono::duration<double>(now.time_since_epoch()).count()
      << "\n";
  // Through the atomic writer: a reader never sees half a line, and a link is not followed.
  vt::fs::WriteFileAtomically(m_frameStatsPath, out.str());
}

void CLocationsEditorApp::ApplyTestHooksBeforeFrame() {
  if (m_hooks.step) m_testClock += *m_hooks.step;
  // Seen by the next pass's events, as a person's click on the close button would be.
  if (std::find(m_hooks.closes.begin(), m_hooks.closes.end(), m_frames) != m_hooks.closes.end())
    PostWindowClose();
  CRenderDevice* device = m_form->GetDevice();
  if (!device || m_hooks.loseAt < 0) return;
  if (m_frames == m_hooks.loseAt) device->InjectLoss(false);
  if (m_frames == m_hooks.loseAt + m_hooks.loseFrames) device->EndInjectedLoss();
}

void CLocationsEditorApp::ApplyTestHooksAfterFrame() {
  if (m_hooks.soundByFrame)
    MixOneStep();
  else if (m_hooks.step) // a silent output plays the frame's step, whatever the wall clock did
    CGameSound::GetInstance()->GetEngine().AdvanceSilentClock(double(*m_hooks.step));
  auto dump = m_hooks.dumps.find(m_frames);
  if (dump == m_hooks.dumps.end() || !m_form->GetDevice()) return;
  SImageRGBA picture;
  if (!m_form->GetDevice()->ReadGamePicture(picture) ||
      !PngEncoder::WritePngFile(dump->second, picture))
    CLoging::GetInstance()->Log("Dovrik", ERROR_LOG_LEVEL, __FILE__, "CLocationsEditorApp",
                                "Could not write the frame %d to %s", m_frames,
                                dump->second.c_str());
}

// The sound of one frame's step, mixed and thrown away, then the engine's two passes.
void CLocationsEditorApp::MixOneStep() {
  CSoundEngine& engine = CGameSound::GetInstance()->GetEngine();
  m_soundFrames += 44100.0 * double(m_hooks.step.value_or(1.0f / 30.0f));
  const int frames = int(m_soundFrames);
  m_soundFrames -= frames;
  m_mixBuffer.resize(size_t(frames) * 2);
  if (auto mixer = engine.GetMixer(); mixer && frames > 0) mixer->Mix(m_mixBuffer.data(), frames);
  engine.RefillPass();
  engine.HousekeepingPass();
}

// The processor time of the calling thread, in seconds.
double CLocationsEditorApp::ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void CLocationsEditorApp::NoteFrameTime(double seconds, double cpuSeconds) {
  if (seconds > m_longestFrameSeconds) {
    m_longestFrameSeconds = seconds;
    m_longestFrame = m_frames;
  }
  m_longestFrameCpuSeconds = std::max(m_longestFrameCpuSeconds, cpuSeconds);
}

// "start S longest-frame F at N longest-frame-cpu C" (seconds; N the frame's number; C the
// most processor time the loop's thread spent on one frame), one line.
void CLocationsEditorApp::WriteTimes() const {
  if (m_hooks.timesFile.empty()) return;
  std::ostringstream out;
  out << std::fixed << std::setprecision(4) << "start " << m_startSeconds << " longest-frame "
      << m_longestFrameSeconds << " at " << m_longestFrame << " longest-frame-cpu "
      << m_longestFrameCpuSeconds << "\n";
  vt::fs::WriteFileAtomically(m_hooks.timesFile, out.str());
}

int CLocationsEditorApp::Run() {
  while (!m_quit) m_quit = !OnIdle();
  WriteTimes();
  return 0;
}
