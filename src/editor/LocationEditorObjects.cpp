// Adding and removing layers, hotpoints and background animations. Every change rebuilds the
// draw list from the ticks, and a removed object's tick and selection go with it.

#include <algorithm>
#include <filesystem>

#include "editor/LocationEditor.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FolderEntries.h"
#include "scene/Hotpoint.h"

using vt::framework::HRESULT;

namespace stdfs = std::filesystem;

namespace {

const char* SubFolder(EEditorPage page) {
  return page == EEditorPage::Hotpoints ? "hotpoints" : "backgroundanims";
}

} // namespace

bool CLocationEditor::AddLayer(const std::string& file) {
  const std::string path =
      stdfs::path(file).is_absolute() ? file : (stdfs::path(m_folder) / file).string();
  const int depth = RowCount(EEditorPage::Layers);
  if (m_location.AddLayer(path.c_str(), depth, SCENE_LAYER, 0, 0) < 0) {
    // A missing file the layer tells itself; a picture that does not decode is told here.
    if (vt::fs::IsFile(path)) Report("Błąd", "Nie można wczytać warstwy " + path);
    return false;
  }
  m_location.GetLayer(m_location.GetLayerCount() - 1)
      ->SetFileName(stdfs::path(file).filename().string());
  // Every ticked layer stays drawn, not only the background.
  RebuildEditorDrawList();
  m_changed = true;
  return true;
}

void CLocationEditor::RemoveRow(EEditorPage page, int row) {
  CSceneObject* object = RowObject(page, row);
  if (object == nullptr) return;
  m_shown.erase(object);
  m_playing.erase(object);
  if (m_location.GetSelectedObject() == object) m_location.SetSelectedObject(nullptr);
  switch (page) {
  case EEditorPage::Layers: m_location.RemoveLayer(row); break;
  case EEditorPage::Hotpoints:
    // A later hotpoint may be given the same address: it must not pass for this one.
    m_readAnimations.erase(m_location.GetHotpoint(row));
    m_location.RemoveHotpoint(row);
    break;
  case EEditorPage::BackgroundAnims: m_location.RemoveBackgroundAnim(row); break;
  }
  RebuildEditorDrawList();
  m_changed = true;
}

std::vector<std::string> CLocationEditor::Addable(EEditorPage page) const {
  std::vector<std::string> names;
  if (page == EEditorPage::Layers || m_folder.empty()) return names;
  std::vector<std::string> taken;
  for (const SEditorRow& row : Rows(page)) taken.push_back(row.name);
  for (std::string& name : vt::fs::FolderNames(stdfs::path(m_folder) / SubFolder(page)))
    if (std::find(taken.begin(), taken.end(), name) == taken.end())
      names.push_back(std::move(name));
  std::sort(names.begin(), names.end());
  return names;
}

int CLocationEditor::AddObjects(EEditorPage page, const std::vector<std::string>& names,
                                bool chosen) {
  if (page == EEditorPage::Layers) return 0;
  // Each object loads from its own folder under this one: loads in a row never depend on
  // where the one before left a reader.
  m_location.SetEditorFolder((stdfs::path(m_folder) / SubFolder(page)).string());
  int added = 0;
  for (const std::string& name : names) {
    const bool hotpoint = page == EEditorPage::Hotpoints;
    const HRESULT result =
        hotpoint ? m_location.AddHotpoint(name.c_str(), 1, SCENE_HOTPOINT, 0, 0)
                 : m_location.AddBackgroundAnim(name.c_str(), -1, SCENE_BACKGROUND_ANIM, 0, 0);
    if (result < 0) {
      if (chosen)
        Report("Error",
               std::string(hotpoint ? "Loading hotpoint " : "Loading background animation ") +
                   name + " failed!");
      else
        Report("Błąd", std::string(hotpoint ? "Nie udało sie wczytać hotpointa "
                                            : "Nie udało sie wczytać animacji tła ") +
                           name);
      continue;
    }
    if (hotpoint) {
      CHotpoint& added = *m_location.GetHotpoint(m_location.GetHotpointCount() - 1);
      added.SetId(HotpointId(name));
      RememberAdded(added);
    }
    ++added;
  }
  if (added > 0) {
    RebuildEditorDrawList();
    m_changed = true;
  }
  return added;
}
