/*
 * Loads the footstep tables of the characters from XML and plays the loop that fits the surface
 * underfoot. LoadFile finds and reads the file, LoadText parses it and hands each character
 * element to its table, and CheckEntries then drops unusable entries. While walking, Play compares
 * the surface value with the one remembered from the last call, so it can be called at every step,
 * and Stop forgets that value.
 */
#include "scene/WalkingSounds.h"

#include "foundation/DataNames.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/FrontEndSound.h"
#include "platform/log/TerminalNotice.h"

namespace {

IFootstepSounds* g_footstepSounds = nullptr;

} // namespace

IFootstepSounds* GetFootstepSounds() {
  return InstalledOrFrontEnd<IFootstepSound>(g_footstepSounds);
}

void SetFootstepSounds(IFootstepSounds* sounds) { g_footstepSounds = sounds; }

void CWalkSound::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  doc->SetStringAttribute("SoundName", SoundName);
  doc->SetIntAttribute("Value", Value);
  doc->GoToParent();
}

void CWalkSound::DeSerialize(CXmlDocument* doc) {
  // Both fields are reset first, so nothing of an earlier load is left if an attribute brings no
  // value.
  SoundName.clear();
  Value = 0;
  doc->NextElement();
  doc->GetStringAttribute("SoundName", &SoundName);
  // A refused name is emptied rather than reported as a failure; when the table is loaded through
  // LoadText, CheckEntries then removes the entry.
  if (!AcceptDataName(doc, "footstep sound", SoundName)) SoundName.clear();
  doc->GetIntAttribute("Value", &Value);
  doc->EndElement();
}

CWalkingSounds::~CWalkingSounds() = default;

int CWalkingSounds::Play(int value) {
  // All three conditions are needed: a loop that ended by itself or was stopped is started again
  // even though the surface is the same.
  if (m_current && m_currentValue == value && m_current->IsPlaying()) return 1;
  const CWalkSound* entry = nullptr;
  for (const CWalkSound& candidate : entries)
    if (candidate.Value == value) {
      entry = &candidate;
      break;
    }
  // Returning before the current loop is touched is what lets it play on over a surface without an
  // entry.
  if (entry == nullptr) return 0;
  // A sound that would not play (missing or broken) is looked for again only once the
  // surface changes or the walk stops, not at every step.
  if (!m_current && m_missingValue == value) return 1;
  // The old loop is stopped before the new one is asked for, so if the new sound does not start,
  // the walk goes silent.
  if (m_current && m_current->IsPlaying()) m_current->Stop();
  m_current = GetFootstepSounds()->PlayFxLooped(entry->SoundName);
  m_currentValue = value;
  // If the sound for value 40 does not start, 40 is remembered here and further calls with 40
  // return 1 without another attempt. The result 1 thus means that the table has an entry, not
  // that something is heard.
  m_missingValue = m_current ? -1 : value;
  return 1;
}

void CWalkingSounds::Stop() {
  // Reset before the early return, because after a failed start there is no current sound but the
  // remembered value must still go, so the next walk tries again.
  m_missingValue = -1;
  if (!m_current) return;
  if (m_current->IsPlaying()) m_current->Stop();
  // The handle is kept, and the cleared value alone makes the next Play start a new loop.
  m_currentValue = -1;
}

void CWalkingSounds::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  entries.Serialize(doc);
  doc->GoToParent();
}

void CWalkingSounds::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  entries.DeSerialize(doc);
  doc->EndElement();
}

namespace {

// Keeps the entries whose value is a surface value; a person's typing error is logged with
// the file, the character and the entry.
void CheckEntries(CWalkingSounds& table, const std::string& source, int character) {
  auto& entries = table.entries;
  for (size_t i = 0; i < entries.size();) {
    const CWalkSound& entry = entries[i];
    // 0 and 255 are both accepted, -1 and 256 are not.
    const bool valueOk = entry.Value >= 0 && entry.Value <= 255;
    if (valueOk && !entry.SoundName.empty()) {
      ++i;
      continue;
    }
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CWalkingSounds::LoadFile",
           "%s: character %d, footstep %d: %s (SoundName \"%s\", Value %d); skipped",
           source.c_str(), character + 1, int(i) + 1,
           valueOk ? "no sound name" : "Value is not a surface value 0 to 255",
           entry.SoundName.c_str(), entry.Value);
    // The index stays put because the next entry moves into this slot. The entry reference is not
    // valid as before after this, so the log line has to come first.
    entries.erase(entries.begin() + long(i));
  }
}

} // namespace

bool CWalkingSounds::LoadFile(const std::string& path, const std::vector<CWalkingSounds*>& tables) {
  // Tables are emptied before anything can fail, so each early return leaves no footsteps from an
  // earlier load. Null pointers are allowed in the list.
  for (CWalkingSounds* table : tables)
    if (table) table->entries.clear();
  vt::fs::CReaderScope scope("the footsteps reader");
  const auto found = vt::fs::FindNoCase(path);
  if (!found) {
    // The game plays on without footsteps; the author hears none and is told why.
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CWalkingSounds::LoadFile", "%s is missing; no footsteps",
           path.c_str());
    return false;
  }
  std::vector<char> bytes;
  std::string reason;
  const vt::limits::SFileBound bound{vt::limits::kMaxXmlFileBytes, "an XML file"};
  if (!vt::fs::ReadWholeFile(*found, bytes, bound, &reason)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CWalkingSounds::LoadFile",
           "%s cannot be read%s%s; no footsteps", found->string().c_str(),
           reason.empty() ? "" : ": ", reason.c_str());
    vt::log::TellUnreadableFile(found->string(),
                                (reason.empty() ? "it cannot be read" : reason) + "; no footsteps");
    return false;
  }
  if (LoadText(std::string(bytes.begin(), bytes.end()), found->string(), tables)) return true;
  vt::log::TellUnreadableFile(found->string(),
                              "it is not a footsteps file the game can read; no footsteps");
  return false;
}

bool CWalkingSounds::LoadText(const std::string& text, const std::string& source,
                              const std::vector<CWalkingSounds*>& tables) {
  // Cleared here too, since LoadText can be called without LoadFile.
  for (CWalkingSounds* table : tables)
    if (table) table->entries.clear();
  CXmlFile file(source); // its warnings name the file and the line
  if (file.LoadFromBuffer(std::string_view(text), "") != XML_SUCCESS) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CWalkingSounds::LoadFile", "%s is not read; no footsteps",
           source.c_str());
    return false;
  }
  // One element per character, by position; each holds its table as its first element.
  vt::xml::Node character = file.GetPosition().element.FirstChildElement();
  int read = 0;
  for (; read < int(tables.size()) && !character.IsNull();
       ++read, character = character.NextSiblingElement()) {
    CWalkingSounds* table = tables[size_t(read)];
    // A null table still uses up its character element, so the tables after it keep their places.
    if (!table) continue;
    if (character.FirstChildElement().IsNull()) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CWalkingSounds::LoadFile",
             "%s: <%s> (character %d) holds no footstep table", source.c_str(), character.Name(),
             read + 1);
      continue;
    }
    // The position is set to the character element and not to its table, because DeSerialize moves
    // on with NextElement itself.
    file.SetPosition({character, false});
    table->DeSerialize(&file);
    CheckEntries(*table, source, read);
  }
  // With two tables and one character element, read ends at 1 and the second table stays empty;
  // this is only a warning and the load still succeeds. Elements beyond the last table are
  // ignored.
  if (read < int(tables.size()))
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CWalkingSounds::LoadFile",
           "%s holds footstep tables for %d characters, not %d; the others walk silently",
           source.c_str(), read, int(tables.size()));
  return true;
}
