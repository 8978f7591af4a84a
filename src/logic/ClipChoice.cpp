/*
 * Picks the clip a click plays by narrowing the list and then drawing. ChooseClipAmong collects
 * candidates by condition, keeps those whose click rule fits, groups them by that rule's text,
 * draws one winner per group and then one among the winners. A stage that leaves nothing ends in
 * Fallback, as can the last draw against "S".
 */
#include "logic/ClipChoice.h"

#include "logic/Clip.h"
#include "logic/ClipText.h"
#include "logic/Random.h"

namespace {

constexpr int kDrawsPerGroup = 256;

// Step 1: the clips whose condition holds, or else the clips without a condition.
void CollectCandidates(const std::vector<CClip*>& clips, const SClipChoiceRules& rules,
                       std::vector<CClip*>& candidates) {
  bool anyTrue = false;
  for (CClip* clip : clips) {
    if (!clip) continue;
    int condition = rules.condition ? rules.condition(*clip) : -1;
    if (condition == 0) continue;
    if (condition > 0) {
      // The first true condition throws out the clips without one gathered so far, and anyTrue
      // keeps later ones out, so list order does not decide which sort is taken.
      if (!anyTrue) candidates.clear();
      anyTrue = true;
      candidates.push_back(clip);
    } else if (!anyTrue) {
      candidates.push_back(clip);
    }
  }
}

// Step 4: the winner of one group, or null after the draws.
CClip* DrawInGroup(const std::vector<CClip*>& group) {
  long long total = 0;
  for (CClip* clip : group) total += clip->GetSmallG();
  if (total <= 0) return nullptr; // no draw can reach a running sum above 0
  // With "g" of 30 and 50, draws of 81 to 100 reach no clip and are repeated, so the odds stay 30
  // to 50; the limit bounds the loop when the weights are tiny.
  for (int attempt = 0; attempt < kDrawsPerGroup; ++attempt) {
    const int r = CRandom::Percent();
    long long sum = 0;
    for (CClip* clip : group) {
      sum += clip->GetSmallG();
      if (sum >= r) return clip;
    }
  }
  return nullptr;
}

// Step 5: one draw among the winners by their stretched "G".
CClip* DrawAmongWinners(const std::vector<CClip*>& winners) {
  std::vector<int> weights;
  weights.reserve(winners.size());
  for (CClip* clip : winners) weights.push_back(clip->GetBigG());
  const std::vector<long long> stretched = StretchGroupWeights(weights);
  const int r = CRandom::Percent();
  long long sum = 0;
  // Weights adding up to more than 100 favour the earlier winners: with 80 and 80 the second wins
  // only on draws of 81 to 100.
  for (size_t i = 0; i < winners.size(); ++i) {
    sum += stretched[i];
    if (sum >= r) return winners[i];
  }
  return nullptr;
}

// The result may be null, so a caller of ChooseClipAmong must expect no clip.
CClip* Fallback(const SClipChoiceRules& rules) {
  return rules.standardClip ? rules.standardClip() : nullptr;
}

} // namespace

bool ClickRuleMatches(const std::string& n, int counter) {
  const size_t comma = n.find(',');
  const bool hasComma = comma != std::string::npos;
  const std::string left = hasComma ? ToUpperAscii(n.substr(0, comma)) : n;
  const std::string right = hasComma ? ToUpperAscii(n.substr(comma + 1)) : std::string();
  int first = 0;
  int second = 0;
  const bool leftX = left == "X";
  const bool rightX = right == "X";
  if (!leftX && rightX && hasComma) {
    ScanInt(left, first);
    return counter >= first;
  }
  if (leftX && !rightX) {
    ScanInt(right, second);
    return counter <= second;
  }
  if (!hasComma) {
    ScanInt(left, first);
    return counter == first;
  }
  if (leftX && rightX) return false;
  ScanInt(left, first);
  ScanInt(right, second);
  // Both ends count, and a reversed range such as "5,2" matches nothing.
  return first <= counter && counter <= second;
}

std::vector<long long> StretchGroupWeights(const std::vector<int>& weights) {
  std::vector<long long> stretched(weights.begin(), weights.end());
  long long sum = 0;
  for (long long w : stretched) sum += w;
  if (sum == 0) { // nothing to divide by: the winners weigh the same
    for (long long& w : stretched) w = 1;
    sum = static_cast<long long>(stretched.size());
  }
  if (sum >= 100 || sum <= 0 || stretched.empty()) return stretched;
  const long long rest = 100 - sum;
  long long added = 0;
  // For 10 and 20 the rest is 70: they gain 23 and 46, and the 1 lost to rounding goes to the
  // last, giving 33 and 67.
  for (long long& w : stretched) {
    const long long add = rest * w / sum;
    w += add;
    added += add;
  }
  if (added < rest) stretched.back() += rest - added;
  return stretched;
}

CClip* ChooseClipAmong(const std::vector<CClip*>& clips, int counter,
                       const SClipChoiceRules& rules) {
  std::vector<CClip*> candidates;
  candidates.reserve(clips.size());
  CollectCandidates(clips, rules, candidates);
  if (candidates.empty()) return Fallback(rules);

  // Steps 2 and 3: the survivors of the click rule, grouped by their "N" text.
  std::vector<std::vector<CClip*>> groups;
  for (CClip* clip : candidates) {
    if (!ClickRuleMatches(clip->GetN(), counter)) continue;
    // Texts are compared, not meanings: at counter 3, "3" and "3,3" both fit but form two groups,
    // each with its own draw.
    auto group = groups.begin();
    while (group != groups.end() && group->front()->GetN() != clip->GetN()) ++group;
    if (group == groups.end())
      groups.emplace_back(1, clip);
    else
      group->push_back(clip);
  }

  std::vector<CClip*> winners;
  for (const auto& group : groups)
    if (CClip* winner = DrawInGroup(group)) winners.push_back(winner);
  if (winners.empty()) return Fallback(rules);

  CClip* chosen = DrawAmongWinners(winners);
  if (!chosen) return Fallback(rules);
  // The draw is 1 to 100, so an "S" of 0 never replaces the clip and 100 always does.
  if (chosen->GetS() >= CRandom::Percent()) return Fallback(rules);
  return chosen;
}
