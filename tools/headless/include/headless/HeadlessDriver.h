#pragma once
// Runs the game logic over the stand-in scene (HeadlessWorld.h) with fixed time steps and a
// fixed random seed, for logic tests that need a scene they can script and watch. The game
// itself plays through the real program (app/PlayDriver.h).

#include <cstdint>
#include <string>

#include "headless/HeadlessWorld.h"

namespace vt::headless {

constexpr float kStepSeconds = 1.0f / 30.0f;
constexpr float kMaxWaitSeconds = 600.0f; // a wait that takes longer is stuck

class CHeadlessDriver {
public:
  // dataRoot: the resource folder (the act files live under it). The game, its state and the
  // resource folder are singletons: one driver at a time, and it starts them afresh and
  // releases them when it goes.
  CHeadlessDriver(std::string dataRoot, uint32_t seed);
  ~CHeadlessDriver();
  CHeadlessDriver(const CHeadlessDriver&) = delete;
  CHeadlessDriver& operator=(const CHeadlessDriver&) = delete;

  CHeadlessWorld& World() { return m_world; }
  int Errors() const { return m_errors; }

  // Loads the act file (relative to the data root) and enters its start location.
  bool LoadAct(const std::string& actFile);

  // One game frame of kStepSeconds: timed events, the boredom clock, the scene.
  void Step();

  bool Idle();

  // Advances until idle; false (traced) when that takes longer than kMaxWaitSeconds.
  bool WaitIdle();

private:
  void Error(const std::string& text);

  CHeadlessWorld m_world;
  std::string m_dataRoot;
  uint32_t m_seed;
  int m_errors = 0;
};

} // namespace vt::headless
