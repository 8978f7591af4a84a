// What the game costs when nobody plays: the game program in a real window on a private X
// server (Xvfb, software OpenGL), its processor time read from /proc (all its threads) over
// a stretch of wall time, in four situations:
//   - the menu at rest (the pointer still, over nothing that answers);
//   - the editor at rest ("Edit" 1, editor mode, the pointer still);
//   - the quay at rest (a new game, its opening skipped; only the quay's own animations move);
//   - a walk across the quay: the frame rate against the display's refresh.
// The program reports its frames through VT_FRAME_STATS. Needs Xvfb and xdotool.
//
// The menu's floor: its clouds change the picture many times a second, and a window that shows
// a new 800 x 600 picture that often costs something whatever draws it. The bare side is a
// plain SDL program (this one, started again with --bare) that redraws the menu's whole
// picture in a window of its own on the same X server, as many times a second as the menu
// presented a new picture (in the round before); both are measured over the same stretches of time,
// and the medians are compared (goal: the menu at most 1.5x its bare side). Usage: rest_cpu_bench
// [seconds [situations]]    (default 30 s; all of "menu,editor,quay")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../tools/corrupt_table.h"
#include "BenchXServer.h"
#include "Interleaved.h"
#include "platform/image/ImageDecoder.h"

namespace {

const std::string kDemo = std::string(VT_SOURCE_DIR) + "/data/demo";

const std::string kMenuPicture = kDemo + "/usermenu_scr/menu_panel.jpg";

// The game beside this program in the build tree (VT_REST_GAME names another one, e.g. an
// earlier build to compare with).
std::string GamePath() {
  if (const char* other = std::getenv("VT_REST_GAME")) return other;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "src" / "vantrelle").string();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Processor seconds the process has used, all threads (user + system).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')'); // the command name may hold spaces
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct SStats {
  double frames = 0, presented = 0, skipped = 0, refresh = 0, time = 0;
  bool ok = false;
};

SStats ReadStats(const std::string& file) {
  SStats s;
  std::ifstream in(file);
  std::string word;
  while (in >> word) {
    double value = 0;
    if (!(in >> value)) break;
    if (word == "frames")
      s.frames = value, s.ok = true;
    else if (word == "presented")
      s.presented = value;
    else if (word == "skipped")
      s.skipped = value;
    else if (word == "refresh")
      s.refresh = value;
    else if (word == "time")
      s.time = value;
  }
  return s;
}

// For a program measured here, started in a build with the leak check (the test build): it
// is stopped once measured, and its check at the end would only add seconds to its stop (the
// headless tests check the game for leaks; the X server's GL driver is unloaded before the
// check, so what it keeps would be reported as a leak of no module).
void NoLeakCheckAtExit() { setenv("LSAN_OPTIONS", "detect_leaks=0", 1); }

// The end of what a program wrote, on one line.
std::string LastWords(const std::filesystem::path& output) {
  std::ifstream in(output);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > 600) text = "..." + text.substr(text.size() - 600);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.empty() ? "(it wrote nothing)" : text;
}

// The game in a window, driven through xdotool.
class CGameRun {
public:
  CGameRun(const std::string& display, const std::string& xdotool, const std::filesystem::path& dir)
      : m_display(display), m_xdotool(xdotool), m_dir(dir), m_stats((dir / "stats").string()) {}
  ~CGameRun() { Stop(); }

  bool Start(const std::string& settings) {
    std::filesystem::remove(m_stats);
    m_pid = fork();
    if (m_pid == 0) {
      setenv("DISPLAY", m_display.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_DATA_HOME", (m_dir / "player").c_str(), 1);
      setenv("VT_FRAME_STATS", m_stats.c_str(), 1);
      NoLeakCheckAtExit();
      const int out = open((m_dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      const std::string game = GamePath();
      execl(game.c_str(), game.c_str(), settings.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (m_pid < 0) return false;
    // The window, then the first frames counted. A new X server may refuse a client that
    // comes while it takes its first (the game): the search waits a little and is tried again.
    // The game's own window, shown: found by its process, never the bare side's.
    const std::string search =
        "search --sync --all --onlyvisible --pid " + std::to_string(m_pid) + " --name Vantrelle";
    Sleep(0.5);
    for (int tries = 0; X(search + " > /dev/null 2>&1") != 0; ++tries) {
      if (tries == 40) return false;
      Sleep(0.25);
    }
    m_window = Output(search + " | head -n 1");
    for (int i = 0; i < 1200 && !ReadStats(m_stats).ok; ++i) Sleep(0.05); // a minute at most
    return ReadStats(m_stats).ok;
  }
  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i) Sleep(0.1);
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  int X(const std::string& command) {
    return std::system(
        ("DISPLAY=" + m_display + " timeout 20 " + m_xdotool + " " + command).c_str());
  }
  std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe =
        popen(("DISPLAY=" + m_display + " timeout 20 " + m_xdotool + " " + command).c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  void Move(int x, int y) {
    X("mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void Click(int x, int y) {
    Move(x, y);
    Sleep(0.3);
    X("mousedown 1 sleep 0.15 mouseup 1");
  }
  void Key(const std::string& keys) { X("key --window " + m_window + " " + keys); }
  // Gives the game's window the keyboard focus again (another window took it), asking again
  // until it has it or ten seconds have passed: a request made while another window is being
  // shown or closed may be lost.
  void Focus() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      X("windowfocus --sync " + m_window + " 2>/dev/null");
      if (HasFocus()) return;
      Sleep(0.05);
    } while (std::chrono::steady_clock::now() < deadline);
  }
  bool HasFocus() { return Output("getwindowfocus 2>/dev/null") == m_window; }

  // Processor share and frame figures over the given wall time.
  struct SFigures {
    double cpuPercent = 0, framesPerSecond = 0, presentedPerSecond = 0, refresh = 0;
    std::string failure; // why there are none (the game ended, or wrote no frame figures)
  };
  SFigures Measure(double seconds) {
    // Stats are written about once a second: start and end on a fresh line.
    const SStats before = NextStats();
    const double cpuBefore = CpuSeconds(m_pid);
    const auto start = std::chrono::steady_clock::now();
    Sleep(seconds);
    const SStats after = NextStats();
    const double cpuAfter = CpuSeconds(m_pid);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SFigures f;
    const double span = after.time - before.time;
    if (!Alive() || cpuBefore < 0 || cpuAfter < 0)
      f.failure = "the game ended while measured: " + LastWords(m_dir / "out.txt");
    else if (!before.ok || !after.ok || span <= 0)
      f.failure = "the game wrote no new frame figures to " + m_stats + " while measured (" +
                  (HasFocus() ? "its window has the focus" : "its window has lost the focus") +
                  "); it wrote: " + LastWords(m_dir / "out.txt");
    if (!f.failure.empty()) return f;
    f.cpuPercent = 100.0 * (cpuAfter - cpuBefore) / wall;
    f.framesPerSecond = (after.frames - before.frames) / span;
    f.presentedPerSecond = (after.presented - before.presented) / span;
    f.refresh = after.refresh;
    return f;
  }
  // Whether the game still runs; one that ended is reaped (and not stopped again).
  bool Alive() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) != 0) m_pid = -1;
    return m_pid > 0;
  }
  pid_t Pid() const { return m_pid; }

private:
  // Waits for the program's next stats line. It writes one at its first frame after a second
  // has passed; a sanitized build on a loaded machine may take seconds a frame, so the wait
  // has a deadline of half a minute (a program that keeps to its frames waits a second).
  SStats NextStats() {
    const SStats now = ReadStats(m_stats);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const SStats next = ReadStats(m_stats);
      if (next.ok && next.time != now.time) return next;
      Sleep(0.02);
    }
    return ReadStats(m_stats);
  }

  std::string m_display, m_xdotool;
  std::filesystem::path m_dir;
  std::string m_stats;
  std::string m_window;
  pid_t m_pid = -1;
};

// The rate a file holds (presents a second); 0 when it holds none.
double ReadRate(const std::string& file) {
  std::ifstream in(file);
  double rate = 0;
  return (in >> rate) && rate > 0 ? rate : 0.0;
}

// The bare side: a window of the picture's size at the given place, redrawn whole (one copy of
// the picture, then present) `rate` times a second until the process is stopped; the rate
// follows the one `rateFile` holds, read again each second. Events are read each frame, as any
// program's loop does. Returns the exit code.
int BareLoop(double rate, const std::string& rateFile, const std::string& picturePath, int x,
             int y) {
  std::ifstream in(picturePath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SImageRGBA picture;
  if (!ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture))
    return 2;
  // The game's window keeps the focus (without it the game pauses).
  SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 3;
  SDL_Window* window =
      SDL_CreateWindow("Vantrelle bare", x, y, picture.width, picture.height, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                   picture.width, picture.height)
               : nullptr;
  if (!texture) return 4;
  SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  auto period = std::chrono::duration<double>(1.0 / std::max(1.0, rate));
  auto next = std::chrono::steady_clock::now();
  auto reread = next + std::chrono::seconds(1);
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) return 0;
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    if (next >= reread) {
      reread = next + std::chrono::seconds(1);
      if (const double now = ReadRate(rateFile); now > 0)
        period = std::chrono::duration<double>(1.0 / std::max(1.0, now));
    }
    std::this_thread::sleep_until(next);
  }
}

// The bare side started as a process of its own (this program with --bare), in the X server.
class CBareRun {
public:
  ~CBareRun() { Stop(); }
  bool Start(const std::string& display, double rate, const std::filesystem::path& dir) {
    m_pid = fork();
    if (m_pid == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      NoLeakCheckAtExit();
      const int out = open((dir / "bare.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
      const std::string rateText = std::to_string(rate);
      const std::string rateFile = (dir / "rate").string();
      execl(self.c_str(), self.c_str(), "--bare", rateText.c_str(), rateFile.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (m_pid < 0) return false;
    // The first presents: some processor time used and the process still there.
    for (int i = 0; i < 200; ++i) {
      if (waitpid(m_pid, nullptr, WNOHANG) != 0) {
        m_pid = -1;
        return false;
      }
      if (CpuSeconds(m_pid) > 0.05) return true;
      Sleep(0.05);
    }
    return true;
  }
  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  // Whether it still runs; one that ended is reaped (and not stopped again).
  bool Alive() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) != 0) m_pid = -1;
    return m_pid > 0;
  }
  pid_t Pid() const { return m_pid; }

private:
  pid_t m_pid = -1;
};

// A situation's figures, or why it has none (and the program fails).
void Print(const char* what, const CGameRun::SFigures& f, const char* goal) {
  if (!f.failure.empty()) return BenchFailed(std::string(what) + ": no figures: " + f.failure);
  std::printf("%s: %.1f%% of a core (%s); %.1f frames/s, %.1f presented/s, display %.0f Hz\n", what,
              f.cpuPercent, goal, f.framesPerSecond, f.presentedPerSecond, f.refresh);
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--bare") == 0)
    return BareLoop(std::atof(argv[2]), argv[3], kMenuPicture, 0, 0);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // A smoke run measures a second of each: enough to see every figure printed.
  const double seconds = SmokeRun() ? 1.0 : argc > 1 ? std::max(2.0, std::atof(argv[1])) : 30.0;
  const std::string xdotool = FindOnPath("xdotool");
  if (xdotool.empty()) {
    std::printf("xdotool is not installed\n");
    return 1;
  }
  // A screen wide enough for the editor's window (the picture and its side panel), and for the
  // bare side's window left of the game's, which is centred: neither covers the other.
  SBenchXServer server;
  if (!server.Start("2400x1000x24")) {
    BenchFailed(FindOnPath("Xvfb").empty() ? "Xvfb is not installed"
                                           : "no figures: the X server did not start");
    return BenchExitCode();
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrelle-rest-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::printf("the game in a real window on Xvfb (software OpenGL), %.0f s each\n", seconds);
  // The waits for the game to settle, and each walk's measure; a quarter in a smoke run.
  const double settle = SmokeRun() ? 0.25 : 1.0;

  const std::string only = argc > 2 ? argv[2] : "menu,editor,quay";
  const auto wanted = [&only](const char* situation) {
    return only.find(situation) != std::string::npos;
  };
  if (wanted("menu")) { // The menu at rest, and its bare side over the same stretches of time.
    CGameRun game(server.display, xdotool, dir);
    if (game.Start(kDemo + "/appsettings.xml")) {
      game.Move(760, 570);
      Sleep(3.0 * settle);
      // How often the menu's picture changes: the bare side presents as often.
      const CGameRun::SFigures rate = game.Measure(3.0 * settle);
      CBareRun bare;
      if (!rate.failure.empty()) {
        Print("menu at rest", rate, "");
      } else if (!bare.Start(server.display, rate.presentedPerSecond, dir)) {
        BenchFailed("menu at rest / bare side: no figures: the bare side did not start: " +
                    LastWords(dir / "bare.txt"));
      } else {
        // With no window manager SDL gives the bare window the focus once, when it shows it: a
        // windowed game without the focus pauses and writes no frames. So the game's window
        // gets the focus back only after the bare one took it (or ten seconds passed).
        const std::string bareWindow =
            game.Output("search --sync --name \"^Vantrelle bare$\" | head -n 1");
        for (int i = 0; i < 200 && game.Output("getwindowfocus") != bareWindow; ++i) Sleep(0.05);
        game.Focus();
        Sleep(settle);
        const int rounds = SmokeRun() ? 1 : std::max(3, int(seconds / 3.0));
        const double round = seconds / rounds;
        std::vector<double> menuCpu, bareCpu, frames, presented;
        double refresh = 0;
        std::string failure;
        for (int i = 0, lost = 0; i < rounds && failure.empty(); ++i) {
          game.Focus();
          const double bareBefore = CpuSeconds(bare.Pid());
          const auto start = std::chrono::steady_clock::now();
          const CGameRun::SFigures f = game.Measure(round);
          // A round the game spent paused without the focus measured nothing: it is measured
          // again, with the focus given back, a few times at most.
          if (!f.failure.empty() && game.Alive() && !game.HasFocus() && ++lost <= 3) {
            --i;
            continue;
          }
          const double bareAfter = CpuSeconds(bare.Pid());
          const double wall =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          if (!f.failure.empty())
            failure = "the menu side failed in round " + std::to_string(i + 1) + ": " + f.failure;
          else if (!bare.Alive() || bareBefore < 0 || bareAfter < 0)
            failure = "the bare side ended in round " + std::to_string(i + 1) + ": " +
                      LastWords(dir / "bare.txt");
          // The bare side presents as often as the menu did in this round from the next on.
          std::ofstream(dir / "rate") << f.presentedPerSecond << "\n";
          menuCpu.push_back(f.cpuPercent);
          bareCpu.push_back(100.0 * (bareAfter - bareBefore) / wall);
          frames.push_back(f.framesPerSecond);
          presented.push_back(f.presentedPerSecond);
          refresh = f.refresh;
        }
        if (!failure.empty()) {
          BenchFailed("menu at rest / bare side: no figures: " + failure);
        } else {
          CGameRun::SFigures menu;
          menu.cpuPercent = MedianOf(menuCpu);
          menu.framesPerSecond = MedianOf(frames);
          menu.presentedPerSecond = MedianOf(presented);
          menu.refresh = refresh;
          Print("menu at rest", menu, "medians of the rounds");
          const double bareMedian = MedianOf(bareCpu);
          std::printf(
              "bare side (a plain SDL window redrawing the menu's whole picture as often as "
              "the menu presented, from %.1f times a second on): %.1f%% of a core\n",
              rate.presentedPerSecond, bareMedian);
          std::printf("menu at rest / bare side: %.1f%% vs %.1f%% = %.2fx (goal <= 1.5x; %d rounds "
                      "of %.1f s)\n",
                      menu.cpuPercent, bareMedian,
                      bareMedian > 0 ? menu.cpuPercent / bareMedian : 0.0, rounds, round);
        }
      }
    } else {
      BenchFailed("menu at rest: no figures: the game did not start: " +
                  LastWords(dir / "out.txt"));
    }
  }
  if (wanted("editor")) { // The editor at rest: "Edit" 1, editor mode.
    std::ifstream in(kDemo + "/appsettings.xml");
    std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto replace = [&settings](const std::string& from, const std::string& to) {
      if (const size_t at = settings.find(from); at != std::string::npos)
        settings.replace(at, from.size(), to);
    };
    replace("<Edit>0</Edit>", "<Edit>1</Edit>");
    // The resource folder stays inside the settings file's folder: a hard-linked copy there.
    vt::corrupt::LinkDataFolders(kDemo, dir / "data");
    replace("<resource_path></resource_path>",
            "<resource_path>" + (dir / "data").string() + "</resource_path>");
    replace("<Loging path=\"\"", "<Loging path=\"" + dir.string() + "\"");
    const std::filesystem::path file = dir / "appsettings.xml";
    std::ofstream(file) << settings;
    CGameRun game(server.display, xdotool, dir);
    if (game.Start(file.string())) {
      game.Key("ctrl+e");
      Sleep(1.0 * settle);
      game.Move(1100, 500); // over the side panel's empty part
      Sleep(2.0 * settle);
      Print("editor at rest", game.Measure(seconds), "goal <= 15%");
    } else {
      BenchFailed("editor at rest: no figures: the game did not start: " +
                  LastWords(dir / "out.txt"));
    }
  }
  if (wanted("quay")) { // The quay: a new game, its opening skipped.
    CGameRun game(server.display, xdotool, dir);
    if (game.Start(kDemo + "/appsettings.xml")) {
      game.Click(400, 190); // "New game"
      Sleep(6.0 * settle);
      for (int i = 0; i < 6; ++i) {
        game.Key("space");
        Sleep(1.0 * settle);
      }
      game.Move(760, 90); // the sky: nothing answers there
      Sleep(2.0 * settle);
      Print("quay at rest", game.Measure(seconds), "goal <= 35%");
      // Walks from one end of the quay to the other and back, measured while walking.
      double frames = 0, wall = 0, refresh = 0, cpu = 0;
      std::string failure;
      for (int i = 0; i < SmokeRounds(4, 2) && failure.empty(); ++i) { // there and back
        game.Click(i % 2 == 0 ? 150 : 650, 560);
        const CGameRun::SFigures f = game.Measure(3.0 * settle);
        failure = f.failure;
        frames += f.framesPerSecond * 3.0 * settle, wall += 3.0 * settle,
            refresh = f.refresh, cpu += f.cpuPercent * 3.0 * settle;
      }
      const double rate = frames / wall;
      if (!failure.empty())
        BenchFailed("walk across the quay: no figures: " + failure);
      else
        std::printf(
            "walk across the quay: %.1f frames/s at %.0f Hz = %.1f%% of the refresh (goal within 5%%); "
            "%.1f%% of a core\n",
            rate, refresh, refresh > 0 ? 100.0 * rate / refresh : 0.0, cpu / wall);
    } else {
      BenchFailed("quay at rest: no figures: the game did not start: " +
                  LastWords(dir / "out.txt"));
    }
  }
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return BenchExitCode();
}
