// The rows and position fields every page shares, and the "Hotpoints editor" and
// "Background animation editor" pages.

#include <filesystem>

#include "editor/LocationPages.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

namespace {

// Why a selected row's fields are greyed.
constexpr const char* kHiddenRowNote =
    "Pole \"Show\" nie jest zaznaczone: obiekt jest ukryty i nie można go edytować; zaznacz "
    "\"Show\", aby zmienić jego wartości.";

// The result starts the name of every item noted below, such as "Hotpoints/button/Add", so
// changing a string here renames those items. A value outside the enum gives an empty name.
const char* PageName(EEditorPage page) {
  switch (page) {
  case EEditorPage::Layers: return "Layers";
  case EEditorPage::Hotpoints: return "Hotpoints";
  case EEditorPage::BackgroundAnims: return "BackgroundAnims";
  }
  return "";
}

} // namespace

// Draws one line per row: a "Show" box and a selectable name. The rows are copied and the
// selection is read before the loop, so a click changes the editor at once but the highlight only
// on the next frame.
void CLocationPages::DrawRows(EEditorPage page, const char* nameColumn) {
  // The layers page shares its height with the tree and the location's fields.
  const float height = page == EEditorPage::Layers ? 85.0f : 240.0f;
  ui::Text("Show");
  ui::SameLine();
  ui::Text(nameColumn);
  const std::string prefix = std::string(PageName(page)) + "/";
  if (ui::BeginPane("##rows", 0, height)) {
    const std::vector<SEditorRow> rows = m_editor.Rows(page);
    const int selected = SelectedRow(page);
    for (int row = 0; row < int(rows.size()); ++row) {
      // Every row uses the same "##show" label and names may repeat, so the row number keeps the
      // widgets apart.
      ui::PushId(row);
      bool shown = rows[size_t(row)].shown;
      if (ui::Checkbox("##show", &shown)) m_editor.SetShown(page, row, shown);
      ui::NoteItem(prefix + "show/" + rows[size_t(row)].name);
      ui::SameLine();
      if (ui::Selectable(rows[size_t(row)].name.c_str(), row == selected)) PageSelect(page, row);
      ui::NoteItem(prefix + "row/" + rows[size_t(row)].name);
      ui::PopId();
    }
  }
  // Runs whatever BeginPane returned; keep it outside the if.
  ui::EndPane();
}

// Draws X, Y and Z for the page's selected object, and Width and Height on the layers page. So
// `fields` must hold five entries for Layers and three for the other pages.
void CLocationPages::DrawPosition(EEditorPage page, SField* fields) {
  // Indexed by the page's number, so the order must follow EEditorPage.
  const char* const groups[3] = {"Selected layer properties", "Selected hotpoints properties",
                                 "Selected back-animations properties"};
  ui::Separator();
  ui::Text(groups[int(page)]);
  // The fields edit the page's row only while it is the location's selected object; a row
  // whose "Show" box is not ticked selects nothing, so its values show greyed, and say why.
  const CSceneObject* object = m_selected[int(page)];
  // Three cases follow from these two flags. Live: the object is also the location's selected one,
  // and its values can be edited. Hidden: the page has an object but the location has not selected
  // it, so the row's values are read and greyed. Neither: the page has no object, and default
  // values are shown.
  const bool live = object != nullptr && object == m_editor.Location().GetSelectedObject();
  const bool hidden = object != nullptr && !live;
  const SObjectFields values = live     ? m_editor.SelectedFields()
                               : hidden ? m_editor.RowFields(page, SelectedRow(page))
                                        : SObjectFields{};
  if (hidden) {
    ui::TextWrapped(kHiddenRowNote);
    ui::NoteItem(std::string(PageName(page)) + "/text/hidden row");
  }
  ui::BeginDisabled(hidden);
  const std::string prefix = std::string(PageName(page)) + "/";
  // Builds the function a field calls with its text. It captures `live` by value, so it acts on
  // the state of the frame that made it, and when not live it passes the text back without
  // touching the editor. X and Y differ only in the editor method handed in.
  auto edit = [this, live](void (CLocationEditor::*apply)(const std::string&)) {
    return [this, live, apply](const std::string& text) {
      if (live) (m_editor.*apply)(text);
      return text;
    };
  };
  ui::Label("X:");
  ui::SameLine();
  DrawField(fields[0], (prefix + "X").c_str(), std::to_string(values.x), 60,
            edit(&CLocationEditor::EditX), false, ui::EFieldChars::Whole);
  ui::SameLine();
  ui::Label("Y:");
  ui::SameLine();
  DrawField(fields[1], (prefix + "Y").c_str(), std::to_string(values.y), 60,
            edit(&CLocationEditor::EditY), false, ui::EFieldChars::Whole);
  ui::SameLine();
  ui::Label("Z:");
  ui::SameLine();
  // Z has its own function because EditZ takes a second argument, which is true only for
  // background animations.
  const bool negative = page == EEditorPage::BackgroundAnims;
  DrawField(
      fields[2], (prefix + "Z").c_str(), std::to_string(values.z), 60,
      [this, live, negative](const std::string& text) {
        if (live) m_editor.EditZ(text, negative);
        return text;
      },
      false, ui::EFieldChars::Whole);
  ui::EndDisabled();
  // Width and Height are shown for layers only, and they get no function to apply a text, so
  // nothing typed there can reach the editor.
  if (page != EEditorPage::Layers) return;
  ui::Label("Width:");
  ui::SameLine();
  DrawField(fields[3], "Layers/Width", std::to_string(values.width), 60, nullptr, true);
  ui::SameLine();
  ui::Label("Height:");
  ui::SameLine();
  DrawField(fields[4], "Layers/Height", std::to_string(values.height), 60, nullptr, true);
}

// Draws the whole hotpoints or background animations page. Every page other than Hotpoints takes
// the animation branch, so Layers must not be passed.
void CLocationPages::DrawObjectPage(EEditorPage page) {
  const bool hotpoints = page == EEditorPage::Hotpoints;
  DrawRows(page, hotpoints ? "Hotpoint name" : "Background animation name");
  DrawPosition(page, hotpoints ? m_hotpointFields : m_animFields);
  // Read after DrawRows, since a click there may have changed the selection in this same frame.
  const int row = SelectedRow(page);
  if (hotpoints)
    DrawHotpointFields(row);
  else
    DrawAnimationFields(row);
  const std::string prefix = std::string(PageName(page)) + "/";
  // Without an open location folder there is nothing to add to or remove from.
  ui::BeginDisabled(m_editor.Folder().empty());
  if (ui::Button("Add")) m_add.Open(m_editor, page);
  ui::NoteItem(prefix + "button/Add");
  ui::SameLine();
  if (ui::Button("Remove")) {
    m_editor.RemoveRow(page, row);
    // The page must forget the object together with its row; otherwise DrawPosition would go on
    // comparing a pointer to a removed object.
    m_selected[int(page)] = nullptr;
  }
  ui::NoteItem(prefix + "button/Remove");
  ui::EndDisabled();
}

// Draws the name, "Play" and "Visible" of one hotpoint. The row may match no hotpoint: `shown` is
// then false without indexing the row list, the name is empty, and a rename or a "Visible" click
// is dropped.
void CLocationPages::DrawHotpointFields(int row) {
  CHotpoint* hotpoint = m_editor.Location().GetHotpoint(row);
  const bool shown =
      hotpoint != nullptr && m_editor.Rows(EEditorPage::Hotpoints)[size_t(row)].shown;
  ui::Label("Hotpoint name");
  ui::SameLine();
  // Only a shown row takes a new name (and with it the id "<act>\<location>\<name>"); a hidden
  // one shows its name greyed.
  ui::BeginDisabled(hotpoint != nullptr && !shown);
  DrawField(m_hotpointName, "Hotpoints/Name",
            hotpoint != nullptr ? hotpoint->GetBitmapName() : std::string(), 200,
            [this, row, shown](const std::string& text) {
              if (shown) m_editor.RenameHotpoint(row, text);
              return text;
            });
  ui::EndDisabled();
  // "Play" does not depend on `shown`, so a hidden row can be switched too.
  bool play = m_editor.RowPlaying(EEditorPage::Hotpoints, row);
  if (ui::Checkbox("Play", &play)) m_editor.SetHotpointPlaying(row, play);
  ui::NoteItem("Hotpoints/check/Play");
  ui::SameLine();
  bool visible = hotpoint != nullptr && hotpoint->IsVisible();
  // The box is drawn even for a hidden row, but the click is then ignored. The value is read from
  // the hotpoint again on the next frame, so the tick does not stay.
  if (ui::Checkbox("Visible", &visible) && shown) m_editor.SetHotpointVisible(row, visible);
  ui::NoteItem("Hotpoints/check/Visible");
}

// Draws "Play" and the wave file choice of one animation. Only "Browse" needs an existing
// animation; m_wave belongs to the page and not to the row, so the same name stays when another
// row is selected.
void CLocationPages::DrawAnimationFields(int row) {
  CBackgroundAnim* anim = m_editor.Location().GetBackgroundAnim(row);
  bool play = m_editor.RowPlaying(EEditorPage::BackgroundAnims, row);
  if (ui::Checkbox("Play", &play)) m_editor.SetBackgroundAnimPlaying(row, play);
  ui::NoteItem("BackgroundAnims/check/Play");
  ui::BeginDisabled(anim == nullptr);
  if (ui::Button("Browse")) {
    // The location file has no place for an animation's sound: the choice is only shown.
    m_chooser.ChooseFile("Open wave file", LocationFolder(), ".wav",
                         [this](const std::string& file) {
                           // An empty name leaves the earlier choice. Otherwise only the last part
                           // is kept: "sounds/rain.wav" shows as "rain.wav".
                           if (!file.empty())
                             m_wave = std::filesystem::path(file).filename().string();
                         });
  }
  ui::EndDisabled();
  ui::SameLine();
  ui::Text(m_wave);
}
