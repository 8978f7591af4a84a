// The saved game: writing the game state into a slot's file, and reading it back into the
// running game. Reading first takes the whole file into an SSavedGame, so a file that is
// missing, does not parse, or names an act that cannot be loaded changes nothing; every value
// read is checked before the game or the scene sees it.

#include "logic/SavedGame.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "platform/fs/FileProbes.h"
#include "platform/AsciiText.h"
#include "foundation/XmlFile.h"
#include "foundation/XmlScan.h"
#include "logic/Game.h"
#include "logic/SavesMap.h"
#include "logic/TableLog.h"
#include "logic/XmlSections.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

namespace {

// Character positions and hotpoint offsets are location pixels; anything beyond this is not a
// place in any location and is clamped (a hand-edited save must not reach the walk grid).
constexpr int kMaxCoordinate = 16384;

using vt::logic::LogDataProblem;

// ---- reading --------------------------------------------------------------------------------

void StandOn(CXmlDocument* doc, const vt::xml::Node& node) { doc->SetPosition({node, false}); }

std::optional<std::string> ReadText(CXmlDocument* doc, const char* name) {
  std::string value;
  if (doc->GetStringAttribute(name, &value) != XML_SUCCESS) return std::nullopt;
  return value;
}

// The game writes whole numbers with "%d": a value with anything after its digits ("1e400",
// "12px", "3.5") is not one of them, and is reported rather than read as its first digits.
std::optional<int> ReadInt(CXmlDocument* doc, const char* name) {
  std::string text;
  if (doc->GetStringAttribute(name, &text) != XML_SUCCESS) return std::nullopt;
  int value = 0;
  const vt::xmlscan::SScan scan = vt::xmlscan::ScanInt(text, value);
  const bool whole = scan.result == vt::xmlscan::EScan::Value &&
                     text.find_first_not_of(" \t\r\n", scan.consumed) == std::string::npos;
  if (!whole || scan.clamped) {
    LogDataProblem("ReadSavedGame", "%s: attribute \"%s\" (\"%s\") is %s; ignored",
                   doc->GetWhere().c_str(), name, text.c_str(),
                   whole ? "out of range" : "not a whole number");
    return std::nullopt;
  }
  return value;
}

SSavedHotpoint ReadHotpoint(CXmlDocument* doc, const vt::xml::Node& element) {
  SSavedHotpoint hotpoint;
  StandOn(doc, element);
  hotpoint.id = ReadText(doc, "id").value_or("");
  hotpoint.display = ReadText(doc, "display").value_or("");
  hotpoint.idleAnim = ReadText(doc, "idleanim").value_or("");
  hotpoint.offsetX = ReadInt(doc, "offset_x").value_or(0);
  hotpoint.offsetY = ReadInt(doc, "offset_y").value_or(0);
  hotpoint.depth = ReadInt(doc, "depth").value_or(-1);
  for (vt::xml::Node child = element.FirstChildElement(); !child.IsNull();
       child = child.NextSiblingElement()) {
    if (std::string(child.Name()) != "HotpointClip") {
      StandOn(doc, child);
      LogDataProblem("ReadSavedGame",
                     "%s: element <%s> in hotpoint \"%s\" is not a <HotpointClip>; skipped",
                     doc->GetWhere().c_str(), child.Name(), hotpoint.id.c_str());
      continue;
    }
    StandOn(doc, child);
    SSavedHotpointClip clip;
    clip.affector = ReadText(doc, "affector").value_or("");
    clip.itemId = ReadText(doc, "item_id").value_or("");
    clip.clicks = ReadInt(doc, "clicks").value_or(1);
    hotpoint.clips.push_back(std::move(clip));
  }
  return hotpoint;
}

void ReadHotpoints(CXmlDocument* doc, const vt::xml::Node& section, SSavedGame& saved) {
  for (vt::xml::Node child = section.FirstChildElement(); !child.IsNull();
       child = child.NextSiblingElement()) {
    const std::string name = child.Name();
    if (name == "Location") {
      StandOn(doc, child);
      saved.locations.emplace_back();
      saved.locations.back().techMap = ReadText(doc, "techmap");
    } else if (name == "Hotpoint") {
      if (saved.locations.empty()) {
        StandOn(doc, child);
        LogDataProblem("ReadSavedGame",
                       "%s: a <Hotpoint> stands before the first <Location>; it is taken as the "
                       "first location's",
                       doc->GetWhere().c_str());
        saved.locations.emplace_back();
      }
      saved.locations.back().hotpoints.push_back(ReadHotpoint(doc, child));
    } else {
      StandOn(doc, child);
      LogDataProblem("ReadSavedGame", "%s: element <%s> in <Hotpoints> is unknown; skipped",
                     doc->GetWhere().c_str(), child.Name());
    }
  }
}

void ReadCharacters(CXmlDocument* doc, SSavedGame& saved) {
  saved.tevoX = ReadInt(doc, "tevo_x");
  saved.tevoY = ReadInt(doc, "tevo_y");
  saved.bramselX = ReadInt(doc, "bramsel_x");
  saved.bramselY = ReadInt(doc, "bramsel_y");
  saved.tevoVisible = ReadInt(doc, "tevo_visible");
  saved.bramselVisible = ReadInt(doc, "bramsel_visible");
  saved.tevoDirection = ReadInt(doc, "tevo_direction");
  saved.bramselDirection = ReadInt(doc, "bramsel_direction");
}

// ---- checking -------------------------------------------------------------------------------

// source: the save as log lines name it ("\"<path>\"").
int Clamp(int value, int low, int high, const char* what, const std::string& source) {
  const int clamped = std::clamp(value, low, high);
  if (clamped != value)
    LogDataProblem("CGameState::DeSerialize", "The save %s: %s %d is out of range; %d is used",
                   source.c_str(), what, value, clamped);
  return clamped;
}

// The game writes 0 or 1; any other number is shown, as the game always read it, but reported.
int CheckVisible(const std::optional<int>& value, const char* attribute,
                 const std::string& source) {
  if (!value) return 1;
  if (*value != 0 && *value != 1)
    LogDataProblem("CGameState::DeSerialize",
                   "The save %s: \"%s\" is %d, not 0 or 1; the character is shown", source.c_str(),
                   attribute, *value);
  return *value != 0 ? 1 : 0;
}

// A name the scene will look up in the location's folder: a plain file or animation name.
bool IsPlainName(const std::string& name) {
  return name.empty() ||
         (vt::fs::IsSafeRelative(name) && name.find_first_of("/\\") == std::string::npos);
}

int CheckDirection(int direction, const char* who, const std::string& source) {
  if (direction >= 0 && direction <= 8) return direction;
  LogDataProblem("CGameState::DeSerialize",
                 "The save %s: direction %d of %s is not 1 to 8; the character is not turned",
                 source.c_str(), direction, who);
  return 0;
}

void ApplyHotpoint(CLogicHotpoint& hotpoint, const SSavedHotpoint& saved,
                   const std::string& source) {
  hotpoint.m_bVisible = saved.display.empty();
  if (IsPlainName(saved.idleAnim)) {
    hotpoint.m_strIdleAnimation = saved.idleAnim;
  } else {
    LogDataProblem("CGameState::DeSerializeHotpointState",
                   "The save %s: idle animation \"%s\" of hotpoint \"%s\" is not a plain name; "
                   "ignored",
                   source.c_str(), saved.idleAnim.c_str(), saved.id.c_str());
    hotpoint.m_strIdleAnimation.clear();
  }
  hotpoint.m_nOffsetX =
      Clamp(saved.offsetX, -kMaxCoordinate, kMaxCoordinate, "hotpoint offset", source);
  hotpoint.m_nOffsetY =
      Clamp(saved.offsetY, -kMaxCoordinate, kMaxCoordinate, "hotpoint offset", source);
  hotpoint.m_nDepth =
      saved.depth < -1 ? Clamp(saved.depth, -1, INT_MAX, "hotpoint depth", source) : saved.depth;
  for (const auto& clip : hotpoint.GetHotpointClips())
    if (clip) clip->m_nClickCounter = 1;
  for (const SSavedHotpointClip& entry : saved.clips) {
    CHotpointClip* clip =
        hotpoint.GetHotpointClip(CGame::ActionFromWord(entry.affector), entry.itemId);
    if (!clip) continue; // the look-up logs the miss
    // A counter beyond MAXCLICKS (or below 1) would never come back to the clips written.
    const int high = std::max(1, clip->m_nMaxClicks);
    clip->m_nClickCounter = Clamp(entry.clicks, 1, high, "click counter", source);
  }
}

void ApplyLocations(const std::vector<SSavedLocation>& saved, const std::string& source) {
  size_t hotpoints = 0;
  for (const SSavedLocation& location : saved) hotpoints += location.hotpoints.size();
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CGameState::DeSerializeHotpointState", "hotpoints count (%d)",
         static_cast<int>(hotpoints));
  CGame* game = CGame::GetInstance();
  if (!game->GetAct()) return;
  size_t next = 0;
  for (const auto& location : game->GetAct()->GetLocations()) {
    if (!location) continue;
    if (next >= saved.size()) return; // the rest keep their states
    const SSavedLocation& entry = saved[next++];
    if (entry.techMap) {
      if (IsPlainName(*entry.techMap))
        location->m_strTechMap = *entry.techMap;
      else
        LogDataProblem("CGameState::DeSerializeHotpointState",
                       "The save %s: technical map \"%s\" of location \"%s\" is not a plain "
                       "name; ignored",
                       source.c_str(), entry.techMap->c_str(), location->GetName().c_str());
    }
    for (const SSavedHotpoint& hotpoint : entry.hotpoints) {
      CLogicHotpoint* target = location->FindHotpoint(hotpoint.id);
      if (!target) {
        LogDataProblem("CGameState::DeSerializeHotpointState",
                       "The save %s: hotpoint \"%s\" is not in location \"%s\"; skipped",
                       source.c_str(), hotpoint.id.c_str(), location->GetName().c_str());
        continue;
      }
      ApplyHotpoint(*target, hotpoint, source);
    }
  }
  if (next < saved.size())
    LogDataProblem("CGameState::DeSerializeHotpointState",
                   "The save %s holds %d locations, the act %d; the extra ones are skipped",
                   source.c_str(), static_cast<int>(saved.size()), static_cast<int>(next));
}

void CopyScreenIntoModel() {
  CGame* game = CGame::GetInstance();
  ISceneLocation* scene = game->GetSceneLocation();
  if (!scene) return;
  for (int i = 0; i < scene->GetHotpointCount(); ++i) {
    ISceneHotpoint* graphic = scene->GetHotpoint(i);
    if (!graphic) continue;
    if (CLogicHotpoint* hotpoint = game->GetHotpoint(graphic->GetId())) {
      hotpoint->m_nOffsetX = graphic->GetOffsetX();
      hotpoint->m_nOffsetY = graphic->GetOffsetY();
      hotpoint->m_nDepth = graphic->GetDepth();
    }
  }
}

std::string ResourceFolder() { return CResourcePacks::GetInstance()->GetPath(); }

} // namespace

// ---- the file's reader ------------------------------------------------------------------------

void ReadSavedGame(CXmlDocument* doc, SSavedGame& saved) {
  saved = SSavedGame();
  saved.source = doc->GetSource();
  const CXmlDocument::SPosition start = doc->GetPosition();
  CGameState::ReadTriggers(doc, saved.triggers);
  const vt::xml::Node root = start.element;
  if (!root.IsNull()) {
    if (vt::xml::Node section = root.ChildElement("Hotpoints"); !section.IsNull())
      ReadHotpoints(doc, section, saved);
    if (vt::xml::Node act = root.ChildElement("CurrentAct"); !act.IsNull()) {
      StandOn(doc, act);
      saved.actId = ReadText(doc, "id");
      saved.actPath = ReadText(doc, "ActPath");
    }
    if (vt::xml::Node location = root.ChildElement("CurrentLocation"); !location.IsNull()) {
      StandOn(doc, location);
      saved.location = ReadText(doc, "name");
    }
    if (vt::xml::Node characters = root.ChildElement("CharactersPos"); !characters.IsNull()) {
      StandOn(doc, characters);
      ReadCharacters(doc, saved);
    }
  }
  doc->SetPosition(start);
}

std::string SavesMapKey(const std::string& path, const std::string& resourceFolder) {
  std::string key = vt::text::ToLowerAscii(vt::fs::NormalizePath(path));
  if (resourceFolder.empty()) return key;
  const std::string folder = vt::text::ToLowerAscii(vt::fs::NormalizePath(resourceFolder));
  if (key.size() < folder.size() || key.compare(0, folder.size(), folder) != 0) return key;
  const bool whole =
      folder.back() == '/' || key.size() == folder.size() || key[folder.size()] == '/';
  if (whole) key.erase(0, folder.size());
  return key;
}

// ---- writing ----------------------------------------------------------------------------------

void CGameState::Serialize(CXmlDocument* doc) {
  CGame* game = CGame::GetInstance();
  SerializeTriggers(doc);
  SerializeHotpointState(doc);

  doc->AddChild("CurrentAct");
  m_strActId = game->GetActId();
  doc->SetStringAttribute("id", m_strActId);
  doc->SetStringAttribute("ActPath", game->GetGamePath());
  doc->GoToParent();

  doc->AddChild("CurrentLocation");
  if (game->GetSceneLocation()) m_strCurrentLocation = game->GetSceneLocation()->GetName();
  doc->SetStringAttribute("name", m_strCurrentLocation);
  doc->GoToParent();

  doc->AddChild("CharactersPos");
  m_nTevoX = m_nTevoY = m_nBramselX = m_nBramselY = 0;
  int tevoVisible = 0, bramselVisible = 0;
  if (game->GetSceneLocation()) {
    ISceneCharacter* tevo = game->FindCharacter("Tevo", &m_nTevoDirection);
    ISceneCharacter* bramsel = game->FindCharacter("Bramsel", &m_nBramselDirection);
    if (tevo && bramsel) {
      m_nTevoX = tevo->GetX();
      m_nTevoY = tevo->GetY();
      m_nBramselX = bramsel->GetX();
      m_nBramselY = bramsel->GetY();
      tevoVisible = tevo->IsVisible() ? 1 : 0;
      bramselVisible = bramsel->IsVisible() ? 1 : 0;
    }
  }
  doc->SetIntAttribute("tevo_x", m_nTevoX);
  doc->SetIntAttribute("tevo_y", m_nTevoY);
  doc->SetIntAttribute("bramsel_x", m_nBramselX);
  doc->SetIntAttribute("bramsel_y", m_nBramselY);
  doc->SetIntAttribute("tevo_visible", tevoVisible);
  doc->SetIntAttribute("bramsel_visible", bramselVisible);
  doc->SetIntAttribute("tevo_direction", m_nTevoDirection);
  doc->SetIntAttribute("bramsel_direction", m_nBramselDirection);
  doc->GoToParent();
}

void CGameState::SerializeHotpointState(CXmlDocument* doc) {
  doc->AddChild("Hotpoints");
  CopyScreenIntoModel();
  CGame* game = CGame::GetInstance();
  if (game->GetAct()) {
    for (const auto& location : game->GetAct()->GetLocations()) {
      if (!location) continue;
      doc->AddChild("Location");
      doc->SetStringAttribute("techmap", location->m_strTechMap);
      doc->GoToParent();
      for (const auto& hotpoint : location->GetHotpoints()) {
        if (!hotpoint) continue;
        doc->AddChild("Hotpoint");
        doc->SetStringAttribute("id", hotpoint->GetId());
        if (!hotpoint->m_bVisible) doc->SetTextAttribute("display", "invisible");
        if (!hotpoint->m_strIdleAnimation.empty())
          doc->SetStringAttribute("idleanim", hotpoint->m_strIdleAnimation);
        doc->SetIntAttribute("offset_x", hotpoint->m_nOffsetX);
        doc->SetIntAttribute("offset_y", hotpoint->m_nOffsetY);
        doc->SetIntAttribute("depth", hotpoint->m_nDepth);
        for (const auto& clip : hotpoint->GetHotpointClips()) {
          if (!clip || clip->m_nClickCounter == 1) continue;
          doc->AddChild("HotpointClip");
          doc->SetStringAttribute("affector", CGame::WordFromAction(clip->m_nAffector));
          doc->SetStringAttribute("item_id", clip->GetItemId());
          doc->SetIntAttribute("clicks", clip->m_nClickCounter);
          doc->GoToParent();
        }
        doc->GoToParent();
      }
    }
  }
  doc->GoToParent();
}

// ---- reading into the game ----------------------------------------------------------------------

void CGameState::DeSerialize(CXmlDocument* doc) {
  SSavedGame saved;
  ReadSavedGame(doc, saved);
  ApplySavedGame(std::move(saved));
}

void CGameState::ApplySavedGame(SSavedGame&& saved) {
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CGameState::DeSerialize", "triggers count (%d)",
         static_cast<int>(saved.triggers.size()));
  SetTriggers(std::move(saved.triggers));
  const std::string& source = saved.source;
  ApplyLocations(saved.locations, source);
  if (saved.actId) m_strActId = *saved.actId;
  if (saved.actPath) m_strActPath = *saved.actPath;
  if (saved.location) m_strCurrentLocation = *saved.location;
  const auto position = [&source](const std::optional<int>& value, int& field) {
    if (value) field = Clamp(*value, 0, kMaxCoordinate, "character position", source);
  };
  position(saved.tevoX, m_nTevoX);
  position(saved.tevoY, m_nTevoY);
  position(saved.bramselX, m_nBramselX);
  position(saved.bramselY, m_nBramselY);
  m_nTevoVisible = CheckVisible(saved.tevoVisible, "tevo_visible", source);
  m_nBramselVisible = CheckVisible(saved.bramselVisible, "bramsel_visible", source);
  if (saved.tevoDirection) m_nTevoDirection = CheckDirection(*saved.tevoDirection, "Tevo", source);
  if (saved.bramselDirection)
    m_nBramselDirection = CheckDirection(*saved.bramselDirection, "Bramsel", source);
}

// A saved position outside the location on screen (a hand-edited or damaged save) is moved
// to the nearest pixel inside it, with a warning naming the save: a character off the
// picture could neither be seen nor walk back.
void CGameState::KeepCharactersInside(const ISceneLocation& scene, const std::string& path) {
  int width = 0, height = 0;
  if (!scene.GetSize(width, height)) return;
  const auto keep = [&](const char* name, int& x, int& y) {
    const int insideX = std::clamp(x, 0, width - 1), insideY = std::clamp(y, 0, height - 1);
    if (insideX == x && insideY == y) return;
    LogDataProblem("CGameState::LoadGame",
                   "The save \"%s\" places %s at (%d, %d), outside location \"%s\" (%d x %d); "
                   "(%d, %d) is used",
                   path.c_str(), name, x, y, scene.GetName().c_str(), width, height, insideX,
                   insideY);
    x = insideX;
    y = insideY;
  };
  keep("Tevo", m_nTevoX, m_nTevoY);
  keep("Bramsel", m_nBramselX, m_nBramselY);
}

void CGameState::DeSerializeHotpointState(CXmlDocument* doc) {
  SSavedGame saved;
  const vt::xml::Node root = doc->GetPosition().element;
  if (!root.IsNull())
    if (vt::xml::Node section = root.ChildElement("Hotpoints"); !section.IsNull()) {
      const CXmlDocument::SPosition start = doc->GetPosition();
      ReadHotpoints(doc, section, saved);
      doc->SetPosition(start);
    }
  ApplyLocations(saved.locations, doc->GetSource());
}

std::string CGameState::SavesMapPath() {
  return (CPlayerData::SaveFolder() / "saves_map.xml").string();
}

// ---- save and load ------------------------------------------------------------------------------

namespace {

// Puts the restored states of the location on screen onto its graphic hotpoints.
void ApplyStatesInPlace(CGame* game, ISceneLocation* scene) {
  CLogicLocation* location =
      game->GetAct() ? game->GetAct()->FindLocation(scene->GetName()) : nullptr;
  if (!location) return;
  for (const auto& hotpoint : location->GetHotpoints()) {
    if (!hotpoint) continue;
    ISceneHotpoint* graphic = scene->GetHotpointById(hotpoint->GetId());
    if (!graphic) continue;
    if (!hotpoint->m_strIdleAnimation.empty())
      graphic->SetIdleAnimation(hotpoint->m_strIdleAnimation);
    graphic->SetOffset(hotpoint->m_nOffsetX, hotpoint->m_nOffsetY);
    graphic->SetVisible(hotpoint->m_bVisible);
    if (hotpoint->m_nDepth != -1) graphic->SetDepth(hotpoint->m_nDepth);
  }
}

// Ends whatever clip ran in the game that the load replaces; its timed events and the
// hotpoints it made play name elements and hotpoints of that game.
void ForgetRunningClip(CGame* game) {
  game->AbortClip();
  game->ClearTimedEvents();
  game->ForgetAnimatingHotpoints();
}

} // namespace

bool CGameState::SaveGame(const std::string& path) {
  CGame* game = CGame::GetInstance();
  if (!game->GetAct()) {
    LogDataProblem("CGameState::SaveGame", "No act is loaded; nothing is saved to \"%s\"",
                   path.c_str());
    return false;
  }
  CXmlFile file(path);
  if (file.Open(1, "Game") != XML_SUCCESS) {
    LogDataProblem("CGameState::SaveGame", "Could not start the save \"%s\"", path.c_str());
    return false;
  }
  Serialize(&file);
  if (file.Close() != XML_SUCCESS) { // written atomically: the old file is still whole
    LogDataProblem("CGameState::SaveGame", "Could not write the save \"%s\"; the old one is kept",
                   path.c_str());
    return false;
  }
  // The save names its act and act file itself; the map is a record for other readers and
  // may lag behind without making this save unloadable.
  CSavesMap* map = CSavesMap::GetInstance();
  const std::string folder = ResourceFolder();
  map->SetSaveName(SavesMapKey(path, folder), SavesMapKey(game->GetGamePath(), folder));
  CPlayerData::EnsureFolder(CPlayerData::SaveFolder());
  if (!map->SaveFile(SavesMapPath()))
    LogDataProblem(
        "CGameState::SaveGame",
        "Could not write the saves map \"%s\"; the save \"%s\" is whole and loads without it",
        SavesMapPath().c_str(), path.c_str());
  return true;
}

bool CGameState::ReadSavesMap() {
  const std::string folder = CPlayerData::SaveFolder().string();
  if (const int removed = vt::fs::RemoveLeftoverTemporaries(folder); removed > 0)
    VT_LOG("Astel", INFO_LOG_LEVEL, "CGameState::ReadSavesMap",
           "Removed %d temporary files of interrupted saves from \"%s\"", removed, folder.c_str());
  CSavesMap::GetInstance()->Clear();
  if (!vt::fs::FindNoCase(SavesMapPath())) return true; // nothing saved yet
  return CSavesMap::GetInstance()->LoadFile(SavesMapPath());
}

namespace {

// The file a name relative to the resource folder names in it; empty when the name leaves
// the folder (see vt::fs::ResolveInside) or names no file.
std::string InFolder(const std::string& folder, const std::string& relative) {
  const std::optional<std::string> inside = vt::fs::ResolveInside(relative);
  if (!inside || inside->empty() || inside->back() == '/') return std::string();
  return folder + "/" + *inside;
}

// The same for the tail of a path after the resource folder ("/akt1.xml"): relative to the
// folder however many separators begin it.
std::string TailInFolder(const std::string& folder, const std::string& tail) {
  const size_t start = tail.find_first_not_of("/\\");
  return start == std::string::npos ? std::string() : InFolder(folder, tail.substr(start));
}

// The file a save's own "ActPath" names in the resource folder (written whole or relative to
// it); empty when it leads out of the folder.
std::string ActFileAsWritten(const std::string& folder, const std::string& actPath) {
  const std::string written = vt::fs::NormalizePath(actPath);
  const std::string relative = SavesMapKey(written, folder);
  if (relative != vt::text::ToLowerAscii(written)) // inside the folder: its tail as written
    return TailInFolder(folder, written.substr(written.size() - relative.size()));
  return InFolder(folder, written);
}

// The act file of a save: the file's own "ActPath" when it names a file in the resource
// folder, else the saves map's record, else the file of the same name in the resource folder
// (a game folder that moved keeps its act files under the same names). Only files inside the
// resource folder are taken: a path or record that leads elsewhere names nothing. Empty when
// none of them is a file.
std::string FindActFile(const std::string& savePath, const SSavedGame& saved) {
  const std::string folder = ResourceFolder();
  std::vector<std::string> candidates;
  if (saved.actPath && !saved.actPath->empty())
    candidates.push_back(ActFileAsWritten(folder, *saved.actPath));
  std::string value;
  if (CSavesMap::GetInstance()->GetSaveName(SavesMapKey(savePath, folder), value))
    candidates.push_back(TailInFolder(folder, value));
  if (saved.actPath && !saved.actPath->empty()) {
    const std::string name =
        std::filesystem::path(vt::fs::NormalizePath(*saved.actPath)).filename().string();
    if (name.find_first_of("/\\") == std::string::npos)
      candidates.push_back(InFolder(folder, name));
  }
  for (const std::string& candidate : candidates)
    if (auto found = candidate.empty() ? std::nullopt : vt::fs::FindNoCase(candidate);
        found && vt::fs::IsFile(*found))
      return found->string();
  return std::string();
}

} // namespace

bool CGameState::LoadGame(const std::string& path, const SLoadOptions& options) {
  CGame* game = CGame::GetInstance();
  const bool entryClips = game->RunsEntryClips();
  game->SetRunEntryClips(options.runEntryClips);
  const bool loaded = LoadGame(path);
  game->SetRunEntryClips(entryClips);
  return loaded;
}

bool CGameState::LoadGame(const std::string& path) {
  CGame* game = CGame::GetInstance();
  // The whole file is read and parsed before anything changes.
  if (!CPlayerData::SizeAllowed(path, kMaxSaveFileBytes, "The save")) return false;
  std::vector<char> bytes;
  if (!vt::fs::ReadWholeFile(path, bytes)) {
    LogDataProblem("CGameState::LoadGame", "Could not read the save \"%s\"; nothing is loaded",
                   path.c_str());
    return false;
  }
  CXmlFile file(path);
  if (file.LoadFromBuffer(std::string_view(bytes.data(), bytes.size()), "Game") != XML_SUCCESS) {
    LogDataProblem("CGameState::LoadGame", "The save \"%s\" does not parse; nothing is loaded",
                   path.c_str());
    return false;
  }
  SSavedGame saved;
  ReadSavedGame(&file, saved);

  // The act file the save names, found ignoring case on disk. The act the save names is
  // loaded from it when another act, or another file, runs; a file or act that cannot be
  // loaded leaves the running game as it is.
  const std::string gameXml = FindActFile(path, saved);
  if (gameXml.empty()) {
    LogDataProblem(
        "CGameState::LoadGame",
        "The save \"%s\" names the act file \"%s\", which is not there, and the saves map "
        "knows no other; nothing is loaded",
        path.c_str(), saved.actPath.value_or("").c_str());
    if (saved.actPath && !saved.actPath->empty()) {
      // Only a file inside the resource folder is looked at to say why: a save may come from
      // a stranger, and its name leads nowhere else.
      const std::string inFolder = ActFileAsWritten(ResourceFolder(), *saved.actPath);
      const std::string why = inFolder.empty() ? std::string("it leads out of the data folder")
                                               : vt::fs::WhyUnreadable(inFolder);
      vt::log::TellUnreadableFile(
          *saved.actPath,
          vt::log::ReadFailure(why, "the save \"" + path + "\" that plays in it does not load"));
    }
    return false;
  }
  const std::string actId = saved.actId.value_or("");
  const bool reload = !game->GetAct() ||
                      !vt::text::EqualsNoCase(vt::fs::NormalizePath(gameXml),
                                              vt::fs::NormalizePath(game->GetGamePath())) ||
                      (!actId.empty() && !vt::text::EqualsNoCase(actId, game->GetActId()));
  if (reload && !game->LoadGameXml(gameXml, actId, false)) {
    LogDataProblem(
        "CGameState::LoadGame",
        "The act \"%s\" of \"%s\" (for the save \"%s\") could not be loaded; nothing is loaded",
        actId.c_str(), gameXml.c_str(), path.c_str());
    return false;
  }

  ForgetRunningClip(game);
  ApplySavedGame(std::move(saved));

  if (ISceneLocation* scene = game->GetSceneLocation()) {
    bool changed = false;
    if (!game->GetAct()->FindLocation(m_strCurrentLocation)) {
      // A location the act lacks: the one on screen stays when it belongs to the act, else
      // the act starts where it begins.
      const CLogicLocation* start = game->GetAct()->GetStartLocation();
      const bool screenInAct = game->GetAct()->FindLocation(scene->GetName()) != nullptr;
      LogDataProblem("CGameState::LoadGame",
                     "The save \"%s\" names location \"%s\", which act \"%s\" does not have; "
                     "%s",
                     path.c_str(), m_strCurrentLocation.c_str(), game->GetActId().c_str(),
                     screenInAct || !start ? "the location on screen stays"
                                           : "the act's start location is shown");
      if (screenInAct || !start)
        m_strCurrentLocation = scene->GetName();
      else
        m_strCurrentLocation = start->GetName();
    }
    if (scene->GetName() != m_strCurrentLocation) {
      // No entry clip and no visit triggers; the departing location keeps the states just
      // read (its on-screen states are not copied back over them).
      const bool entryClips = game->RunsEntryClips();
      game->SetRunEntryClips(false);
      changed = scene->ChangeLocation(game->GetActId(), m_strCurrentLocation,
                                      {.keepLogicStates = true}) >= 0;
      game->SetRunEntryClips(entryClips);
      if (!changed)
        LogDataProblem("CGameState::LoadGame", "Could not show the saved location \"%s\"",
                       m_strCurrentLocation.c_str());
    }
    if (!changed) ApplyStatesInPlace(game, scene);
    KeepCharactersInside(*scene, path);
    game->SetCharacterPositions(m_nTevoX, m_nTevoY, m_nBramselX, m_nBramselY);
    ISceneCharacter* tevo = game->FindCharacter("Tevo");
    ISceneCharacter* bramsel = game->FindCharacter("Bramsel");
    if (tevo && bramsel) {
      if (m_nTevoDirection > 0 && m_nBramselDirection > 0) {
        tevo->SetVisible(false);
        bramsel->SetVisible(false);
        tevo->TurnTo(m_nTevoDirection, SClipReport::None());
        bramsel->TurnTo(m_nBramselDirection, SClipReport::None());
      }
      tevo->SetVisible(m_nTevoVisible != 0);
      bramsel->SetVisible(m_nBramselVisible != 0);
    }
  }
  game->SetIdleElapsed(0.0f);
  return true;
}
