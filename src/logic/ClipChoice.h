#pragma once
// The clip choice of a hotpoint clip, apart from the game so that it can be tested and
// measured on its own. Every draw goes through CRandom::Percent (1 to 100).
//
//  1. Conditions: the clips whose condition holds, when there is at least one; otherwise the
//     clips without a condition (a condition id that names no condition counts as none).
//  2. Click rule "N" against the counter: "3" exactly the third click, "3,X" from the third
//     on, "X,3" up to the third, "2,5" the second to the fifth; "X" alone or an empty "N"
//     only a counter of 0 or less, "X,X" never. The "X" is compared case-sensitively after
//     upper-casing a text with a comma; blanks are not trimmed.
//  3. Groups by the "N" text exactly as written, in order of first appearance.
//  4. In each group, up to 256 draws: the first clip at which the running sum of "g" reaches
//     the draw wins.
//  5. Among the groups' winners, one draw over their "G" stretched to add up to 100 when they
//     add up to less. When every "G" is 0 the winners weigh the same.
//  6. With the chance "S" percent a random standard clip replaces the chosen one.
// No candidate, no winner, or the "S" chance: the fallback (a random standard clip).

#include <functional>
#include <string>
#include <vector>

class CClip;

struct SClipChoiceRules {
  // The clip's condition: -1 when it has none (or it names no condition), else 0 or 1.
  std::function<int(const CClip&)> condition;
  // A random standard clip, or null.
  std::function<CClip*()> standardClip;
};

// True when the "N" text lets the clip play at that click counter.
bool ClickRuleMatches(const std::string& n, int counter);

// The clip for this click (the counter before the click moves it), or the fallback. Empty
// slots (null) are skipped.
CClip* ChooseClipAmong(const std::vector<CClip*>& clips, int counter,
                       const SClipChoiceRules& rules);

// The "G" values stretched to add up to 100 when they add up to less (the last takes the
// remainder of the integer division); all 0 counts as all 1. Unchanged when 100 or more.
std::vector<long long> StretchGroupWeights(const std::vector<int>& weights);
