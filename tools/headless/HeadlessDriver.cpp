#include "headless/HeadlessDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/GlobalPaths.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "foundation/TextNoCase.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/PlayerActions.h"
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
  // The saves map lies beside the saves: "usermenu_scr/save" of the data root, unless
  // SetSaveFolder names another folder.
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

void CHeadlessDriver::SetSaveFolder(const std::string& folder) {
  m_saveFolder = folder;
  CPlayerData::SetFolder(folder);
  CGameState::ReadSavesMap();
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

bool CHeadlessDriver::RunScript(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    m_world.Log("> " + Join(w));
    if (!Run(w)) {
      Error("line " + std::to_string(number) + " cannot run: " + Join(w));
      return false;
    }
    if (m_world.GameEnded() && w[0] != "expect") break;
  }
  return m_errors == 0;
}

bool CHeadlessDriver::RunScriptFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Error("no script " + path);
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  return RunScript(all.str());
}

std::string CHeadlessDriver::DescribeState() {
  CGame* game = CGame::GetInstance();
  std::ostringstream out;
  out << "act " << game->GetActId() << "\n";
  out << "location " << m_world.GetName() << "\n";
  for (int i = 0; i < m_world.GetCharacterCount(); ++i) {
    auto* c = static_cast<CHeadlessCharacter*>(m_world.GetCharacter(i));
    out << c->Name() << " " << c->GetX() << "," << c->GetY() << " facing " << c->Direction()
        << (c->IsVisible() ? "" : " hidden") << "\n";
  }
  for (int i = 0; i < m_world.GetHotpointCount(); ++i) {
    auto* h = static_cast<CHeadlessHotpoint*>(m_world.GetHotpoint(i));
    out << "on screen " << h->GetId() << (h->IsVisible() ? " shown" : " hidden") << " idle "
        << h->Idle() << " offset " << h->GetOffsetX() << "," << h->GetOffsetY() << " depth "
        << h->GetDepth() << "\n";
  }
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    out << "trigger " << trigger->GetName() << " " << trigger->GetState() << "\n";
  if (game->m_pAct)
    for (const auto& location : game->m_pAct->GetLocations()) {
      out << "walk map of " << location->GetName() << ": " << location->m_strTechMap << "\n";
      for (const auto& h : location->GetHotpoints()) {
        out << "hotpoint " << h->GetId() << " visible " << h->m_bVisible << " idle "
            << h->m_strIdleAnimation << " offset " << h->m_nOffsetX << "," << h->m_nOffsetY
            << " depth " << h->m_nDepth << " clicks";
        for (const auto& rule : h->GetHotpointClips())
          if (rule) out << " " << rule->m_nClickCounter;
        out << "\n";
      }
    }
  return out.str();
}

std::string CHeadlessDriver::SlotPath(int slot) const {
  return (m_saveFolder.empty() ? m_dataRoot + "/usermenu_scr/save" : m_saveFolder) + "/save" +
         std::to_string(slot) + ".xml";
}

std::string CHeadlessDriver::Join(const std::vector<std::string>& w) {
  std::string all;
  for (const auto& word : w) all += (all.empty() ? "" : " ") + word;
  return all;
}

void CHeadlessDriver::Error(const std::string& text) {
  ++m_errors;
  m_world.Log("ERROR " + text);
}

int CHeadlessDriver::FindTarget(const std::string& target) {
  for (int i = 0; i < m_world.GetHotpointCount(); ++i) {
    const std::string id = m_world.GetHotpoint(i)->GetId();
    const size_t slash = id.find_last_of('\\');
    const std::string own = slash == std::string::npos ? id : id.substr(slash + 1);
    if (vt::text::EqualsNoCase(id, target) || vt::text::EqualsNoCase(own, target)) return i;
  }
  return -1;
}

bool CHeadlessDriver::IsCharacter(const std::string& name) {
  return vt::text::EqualsNoCase(name, "Tevo") || vt::text::EqualsNoCase(name, "Bramsel");
}

bool CHeadlessDriver::Act(const std::string& target, int action, const std::string& item) {
  CGame* game = CGame::GetInstance();
  if (game->m_pRunningClip) {
    Error("a clip runs: the click is not taken");
    return true;
  }
  if (IsCharacter(target)) {
    game->CharacterAction(target, action, item);
  } else {
    const int index = FindTarget(target);
    if (index < 0 || !m_world.GetHotpoint(index)->IsVisible()) {
      Error("no visible hotpoint " + target + " in " + m_world.GetName());
      return false;
    }
    game->HotpointAction(index, action, item);
  }
  m_world.Observe();
  return true;
}

bool CHeadlessDriver::Run(const std::vector<std::string>& w) {
  CGame* game = CGame::GetInstance();
  const std::string& verb = w[0];
  if (verb == "wait" && w.size() == 1) return WaitIdle();
  if ((verb == "wait" || verb == "step") && w.size() == 2) {
    const double amount = std::atof(w[1].c_str());
    const long steps = verb == "step" ? static_cast<long>(amount)
                                      : static_cast<long>(amount / kStepSeconds + 0.5);
    for (long i = 0; i < steps; ++i) Step();
    return true;
  }
  if (verb == "click" && w.size() == 3) return Act(w[1], CGame::ActionFromWord(w[2]), "");
  if (verb == "use" && w.size() == 3) return Act(w[2], ACTION_ITEM, w[1]);
  if (verb == "combine" && w.size() == 3) {
    const bool answered = game->CombineItems(w[1], w[2]);
    m_world.Log(std::string("inventory ") + (answered ? "reacts" : "does not react"));
    m_world.Observe();
    return true;
  }
  if (verb == "look" && w.size() == 2) {
    game->UseItem(w[1], ACTION_EYE);
    m_world.Observe();
    return true;
  }
  if (verb == "map" && w.size() == 2) {
    if (game->IsMapHidden()) {
      Error("the map is hidden");
      return false;
    }
    const CTrigger* shown = CGameState::GetInstance()->FindTrigger(w[1]);
    if (!shown || !shown->GetState()) {
      Error("the map does not show " + w[1]);
      return false;
    }
    m_world.SetStartPlacement(true);
    m_world.ChangeLocation(game->GetActId(), w[1], {.fadeOut = true});
    return true;
  }
  if ((verb == "save" || verb == "load") && w.size() == 2) {
    const int slot = std::atoi(w[1].c_str());
    if (slot < 1 || slot > 8) return false;
    return verb == "save" ? Save(slot) : Load(slot);
  }
  if (verb == "skip" && w.size() == 1) return Skip();
  if (verb == "state" && w.size() == 1) {
    std::istringstream lines(DescribeState());
    for (std::string line; std::getline(lines, line);) m_world.Log("state " + line);
    return true;
  }
  if (verb == "expect") return Expect(w);
  return false;
}

bool CHeadlessDriver::Skip() {
  CGame* game = CGame::GetInstance();
  if (!game->m_pRunningClip) {
    Error("no clip runs: nothing to skip");
    return true;
  }
  game->m_bSkipping = true;
  const int steps = game->SkipClip([this](float dt) { m_world.Update(dt); });
  m_world.Log("skipped " + std::to_string(steps) + " steps");
  return true;
}

bool CHeadlessDriver::Save(int slot) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(SlotPath(slot)).parent_path(), ignored);
  if (CGameState::GetInstance()->SaveGame(SlotPath(slot))) {
    m_world.Log("saved in slot " + std::to_string(slot));
    m_savedStates[slot] = DescribeState();
  } else {
    Error("save " + std::to_string(slot) + " failed");
  }
  return true;
}

bool CHeadlessDriver::Load(int slot) {
  CGame* game = CGame::GetInstance();
  game->AbortClip();
  game->m_bRunEntryClips = false;
  const bool loaded = CGameState::GetInstance()->LoadGame(SlotPath(slot));
  game->m_bRunEntryClips = true;
  m_world.Observe();
  if (!loaded) {
    Error("load " + std::to_string(slot) + " failed");
    return true;
  }
  m_world.Log("loaded slot " + std::to_string(slot));
  auto saved = m_savedStates.find(slot);
  if (saved == m_savedStates.end()) return true; // saved by an earlier run: nothing to compare
  ++m_comparedLoads;
  const std::string now = DescribeState();
  if (now != saved->second) Error("slot " + std::to_string(slot) + " gives back another state: " + FirstDifference(saved->second, now));
  return true;
}

std::string CHeadlessDriver::FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string lineA, lineB;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "none";
    if (!moreA) lineA = "(nothing)";
    if (!moreB) lineB = "(nothing)";
    if (lineA != lineB) return "saved \"" + lineA + "\", loaded \"" + lineB + "\"";
  }
}

bool CHeadlessDriver::Expect(const std::vector<std::string>& w) {
  if (w.size() == 4 && w[1] == "trigger") {
    const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(w[2]);
    const bool want = w[3] == "true";
    if (!trigger || trigger->GetState() != want) Error("expected trigger " + w[2] + " " + w[3]);
    return true;
  }
  if (w.size() == 3 && w[1] == "location") {
    if (!vt::text::EqualsNoCase(m_world.GetName(), w[2])) Error("expected location " + w[2] + ", in " + m_world.GetName());
    return true;
  }
  if (w.size() == 2 && w[1] == "ended") {
    if (!m_world.GameEnded()) Error("expected the game to have ended");
    return true;
  }
  return false;
}

} // namespace vt::headless
