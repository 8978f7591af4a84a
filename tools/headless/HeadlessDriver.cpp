#include "headless/HeadlessDriver.h"

#include "foundation/GlobalPaths.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/Random.h"
#include "logic/SavesMap.h"

namespace vt::headless {

CHeadlessDriver::CHeadlessDriver(std::string dataRoot, uint32_t seed)
    : m_dataRoot(std::move(dataRoot)), m_seed(seed) {
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  CGlobalPaths::GetInstance()->Init(nullptr, m_dataRoot.c_str());
  // The next act's file and the saves are found in the resource folder.
  CResourcePacks::GetInstance()->SetPath(m_dataRoot);
  // The saves map lies beside the saves: "usermenu_scr/save" of the data root.
  CPlayerData::SetFolder(m_dataRoot + "/usermenu_scr");
  // As the start-up does: the saves of earlier runs load in this one.
  CGameState::ReadSavesMap();
  // The classic 214013 / 2531011 generator with 15-bit output: the same draws everywhere.
  CRandom::SetSource([this]() {
    m_seed = m_seed * 214013u + 2531011u;
    return static_cast<int>((m_seed >> 16) & 0x7FFF);
  });
  CGame::GetInstance()->SetServices(m_world.Services());
}

CHeadlessDriver::~CHeadlessDriver() {
  CRandom::SetSource({});
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  CResourcePacks::Release();
  CGlobalPaths::Release();
  CPlayerData::SetFolder({});
}

bool CHeadlessDriver::LoadAct(const std::string& actFile) {
  m_world.Log("> load act " + actFile);
  const bool loaded = CGame::GetInstance()->LoadGameXml(m_dataRoot + "/" + actFile, "", true);
  m_world.Observe();
  if (!loaded) Error("the act " + actFile + " did not load");
  return loaded;
}

void CHeadlessDriver::Step() {
  CGame* game = CGame::GetInstance();
  game->UpdateTimedEvents(kStepSeconds);
  game->UpdateBoredom(kStepSeconds);
  m_world.Observe();
  m_world.Update(kStepSeconds);
}

bool CHeadlessDriver::Idle() { return !CGame::GetInstance()->m_pRunningClip && !m_world.Busy(); }

bool CHeadlessDriver::WaitIdle() {
  const int limit = static_cast<int>(kMaxWaitSeconds / kStepSeconds);
  for (int i = 0; i < limit; ++i) {
    if (Idle()) return true;
    Step();
  }
  const CClip* clip = CGame::GetInstance()->m_pRunningClip;
  Error("stuck: " + (clip ? "clip " + clip->GetId() + " at element " + std::to_string(clip->m_nIndex) +
                                " with " + std::to_string(CGame::GetInstance()->m_nPending) + " pending"
                          : std::string("the scene never finishes")));
  return false;
}

void CHeadlessDriver::Error(const std::string& text) {
  ++m_errors;
  m_world.Log("ERROR " + text);
}

} // namespace vt::headless
