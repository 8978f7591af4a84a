// Saving the open location: only the files the editor changed are written, each only when it
// is still the file the editor read (or the author agreed to replace it) and is not read-only,
// and each written file changes only in what the editor changed.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "editor/LocationEditor.h"
#include "foundation/XmlFile.h"
#include "foundation/XmlMerge.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/Hotpoint.h"

namespace stdfs = std::filesystem;

namespace {

// A file as the note names it: from the game's folder (the one holding "locations") when it
// lies inside, so the note stays short; whole otherwise.
std::string Shown(const std::string& path, const std::string& locations) {
  if (locations.empty()) return path;
  const stdfs::path relative =
      stdfs::path(path).lexically_relative(stdfs::path(locations).parent_path());
  return relative.empty() || *relative.begin() == ".." ? path : relative.generic_string();
}

// The files `left` out of a save, as the note names them: each is not the file the editor read
// (it changed on disk since, or was never read), so it was not replaced.
std::string LeftNote(const std::vector<std::string>& left, const std::string& locations) {
  std::string files;
  for (const std::string& file : left)
    files += (files.empty() ? "" : ", ") + Shown(file, locations);
  return left.size() == 1
             ? "plik " + files + " nie jest tym, który edytor wczytał; nie został nadpisany."
             : "pliki " + files + " nie są tymi, które edytor wczytał; nie zostały nadpisane.";
}

// "Zapisano: <file>" with the animation files written beside it, or that the editor changed
// nothing in them and so left them alone; then the files left out because the author kept
// them.
std::string SaveReport(const std::string& path, const CXmlWriteLog& writes,
                       const std::vector<std::string>& left, const std::string& locations) {
  if (writes.Written().empty())
    return "Nic nie zapisano: " +
           (left.empty()
                ? Shown(path, locations) + " i jej pliki animacji nie zostały zmienione w edytorze."
                : LeftNote(left, locations));
  std::string note = "Zapisano: ";
  for (size_t i = 0; i < writes.Written().size(); ++i)
    note += (i > 0 ? ", " : "") + Shown(writes.Written()[i], locations);
  const bool locationWritten =
      std::find(writes.Written().begin(), writes.Written().end(), path) != writes.Written().end();
  const bool locationLeft = std::find(left.begin(), left.end(), path) != left.end();
  if (!locationWritten && !locationLeft) note += " (" + Shown(path, locations) + " bez zmian)";
  note += ".";
  if (!left.empty()) {
    std::string rest = LeftNote(left, locations);
    rest[0] = char(std::toupper(static_cast<unsigned char>(rest[0])));
    note += " " + rest;
  }
  return note;
}

// The file's bytes as they are on disk (found ignoring case); nothing when it is not there.
std::optional<std::string> DiskBytes(const std::string& path) {
  const std::optional<stdfs::path> found = vt::fs::FindNoCase(path);
  std::vector<char> bytes;
  if (!found || !vt::fs::ReadWholeFile(*found, bytes)) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

std::string AnimationText(CAnimation& animation) {
  CXmlFile file;
  if (file.Open(1, "") != XML_SUCCESS) return {};
  animation.Serialize(&file);
  return file.ToXmlText();
}

} // namespace

// The location as its file would be written now, naming the file's own logic map.
std::string CLocationEditor::LocationText() {
  CXmlFile file;
  if (file.Open(1, "") != XML_SUCCESS) return {};
  const std::string shownMap = m_location.GetLogicMapFile();
  m_location.SetLogicMapFile(m_fileMapName);
  m_location.Serialize(&file);
  m_location.SetLogicMapFile(shownMap);
  return file.ToXmlText();
}

void CLocationEditor::RememberRead(const std::string& file) {
  m_readAnimations.clear();
  for (int i = 0; i < m_location.GetHotpointCount(); ++i) {
    CHotpoint& hotpoint = *m_location.GetHotpoint(i);
    // A new location's hotpoints came from its folders, as added ones do.
    if (file.empty())
      RememberAdded(hotpoint);
    else
      RememberAnimation(hotpoint);
  }
  RememberLocation(file);
}

// A hotpoint added from the location's "hotpoints" folder brings the animation read there;
// the file the game plays it from ("animations/<name>/<name>.anf") is the author's, so a
// save leaves it alone (and asks nothing) until the editor changes that animation. Only an
// animation whose file is not there yet is the editor's own addition, written on the next
// save.
void CLocationEditor::RememberAdded(CHotpoint& hotpoint) {
  const std::string file = hotpoint.IdleAnimationFile();
  if (!file.empty() && vt::fs::FindNoCase(file)) RememberAnimation(hotpoint);
}

void CLocationEditor::RememberLocation(const std::string& file) {
  m_readFile.clear();
  m_readBytes.clear();
  m_readText.clear();
  if (file.empty()) return;
  const std::optional<stdfs::path> found = vt::fs::FindNoCase(file);
  const std::optional<std::string> bytes = found ? DiskBytes(found->string()) : std::nullopt;
  if (!bytes) return;
  m_readFile = found->string();
  m_readBytes = *bytes;
  m_readText = LocationText();
}

void CLocationEditor::RememberAnimation(CHotpoint& hotpoint) {
  SReadAnimation& read = m_readAnimations[&hotpoint];
  read.file = hotpoint.IdleAnimationFile();
  read.text = AnimationText(hotpoint.GetIdleAnimation());
  read.bytes = read.file.empty() ? std::nullopt : DiskBytes(read.file);
}

// Values of the file read that the editor reads as something else are said at once: a save
// leaves them as they are unless their field is changed.
void CLocationEditor::ReportUnreadValues() {
  vt::xml::Document file, base;
  if (m_readText.empty() || !file.ParseBuffer(m_readBytes.data(), m_readBytes.size(), nullptr) ||
      !base.ParseBuffer(m_readText.data(), m_readText.size(), nullptr))
    return;
  const std::vector<vt::xml::SUnreadValue> values =
      vt::xml::UnreadValues(file, file.RootElement(), base.RootElement());
  if (values.empty()) return;
  std::string text = "Plik " + m_readFile +
                     ": tych wartości edytor nie odczytuje; zapis zostawi je bez zmian, "
                     "chyba że zmienisz ich pole:";
  constexpr size_t kShown = 20;
  for (size_t i = 0; i < values.size() && i < kShown; ++i)
    text += "\nline " + std::to_string(values[i].line) + ": <" + values[i].element + "> " +
            values[i].attribute + "=\"" + values[i].text + "\"";
  if (values.size() > kShown) text += "\n...";
  Report("Uwaga", text);
}

// The file a save writes: the location's name with ".xml" in its folder, and nothing else; a
// name read from the file that would lead elsewhere (absolute, or climbing with "..") is
// refused. Nothing when there is no such file to write.
std::optional<std::string> CLocationEditor::SaveTarget() const {
  if (m_folder.empty() || m_location.GetName().empty()) return std::nullopt;
  const std::optional<std::string> fileName = vt::fs::ResolveInside(m_location.GetName() + ".xml");
  if (!fileName || fileName->empty() || fileName->back() == '/') return std::nullopt;
  return (stdfs::path(m_folder) / *fileName).string();
}

std::string CLocationEditor::UnreadTarget() const {
  const std::optional<std::string> path = SaveTarget();
  if (!path) return {};
  const std::optional<stdfs::path> found = vt::fs::FindNoCase(*path);
  if (!found) return {};
  const std::optional<std::string> bytes = DiskBytes(found->string());
  const bool same =
      !m_readFile.empty() && vt::fs::SameFile(*found, m_readFile) && bytes && *bytes == m_readBytes;
  return same ? std::string() : found->string();
}

// The animation files the editor changed itself: a hotpoint's idle animation that differs
// from the one read (or a hotpoint the editor added), whose folder is on disk.
std::vector<CLocationEditor::SAnimationSave> CLocationEditor::ChangedAnimations() {
  std::vector<SAnimationSave> changed;
  for (int i = 0; i < m_location.GetHotpointCount(); ++i) {
    CHotpoint& hotpoint = *m_location.GetHotpoint(i);
    const std::string file = hotpoint.IdleAnimationFile();
    if (file.empty()) continue;
    const auto read = m_readAnimations.find(&hotpoint);
    const bool known = read != m_readAnimations.end() && read->second.file == file;
    if (known && AnimationText(hotpoint.GetIdleAnimation()) == read->second.text) continue;
    SAnimationSave save{&hotpoint, file, known ? &read->second : nullptr, {}};
    // Changed on disk since it was read, or there although never read: asked about first.
    const std::optional<stdfs::path> found = vt::fs::FindNoCase(file);
    const std::optional<std::string> bytes = found ? DiskBytes(found->string()) : std::nullopt;
    if (bytes && !(known && read->second.bytes == bytes)) save.unread = found->string();
    changed.push_back(save);
  }
  return changed;
}

bool CLocationEditor::WasRead(const std::string& file) const {
  if (!m_readFile.empty() && vt::fs::SameFile(file, m_readFile)) return true;
  for (const auto& [hotpoint, read] : m_readAnimations) {
    const std::optional<stdfs::path> found = vt::fs::FindNoCase(read.file);
    if (read.bytes && found && vt::fs::SameFile(file, *found)) return true;
  }
  return false;
}

std::vector<std::string> CLocationEditor::FilesToAsk() {
  std::vector<std::string> files;
  if (!SaveTarget()) return files;
  if (m_readText.empty() || LocationText() != m_readText)
    if (std::string unread = UnreadTarget(); !unread.empty()) files.push_back(unread);
  for (const SAnimationSave& save : ChangedAnimations())
    if (!save.unread.empty()) files.push_back(save.unread);
  return files;
}

bool CLocationEditor::Refuse(const std::string& why, const char* title, const std::string& text) {
  m_saveNote = "Nic nie zapisano: " + why;
  Report(title, text);
  return false;
}

// A write replaces the file by renaming over it, which a read-only file would not stop: the
// author's protection is honoured here, on the file found (whatever the letter case).
bool CLocationEditor::ReadOnly(const std::string& path) const {
  const std::optional<stdfs::path> found = vt::fs::FindNoCase(path);
  return found && vt::fs::IsReadOnlyFile(*found);
}

bool CLocationEditor::Save() {
  m_saveNote = "Nic nie zapisano: ";
  if (m_folder.empty() || m_location.GetName().empty()) {
    m_saveNote += "żadna lokacja nie jest otwarta.";
    return false;
  }
  const std::optional<std::string> target = SaveTarget();
  if (!target) {
    const std::string why = "Nazwa lokacji \"" + m_location.GetName() +
                            "\" prowadzi poza folder lokacji; lokacja nie została zapisana";
    return Refuse(why, "Błąd", why);
  }
  // The file found, whatever its letter case, is the one checked and written.
  const std::optional<stdfs::path> found = vt::fs::FindNoCase(*target);
  const std::string path = found ? found->string() : *target;
  const bool locationChanged = m_readText.empty() || LocationText() != m_readText;
  const std::string unread = locationChanged ? UnreadTarget() : std::string();
  std::vector<SAnimationSave> animations = ChangedAnimations();
  // Every question comes before any write; a file the author keeps is left out of the save,
  // and everything else is written.
  std::vector<std::string> left;
  const auto replaced = [this, &left](const std::string& file) {
    if (file.empty() || (askReplace && askReplace(file))) return true;
    left.push_back(file);
    return false;
  };
  const bool writeLocation = locationChanged && replaced(unread);
  std::erase_if(animations, [&](const SAnimationSave& save) { return !replaced(save.unread); });
  if (writeLocation && ReadOnly(path))
    return Refuse("plik jest tylko do odczytu: " + path, "Błąd",
                  "Plik lokacji jest tylko do odczytu: " + path);
  for (const SAnimationSave& save : animations)
    if (ReadOnly(save.file))
      return Refuse("plik jest tylko do odczytu: " + save.file, "Błąd",
                    "Plik animacji jest tylko do odczytu: " + save.file);
  CXmlWriteLog writes;
  if (writeLocation && !WriteLocation(path, unread.empty())) return false;
  for (const SAnimationSave& save : animations) WriteAnimation(save);
  // The location's edits stay unsaved only when its file was left.
  const bool locationLeft = locationChanged && !writeLocation;
  if (!locationLeft) m_changed = false;
  // What was written is what the editor has read now; a file left alone keeps the bytes it
  // was read with (a change on disk since is still asked about).
  if (!locationLeft) RememberLocation(path);
  for (const SAnimationSave& save : animations) RememberAnimation(*save.hotpoint);
  // A file whose bytes did not change is not written, so its leftovers are not taken away by
  // its write: the folder's are, whatever was written.
  vt::fs::RemoveLeftoverTemporaries(m_folder);
  m_saveNote = SaveReport(path, writes, left, LocationsFolder());
  if (!left.empty()) Report("Uwaga", m_saveNote);
  return left.empty();
}

// `asRead`: the file is the one the editor read, so only what the editor changed is written
// into it; otherwise (a new location, or a file the author agreed to replace) it is whole.
bool CLocationEditor::WriteLocation(const std::string& path, bool asRead) {
  const std::string shownMap = m_location.GetLogicMapFile();
  m_location.SetLogicMapFile(m_fileMapName);
  const bool saved =
      m_location.SaveToFile(path, asRead && !m_readText.empty() ? &m_readText : nullptr);
  m_location.SetLogicMapFile(shownMap);
  if (saved) return true;
  return Refuse("zapisanie " + path + " nie powiodło się.", "Błąd",
                "Zapisanie lokacji nie powiodło się: " + path);
}

void CLocationEditor::WriteAnimation(const SAnimationSave& save) {
  CXmlFile file(save.file);
  if (file.Open(1, "") != XML_SUCCESS) return;
  file.SetNewFileLayout(CXmlFile::DataFileLayout());
  // Only the editor's own change goes in, into the file as it is now (changed on disk since
  // it was read, the author agreed first).
  if (save.read != nullptr) file.WriteChangesOnly(save.read->text);
  save.hotpoint->GetIdleAnimation().Serialize(&file);
  if (file.Close() != XML_SUCCESS)
    Report("Błąd", "Zapisanie animacji nie powiodło się: " + save.file);
}
