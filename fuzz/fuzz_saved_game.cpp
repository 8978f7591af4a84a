// A save file's bytes loaded into a small loaded game (two acts, a scene with both characters
// and the hall's hotpoints), then saved again: no crash, hang or leak whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "FakeServices.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

// The raw string keeps the backslashes in the ids single, so "PROLOG\hall\door" here is the same
// text as the doubled literal World passes to AddHotpoint. Change both together.
const char* const kGame = R"(<Game>
  <Triggers><Trigger name="key" state="false" id="8"/><Trigger name="door_open" state="false" id="9"/></Triggers>
  <Acts>
    <Act id="PROLOG" name="Prolog">
      <Location name="hall"><Hotpoints>
        <Hotpoint id="PROLOG\hall\door" name="Door">
          <HotpointClip affector="OKO" MAXCLICKS="5" RENEW="2"><Clip id="A" name="a"/></HotpointClip>
          <HotpointClip affector="KEY" item_id="KEY"><Clip id="B" name="b"/></HotpointClip>
        </Hotpoint>
        <Hotpoint id="PROLOG\hall\key" name="Key"/>
      </Hotpoints></Location>
      <Location name="yard"><Hotpoints><Hotpoint id="PROLOG\yard\gate" name="Gate"/></Hotpoints></Location>
    </Act>
    <Act id="AKT1" name="Akt 1">
      <Location name="room"><Hotpoints><Hotpoint id="AKT1\room\lamp" name="Lamp"/></Hotpoints></Location>
    </Act>
  </Acts>
</Game>)";

// The exit handler takes no arguments, so it finds the folder through this static. World calls
// this function before std::atexit, which makes the static outlive the handler: destruction runs
// in reverse order of construction and registration.
std::filesystem::path& TempFolder() {
  static std::filesystem::path folder;
  return folder;
}

// The scratch game folder goes when the fuzzer exits.
void RemoveTempFolder() {
  // The error_code form of remove_all reports a failure instead of throwing, and at exit a
  // leftover folder is not worth stopping for.
  std::error_code ignored;
  std::filesystem::remove_all(TempFolder(), ignored);
}

struct World {
  std::filesystem::path folder;
  vt::test::FakeServices services;

  World() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    // The process id keeps fuzzers running side by side out of each other's folders.
    folder = std::filesystem::temp_directory_path() /
             ("vt_fuzz_saved_game_" + std::to_string(::getpid()));
    // Creates the root and the save folder in one call; both prolog.xml and the slot file are
    // written beneath it.
    std::filesystem::create_directories(folder / "usermenu_scr/save");
    TempFolder() = folder;
    std::atexit(RemoveTempFolder);
    vt::fs::WriteFileAtomically(folder / "prolog.xml", std::string_view(kGame));
    CResourcePacks::GetInstance()->SetPath(folder.string());
    CPlayerData::SetFolder(folder);
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    services.location.AddHotpoint("PROLOG\\hall\\door");
    services.location.AddHotpoint("PROLOG\\hall\\key");
    CSavesMap::GetInstance()->SetSaveName("/usermenu_scr/save/1.sav", "/prolog.xml");
  }
  std::string Slot() const { return (folder / "usermenu_scr/save/1.sav").string(); }
};

} // namespace

// World is built on the first input and kept, as are the game singletons, so each call first puts
// the location name, the journal and the game back before loading the save.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  CGame* game = CGame::GetInstance();
  game->SetServices(world.services.Services());
  world.services.location.name = "hall";
  world.services.journal.Clear();
  if (!game->LoadGameXml((world.folder / "prolog.xml").string(), "", false)) return 0;

  vt::fs::WriteFileAtomically(world.Slot(), data, size);
  if (CGameState::GetInstance()->LoadGame(world.Slot())) {
    // Overwrites the input in the same slot, so the second load reads the game's own output.
    CGameState::GetInstance()->SaveGame(world.Slot()); // what was read writes back
    CGameState::GetInstance()->LoadGame(world.Slot());
  }
  CSavesMap::GetInstance()->SetSaveName("/usermenu_scr/save/1.sav", "/prolog.xml");
  return 0;
}
