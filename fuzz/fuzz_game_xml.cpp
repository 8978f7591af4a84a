// A whole game XML from bytes through the game loader, then every hotpoint rule's clip choice
// and the model dump over what was loaded. Must never crash, hang or leak.

#include <cstddef>
#include <cstdint>

#include "logic/Act.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/ModelDump.h"
#include "logic/Random.h"
#include "platform/log/Loging.h"

namespace {

void ChooseEverywhere(CLogicHotpoint* hotpoint) {
  if (!hotpoint) return;
  for (const auto& rule : hotpoint->GetHotpointClips())
    if (rule) {
      rule->Execute(-1);
      rule->Execute(-1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  unsigned seed = 1;
  CRandom::SetSource([&seed]() {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  });
  CGame* game = CGame::GetInstance();
  if (game->LoadGameFromBuffer(reinterpret_cast<const char*>(data), size, "fuzz.xml", "", true)) {
    ChooseEverywhere(game->GetBramselHotpoint());
    ChooseEverywhere(game->GetTevoHotpoint());
    if (game->GetAct())
      for (const auto& location : game->GetAct()->GetLocations())
        if (location)
          for (const auto& hotpoint : location->GetHotpoints()) ChooseEverywhere(hotpoint.get());
    (void)DumpGame(*game);
  }
  CRandom::SetSource({});
  CGame::Release();
  CGameState::Release();
  return 0;
}
