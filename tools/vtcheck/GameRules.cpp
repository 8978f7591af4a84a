/*
 * Reads the triggers of each game file into a list of its own, then compares the lists pair by
 * pair and logs the differences. No file serves as the reference: a missing trigger is looked for
 * in both directions, a differing id in one. Names and ids are compared as exact text, so case
 * counts and "7" differs from "07".
 */
#include "GameRules.h"

#include <map>
#include <string>

#include "foundation/XmlFile.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"

namespace vtcheck {

namespace {

struct SDeclared {
  std::string id;
  int line = 0;
};

// The triggers a game file declares (Game/Triggers/Trigger), by name, and the line of its
// "Triggers" section (of its root when it has none).
struct STriggerList {
  std::string file;
  // Stays 0 when the file can't be opened.
  int sectionLine = 0;
  std::map<std::string, SDeclared> byName;
};

STriggerList ReadTriggers(const std::filesystem::path& file) {
  STriggerList list;
  list.file = file.string();
  CXmlFile xml(file.string());
  if (xml.Open(0, "Game") != XML_SUCCESS) return list; // the acts' check names it
  const vt::xml::Node root = xml.GetPosition().element;
  const vt::xml::Node section = root.IsNull() ? root : root.ChildElement("Triggers");
  list.sectionLine = xml.GetLine(section.IsNull() ? root : section);
  if (section.IsNull()) return list;
  for (vt::xml::Node trigger = section.FirstChildElement(); !trigger.IsNull();
       trigger = trigger.NextSiblingElement()) {
    const char* name = trigger.FindAttribute("name");
    const char* id = trigger.FindAttribute("id");
    // A trigger without a name is skipped, and emplace keeps the first of two with the same name.
    // A missing id becomes an empty string, which differs from any id given in another file.
    if (name != nullptr && *name != '\0')
      list.byName.emplace(name, SDeclared{id ? id : "", xml.GetLine(trigger)});
  }
  return list;
}

} // namespace

void CheckTriggersAcrossFiles(const std::vector<std::filesystem::path>& gameFiles) {
  std::vector<STriggerList> lists;
  for (const std::filesystem::path& file : gameFiles) lists.push_back(ReadTriggers(file));
  // Both orders of a pair are visited because a lookup from a to b finds only what b lacks. With
  // three files, a trigger declared in the first alone is logged twice, once for each of the
  // others. A single file forms no pair and logs nothing.
  for (size_t a = 0; a < lists.size(); ++a)
    for (size_t b = 0; b < lists.size(); ++b) {
      if (a == b) continue;
      const STriggerList& has = lists[a];
      const STriggerList& other = lists[b];
      for (const auto& [name, declared] : has.byName) {
        // Differing ids would show up in both orders, so a < b logs them once: for ids 5 in list 0
        // and 7 in list 1, the message points at list 1 and cites list 0.
        const auto found = other.byName.find(name);
        if (found == other.byName.end())
          VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
                 "\"%s\" line %d: trigger \"%s\" (id %s), declared in \"%s\" line %d, is not "
                 "declared here: every act file declares the same triggers, or a game started "
                 "at this act or a reloaded save lacks it",
                 other.file.c_str(), other.sectionLine, name.c_str(), declared.id.c_str(),
                 has.file.c_str(), declared.line);
        else if (a < b && found->second.id != declared.id)
          VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
                 "\"%s\" line %d: trigger \"%s\" has id %s here but id %s in \"%s\" line %d: "
                 "every act file gives a trigger the same id",
                 other.file.c_str(), found->second.line, name.c_str(), found->second.id.c_str(),
                 declared.id.c_str(), has.file.c_str(), declared.line);
      }
    }
}

} // namespace vtcheck
