// Every game table read from arbitrary XML bytes, then asked what the game asks of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XmlFile.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/GameState.h"
#include "logic/Inventory.h"
#include "logic/LocationsPos.h"
#include "logic/SavesMap.h"
#include "logic/SoundEffect.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

// Loads the input once under the root "Game" and passes the same CXmlFile to one table reader
// after another. Triggers go into the shared CGameState before the constraints are evaluated, and
// the constraints later serve the location table's look-ups. The saves map and the triggers are
// then written to a second file. Both singletons are released last, so the next input does not
// inherit their state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;
  CXmlFile file;
  // Leaves before either singleton is fetched here, so there is nothing to release on this path.
  if (file.LoadFromBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "Game") != 1)
    return 0;

  CGameState* state = CGameState::GetInstance();
  state->DeSerializeTriggers(&file);
  std::vector<std::unique_ptr<CConstraint>> constraints;
  CConstraint::ReadSection(&file, constraints);
  for (const auto& constraint : constraints) constraint->Evaluate();

  CInventory inventory;
  inventory.DeSerialize(&file);
  for (const auto& item : inventory.GetItems()) {
    item->IsActive();
    inventory.GetReactionClipId(item->GetId(), "OKO");
  }
  std::vector<std::unique_ptr<CSoundEffect>> effects;
  CSoundEffect::ReadSection(&file, effects);
  std::vector<std::unique_ptr<CAnimationDef>> animations;
  CAnimationDef::ReadSection(&file, animations);

  CLocationsPos placements;
  placements.DeSerialize(&file);
  for (int i = 0; i < placements.GetRowCount(); ++i) {
    const CLocationPos* row = placements.GetRow(i);
    int tx, ty, bx, by;
    std::string td, bd;
    placements.GetCharsPos(row->m_strSource, row->m_strDest, tx, ty, bx, by, td, bd);
  }

  CChangeLoc table;
  table.DeSerialize(&file);
  // The finder holds constraints by reference and returns a pointer the vector still owns;
  // constraints is declared before table and so outlives it. With duplicate ids the first match
  // wins, and letter case is ignored.
  table.SetConstraintFinder([&](const std::string& id) -> CConstraint* {
    for (const auto& constraint : constraints)
      if (vt::fs::EqualsNoCase(constraint->GetId(), id)) return constraint.get();
    return nullptr;
  });
  std::vector<std::string> ids;
  for (int i = 0; i < table.GetRowCount(); ++i) {
    // Asks by the row's own name, so both look-ups get a name the table holds.
    table.GetClipId(table.GetRow(i)->GetName());
    table.GetClipsId(table.GetRow(i)->GetName(), ids);
  }

  CSavesMap* map = CSavesMap::GetInstance();
  map->DeSerialize(&file);
  CXmlFile out;
  out.Open(1, "Saves");
  map->Serialize(&out);
  state->SerializeTriggers(&out);

  CSavesMap::Release();
  CGameState::Release();
  return 0;
}
