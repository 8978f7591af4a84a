#pragma once
// The clips that wait for an animation that stands still (fps 0) or plays for longer than a
// minute: such a clip holds the game for ever, or that long. Each clip's animation element is
// gathered from the loaded acts (a family's head stands for every member), each slow animation
// from its ".anf" as the animation reader read it; the clips are then named with their file
// and line.

#include <functional>
#include <map>
#include <string>
#include <vector>

class CGame;

namespace vtcheck {

struct SClipWait {
  std::string file; // the game file
  int line = 0;     // of the animation element
  std::string clip;
  std::vector<std::string> animations; // the names it may play (a family: every member)
};

// Adds each animation element of every clip of the loaded act of `file`.
void GatherClipWaits(const CGame& game, const std::string& file, std::vector<SClipWait>& waits);

struct SSlowAnimation {
  std::string what; // how it is slow, naming its ".anf" and line
  bool forever = false;
};

// Names each clip that waits for a slow animation (by lower-case name): one that stands still
// is a problem (logged), one that plays long a warning (`warn`).
void ReportSlowWaits(const std::vector<SClipWait>& waits,
                     const std::map<std::string, SSlowAnimation>& slow,
                     const std::function<void(const std::string&)>& warn);

} // namespace vtcheck
