#pragma once
// Fixes the game logic's random draws for a test: installs a source on CRandom for the
// object's lifetime and restores rand afterwards.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "logic/Random.h"

namespace vt::test {

// Returns the scripted numbers in order (then repeats the last one), and counts the draws.
// Percent() of a scripted p - 1 is p, so a script of percents is written with Percents().
class ScriptedRandom {
public:
  explicit ScriptedRandom(std::vector<int> values) : m_values(std::move(values)) {
    CRandom::SetSource([this]() { return NextValue(); });
  }
  ~ScriptedRandom() { CRandom::SetSource({}); }
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  // A script whose CRandom::Percent draws are exactly these (1 to 100).
  static std::vector<int> Percents(std::vector<int> percents) {
    for (int& p : percents) p -= 1;
    return percents;
  }
  int Draws() const { return m_draws; }

private:
  int NextValue() {
    int value = m_values.empty() ? 0 : m_values[std::min(m_next, m_values.size() - 1)];
    ++m_next;
    ++m_draws;
    return value;
  }
  std::vector<int> m_values;
  size_t m_next = 0;
  int m_draws = 0;
};

// A seeded generator (the classic 214013 / 2531011 one, 15-bit output) for statistical tests.
class SeededRandom {
public:
  explicit SeededRandom(uint32_t seed) : m_state(seed) {
    CRandom::SetSource([this]() { return Next(); });
  }
  ~SeededRandom() { CRandom::SetSource({}); }
  SeededRandom(const SeededRandom&) = delete;
  SeededRandom& operator=(const SeededRandom&) = delete;

private:
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }
  uint32_t m_state;
};

} // namespace vt::test
