// Start of the game program to its first presented menu frame, against what that frame
// cannot do without: a bare window and renderer presenting one frame after decoding and
// uploading the pictures the frame shows (the menu's panel, its buttons' normal pictures,
// its drifting images and the cursor's first picture). Four figures, each the ratio of the
// two sides' medians, the sides interleaved:
//   - headless (SDL's dummy driver), in process;
//   - headless, as whole processes (the game program with one frame against this program's
//     bare side as a process of its own);
//   - the same two in a real window on a private X server (Xvfb, software OpenGL), when Xvfb
//     is installed.
// A whole process counts from its start to the moment it has presented the frame (it says so
// by a file), not its end.
// Usage: menu_start_bench [rounds]    (default 9)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../tests/support/GlDriverPin.h"
#include "BenchXServer.h"
#include "GameStartSides.h"
#include "Interleaved.h"
#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "gui/AuthorsScreen.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/RenderDevice.h"

namespace {

const std::string kDemo = std::string(VT_SOURCE_DIR) + "/data/demo";
const std::string kSettings = kDemo + "/appsettings.xml";
const char* const kGoal = "goal <= 1.3x";

std::string ReadText(const std::filesystem::path& path) {
  std::vector<char> bytes;
  if (!vt::fs::ReadWholeFile(path, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

// The end of what a program wrote, on one line.
std::string LastWords(const std::filesystem::path& output) {
  std::string text = ReadText(output);
  if (text.size() > 600) text = "..." + text.substr(text.size() - 600);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.empty() ? "(none)" : text;
}

// The pictures of the menu's first frame, from its own file: the panel, each button's normal
// picture, each drifting image; then the normal cursor's first picture.
std::vector<std::filesystem::path> FirstFramePictures() {
  const std::filesystem::path menu = std::filesystem::path(kDemo) / "usermenu_scr";
  const std::string text = ReadText(menu / "usermenuconfig.xml");
  std::vector<std::filesystem::path> files;
  const std::regex shown("<(MainPanel|StdState|Image)\\b[^>]*\\btexture=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), shown);
       it != std::sregex_iterator(); ++it)
    files.push_back(menu / (*it)[2].str());
  files.push_back(std::filesystem::path(kDemo) / "cursors/kursor/kursor_01.png");
  return files;
}

// --- the two sides in this process --------------------------------------------------------

std::unique_ptr<CLocationsEditorApp> g_app;
std::unique_ptr<CRenderDevice> g_device;
std::vector<std::unique_ptr<CDeviceTexture>> g_pictures;
SRenderDeviceParams g_bareParams;
std::vector<std::filesystem::path> g_files;

bool StartGameToFirstFrame() { return vt::bench::StartGameToFirstFrame(g_app, kSettings); }

void MatchTheGamesRenderer() { vt::bench::MatchTheGamesRenderer(g_app.get(), g_bareParams); }

bool BareWindowWithPictures() {
  g_device = std::make_unique<CRenderDevice>();
  if (!g_device->Create(g_bareParams)) return SideFails("no bare window: " + g_device->LastError());
  for (const std::filesystem::path& file : g_files) {
    std::vector<char> bytes;
    if (!vt::fs::ReadWholeFile(file, bytes)) return SideFails(file.string() + " could not be read");
    auto texture = g_device->CreateTextureFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                     bytes.size(), file.string());
    if (!texture)
      return SideFails(file.string() + " could not be uploaded: " + g_device->LastError());
    g_pictures.push_back(std::move(texture));
  }
  if (g_device->BeginScene()) {
    g_device->Clear(0xFF000000);
    for (auto& picture : g_pictures) {
      STextureCopy copy;
      copy.destination = SRectF{0.0f, 0.0f, float(picture->Width()), float(picture->Height())};
      g_device->CopyTexture(*picture, copy);
    }
    g_device->EndScene();
  }
  return g_device->Present() || SideFails("the bare window's frame was not presented");
}

void TearDown() {
  g_app.reset();
  g_pictures.clear();
  g_device.reset();
}

void InProcess(const char* where, int rounds) {
  const std::string name = std::string("start to first menu frame, ") + where +
                           ", in process: game vs bare window + its pictures";
  // Untimed: warms the caches both sides share, gives the renderer.
  if (!StartGameToFirstFrame()) {
    BenchFailed(name + ": no figures: the game side failed: " + SideFailureReason());
    TearDown();
    return;
  }
  MatchTheGamesRenderer();
  TearDown();
  const SInterleaved r = Interleave(
      rounds, [] { return StartGameToFirstFrame(); }, [] { return BareWindowWithPictures(); },
      TearDown);
  PrintRatio(name.c_str(), r, kGoal);
}

// Opening each of the menu's screens once the start is over: the screen shown and its first
// frame drawn and presented. The longest of the rounds is printed (goal: within a frame).
void ScreenOpenings(int rounds) {
  struct SScreen {
    const char* name;
    std::function<void(bool)> show;
  };
  const std::vector<SScreen> screens = {
      {"save and load", [](bool on) { CSaveScreen::GetInstance()->Show(on); }},
      {"options", [](bool on) { COptionsScreen::GetInstance()->Show(on); }},
      {"credits", [](bool on) { CAuthorsScreen::GetInstance()->Show(on); }},
  };
  std::vector<double> longest(screens.size(), 0.0);
  for (int round = 0; round < rounds; ++round) {
    STestHooks hooks;
    hooks.frames = 1;
    hooks.step = 1.0f / 60.0f;
    g_app = std::make_unique<CLocationsEditorApp>();
    if (!g_app->InitInstance(kSettings, hooks)) {
      BenchFailed(
          std::string("opening the menu's screens: no figures: the game did not start (SDL: ") +
          SDL_GetError() + ")");
      TearDown();
      return;
    }
    for (int frame = 0; frame < 30; ++frame) g_app->OnIdle(); // the start's queue runs out
    for (size_t i = 0; i < screens.size(); ++i) {
      const double ms = TimeMs([&] {
        screens[i].show(true);
        g_app->OnIdle();
      });
      longest[i] = std::max(longest[i], ms);
      screens[i].show(false);
      g_app->OnIdle();
    }
    TearDown();
  }
  for (size_t i = 0; i < screens.size(); ++i)
    std::printf(
        "opening the %s screen after the start: %.3f ms at most over %d rounds (goal <= 16 ms)\n",
        screens[i].name, longest[i], rounds);
}

// --- the two sides as whole processes ---------------------------------------------------------

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string GamePath() {
  // build/<preset>/bench/menu_start_bench -> build/<preset>/src/vantrelle
  return (std::filesystem::path(SelfPath()).parent_path().parent_path() / "src" / "vantrelle")
      .string();
}

// Runs a program until it has presented its first frame, which it tells by making the file
// `signal` (the game through VT_FRAME_STATS, the bare side itself); then ends it. True when
// it did (the time from the fork to the file is timed by the caller); else false, and why
// (SideFails), with the program's last words from the file `output`.
bool RunToFirstFrame(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& env,
                     const std::string& signal, const std::string& output) {
  std::filesystem::remove(signal);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    setenv("VT_FRAME_STATS", signal.c_str(), 1);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // Long enough for a sanitized build on a machine loaded many times over; a measurement
  // that passes waits only as long as the program takes.
  const auto deadline = start + std::chrono::seconds(90);
  bool framed = false;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if ((framed = access(signal.c_str(), F_OK) == 0)) break;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      const std::string code = WIFEXITED(status) ? "with " + std::to_string(WEXITSTATUS(status))
                                                 : "by signal " + std::to_string(WTERMSIG(status));
      return SideFails(argv[0] + " ended " + code +
                       " before its first frame; its last words: " + LastWords(output));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return framed || SideFails(argv[0] + " showed no first frame within 90 s; its last words: " +
                             LastWords(output));
}

void WholeProcesses(const char* where, int rounds,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  auto gameEnv = env;
  gameEnv.emplace_back("VT_TEST_FRAMES", "1");
  gameEnv.emplace_back("XDG_DATA_HOME", "/tmp/vantrelle-bench");
  const std::vector<std::string> game{GamePath(), kDemo};
  const std::vector<std::string> bare{SelfPath(), "--bare-child"};
  const std::string stem = "/tmp/vantrelle-bench/first-frame-" + std::to_string(getpid());
  const std::string signal = stem, output = stem + ".out";
  std::filesystem::create_directories("/tmp/vantrelle-bench");
  const std::string name = std::string("start to first menu frame, ") + where +
                           ", whole processes: game vs bare window + its pictures";
  // Untimed: each side once, warming the caches (not in a smoke run, whose figures mean
  // nothing: under the sanitizers a whole process takes seconds to its first frame).
  for (const auto& [side, run] :
       {std::pair<const char*, std::function<bool()>>{
            "game", [&] { return RunToFirstFrame(game, gameEnv, signal, output); }},
        {"bare", [&] { return RunToFirstFrame(bare, env, signal, output); }}})
    if (!SmokeRun() && !run()) {
      BenchFailed(name + ": no figures: the " + side + " side failed: " + SideFailureReason());
      return;
    }
  const SInterleaved r = Interleave(
      rounds, [&] { return RunToFirstFrame(game, gameEnv, signal, output); },
      [&] { return RunToFirstFrame(bare, env, signal, output); });
  std::filesystem::remove(signal);
  std::filesystem::remove(output);
  PrintRatio(name.c_str(), r, kGoal);
}

// The GL driver of a real window keeps allocations for the life of the process: in a build
// with the leak check (the test build), the leaks of the system's X, GL and font libraries
// are suppressed by their names (tests/lsan.supp, the tests' own list), never those of the
// game's code. The process pins the driver, so its stacks still name it at the check.
void SuppressGlDriverLeaks() {
  const char* given = std::getenv("LSAN_OPTIONS");
  std::string options = given ? given : "";
  options += std::string(options.empty() ? "" : ":") + "suppressions=" + VT_SOURCE_DIR +
             "/tests/lsan.supp";
  setenv("LSAN_OPTIONS", options.c_str(), 1);
}

} // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("XDG_DATA_HOME", "/tmp/vantrelle-bench", 0);
  g_files = FirstFramePictures();
  const bool x11 = std::strcmp(std::getenv("SDL_VIDEODRIVER"), "x11") == 0;
  if (argc > 1 && std::strcmp(argv[1], "--bare-child") == 0) {
    // The bare side as a process: the renderer of the game's device kind, its pictures, one frame.
    g_bareParams.renderer = x11 ? ERendererKind::Accelerated : ERendererKind::Software;
    const bool ok = BareWindowWithPictures();
    if (const char* signal = std::getenv("VT_FRAME_STATS"); ok && signal) {
      const std::string temporary = std::string(signal) + ".new";
      if (FILE* file = std::fopen(temporary.c_str(), "w")) {
        std::fputs("frames 1\n", file);
        std::fclose(file);
        std::rename(temporary.c_str(), signal);
      }
    }
    if (!ok) std::fprintf(stderr, "the bare side failed: %s\n", SideFailureReason().c_str());
    TearDown();
    return ok ? 0 : 1;
  }
  int rounds = SmokeRounds(9);
  if (argc > 1 && std::strcmp(argv[1], "--in-process") == 0) {
    if (x11) vt::test::PinGlDriver(); // its leaks stay suppressed by its name (see below)
    if (argc > 2) rounds = std::atoi(argv[2]);
    InProcess(x11 ? "under Xvfb" : "headless", rounds);
    if (x11) ScreenOpenings(rounds);
    return BenchExitCode();
  }
  if (argc > 1) rounds = std::max(SmokeRounds(3), std::atoi(argv[1]));
  std::printf("pictures of the first menu frame: %zu\n", g_files.size());
  InProcess("headless", rounds);
  ScreenOpenings(rounds);
  WholeProcesses("headless", rounds, {{"SDL_VIDEODRIVER", "dummy"}});
  SBenchXServer server;
  if (FindOnPath("Xvfb").empty()) {
    std::printf("Xvfb is not installed: no figures in a real window\n");
    return BenchExitCode();
  }
  if (!server.Start()) {
    BenchFailed("start to first menu frame, under Xvfb: no figures: the X server did not start");
    return BenchExitCode();
  }
  const std::vector<std::pair<std::string, std::string>> xenv{{"SDL_VIDEODRIVER", "x11"},
                                                              {"DISPLAY", server.display}};
  std::fflush(stdout);
  // In process under X: this program again, in a window, its output kept.
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : xenv) setenv(name.c_str(), value.c_str(), 1);
    SuppressGlDriverLeaks();
    execl(SelfPath().c_str(), SelfPath().c_str(), "--in-process", std::to_string(rounds).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Its failures are its own to print; this program fails with it.
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    BenchFailed("start to first menu frame, under Xvfb, in process: the measuring process failed");
  WholeProcesses("under Xvfb", rounds, xenv);
  return BenchExitCode();
}
