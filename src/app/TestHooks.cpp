/*
 * Reads the test settings from environment variables and turns a text script into one input
 * snapshot per frame. ReadTestHooks loads the script file and hands its text to ParseInputScript,
 * which first parses the lines into events and then replays them frame by frame. Close lines take
 * a separate way out as frame numbers, since a snapshot has no place for them. A script that
 * cannot be read or parsed makes ReadTestHooks return empty hooks, whatever was read before it.
 */
#include "app/TestHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/fs/FileSystem.h"
#include "platform/log/TerminalNotice.h"
#include "platform/input/KeyCodes.h"

namespace {

using namespace vt::input;

struct SEvent {
  int frame = 0;
  std::string kind;
  int x = 0, y = 0;
  int key = -1;
};

// Tries the fixed names first, then a number from 1 to 255. Base 0 lets strtol take "28" and
// "0x1C" alike, but also reads "010" as octal 8. Trailing characters or an empty name give -1.
int KeyFromName(const std::string& name) {
  static const std::map<std::string, int> kNames = {{"Esc", DIK_ESCAPE},
                                                    {"I", DIK_I},
                                                    {"M", DIK_M},
                                                    {"Space", DIK_SPACE},
                                                    {"Return", DIK_RETURN}};
  if (auto it = kNames.find(name); it != kNames.end()) return it->second;
  char* end = nullptr;
  const long number = std::strtol(name.c_str(), &end, 0);
  return (end && *end == 0 && number > 0 && number < 256) ? int(number) : -1;
}

bool ParseLine(const std::string& line, SEvent& event) {
  std::istringstream in(line);
  // The upper limit on the frame also bounds memory, because ParseInputScript allocates a snapshot
  // for every frame up to the last event.
  if (!(in >> event.frame >> event.kind) || event.frame < 0 || event.frame > 1000000) return false;
  if (event.kind == "key") {
    std::string name;
    return bool(in >> name) && (event.key = KeyFromName(name)) > 0;
  }
  if (event.kind == "move" || event.kind == "click" || event.kind == "rclick")
    return bool(in >> event.x >> event.y);
  return event.kind == "close";
}

} // namespace

// On a bad line `frames` is left untouched, but `closes` may already hold earlier close lines, so
// a caller must drop both.
bool ParseInputScript(const std::string& text, std::vector<SInputState>& frames, std::string* error,
                      std::vector<int>* closes) {
  std::vector<SEvent> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos)
      continue;
    SEvent event;
    if (!ParseLine(line, event)) {
      if (error) *error = "script line " + std::to_string(number) + ": \"" + line + "\"";
      return false;
    }
    if (event.kind == "close") {
      if (closes) closes->push_back(event.frame);
      continue;
    }
    events.push_back(event);
  }
  int last = -1;
  // One frame is added after the last event so that its press is seen released: a click in frame 5
  // gives last = 6 and seven snapshots, the seventh without a button. With no events last stays -1
  // and `frames` ends up empty.
  for (const SEvent& event : events) last = std::max(last, event.frame + 1);
  frames.assign(size_t(last) + 1, SInputState{});
  // The cursor stays where it was last moved; presses last exactly one frame.
  int x = 0, y = 0;
  for (int frame = 0; frame <= last; ++frame) {
    // All events are searched for each frame, so script lines need not be sorted; within one frame
    // the later line decides the cursor.
    for (const SEvent& event : events) {
      if (event.frame != frame) continue;
      SInputState& state = frames[size_t(frame)];
      if (event.kind == "key") state.keys[event.key] = kDownBit;
      // A key event carries no position, and taking its zeros would throw the cursor into the
      // corner.
      if (event.kind != "key") x = event.x, y = event.y;
      if (event.kind == "click") state.mouse.rgbButtons[0] = kDownBit;
      if (event.kind == "rclick") state.mouse.rgbButtons[1] = kDownBit;
    }
    frames[size_t(frame)].x = x;
    frames[size_t(frame)].y = y;
  }
  return true;
}

std::string TestItemsFile() {
  const char* items = std::getenv("VT_TEST_ITEMS");
  return items ? items : "";
}

STestHooks ReadTestHooks(std::string* error) {
  STestHooks hooks;
  if (const char* frames = std::getenv("VT_TEST_FRAMES")) hooks.frames = std::atoi(frames);
  if (const char* step = std::getenv("VT_TEST_STEP")) hooks.step = float(std::atof(step));
  if (const char* script = std::getenv("VT_TEST_SCRIPT")) {
    std::vector<char> bytes;
    if (!vt::fs::ReadWholeFile(script, bytes)) {
      if (error) *error = std::string("cannot read the script ") + script;
      return {};
    }
    if (!ParseInputScript(std::string(bytes.begin(), bytes.end()), hooks.script, error,
                          &hooks.closes))
      return {};
  }
  if (const char* dumps = std::getenv("VT_TEST_DUMP")) {
    std::istringstream in(dumps);
    std::string item;
    while (std::getline(in, item, ',')) {
      // Splits at the first colon, so a file name may contain colons but not commas.
      // "3:a.png,10:b.png" gives two entries; a repeated frame keeps its last file.
      const size_t colon = item.find(':');
      if (colon == std::string::npos) continue;
      hooks.dumps[std::atoi(item.substr(0, colon).c_str())] = item.substr(colon + 1);
    }
  }
  if (const char* times = std::getenv("VT_TEST_TIMES")) hooks.timesFile = times;
  if (const char* notices = std::getenv("VT_TEST_NOTICES"))
    vt::log::SetTerminalNoticeLimit(std::atoi(notices));
  if (const char* decode = std::getenv("VT_TEST_DECODE_MS"))
    hooks.decodeMilliseconds = std::max(1, std::atoi(decode));
  if (const char* lose = std::getenv("VT_TEST_LOSE")) {
    // A half-read value such as "5:" has already stored 5 in loseAt, so it is put back to -1 to
    // keep the loss switched off.
    if (std::sscanf(lose, "%d:%d", &hooks.loseAt, &hooks.loseFrames) != 2) hooks.loseAt = -1;
  }
  return hooks;
}
