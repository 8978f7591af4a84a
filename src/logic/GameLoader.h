#pragma once
// Reads an act's game XML into a new game model, apart from the loaded one. Each section is
// found under the root by its element name ("Clips" groups also by their "groupname", which
// CXmlSection does not compare, hence GoToSection) and its own children are read; a missing or
// empty section gives an empty part. Between sections the
// loader advances the act intro and draws a loading frame.

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/Act.h"
#include "logic/Clip.h"
#include "logic/GameState.h"
#include "logic/Inventory.h"
#include "logic/LogicHotpoint.h"

class CAnimationDef;
class CChangeLoc;
class CConstraint;
class CLocationsPos;
class CSoundEffect;
class IScreenServices;

// The parts of a game model read from one game XML, held apart until the model is whole.
struct SLoadedGame {
  SLoadedGame();
  ~SLoadedGame();
  SLoadedGame(SLoadedGame&&) noexcept;
  SLoadedGame& operator=(SLoadedGame&&) noexcept;

  std::string actId;
  bool triggersRead = false; // the initial triggers were asked for and read
  CTriggerList triggers;
  CInventory inventory;
  std::unique_ptr<CAct> act;
  std::vector<std::unique_ptr<CConstraint>> constraints;
  std::vector<std::unique_ptr<CSoundEffect>> soundEffects;
  std::vector<std::unique_ptr<CAnimationDef>> animations;
  CClipList standardClips;
  CClipList inventoryClips;
  CClipList changeLocationClips;
  CClipList boringBramselClips;
  CClipList boringTevoClips;
  std::unique_ptr<CLocationsPos> locationsPos;
  std::unique_ptr<CChangeLoc> changeLoc;
  std::unique_ptr<CLogicHotpoint> bramselHotpoint;
  std::unique_ptr<CLogicHotpoint> tevoHotpoint;
};

class CGameLoader {
public:
  // screens may be null (no act intro, no loading frames).
  explicit CGameLoader(IScreenServices* screens) : m_pScreens(screens) {}

  // The act title shown by the act intro: the "name" of the act asked for (the first act's
  // when actId is empty or names none); empty when the file has no act.
  static std::string FindActTitle(CXmlDocument* doc, const std::string& actId);
  // The elements a game file's parse gathers for the loader (CXmlFile::GatherOnParse): the
  // clips, whose ids are checked across the whole file.
  static std::vector<std::string> GatheredOnParse();

  // Reads the document (the cursor on its root) into loaded. actId names the act to take;
  // empty takes the first act. False when the file has no "Acts" section or no such act,
  // with the reason in error; the parts read are then to be thrown away.
  // With loadTriggers the initial triggers are read too.
  bool Read(CXmlDocument* doc, const std::string& actId, bool loadTriggers, SLoadedGame& loaded,
            std::string& error);

  // One loading step: the act intro's next picture and a loading frame.
  void LoadingStep();

  // Finds the first child of the root with that element name (and, when groupName is not
  // null, that "groupname") and stands on it (flag false). False, the cursor on the root,
  // when there is none.
  static bool GoToSection(CXmlDocument* doc, const CXmlDocument::SPosition& root,
                          const char* element, const char* groupName = nullptr);

private:
  void ReadClipGroup(CXmlDocument* doc, const char* groupName, bool mixed, const char* logFormat,
                     CClipList& clips);
  void ReadCharacterHotpoint(CXmlDocument* doc, const char* element,
                             std::unique_ptr<CLogicHotpoint>& hotpoint);
  bool ReadAct(CXmlDocument* doc, const std::string& actId, SLoadedGame& loaded,
               std::string& error);
  void ReadTables(CXmlDocument* doc, SLoadedGame& loaded, int part);
  void ReportUnknownSections(CXmlDocument* doc);
  // Names each clip id given twice in the file (its line and the first's).
  void ReportClipIdsOfFile(CXmlDocument* doc);

  IScreenServices* m_pScreens;
  CXmlDocument::SPosition m_Root;
};
