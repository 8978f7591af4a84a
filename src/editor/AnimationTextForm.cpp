/*
 * Parses the plain-text animation form line by line into a CAnimation. An optional first line sets
 * the frame rate; each further line, even a blank one, fills the next cycle in order. Bad values
 * are reported and skipped, so reading goes on to the end of the text.
 */
#include "editor/AnimationTextForm.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/log/Loging.h"
#include "scene/Animation.h"

namespace {

constexpr size_t kLineLength = 511;
constexpr int kMaxCycleLines = 7;
constexpr long kMaxFrameNumber = 100000; // beyond any folder of frames

void Warn(const std::string& source, int line, const std::string& text, const char* what) {
  VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadAnimationTextForm", "%s:%d: %s \"%s\"", source.c_str(), line,
         what, text.c_str());
}

// One cycle line: numbers separated by commas and blanks, then an optional "x<repeat>".
void ReadCycleLine(const std::string& text, int cycle, CAnimation& animation,
                   const std::string& source, int lineNumber) {
  // For "4,5, x3" this adds frames 3 and 4, then sets the repeat count to 3 and stops.
  const char* p = text.c_str();
  while (*p) {
    if (*p == ' ' || *p == ',' || *p == '\t' || *p == '\r') {
      ++p;
      continue;
    }
    if (*p == 'x' || *p == 'X') {
      char* end = nullptr;
      const long repeat = std::strtol(p + 1, &end, 10);
      // An end still at p + 1 means no digits followed the x.
      if (end == p + 1 || repeat < 1 || repeat > kMaxFrameNumber)
        Warn(source, lineNumber, text, "bad repeat count");
      else
        animation.SetCycleRepeat(cycle, int(repeat));
      return; // the repeat count ends the line
    }
    char* end = nullptr;
    const long number = std::strtol(p, &end, 10);
    // Nothing was consumed, so going on would loop forever; the rest of the line is dropped, with
    // earlier frames kept.
    if (end == p) {
      Warn(source, lineNumber, text, "text that is not a frame number");
      return;
    }
    if (number < 1 || number > kMaxFrameNumber)
      Warn(source, lineNumber, text, "frame number out of range");
    else
      animation.AddCycleFrame(cycle, int(number - 1));
    p = end;
  }
}

} // namespace

float ReadAnimationTextForm(const std::string& text, CAnimation& animation,
                            const std::string& source) {
  animation.ResetModel();
  animation.SetCycleCount(0);
  float fps = 12.0f;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  int cycle = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.size() > kLineLength) line.resize(kLineLength);
    if (lineNumber == 1) {
      float read = 0.0f;
      // A first line that does not match falls through and is read as cycle 0. One that matches
      // with a bad rate is still used up, leaving 12.
      if (std::sscanf(line.c_str(), "FPS: %f", &read) == 1) {
        if (read >= 0.0f && read < 1000.0f)
          fps = read;
        else
          Warn(source, lineNumber, line, "frames per second out of range");
        continue;
      }
    }
    if (cycle >= kMaxCycleLines) continue; // read and ignored
    // Cycles 0 and 1 are not middle cycles, so cycle 2 needs a count of 1 and cycle 6 a count of
    // 5, set before its frames are added.
    if (cycle >= 2) animation.SetCycleCount(cycle - 1);
    ReadCycleLine(line, cycle, animation, source, lineNumber);
    ++cycle;
  }
  return fps;
}
