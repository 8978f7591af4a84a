/*
 * Turns slot numbers counted from 0 into file paths in one folder and keeps the slots' names in
 * memory beside them. Whether a slot is taken is asked of the disk each time, while names are read
 * in bulk by LoadNames and written back in bulk by SaveNames. Saving and deleting act on the game
 * file first and stop if that fails; the names follow, and a failure there is only logged.
 * Thumbnails are a separate step that needs the wanted frame to be on the screen already.
 */
#include "gui/SaveSlots.h"

#include <system_error>

#include "foundation/AppTimer.h"
#include "foundation/GlobalPaths.h"
#include "foundation/PlayerData.h"
#include "foundation/XmlFile.h"
#include "foundation/Thumbnail.h"
#include "gui/SaveNameEntry.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/BmpFile.h"
#include "platform/log/Loging.h"

namespace {

bool InRange(int slot) { return slot >= 0 && slot < kSaveSlotCount; }

// Slot 0 gives "1", so its files are "1.sav", "save_1_no.bmp" and "save_1_hg.bmp".
std::string SlotNumber(int slot) { return std::to_string(slot + 1); }

} // namespace

CSaveSlots::CSaveSlots(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path CSaveSlots::SavePath(int slot) const {
  return m_folder / (SlotNumber(slot) + ".sav");
}

std::filesystem::path CSaveSlots::ThumbnailPath(int slot, bool grey) const {
  return m_folder / ("save_" + SlotNumber(slot) + "_" + (grey ? "no.bmp" : "hg.bmp"));
}

bool CSaveSlots::SlotHasSave(int slot) const {
  if (!InRange(slot)) return false;
  return vt::fs::IsFile(SavePath(slot));
}

const std::string& CSaveSlots::GetName(int slot) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  return InRange(slot) ? m_names[static_cast<size_t>(slot)] : empty;
}

// Changes memory only; the name reaches the disk with the next SaveNames.
void CSaveSlots::SetName(int slot, const std::string& name) {
  if (InRange(slot)) m_names[static_cast<size_t>(slot)] = name;
}

bool CSaveSlots::LoadNames(const std::filesystem::path& file, int slotCount) {
  // Cleared before the size check, so a refused file cannot leave the previous names behind.
  for (std::string& name : m_names) name.clear();
  if (!CPlayerData::SizeAllowed(file, kMaxSaveNamesFileBytes, "The save names")) return false;
  CXmlFile xml(file.string());
  if (xml.Open(0, "Saves") != XML_SUCCESS) return false; // the cursor logged the file and why
  ReadNames(xml, file.string(), slotCount);
  return true;
}

void CSaveSlots::ReadNames(CXmlDocument& xml, const std::string& source, int slotCount) {
  for (std::string& name : m_names) name.clear();
  // Keeps the index below within m_names, whatever count the caller passes.
  if (slotCount > kSaveSlotCount) slotCount = kSaveSlotCount;
  int slot = 0;
  // Elements count by position and their tag is not checked: the third child names slot index 2.
  // EndElement leaves the current child before NextElement moves on to its sibling.
  for (xml.NextElement(); xml.HasCurrentElement(); xml.EndElement(), xml.NextElement()) {
    if (slot >= slotCount) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CSaveSlots::LoadNames",
             "\"%s\" names more than %d slots; the rest are ignored", source.c_str(), slotCount);
      break;
    }
    std::string name;
    xml.GetStringAttribute("name", &name);
    if (CountCharacters(name) > kMaxSaveNameCharacters) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CSaveSlots::LoadNames",
             "\"%s\": the name of slot %d is longer than %d characters and is cut: \"%s...\"",
             source.c_str(), slot + 1, kMaxSaveNameCharacters, CutToCharacters(name, 20).c_str());
      name = CutToCharacters(name, kMaxSaveNameCharacters);
    }
    m_names[static_cast<size_t>(slot++)] = std::move(name);
  }
}

bool CSaveSlots::SaveNames(int slotCount) const {
  if (slotCount > kSaveSlotCount) slotCount = kSaveSlotCount;
  if (!CPlayerData::EnsureFolder(m_folder)) return false;
  CXmlFile xml(NamesPath().string());
  if (xml.Open(1, "Saves") != XML_SUCCESS) return false;
  for (int slot = 0; slot < slotCount; ++slot) {
    xml.AddChild("SaveName");
    xml.SetStringAttribute("name", m_names[static_cast<size_t>(slot)]);
    // Back to the root, so that the next SaveName becomes a sibling and not a child of this one.
    xml.GoToParent();
  }
  return xml.Close() == XML_SUCCESS; // the cursor logs a failed write
}

ESaveResult CSaveSlots::SaveGame(int slot) const {
  CGame* game = CGame::GetInstance();
  // All refusals come before the folder or a file is touched.
  if (!InRange(slot) || !game->IsGameLoaded() || game->IsClipRunning()) return ESaveResult::Refused;
  if (!CPlayerData::EnsureFolder(m_folder)) return ESaveResult::Failed;
  if (!CGameState::GetInstance()->SaveGame(SavePath(slot).string())) return ESaveResult::Failed;
  // The game is saved; a names file that cannot be written only loses the typed name.
  if (!SaveNames())
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CSaveSlots::SaveGame",
           "Slot %d is saved, but its name could not be written to \"%s\"", slot + 1,
           NamesPath().string().c_str());
  return ESaveResult::Saved;
}

bool CSaveSlots::LoadGame(int slot) const {
  if (!InRange(slot)) return false;
  CGame* game = CGame::GetInstance();
  // The range check has already returned by now, so every path that stops the timer also restarts
  // it.
  AppTimer(TimerStop);
  // The clip is ended before the load is tried, so it stays ended even when the load fails.
  if (game->IsClipRunning()) game->AbortClip();
  // The result is held until the timer runs again, on failure as on success.
  const bool loaded =
      CGameState::GetInstance()->LoadGame(SavePath(slot).string(), {.runEntryClips = false});
  AppTimer(TimerReset);
  AppTimer(TimerStart);
  return loaded;
}

bool CSaveSlots::DeleteSave(int slot) {
  if (!InRange(slot)) return false;
  // A save the player made read-only is refused as its write would be (the file layer says
  // so in the log): it stays whole, with its thumbnails and its name.
  if (!vt::fs::RemoveFile(SavePath(slot))) return false;
  // These results are ignored: the save is already gone, and a leftover thumbnail does not make
  // the slot count as taken.
  vt::fs::RemoveFile(ThumbnailPath(slot, true));
  vt::fs::RemoveFile(ThumbnailPath(slot, false));
  m_names[static_cast<size_t>(slot)] = " ";
  if (!SaveNames())
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CSaveSlots::DeleteSave",
           "Slot %d is deleted, but \"%s\" still names it", slot + 1, NamesPath().string().c_str());
  return true;
}

bool CSaveSlots::WriteThumbnails(int slot) const {
  // One capture serves both: the grey thumbnail is the colour one with its channels averaged.
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  if (!paths->CaptureScreen(kThumbnailWidth, kThumbnailHeight, false) ||
      paths->GetScreenshot() == nullptr)
    return false;
  // A copy, because MakeGrey changes the image in place and the colour original is still to be
  // written.
  SImageRGBA grey = *paths->GetScreenshot();
  MakeGrey(grey);
  const bool greyWritten = WriteBmpFile(ThumbnailPath(slot, true), grey);
  // The colour write stands first in the condition so that it is tried even when the grey one
  // failed.
  return paths->SaveScreenshot(ThumbnailPath(slot, false).string()) && greyWritten;
}
