// Conditions from arbitrary text. The first two bytes give the states of triggers 0 to 15
// (one bit each); the rest is the expression. Evaluation must end, and give the same value
// twice.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "logic/Constraint.h"
#include "logic/GameState.h"
#include "platform/log/Loging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;
  if (size < 2) return 0;
  const unsigned states = data[0] | (unsigned(data[1]) << 8);
  CTriggerList triggers;
  for (int id = 0; id < 16; ++id)
    triggers.push_back(
        std::make_unique<CTrigger>("t" + std::to_string(id), id, (states >> id) & 1));
  CGameState::GetInstance()->SetTriggers(std::move(triggers));

  CConstraint constraint("fuzz", std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  const bool first = constraint.Evaluate();
  if (constraint.Evaluate() != first) std::abort();
  CGameState::Release();
  return 0;
}
