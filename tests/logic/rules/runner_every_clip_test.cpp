// Every clip of the sample games run through the runner with a scene that reports each
// request one frame later: each clip must end within a bounded number of frames, with the
// pending count never below 0 and nothing left pending or scheduled afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshGame.h"
#include "TestSupport.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/HotpointClip.h"
#include "platform/log/Loging.h"

namespace {

struct GameFile {
  const char* path; // under the source folder
};

void PrintTo(const GameFile& file, std::ostream* out) { *out << file.path; }

void AddRules(const CLogicHotpoint& hotpoint, std::vector<CClip*>& clips) {
  for (const auto& rule : hotpoint.GetHotpointClips())
    for (const auto& clip : rule->GetClips())
      if (clip && !clip->IsReference()) clips.push_back(clip.get());
}

std::vector<CClip*> CollectClips(CGame& game) {
  std::vector<CClip*> clips;
  for (const CClipList* list :
       {&game.GetStandardClips(), &game.GetInventoryClips(), &game.GetChangeLocationClips(),
        &game.GetBoringBramselClips(), &game.GetBoringTevoClips()})
    for (const auto& clip : *list)
      if (clip && !clip->IsReference()) clips.push_back(clip.get());
  if (game.GetBramselHotpoint()) AddRules(*game.GetBramselHotpoint(), clips);
  if (game.GetTevoHotpoint()) AddRules(*game.GetTevoHotpoint(), clips);
  if (game.GetAct())
    for (const auto& location : game.GetAct()->GetLocations()) {
      for (const auto& clip : location->GetClips())
        if (clip) clips.push_back(clip.get());
      for (const auto& hotpoint : location->GetHotpoints()) AddRules(*hotpoint, clips);
    }
  return clips;
}

int Unfired(const CGame& game) {
  int count = 0;
  for (const auto& event : game.GetTimedEvents())
    if (event && !event->fired) ++count;
  return count;
}

class EveryClip : public vt::test::FreshGame, public ::testing::WithParamInterface<GameFile> {
protected:
  void SetUp() override {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    CLoging::GetInstance()->SetLoggerPriority("Astel", SILENT_LOG_LEVEL);
    CResourcePacks::GetInstance()->SetPath(scratch.Path().string()); // no next act to load
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
  }
  void TearDown() override { CLoging::Release(); }
  vt::test::ScratchDir scratch;
};

} // namespace

TEST_P(EveryClip, EndsWithNothingPending) {
  const std::string path = std::string(VT_SOURCE_DIR) + "/" + GetParam().path;
  CGame* game = CGame::GetInstance();
  ASSERT_EQ(CAppConfig::GetInstance()->Load(path), 1);
  // The hotpoints of every location, so animations and walks find them by their full ids.
  game->SetServices(services.Services());
  ASSERT_TRUE(game->LoadGameXml(path, "", true));
  for (const auto& location : game->GetAct()->GetLocations())
    for (const auto& hotpoint : location->GetHotpoints())
      services.location.AddHotpoint(hotpoint->GetId());

  const std::vector<CClip*> clips = CollectClips(*game);
  ASSERT_FALSE(clips.empty());
  for (CClip* clip : clips) {
    services.location.name = game->GetAct()->GetStartLocation()->GetName();
    game->RunClip(clip, 0);
    int frames = 0;
    for (; frames < 2000 && game->GetRunningClip(); ++frames) {
      ASSERT_GE(game->GetPendingCount(), 0) << clip->GetId();
      // One report a frame for a request the scene holds (not for a delayed element).
      if (game->GetPendingCount() > Unfired(*game)) game->ContinueClip(0, true, game->GetClipRun());
      game->UpdateTimedEvents(0.1f);
    }
    EXPECT_EQ(game->GetRunningClip(), nullptr) << clip->GetId() << " did not end";
    EXPECT_LE(game->GetPendingCount(), 0) << clip->GetId();
    game->ClearTimedEvents();
    game->SetPendingCount(0);
    game->StopSkipping();
  }
  // The clips really played: characters spoke and walked.
  EXPECT_GT(services.journal.Count("Character.PlayAnimation"), 0);
  EXPECT_GT(services.journal.Count("Character.Go") + services.journal.Count("Character.Turn"), 0);
}

INSTANTIATE_TEST_SUITE_P(SampleGames, EveryClip,
                         ::testing::Values(GameFile{"tests/data/logic/model/hall_and_yard.xml"},
                                           GameFile{"data/demo/prolog.xml"},
                                           GameFile{"data/demo/akt1.xml"}));
