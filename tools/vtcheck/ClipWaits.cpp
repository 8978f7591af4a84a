/*
 * Links the animation elements of clips to the animations they may play, then picks out the links
 * that lead to a slow one. The two functions share only the vector of waits: gathering appends to
 * it, so it can run for several acts before one reporting pass. What counts as slow is decided by
 * the map given to the report.
 */
#include "ClipWaits.h"

#include <set>

#include "logic/AnimationDef.h"
#include "logic/ClipAnimation.h"
#include "logic/EveryClip.h"
#include "logic/Game.h"
#include "platform/AsciiText.h"
#include "platform/log/Loging.h"

namespace vtcheck {

void GatherClipWaits(const CGame& game, const std::string& file, std::vector<SClipWait>& waits) {
  ForEveryClip(game, [&](const CClip& clip) {
    for (int i = 0; i < clip.GetElementCount(); ++i) {
      const auto* element = dynamic_cast<const CClipAnimation*>(clip.GetElement(i));
      if (element == nullptr) continue;
      SClipWait wait{file, element->GetLine(), clip.GetId(), {}};
      // Must finish before the family pass below, which compares groups with the names found here,
      // not with ids. There n is fixed during each definition's turn, so one whose group is its
      // own name is added once more, not endlessly.
      for (const auto& def : game.GetAnimations()) {
        if (!def) continue;
        if (vt::text::EqualsNoCase(def->GetId(), element->GetAnimationId()))
          wait.animations.push_back(def->GetName());
      }
      // A family's head plays the member for the way the character faces.
      for (const auto& def : game.GetAnimations())
        for (size_t head = 0, n = wait.animations.size(); def && head < n; ++head)
          if (vt::text::EqualsNoCase(def->GetGroup(), wait.animations[head]))
            wait.animations.push_back(def->GetName());
      // An element whose id matches no definition is dropped here.
      if (!wait.animations.empty()) waits.push_back(std::move(wait));
    }
  });
}

void ReportSlowWaits(const std::vector<SClipWait>& waits,
                     const std::map<std::string, SSlowAnimation>& slow,
                     const std::function<void(const std::string&)>& warn) {
  std::set<std::string> named; // a clip of a file's shared groups is loaded with every act
  for (const SClipWait& wait : waits)
    for (const std::string& name : wait.animations) {
      // The keys of slow must be lower-case, or this lookup misses them.
      const auto found = slow.find(vt::text::ToLowerAscii(name));
      if (found == slow.end()) continue;
      const std::string text = "\"" + wait.file + "\" line " + std::to_string(wait.line) +
                               ": clip \"" + wait.clip + "\" waits for animation \"" + name +
                               "\", which " + found->second.what +
                               (found->second.forever ? ": the clip holds the game for ever"
                                                      : ": the clip holds the game that long");
      // The text holds file, line, clip and name, so a name listed twice in one wait is also
      // reported once.
      if (!named.insert(text).second) continue;
      if (found->second.forever)
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "%s", text.c_str());
      else
        warn(text);
    }
}

} // namespace vtcheck
