// Switching locations behind the save question, reading, building from pictures and saving.

#include "editor/LocationEditor.h"

#include <filesystem>
#include <algorithm>
#include <iterator>
#include <optional>

#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"
#include "platform/image/ImageDecoder.h"

namespace stdfs = std::filesystem;

CLocationEditor::CLocationEditor(CLocation& location) : m_location(location) {}

void CLocationEditor::Report(const std::string& title, const std::string& text) {
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocationEditor", "%s", text.c_str());
  if (showMessage) showMessage(title, text);
}

void CLocationEditor::SetLocationsFolder(const std::string& folder) {
  m_tree.Fill(folder, m_open);
  // Saves killed midway (by an editor that ended) left their temporaries beside the files;
  // nothing reads them, and nothing must pack them.
  for (const SLocationTreeAct& act : m_tree.Acts())
    for (const std::string& location : act.locations)
      vt::fs::RemoveLeftoverTemporaries(m_tree.LocationFolder({act.name, location}));
}

bool CLocationEditor::ConfirmLeave() {
  if (!m_changed) return true;
  switch (askSave ? askSave() : ESaveAnswer::No) {
  case ESaveAnswer::Yes:
    // A save that failed keeps the author where the edits are.
    return Save();
  case ESaveAnswer::No: return true;
  case ESaveAnswer::Cancel: break;
  }
  return false;
}

ESwitchResult CLocationEditor::SelectLocation(const SLocationTreeItem& item) {
  if (!m_tree.HasSelectionChanged(item)) return ESwitchResult::Unchanged;
  if (!ConfirmLeave()) {
    m_tree.RevertSelection();
    return ESwitchResult::Cancelled;
  }
  const std::string folder = m_tree.LocationFolder(item);
  // The folder becomes the location's only once something was read from it, so a cancelled
  // build never saves the open location into another folder.
  if (m_location.LoadFromFolder(folder, item.location) < 0) {
    // A file that is there but cannot be read is the author's work: it is neither taken for
    // a new location nor ever written over.
    const std::string file = (stdfs::path(folder) / (item.location + ".xml")).string();
    if (const std::optional<std::string> reason = UnreadableReason(file)) {
      Report("Błąd", *reason);
      m_tree.RevertSelection();
      return ESwitchResult::Unreadable;
    }
    return ESwitchResult::NeedsPictures;
  }
  m_folder = folder;
  m_open = item;
  AfterLoad((stdfs::path(folder) / (item.location + ".xml")).string(), true);
  return ESwitchResult::Loaded;
}

void CLocationEditor::CancelNewLocation() { m_tree.RevertSelection(); }

std::optional<std::string> CLocationEditor::UnreadableReason(const std::string& file) const {
  const std::optional<stdfs::path> found = vt::fs::FindNoCase(file);
  if (!found) return std::nullopt;
  vt::xml::Document document;
  vt::xml::ParseError error;
  std::string reason = "Nie można odczytać pliku lokacji \"" + found->string() + "\"";
  if (!document.ParseFile(*found, &error))
    reason += ": " + (error.line > 0 ? error.ToString() : error.message);
  return reason + ".\nPlik nie zostanie nadpisany.";
}

bool CLocationEditor::ReadableBackground(const std::string& path, std::string* reason) const {
  // Through the file layer: a link in the data folder leading out of it is not read.
  std::vector<char> bytes;
  if (!vt::fs::ReadWholeFile(path, bytes)) bytes.clear();
  SImageRGBA probe;
  return !bytes.empty() && ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size(), probe, reason);
}

bool CLocationEditor::CheckBackground(const std::string& background) {
  const stdfs::path path = stdfs::path(m_tree.LocationFolder(m_tree.Current())) / background;
  std::string reason;
  if (ReadableBackground(path.string(), &reason)) return true;
  Report("Błąd", "Wczytanie tła nie powiodło się: " + path.string() +
                     (reason.empty() ? "" : " (" + reason + ")"));
  m_tree.RevertSelection();
  return false;
}

bool CLocationEditor::NewFromPictures(const std::string& background, const std::string& logicMap) {
  const SLocationTreeItem item = m_tree.Current();
  const std::string folder = m_tree.LocationFolder(item);
  const stdfs::path backgroundPath = stdfs::path(folder) / background;
  // Checked before the location is emptied, so a bad picture leaves the open one intact.
  std::string reason;
  if (!ReadableBackground(backgroundPath.string(), &reason) ||
      m_location.NewFromPicture(backgroundPath.string().c_str()) < 0) {
    Report("Błąd", "Wczytanie tła nie powiodło się: " + backgroundPath.string() +
                       (reason.empty() ? "" : " (" + reason + ")"));
    m_tree.RevertSelection();
    return false;
  }
  m_location.GetLayer(0)->SetFileName(background);
  m_location.SetFolder(folder);
  m_location.SetName(item.location);
  m_folder = folder;
  m_open = item;
  m_shown.clear();
  m_playing.clear();
  // A map that fails leaves no map name behind (a new location has none of the old one's).
  m_location.SetLogicMapFile("");
  if (!logicMap.empty() && m_location.LoadLogicMap(logicMap.c_str()) >= 0)
    m_location.BuildWalkGrid(CLocation::kGameCellSize);
  m_mapView.SetMap(m_location.GetLogicMapPixels(), m_location.GetWidth(), m_location.GetHeight());
  // The chosen map picture is never a layer, even when it was refused.
  m_fileMapName = m_location.GetLogicMapFile();
  LoadLayersFromFolder(background, logicMap);
  AddObjects(EEditorPage::Hotpoints, Addable(EEditorPage::Hotpoints));
  AddObjects(EEditorPage::BackgroundAnims, Addable(EEditorPage::BackgroundAnims));
  // A new location's own values, whatever the location open before had.
  m_location.SetObjectsScalingFactor(1.0f);
  m_location.SetMusicVolume(100);
  m_location.SetBackgroundSFXVolume(100);
  RebuildEditorDrawList();
  AddTevo(true);
  m_changed = true;
  RememberRead(""); // nothing was read: a file that stands where it saves is asked about
  m_saveNote.clear();
  return true;
}

void CLocationEditor::LoadLayersFromFolder(const std::string& background,
                                           const std::string& logicMap) {
  std::vector<std::string> pictures;
  for (std::string& name : vt::fs::FileNames(m_folder))
    if (stdfs::path(name).extension() == ".png" && name != background && name != logicMap)
      pictures.push_back(std::move(name));
  std::sort(pictures.begin(), pictures.end());
  int depth = 1;
  for (const std::string& name : pictures)
    if (m_location.AddLayer((stdfs::path(m_folder) / name).string().c_str(), depth, SCENE_LAYER, 0,
                            0) >= 0)
      m_location.GetLayer(m_location.GetLayerCount() - 1)->SetFileName(name), ++depth;
}

bool CLocationEditor::LoadFile(const std::string& path) {
  if (!ConfirmLeave()) return false;
  if (m_location.OpenFile(path) < 0) {
    const std::optional<std::string> reason = UnreadableReason(path);
    Report("Błąd", reason ? *reason : "Nie można wczytać lokacji " + path);
    return false;
  }
  const stdfs::path folder = stdfs::path(path).parent_path();
  m_folder = folder.string();
  // The tree is the "locations" folder two levels above the file.
  m_open = {folder.parent_path().filename().string(), folder.filename().string()};
  m_tree.Fill(folder.parent_path().parent_path().string(), m_open);
  AfterLoad(path, false);
  return true;
}

void CLocationEditor::AfterLoad(const std::string& file, bool showTevo) {
  m_fileMapName = m_location.GetLogicMapFile();
  vt::xml::Document document;
  if (document.ParseFile(file, nullptr)) {
    const vt::xml::Node element = document.RootElement().ChildElement("Location");
    const char* name = element.IsNull() ? nullptr : element.FindAttribute("GameLogicMap");
    if (name != nullptr) m_fileMapName = name;
  }
  m_shown.clear();
  m_playing.clear();
  m_mapView.SetMap(m_location.GetLogicMapPixels(), m_location.GetWidth(), m_location.GetHeight());
  RebuildEditorDrawList();
  AddTevo(showTevo);
  m_changed = false;
  RememberRead(file);
  ReportUnreadValues();
  // The note of the last save was about the location shown before.
  m_saveNote.clear();
}

// Tevo belongs to every location the editor opens, so that the right button can put him
// down; `show` puts him in the draw list as well.
void CLocationEditor::AddTevo(bool show) {
  if (m_tevo != nullptr && m_location.GetCharacterCount() == 0) m_tevo->AddTo(m_location);
  if (show) m_location.AddCharacterToDrawList(0);
}

void CLocationEditor::Forget() {
  m_tree.Clear();
  m_folder.clear();
  m_open = {};
  m_shown.clear();
  m_playing.clear();
  m_fileMapName.clear();
  m_changed = false;
  RememberRead("");
  m_saveNote.clear();
}
