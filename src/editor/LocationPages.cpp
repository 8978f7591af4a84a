// The sheet, the guarded switches and the selection the pages follow.

#include "editor/LocationPages.h"

#include <filesystem>

#include "platform/fs/FileProbes.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;
namespace stdfs = std::filesystem;

namespace {

const EEditorPage kPages[3] = {EEditorPage::Layers, EEditorPage::Hotpoints,
                               EEditorPage::BackgroundAnims};

// A chosen picture in the location's folder is named by its file name, as the location file
// names its pictures; one from elsewhere keeps its whole path.
std::string InFolder(const std::string& path, const std::string& folder) {
  const stdfs::path p(path);
  return vt::fs::SameFile(p.parent_path(), folder) ? p.filename().string() : path;
}

} // namespace

CLocationPages::CLocationPages(CLocationEditor& editor, IEditorMessages& messages,
                               IEditorChooser& chooser)
    : m_editor(editor), m_messages(messages), m_chooser(chooser) {
  // The model asks its question synchronously; the pages ask theirs first and hand the answer
  // over. Asked at any other time the model is told Cancel, so nothing is lost unasked.
  m_editor.askSave = [this] { return m_answer; };
  m_editor.showMessage = [this](const std::string& title, const std::string& text) {
    m_messages.Post(title, text);
  };
  m_editor.askReplace = [this](const std::string& file) { return m_replace.count(file) > 0; };
}

void CLocationPages::EditLocations(const std::string& startFolder) {
  const bool wasShown = m_sheetShown;
  m_sheetShown = true;
  // Shown again, the sheet keeps its tree; asked for while shown, the folder chooser comes
  // back whatever the tree holds.
  if (!wasShown && !m_editor.Tree().IsEmpty()) return;
  m_chooser.ChooseFolder("Podaj katalog z lokacjami", startFolder,
                         [this](const std::string& folder) {
                           if (!folder.empty()) m_editor.SetLocationsFolder(folder);
                         });
}

void CLocationPages::CloseSheet() {
  m_sheetShown = false;
  m_editor.Forget();
  for (const CSceneObject*& selected : m_selected) selected = nullptr;
  m_add.Cancel();
  m_showMaps = false;
}

void CLocationPages::Guarded(const std::function<void()>& action) {
  auto run = [this, action](ESaveAnswer answer) {
    m_answer = answer;
    action();
    m_answer = ESaveAnswer::Cancel;
  };
  if (!m_editor.IsChanged()) {
    run(ESaveAnswer::No);
    return;
  }
  m_question.Ask([run](ESaveAnswer answer) {
    if (answer != ESaveAnswer::Cancel) run(answer);
  });
}

void CLocationPages::RequestLeave(const std::function<void()>& then) {
  if (m_editor.Folder().empty()) {
    then();
    return;
  }
  Guarded([this, then] {
    if (m_editor.ConfirmLeave()) then();
  });
}

std::string CLocationPages::LocationFolder() const {
  return m_editor.Folder().empty() ? m_editor.LocationsFolder() : m_editor.Folder();
}

void CLocationPages::SwitchTo(const SLocationTreeItem& item) {
  if (item.Empty() || item == m_editor.Tree().Current()) return;
  Guarded([this, item] {
    for (const CSceneObject*& selected : m_selected) selected = nullptr;
    if (m_editor.SelectLocation(item) == ESwitchResult::NeedsPictures) AskForPictures();
  });
}

void CLocationPages::AskForPictures() {
  const std::string folder = m_editor.Tree().LocationFolder(m_editor.Tree().Current());
  m_chooser.ChooseFile(
      "Open background file", folder, kPictureTypes, [this, folder](const std::string& background) {
        if (background.empty()) {
          m_editor.CancelNewLocation();
          return;
        }
        // A background that cannot be read gives its message and nothing more.
        if (!m_editor.CheckBackground(InFolder(background, folder))) return;
        m_chooser.ChooseFile("Open scale/occlusion map file", folder, ".png",
                             [this, folder, background](const std::string& map) {
                               m_editor.NewFromPictures(InFolder(background, folder),
                                                        map.empty() ? std::string()
                                                                    : InFolder(map, folder));
                             });
      });
}

int CLocationPages::SelectedRow(EEditorPage page) const {
  return m_editor.FindRow(page, m_selected[int(page)]);
}

void CLocationPages::PageSelect(EEditorPage page, int row) {
  for (const CSceneObject*& selected : m_selected) selected = nullptr;
  m_selected[int(page)] = m_editor.RowObject(page, row);
  m_editor.SelectRow(page, row);
  m_refresh = true;
}

void CLocationPages::SelectInEditorPages(CSceneObject* object) {
  for (const CSceneObject*& selected : m_selected) selected = nullptr;
  for (EEditorPage page : kPages) {
    const int row = m_editor.FindRow(page, object);
    if (row >= 0 && m_editor.Rows(page)[size_t(row)].shown) m_selected[int(page)] = object;
  }
  m_seen = object;
  m_refresh = true;
}

void CLocationPages::ShowObjectPosition(CSceneObject*) { m_refresh = true; }

void CLocationPages::Follow() {
  // A row whose object went (a reload, a removal elsewhere) is no longer selected.
  for (EEditorPage page : kPages)
    if (m_selected[int(page)] != nullptr && SelectedRow(page) < 0) m_selected[int(page)] = nullptr;
  CSceneObject* now = m_editor.Location().GetSelectedObject();
  if (now != m_seen) SelectInEditorPages(now);
}

void CLocationPages::Draw(const std::function<void()>& animationTool, const SSheetPlace& place) {
  Follow();
  if (m_sheetShown) {
    // Beside the picture, wherever the window's layout puts that. No close box: only game
    // mode takes the sheet away.
    ui::PinNextWindow(place.x, place.y, place.w, place.h);
    if (ui::BeginWindow("Editor")) {
      if (ui::BeginTabBar("##pages")) {
        const char* const tabs[4] = {"Layers editor", "Hotpoints editor",
                                     "Background animation editor", "Animation tool"};
        for (int i = 0; i < 4; ++i) {
          const bool shown = ui::BeginTab(tabs[i], m_selectTab == i);
          ui::NoteItem(std::string("tab/") + tabs[i]);
          if (!shown) continue;
          ui::PushId(i);
          if (i == 0)
            DrawLayersPage();
          else if (i == 1)
            DrawObjectPage(EEditorPage::Hotpoints);
          else if (i == 2)
            DrawObjectPage(EEditorPage::BackgroundAnims);
          else if (animationTool)
            animationTool();
          ui::PopId();
          ui::EndTab();
        }
        m_selectTab = -1;
        ui::EndTabBar();
      }
    }
    ui::EndWindow();
  }
  m_refresh = false;
  m_seen = m_editor.Location().GetSelectedObject();
  m_add.Draw(m_editor);
  m_question.Draw();
}
