#include "testdrivers/MonkeyDriver.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "logic/Random.h"
#include "platform/fs/ProcessMemory.h"
#include "platform/log/Loging.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"

CMonkeyDriver::CMonkeyDriver(SMonkeyOptions options)
    : m_options(std::move(options)), m_input(m_options.seed) {}

CMonkeyDriver::~CMonkeyDriver() = default;

CAppForm* CMonkeyDriver::Form() const { return m_app ? m_app->Form() : nullptr; }

bool CMonkeyDriver::Start(const std::string& settingsPath) {
  STestHooks hooks;
  hooks.step = m_options.step;
  hooks.dumps = m_options.dumps;
  // The game's own draws (clip choice, boredom) come from the seed too, so a seed replays.
  auto draws = std::make_shared<std::mt19937>(m_options.seed ^ 0x9E3779B9u);
  CRandom::SetSource([draws] { return int((*draws)() >> 1); });
  // Each start is a run of its own, even when an earlier one ran in this process: the menu
  // shows at its first load.
  CUserMenu::ResetFirstShow();
  m_app = std::make_unique<CLocationsEditorApp>();
  m_report.started = m_app->InitInstance(settingsPath, hooks);
  if (!m_options.warningLog.empty()) WatchWarnings();
  if (m_report.started) Sample();
  return m_report.started;
}

bool CMonkeyDriver::Step() {
  CAppForm* form = Form();
  if (!form || m_report.endedByItself) return false;
  // A frame that reads no input (the fast run of a skipped clip) leaves its snapshot for the
  // next one: a new snapshot is made only when the last was taken, so every gesture lands
  // on the screen it was aimed at.
  if (form->Input().ScriptedLeft() == 0) {
    const SMonkeyView view = ObserveMonkeyView(*form);
    const SInputState input =
        m_input.Next(view, [form](int x, int y) { return MonkeyObjectAt(*form, x, y); });
    if (m_options.onFrame) m_options.onFrame(m_report.frames, view, input);
    form->Input().FeedScripted(input);
  }
  if (!m_app->OnIdle()) {
    m_report.endedByItself = true;
    return false;
  }
  ++m_report.frames;
  Watch(ObserveMonkeyView(*form));
  if (m_report.frames % m_options.sampleEvery == 0) Sample();
  return true;
}

bool CMonkeyDriver::Close() {
  if (!m_app) return false;
  bool ended = m_report.endedByItself;
  if (!ended && Form()) {
    Form()->RequestClose();
    ended = !m_app->OnIdle();
  }
  Sample();
  m_app.reset();
  if (m_logObserver >= 0) CLoging::GetInstance()->RemoveObserver(m_logObserver);
  m_logObserver = -1;
  CRandom::SetSource({});
  m_report.closedCleanly = ended;
  m_report.input = m_input.Counts();
  return ended;
}

const SMonkeyReport& CMonkeyDriver::Run(const std::string& settingsPath) {
  const auto start = std::chrono::steady_clock::now();
  if (Start(settingsPath)) {
    while (m_report.frames < m_options.frames && Step()) {}
    Close();
  }
  m_report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return m_report;
}

// The start-up has silenced the root log (a game without the editor): from here on it takes
// warnings and errors, to the file asked for.
void CMonkeyDriver::WatchWarnings() {
  CLoging* log = CLoging::GetInstance();
  log->SetRootFile(m_options.warningLog);
  log->SetLoggerPriority(nullptr, WARN_LOG_LEVEL);
  m_logObserver = log->AddObserver([this](const SLogRecord& record) {
    if (record.priority < WARN_LOG_LEVEL) return;
    ++(record.priority >= ERROR_LOG_LEVEL ? m_report.errors : m_report.warnings);
    if (m_report.firstWarnings.size() < 20)
      m_report.firstWarnings.push_back("frame " + std::to_string(m_report.frames) + ": " +
                                       record.message);
  });
}

void CMonkeyDriver::Watch(const SMonkeyView& view) {
  if (CLocation* location = Form()->GetLocation(); location && !location->GetName().empty())
    m_report.locations.insert(location->GetName());
  ++m_report.screenFrames[view.screen];
  // Each load builds a new act.
  const void* act = CGame::GetInstance()->GetAct();
  if (act && act != m_act) ++m_report.gamesStarted;
  m_act = act;
  WatchClips(view);
}

// Clips are counted by the changes seen between frames (a clip skipped with Space may start
// and end inside one frame and is then not seen). A running clip is standing still while
// nothing the runner changes as it goes has changed; only time with no screen open counts,
// as the game's clock stands still under a screen.
void CMonkeyDriver::WatchClips(const SMonkeyView& view) {
  CGame* game = CGame::GetInstance();
  SClipMark mark;
  mark.clip = game->GetRunningClip();
  mark.run = game->GetClipRun();
  mark.element = game->GetRunningClip() ? game->GetRunningClip()->m_nIndex : 0;
  mark.pending = game->GetPendingCount();
  mark.timedEvents = game->GetTimedEvents().size();
  if (mark.clip && (mark.clip != m_clipMark.clip || mark.run != m_clipMark.run))
    ++m_report.clipsStarted;
  if (!mark.clip && m_clipMark.clip) ++m_report.clipsFinished;
  if (!mark.clip || !(mark == m_clipMark)) {
    m_stillSeconds = 0.0f;
    m_stallReported = false;
  } else if (view.screen == kMonkeyPlay) {
    m_stillSeconds += m_options.step;
    if (m_stillSeconds >= m_options.stallSeconds && !m_stallReported) {
      m_report.stalls.push_back({m_report.frames, game->GetRunningClip()->GetId(), mark.element});
      m_stallReported = true;
    }
  }
  m_clipMark = mark;
}

void CMonkeyDriver::Sample() {
  const vt::fs::SProcessMemory memory = vt::fs::ReadProcessMemory();
  SMonkeyMemorySample sample;
  sample.frame = m_report.frames;
  sample.residentKb = memory.residentKb;
  sample.heapBytes = memory.heapBytes;
  sample.cacheBytes = (long long)CFrameCache::Instance().BytesUsed();
  m_report.samples.push_back(sample);
  m_report.peakResidentKb = std::max(m_report.peakResidentKb, memory.peakResidentKb);
}

long long MonkeyMemoryGrowth(const std::vector<SMonkeyMemorySample>& samples, int warmupFrames) {
  std::vector<long long> flat;
  for (const SMonkeyMemorySample& sample : samples) {
    if (sample.frame < warmupFrames) continue;
    const long long held =
        sample.heapBytes ? sample.heapBytes : (long long)sample.residentKb * 1024;
    // The cache counts a frame's decoded pixels once; it is held twice, as the texture's CPU
    // copy and as the software renderer's own texture of the headless run.
    flat.push_back(held - 2 * sample.cacheBytes);
  }
  // Floors, not means: a screen open at a sample (the menu holds its pictures) lifts that
  // sample only, while a leak lifts every sample after it.
  const size_t quarter = flat.size() / 4;
  if (quarter == 0) return 0;
  const long long firstFloor = *std::min_element(flat.begin(), flat.begin() + long(quarter));
  const long long lastFloor = *std::min_element(flat.end() - long(quarter), flat.end());
  return lastFloor - firstFloor;
}
