// walk_demo: plays scripted walks, turns and animations of the two characters on a location,
// headless (SDL's dummy video driver, the software renderer, a fixed time step), and writes a
// trace and PNG frames at checkpoints.
//
//   walk_demo <data> <act> <location> <script> [--out FOLDER] [--step SECONDS]
//
// <data> is the resource folder (with "graphics.pac", or the loose folders); the location is
// read from "<data>/locations/<act>/<location>/<location>.xml" and the characters "Tevo" and
// "Bramsel" from "<data>/animations". Time runs in steps of --step seconds (0.02 unless
// given) through the location's own update, as in the game.
//
// The script is a text file with one command a line; blank lines and lines starting with '#'
// are skipped; <who> is a character's name (any case):
//   place <who> <x> <y> [A-H]   puts the character on the pixel (x, y), facing the letter
//   walk <who> <x> <y>          starts a walk to the pixel (x, y)
//   turn <who> <A-H>            starts a turn to the direction of the letter
//   turnto <who> <x> <y>        starts a turn towards the pixel (x, y)
//   play <who> <animation>      starts an animation (a folder under "animations")
//   wait <seconds>              lets the scene run that long
//   until <seconds>             lets the scene run until every request started so far has
//                               reported, for at most that long
//   scroll <x>                  sets the view's scroll position
//   frame <name>                writes the frame as "<out>/<name>.png"
//
// The trace, "<out>/trace.txt" (also on standard output), has one line per event, the time
// in seconds first:
//   <t> start #<id> <who> <command and its numbers>
//   <t> step <who> <x> <y> <direction 1-8> <walkable 1|0>  (a character moved in that step;
//                                                         walkable: its cell on the map)
//   <t> done #<id> <who> <x> <y> <direction>              (a request reported its end)
//   <t> frame <file>
//   <t> timeout #<id> ...                                 (an "until" ran out first)
// Exit status 0 when the whole script ran and every frame was written; 1 for a script line
// that cannot be read (named by its line), a location or character that does not load, or a
// frame that was not written; 2 for wrong arguments.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <strings.h>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

namespace stdfs = std::filesystem;

namespace {

struct SOptions {
  std::string data, act, location, script;
  std::string out = ".";
  float step = 0.02f;
};

int Usage() {
  std::fprintf(
      stderr,
      "usage: walk_demo <data> <act> <location> <script> [--out FOLDER] [--step SECONDS]\n");
  return 2;
}

bool ParseArguments(int argc, char** argv, SOptions& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (arg == "--step" && hasValue) {
      options.step = std::strtof(argv[++i], nullptr);
      if (!(options.step > 0.0f && options.step <= 0.1f)) return false;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 4) return false;
  options.data = positional[0];
  options.act = positional[1];
  options.location = positional[2];
  options.script = positional[3];
  return true;
}

// The scene, its two characters, the clock and the trace.
class CWalkDemo {
public:
  explicit CWalkDemo(const SOptions& options) : m_options(options) {}
  ~CWalkDemo() {
    SetClipReportHook({});
    CScreenFader::Release();
  }

  bool Open();
  // Runs one script line; false (with a message) when it cannot be read or carried out.
  bool Run(const std::string& line, int number);
  int Failures() const { return m_failures; }

private:
  CAnimatedObject* Character(const std::string& name);
  void Trace(const char* format, ...);
  void Advance(float seconds, bool untilReported);
  void TraceSteps();
  bool WriteFrame(const std::string& name);
  int Start(CAnimatedObject* who, const std::string& what);
  bool WalkableCell(float x, float y) const;

  SOptions m_options;
  CRenderDevice m_device;
  std::unique_ptr<CSprite> m_sprite;
  CLocation m_location;
  std::vector<uint8_t> m_map; // the walk grid as the map makes it, before anyone stands on it
  std::FILE* m_trace = nullptr;
  double m_time = 0.0;
  int m_nextId = 1;
  std::map<int, CAnimatedObject*> m_pending; // requests not reported yet, by id
  std::map<CAnimatedObject*, std::pair<int, int>> m_lastTraced;
  int m_failures = 0;
};

bool CWalkDemo::Open() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetMessageBoxInteractive(0);
  stdfs::create_directories(m_options.out);
  m_trace = std::fopen((stdfs::path(m_options.out) / "trace.txt").c_str(), "w");
  CResourcePacks* packs = CResourcePacks::GetInstance();
  packs->SetPath(m_options.data);
  packs->OpenPacks();
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  if (!m_device.Create(params)) {
    std::fprintf(stderr, "walk_demo: no drawing device: %s\n", m_device.LastError().c_str());
    return false;
  }
  m_sprite = std::make_unique<CSprite>(&m_device);
  CGlobalPaths::GetInstance()->Init(&m_device, m_options.data.c_str());
  m_location.SetDevice(&m_device, m_sprite.get());
  for (const char* name : {"Tevo", "Bramsel"})
    if (m_location.AddCharacter(name, 10, 4, 0, 0) < 0) {
      std::fprintf(stderr, "walk_demo: the character %s does not load from %s/animations\n", name,
                   m_options.data.c_str());
      return false;
    }
  const stdfs::path folder =
      stdfs::path(m_options.data) / "locations" / m_options.act / m_options.location;
  if (m_location.LoadFromFolder(folder.string(), m_options.location) < 0) {
    std::fprintf(stderr, "walk_demo: cannot read %s\n",
                 (folder / (m_options.location + ".xml")).c_str());
    return false;
  }
  m_map = m_location.WalkGrid();
  m_location.RebuildDrawList();
  CScreenFader::GetInstance()->Update(0.0f);
  SetClipReportHook([this](int ctx) {
    const auto request = m_pending.find(ctx);
    if (request == m_pending.end()) return 1;
    CAnimatedObject* who = request->second;
    Trace("done #%d %s %d %d %d", ctx, who->GetName().c_str(), who->GetX(), who->GetY(),
          who->GetDirection());
    m_pending.erase(request);
    return 1;
  });
  return true;
}

CAnimatedObject* CWalkDemo::Character(const std::string& name) {
  for (int i = 0; CAnimatedObject* character = m_location.GetCharacter(i); ++i)
    if (strcasecmp(character->GetName().c_str(), name.c_str()) == 0) return character;
  return nullptr;
}

void CWalkDemo::Trace(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("%.3f %s\n", m_time, text);
  if (m_trace) std::fprintf(m_trace, "%.3f %s\n", m_time, text);
}

bool CWalkDemo::WalkableCell(float x, float y) const {
  const int size = m_location.GetCellSize(), columns = m_location.GetGridColumns(),
            rows = m_location.GetGridRows();
  if (size <= 0 || x < 0 || y < 0) return false;
  const int c = int(x) / size, r = int(y) / size;
  return c < columns && r < rows && m_map[size_t(c) * rows + r] != 0;
}

void CWalkDemo::TraceSteps() {
  for (int i = 0; CAnimatedObject* who = m_location.GetCharacter(i); ++i) {
    const std::pair<int, int> at{who->GetX(), who->GetY()};
    auto& last = m_lastTraced[who];
    if (last == at) continue;
    last = at;
    Trace("step %s %d %d %d %d", who->GetName().c_str(), at.first, at.second, who->GetDirection(),
          WalkableCell(who->GetPositionX(), who->GetPositionY()) ? 1 : 0);
  }
}

// Runs the scene for `seconds` in fixed steps; with untilReported, stops early once every
// request has reported.
void CWalkDemo::Advance(float seconds, bool untilReported) {
  const int steps = int(std::lround(seconds / m_options.step));
  for (int i = 0; i < steps && !(untilReported && m_pending.empty()); ++i) {
    m_location.Update(m_options.step);
    m_time += m_options.step;
    TraceSteps();
  }
  if (untilReported && !m_pending.empty()) {
    std::string ids;
    for (const auto& [id, who] : m_pending) ids += " #" + std::to_string(id);
    Trace("timeout%s", ids.c_str());
    ++m_failures;
  }
}

bool CWalkDemo::WriteFrame(const std::string& name) {
  const stdfs::path file = stdfs::path(m_options.out) / (name + ".png");
  SImageRGBA frame;
  bool drawn = m_device.BeginScene();
  if (drawn) {
    m_device.Clear(0xFF000000);
    drawn = m_location.Draw(false) >= 0;
    m_device.EndScene();
  }
  if (!drawn || !m_device.ReadGamePicture(frame) || !PngEncoder::WritePngFile(file, frame)) {
    std::fprintf(stderr, "walk_demo: cannot write %s\n", file.c_str());
    return false;
  }
  Trace("frame %s", file.c_str());
  return true;
}

int CWalkDemo::Start(CAnimatedObject* who, const std::string& what) {
  const int id = m_nextId++;
  m_pending[id] = who;
  Trace("start #%d %s %s", id, who->GetName().c_str(), what.c_str());
  return id;
}

bool CWalkDemo::Run(const std::string& line, int number) {
  std::istringstream words(line);
  std::string command, name;
  words >> command;
  if (command.empty() || command[0] == '#') return true;
  auto bad = [&](const char* why) {
    std::fprintf(stderr, "walk_demo: %s line %d: %s: \"%s\"\n", m_options.script.c_str(), number,
                 why, line.c_str());
    return false;
  };
  if (command == "wait" || command == "until") {
    float seconds = 0;
    if (!(words >> seconds) || !(seconds >= 0 && seconds <= 3600))
      return bad("a time in seconds expected");
    Advance(seconds, command == "until");
    return true;
  }
  if (command == "frame") {
    if (!(words >> name)) return bad("a frame name expected");
    if (!WriteFrame(name)) ++m_failures;
    return true;
  }
  if (command == "scroll") {
    int x = 0;
    if (!(words >> x)) return bad("a scroll position expected");
    m_location.SetScrollX(x);
    return true;
  }
  if (!(words >> name)) return bad("a character expected");
  CAnimatedObject* who = Character(name);
  if (who == nullptr) return bad("no such character");
  int x = 0, y = 0;
  std::string letter;
  if (command == "place") {
    if (!(words >> x >> y)) return bad("x and y expected");
    who->SetPosition(x, y);
    if (words >> letter) {
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'H')
        return bad("a direction letter A-H expected");
      who->TurnToDirection(letter[0] - 'A' + 1);
    }
    Trace("place %s %d %d %d", who->GetName().c_str(), who->GetX(), who->GetY(),
          who->GetDirection());
    m_lastTraced[who] = {who->GetX(), who->GetY()};
  } else if (command == "walk") {
    if (!(words >> x >> y)) return bad("x and y expected");
    who->GoToXY(x, y, Start(who, "walk " + std::to_string(x) + " " + std::to_string(y)));
  } else if (command == "turn") {
    if (!(words >> letter) || letter.size() != 1 || letter[0] < 'A' || letter[0] > 'H')
      return bad("a direction letter A-H expected");
    who->TurnTo(letter[0] - 'A' + 1, SClipReport::To(Start(who, "turn " + letter)));
  } else if (command == "turnto") {
    if (!(words >> x >> y)) return bad("x and y expected");
    who->TurnToXY(
        x, y, SClipReport::To(Start(who, "turnto " + std::to_string(x) + " " + std::to_string(y))));
  } else if (command == "play") {
    SAnimationRequest request;
    if (!(words >> request.name)) return bad("an animation name expected");
    request.report = SClipReport::To(Start(who, "play " + request.name));
    who->PlayAnimation(request);
  } else {
    return bad("unknown command");
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseArguments(argc, argv, options)) return Usage();
  std::ifstream script(options.script);
  if (!script) {
    std::fprintf(stderr, "walk_demo: cannot read the script %s\n", options.script.c_str());
    return 1;
  }
  CWalkDemo demo(options);
  if (!demo.Open()) return 1;
  std::string line;
  for (int number = 1; std::getline(script, line); ++number)
    if (!demo.Run(line, number)) return 1;
  return demo.Failures() == 0 ? 0 : 1;
}
