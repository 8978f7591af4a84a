#include "logic/GameLoader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/XmlFile.h"
#include "foundation/XmlSection.h"
#include "logic/AnimationDef.h"
#include "platform/log/TerminalNotice.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/LocationsPos.h"
#include "logic/RecordPath.h"
#include "logic/SoundEffect.h"
#include "logic/services/ScreenServices.h"
#include "platform/AsciiText.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"

#define LOADER_LOG(...) VT_LOG("Astel", TRACE_LOG_LEVEL, "CGame::DeSerialize", __VA_ARGS__)

SLoadedGame::SLoadedGame() = default;
SLoadedGame::~SLoadedGame() = default;
SLoadedGame::SLoadedGame(SLoadedGame&&) noexcept = default;
SLoadedGame& SLoadedGame::operator=(SLoadedGame&&) noexcept = default;

namespace {

std::string AttributeOf(CXmlDocument* doc, const char* name) {
  std::string value;
  doc->GetStringAttribute(name, &value);
  return value;
}

} // namespace

bool CGameLoader::GoToSection(CXmlDocument* doc, const CXmlDocument::SPosition& root,
                              const char* element, const char* groupName) {
  doc->SetPosition({root.element, false});
  const int count = doc->CountChildren();
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    if (tag == element && (!groupName || AttributeOf(doc, "groupname") == groupName)) {
      doc->SetPosition({doc->GetPosition().element, false});
      return true;
    }
    doc->EndElement();
  }
  doc->SetPosition({root.element, false});
  return false;
}

std::string CGameLoader::FindActTitle(CXmlDocument* doc, const std::string& actId) {
  const CXmlDocument::SPosition root = doc->GetPosition();
  std::string title;
  if (GoToSection(doc, root, "Acts")) {
    const int count = doc->CountChildren();
    for (int i = 0; i < count; ++i) {
      doc->NextElement();
      std::string tag;
      if (doc->GetTagName(&tag) != XML_SUCCESS) break;
      if (tag == "Act") {
        const std::string name = AttributeOf(doc, "name");
        if (i == 0 || title.empty()) title = name;
        if (!actId.empty() && AttributeOf(doc, "id") == actId) {
          title = name;
          break;
        }
        if (actId.empty()) break;
      }
      doc->EndElement();
    }
  }
  doc->SetPosition(root);
  return title;
}

void CGameLoader::LoadingStep() {
  if (!m_pScreens) return;
  m_pScreens->NextActIntroFrame();
  m_pScreens->RenderLoadingFrame();
}

bool CGameLoader::Read(CXmlDocument* doc, const std::string& actId, bool loadTriggers,
                       SLoadedGame& loaded, std::string& error) {
  m_Root = doc->GetPosition();
  LOADER_LOG("Loading start");
  if (loadTriggers) {
    CGameState::ReadTriggers(doc, loaded.triggers);
    loaded.triggersRead = true;
  }
  LoadingStep();
  ReadTables(doc, loaded, 0); // constraints, inventory
  LoadingStep();
  ReadTables(doc, loaded, 1); // sound effects, animations
  LoadingStep();
  ReadClipGroup(doc, "Standard Clips", false, "standard clips count (%d)", loaded.standardClips);
  ReadClipGroup(doc, "Inventory Clips", false, "inventory clips count (%d)", loaded.inventoryClips);
  LoadingStep();
  ReadClipGroup(doc, "Change locations Clips", true, "change locations clips count (%d)",
                loaded.changeLocationClips);
  ReadTables(doc, loaded, 2); // character placements
  LoadingStep();
  ReadTables(doc, loaded, 3); // change-location table
  ReadClipGroup(doc, "Boring Bramsel Clips", true, "bramsel boring clips count (%d)",
                loaded.boringBramselClips);
  LoadingStep();
  ReadClipGroup(doc, "Boring Tevo Clips", true, "tevo boring clips count (%d)",
                loaded.boringTevoClips);
  LoadingStep();
  ReadCharacterHotpoint(doc, "BramselClips", loaded.bramselHotpoint);
  ReadCharacterHotpoint(doc, "TevoClips", loaded.tevoHotpoint);
  LoadingStep();
  ReportUnknownSections(doc);
  const bool whole = ReadAct(doc, actId, loaded, error);
  doc->SetPosition(m_Root);
  return whole;
}

// Names every element under the root that no reader takes (a misspelt section is otherwise
// silently empty), and every clip group written twice (only the first is read).
void CGameLoader::ReportUnknownSections(CXmlDocument* doc) {
  static const std::set<std::string> kSections = {
      "Triggers",   "Constraints",        "Inventory",       "Reactions",    "SoundEffects",
      "Animations", "LocationsPositions", "ChangeLocations", "BramselClips", "TevoClips",
      "Acts"};
  static const std::set<std::string> kGroups = {"Standard Clips", "Inventory Clips",
                                                "Change locations Clips", "Boring Bramsel Clips",
                                                "Boring Tevo Clips"};
  std::map<std::string, int> groupsSeen, sectionsSeen; // the line each was first written on
  doc->SetPosition({m_Root.element, false});
  const int count = doc->CountChildren();
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    if (tag == "Clips") {
      const std::string group = AttributeOf(doc, "groupname");
      if (!kGroups.count(group))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
               "Clips group \"%s\" is not a clip group of the game file; skipped", group.c_str());
      else if (const auto [firstGroup, newGroup] = groupsSeen.emplace(group, doc->GetLine());
               !newGroup)
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
               "%s: Clips group \"%s\" is written twice; only the first is read (line %d)",
               doc->GetWhere().c_str(), group.c_str(), firstGroup->second);
    } else if (!kSections.count(tag)) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
             "Element <%s> under the root is not a section of the game file; skipped", tag.c_str());
    } else if (const auto [firstSection, newSection] = sectionsSeen.emplace(tag, doc->GetLine());
               !newSection) {
      // Every reader takes the first section of its name (an empty one too): the records of
      // the later one are lost. Named on the first's line, the one the game reads.
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
             "%s line %d: section <%s> is written twice (again on line %d); only this first one "
             "is read, and the records of the other are lost",
             doc->GetSource().c_str(), firstSection->second, tag.c_str(), doc->GetLine());
    }
    doc->EndElement();
  }
  doc->SetPosition(m_Root);
  ReportClipIdsOfFile(doc);
}

namespace {

// Every "Clip" and "ClipReference" under the element with its id (the document's own text,
// which outlives the check), in document order: those the parse gathered under the root, or
// found by a walk of their own.
void CollectClipIds(CXmlDocument* doc, const vt::xml::Node& element,
                    std::vector<std::pair<std::string_view, vt::xml::Node>>& clips) {
  const std::vector<vt::xml::Node>* gathered = doc->GatheredElements();
  std::vector<vt::xml::Node> found;
  if (gathered == nullptr || element.Parent().Kind() != vt::xml::NodeKind::Document) {
    static constexpr std::string_view kClipTags[] = {"Clip", "ClipReference"};
    element.FindDescendants(kClipTags, 2, found);
    gathered = &found;
  }
  clips.reserve(gathered->size());
  for (const vt::xml::Node& clip : *gathered) {
    const char* id = clip.FindAttribute("id");
    if (id != nullptr && *id != '\0') clips.emplace_back(id, clip);
  }
}

} // namespace

std::vector<std::string> CGameLoader::GatheredOnParse() { return {"Clip", "ClipReference"}; }

// The authors' rule: every clip id is given once in its file (look-ups by id, ignoring case,
// take the first of a list, and a clip of one list reached from another by its id is
// ambiguous).
void CGameLoader::ReportClipIdsOfFile(CXmlDocument* doc) {
  std::vector<std::pair<std::string_view, vt::xml::Node>> clips;
  CollectClipIds(doc, m_Root.element, clips);
  // Each id's hash ignoring case with its place, sorted: an id given again stands among the
  // ones of its hash, after its first giving, with no table of every id to build.
  const vt::text::SNoCaseHash hash;
  const vt::text::SNoCaseEqual equal;
  std::vector<std::pair<size_t, size_t>> byHash; // (hash, index in clips)
  byHash.reserve(clips.size());
  for (size_t i = 0; i < clips.size(); ++i) byHash.emplace_back(hash(clips[i].first), i);
  std::sort(byHash.begin(), byHash.end());
  std::vector<std::pair<size_t, size_t>> repeats; // (index, index of the id's first giving)
  for (size_t run = 0; run < byHash.size();) {
    size_t end = run + 1;
    while (end < byHash.size() && byHash[end].first == byHash[run].first) ++end;
    for (size_t k = run + 1; k < end; ++k)
      for (size_t j = run; j < k; ++j) // the earliest giving first
        if (equal(clips[byHash[j].second].first, clips[byHash[k].second].first)) {
          repeats.emplace_back(byHash[k].second, byHash[j].second);
          break;
        }
    run = end;
  }
  std::sort(repeats.begin(), repeats.end()); // reported in document order
  for (const auto& [index, first] : repeats)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
           "%s line %d: clip id \"%s\" is given twice in the file (first on line %d); every "
           "clip id is given once",
           doc->GetSource().c_str(), doc->GetLine(clips[index].second), clips[index].first.data(),
           doc->GetLine(clips[first].second));
}

// The tables, each reading its own section under the root.
void CGameLoader::ReadTables(CXmlDocument* doc, SLoadedGame& loaded, int part) {
  switch (part) {
  case 0:
    LOADER_LOG("constraints count (%d)", CConstraint::ReadSection(doc, loaded.constraints));
    loaded.inventory.DeSerialize(doc);
    break;
  case 1:
    LOADER_LOG("sound effects (%d)", CSoundEffect::ReadSection(doc, loaded.soundEffects));
    LOADER_LOG("animations (%d)", CAnimationDef::ReadSection(doc, loaded.animations));
    break;
  case 2:
    loaded.locationsPos = std::make_unique<CLocationsPos>();
    loaded.locationsPos->DeSerialize(doc);
    break;
  default:
    loaded.changeLoc = std::make_unique<CChangeLoc>();
    loaded.changeLoc->DeSerialize(doc);
    break;
  }
  doc->SetPosition(m_Root);
}

void CGameLoader::ReadClipGroup(CXmlDocument* doc, const char* groupName, bool mixed,
                                const char* logFormat, CClipList& clips) {
  clips.clear();
  const bool found = GoToSection(doc, m_Root, "Clips", groupName);
  const int count = found ? doc->CountChildren() : 0;
  LOADER_LOG(logFormat, count);
  const std::string groupPath = std::string("Game/Clips[@groupname=\"") + groupName + "\"]";
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    std::unique_ptr<CClip> clip = CClip::FromElement(doc, tag, mixed);
    if (!clip) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
             "Clips \"%s\": <%s> does not belong in this group; skipped", groupName, tag.c_str());
    } else {
      clip->SetPath(vt::logic::ChildPath(groupPath, "/" + tag));
      clip->DeSerialize(doc);
      clips.push_back(std::move(clip));
    }
    doc->EndElement();
  }
  ReportClipIds(clips, std::string("clip group \"") + groupName + "\"");
}

void CGameLoader::ReadCharacterHotpoint(CXmlDocument* doc, const char* element,
                                        std::unique_ptr<CLogicHotpoint>& hotpoint) {
  hotpoint = std::make_unique<CLogicHotpoint>();
  hotpoint->SetPath(std::string("Game/") + element);
  if (GoToSection(doc, m_Root, element)) {
    hotpoint->ReadElement(doc);
  } else {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::DeSerialize",
           "The game file has no \"%s\" section; clicks on that character do nothing", element);
  }
}

bool CGameLoader::ReadAct(CXmlDocument* doc, const std::string& actId, SLoadedGame& loaded,
                          std::string& error) {
  const CXmlSection acts = CXmlSection::Find(doc, "Acts");
  if (!acts.IsFound()) {
    error = "the game file has no \"Acts\" section";
    return false;
  }
  acts.ForEachRecord(doc, "Act", [&](int) {
    doc->NextElement();
    const std::string id = AttributeOf(doc, "id");
    if (!loaded.act && (actId.empty() || id == actId)) {
      loaded.actId = id;
      loaded.act = std::make_unique<CAct>();
      loaded.act->SetPath("Game/Acts/Act[@id=\"" + id + "\"]");
      loaded.act->DeSerialize(doc);
    }
    doc->EndElement();
  });
  if (loaded.act) return true;
  error = actId.empty() ? "the \"Acts\" section holds no act"
                        : "the game file has no act \"" + actId + "\"";
  return false;
}

// ---- CGame's loading ------------------------------------------------------------------------

#include "platform/AsciiText.h"
#include "foundation/XmlFile.h"
#include "logic/Game.h"
#include "logic/GameCheck.h"

bool CGame::LoadGameXml(const std::string& path, const std::string& actId, bool goToStartLocation) {
  CXmlFile file(path);
  file.GatherOnParse(CGameLoader::GatheredOnParse());
  // The game file is the act loader's; what the act then starts (its music, its pictures) is
  // read by readers of their own.
  const int opened = [&] {
    vt::fs::CReaderScope scope("the act loader");
    return file.Open(0, GetNodeName());
  }();
  if (opened != XML_SUCCESS) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGame::LoadGameXml",
           "Game file \"%s\" could not be read; the game loaded before stays", path.c_str());
    return false;
  }
  const std::string previousActId = m_strActId;
  m_strActId = actId;
  m_bGoToStartLocation = goToStartLocation;
  DeSerialize(&file);
  file.Close();
  if (!m_bLastLoadWhole) {
    m_strActId = previousActId;
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGame::LoadGameXml",
           "Game file \"%s\" was not loaded; the game loaded before stays", path.c_str());
    return false;
  }
  m_strGamePath = path;
  return true;
}

bool CGame::LoadGameFromBuffer(const char* data, size_t size, const std::string& source,
                               const std::string& actId, bool goToStartLocation) {
  CXmlFile file(source); // names the source in the readers' warnings
  file.GatherOnParse(CGameLoader::GatheredOnParse());
  if (file.LoadFromBuffer(std::string_view(data ? data : "", data ? size : 0), GetNodeName()) !=
      XML_SUCCESS) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGame::LoadGameFromBuffer",
           "Game file \"%s\" does not parse; the game loaded before stays", source.c_str());
    return false;
  }
  const std::string previousActId = m_strActId;
  m_strActId = actId;
  m_bGoToStartLocation = goToStartLocation;
  DeSerialize(&file);
  if (!m_bLastLoadWhole) {
    m_strActId = previousActId;
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGame::LoadGameFromBuffer",
           "Game file \"%s\" was not loaded; the game loaded before stays", source.c_str());
    return false;
  }
  m_strGamePath = source;
  return true;
}

namespace {

// Frees game models on a thread of its own, so that a load does not wait while tens of
// thousands of clip elements are freed (the models' destructors only free memory). The thread
// starts with the first model to free, sleeps while there is none, and the program's end
// waits until every model handed over is freed.
class CModelDisposer {
public:
  ~CModelDisposer() {
    {
      std::lock_guard lock(m_mutex);
      m_bStopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
  }

  void Dispose(std::unique_ptr<SLoadedGame> model) {
    if (!model) return;
    {
      std::lock_guard lock(m_mutex);
      m_Pending.push_back(std::move(model));
      if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
  }

private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_bStopping || !m_Pending.empty(); });
      if (m_Pending.empty()) return; // stopping, and nothing is left to free
      std::vector<std::unique_ptr<SLoadedGame>> doomed;
      doomed.swap(m_Pending);
      lock.unlock();
      doomed.clear(); // the freeing itself, outside the lock
      lock.lock();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::unique_ptr<SLoadedGame>> m_Pending;
  bool m_bStopping = false;
  std::thread m_thread;
};

CModelDisposer g_ModelDisposer;

// The names (lower case) of the locations of every act in the game file, which its shared
// tables may name.
std::set<std::string> LocationsOfEveryAct(CXmlDocument* doc) {
  std::set<std::string> names;
  const CXmlDocument::SPosition start = doc->GetPosition();
  doc->GoToFirstChild();
  const vt::xml::Node root = doc->GetPosition().element;
  doc->SetPosition(start);
  for (vt::xml::Node act = root.ChildElement("Acts").FirstChildElement(); !act.IsNull();
       act = act.NextSiblingElement())
    for (vt::xml::Node location = act.FirstChildElement(); !location.IsNull();
         location = location.NextSiblingElement())
      if (const char* name = location.FindAttribute("name");
          name && std::string(location.Name()) == "Location")
        names.insert(vt::text::ToLowerAscii(name));
  return names;
}

} // namespace

void CGame::DeSerialize(CXmlDocument* doc) {
  m_bLastLoadWhole = false;
  IScreenServices* screens = m_Services.screens;
  if (screens) {
    screens->BeginActIntro(CGameLoader::FindActTitle(doc, m_strActId));
    screens->RenderLoadingFrame();
  }
  SLoadedGame loaded;
  std::string error;
  CGameLoader loader(screens);
  if (!loader.Read(doc, m_strActId, m_bLoadInitialTriggers, loaded, error)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGame::DeSerialize", "The game file is not loaded: %s",
           error.c_str());
    // A file without acts is the file's fault: its one report says why. An act it lacks is
    // the fault of whoever asked for it (a save, the new game), which says so.
    const bool askedForAnother = !m_strActId.empty() && !loaded.act;
    if (const auto* file = dynamic_cast<const CXmlFile*>(doc);
        file && !file->GetFileName().empty() && !askedForAnother)
      vt::log::TellUnreadableFile(file->GetFileName(),
                                  "it is not a game file that loads (" + error + ")");
    if (screens) screens->EndActIntro();
    return;
  }
  AdoptModel(std::move(loaded));
  m_bLastLoadWhole = true;
  CheckGameReferences(*this, doc->GetSource(), LocationsOfEveryAct(doc));
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CGame::DeSerialize", "Loading finish");
  CLogicLocation* start = m_pAct ? m_pAct->GetStartLocation() : nullptr;
  if (m_bGoToStartLocation && start && m_pLocation) {
    m_pLocation->SetStartPlacement(true);
    m_pLocation->ChangeLocation(m_pAct->GetId(), start->GetName(), {.keepLogicStates = true});
  }
  if (screens) screens->EndActIntro();
}

void CGame::AdoptModel(SLoadedGame&& loaded) {
  // The old model is kept, not freed, until the next load (see m_pRetiredModel).
  auto retired = std::make_unique<SLoadedGame>();
  retired->act = std::move(m_pAct);
  retired->constraints = std::move(m_Constraints);
  retired->soundEffects = std::move(m_SoundEffects);
  retired->animations = std::move(m_Animations);
  retired->standardClips = std::move(m_StandardClips);
  retired->inventoryClips = std::move(m_InventoryClips);
  retired->changeLocationClips = std::move(m_ChangeLocationClips);
  retired->boringBramselClips = std::move(m_BoringBramselClips);
  retired->boringTevoClips = std::move(m_BoringTevoClips);
  retired->locationsPos = std::move(m_pLocationsPos);
  retired->changeLoc = std::move(m_pChangeLoc);
  retired->bramselHotpoint = std::move(m_pBramselHotpoint);
  retired->tevoHotpoint = std::move(m_pTevoHotpoint);
  Clear(); // what is left: the running clip, the timed events, the sounds
  g_ModelDisposer.Dispose(std::move(m_pRetiredModel)); // the model before the last
  m_pRetiredModel = std::move(retired);

  m_pAct = std::move(loaded.act);
  m_strActId = loaded.actId;
  m_Constraints = std::move(loaded.constraints);
  m_SoundEffects = std::move(loaded.soundEffects);
  m_Animations = std::move(loaded.animations);
  m_StandardClips = std::move(loaded.standardClips);
  m_InventoryClips = std::move(loaded.inventoryClips);
  m_ChangeLocationClips = std::move(loaded.changeLocationClips);
  m_BoringBramselClips = std::move(loaded.boringBramselClips);
  m_BoringTevoClips = std::move(loaded.boringTevoClips);
  m_pLocationsPos = std::move(loaded.locationsPos);
  m_pChangeLoc = std::move(loaded.changeLoc);
  m_pBramselHotpoint = std::move(loaded.bramselHotpoint);
  m_pTevoHotpoint = std::move(loaded.tevoHotpoint);
  m_Inventory = std::move(loaded.inventory);
  if (m_pChangeLoc)
    m_pChangeLoc->SetConstraintFinder(
        [](const std::string& id) { return CGame::GetInstance()->GetConstraint(id); });
  if (loaded.triggersRead) CGameState::GetInstance()->SetTriggers(std::move(loaded.triggers));
}
