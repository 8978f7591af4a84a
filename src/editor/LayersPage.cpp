// The "Layers editor" page: the location tree, the layers, the location's own fields and
// the logic map's channels.

#include <cstdio>

#include "editor/LocationPages.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

namespace {

std::string Number(int value) { return std::to_string(value); }

std::string Fixed2(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(value));
  return text;
}

// The index is the channel number handed to ApplyMapView.
const char* const kChannels[4] = {"Ground map", "Scaling map", "Occlusion map",
                                  "Other (future use)"};

} // namespace

void CLocationPages::DrawField(SField& field, const char* label, const std::string& shown,
                               float width,
                               const std::function<std::string(const std::string&)>& edit,
                               bool readOnly, ui::EFieldChars chars) {
  // The model's value replaces the text only while the field is not being edited, or when
  // m_refresh forces it. Without this test a half-typed number would be overwritten by the
  // formatted value on the next frame.
  if (!field.editing || m_refresh) field.text = shown;
  field.editing =
      ui::Field((std::string("##") + label).c_str(), &field.text, width, edit, readOnly, chars);
  ui::NoteItem(std::string("field/") + label);
}

void CLocationPages::DrawLayersPage() {
  DrawTree();
  DrawRows(EEditorPage::Layers, "Layer name");
  DrawLayerButtons();
  DrawPosition(EEditorPage::Layers, m_layerFields);
  DrawLocationFields();
  DrawMapChoice();
}

void CLocationPages::DrawTree() {
  ui::Text("Select location to edit");
  if (ui::BeginPane("##tree", 0, 130)) {
    // A copy, so the comparison below does not depend on the tree's own item.
    const SLocationTreeItem current = m_editor.Tree().Current();
    SLocationTreeItem chosen;
    for (const SLocationTreeAct& act : m_editor.Tree().Acts()) {
      ui::OpenNextNode();
      const bool open = ui::TreeNode(act.name, false, false, nullptr);
      ui::NoteItem("tree/" + act.name);
      // Only an open node is closed with TreePop, so a closed act must skip the one at the end of
      // the loop.
      if (!open) continue;
      for (const std::string& location : act.locations) {
        bool clicked = false;
        if (ui::TreeNode(location, true, current == SLocationTreeItem{act.name, location},
                         &clicked))
          ui::TreePop();
        ui::NoteItem("tree/" + act.name + "/" + location);
        if (clicked) chosen = {act.name, location};
      }
      ui::TreePop();
    }
    // Acted on after the tree is drawn: a choice may refill it.
    if (!chosen.Empty()) SwitchTo(chosen);
  }
  // Called whether or not BeginPane returned true, so it stays outside the if.
  ui::EndPane();
}

void CLocationPages::DrawLayerButtons() {
  const bool open = !m_editor.Folder().empty();
  ui::BeginDisabled(!open);
  if (ui::Button("Add layer")) {
    // The callback may run on a later frame and uses this page, which must still exist then. An
    // empty name means that no file was chosen.
    m_chooser.ChooseFile("Add layer", LocationFolder(), ".png", [this](const std::string& file) {
      if (!file.empty()) m_editor.AddLayer(file);
    });
  }
  ui::NoteItem("button/Add layer");
  ui::SameLine();
  if (ui::Button("Remove layer")) {
    // The row is worked out from the selection, so the removal comes before the pointer is
    // cleared. The pointer must then go, since the object it named may no longer exist.
    m_editor.RemoveRow(EEditorPage::Layers, SelectedRow(EEditorPage::Layers));
    m_selected[int(EEditorPage::Layers)] = nullptr;
  }
  ui::NoteItem("button/Remove layer");
  ui::EndDisabled();
}

void CLocationPages::DrawLocationFields() {
  CLocation& location = m_editor.Location();
  ui::Separator();
  ui::Label("Location background map");
  ui::SameLine();
  // Layer 0 serves as the background; a location without layers shows an empty field.
  const CLayer* background = location.GetLayerCount() > 0 ? location.GetLayer(0) : nullptr;
  DrawField(m_background, "background", background ? background->GetFileName() : std::string(), 200,
            nullptr, true);
  if (ui::Button("Load")) {
    m_chooser.ChooseFile("Open location file", LocationFolder(), ".xml",
                         [this](const std::string& file) {
                           if (file.empty()) return;
                           // The path is captured by value, so it stays valid even if the load
                           // runs after this callback has returned.
                           Guarded([this, file] {
                             // The selected pointers refer to objects of the open location, which
                             // loading may replace, so they are cleared first. They stay cleared
                             // even when LoadFile returns false because the author cancelled or
                             // the file could not be read.
                             for (const CSceneObject*& selected : m_selected) selected = nullptr;
                             m_editor.LoadFile(file);
                           });
                         });
  }
  ui::NoteItem("button/Load");
  ui::SameLine();
  // Saving needs an open location's folder; "Load" stays enabled because it can open the first
  // one.
  ui::BeginDisabled(m_editor.Folder().empty());
  if (ui::Button("Save")) SaveAsked();
  ui::NoteItem("button/Save");
  ui::EndDisabled();
  ui::SameLine();
  ui::Label("Scaling factor");
  ui::SameLine();
  DrawField(
      m_scaling, "scaling", Fixed2(location.GetObjectsScalingFactor()), 80,
      [this](const std::string& text) {
        // The typed text is handed back as it is, whereas the volume fields take the text that the
        // editor returns.
        m_editor.EditScaling(text);
        return text;
      },
      false, ui::EFieldChars::Decimal);
  ui::Label("Music volume (%)");
  ui::SameLine();
  DrawField(
      m_music, "music", Number(location.GetMusicVolume()), 45,
      [this](const std::string& text) { return m_editor.EditMusicVolume(text); }, false,
      ui::EFieldChars::Whole);
  ui::SameLine();
  ui::Label("Background SFX volume (%)");
  ui::SameLine();
  DrawField(
      m_sfx, "sfx", Number(location.GetBackgroundSFXVolume()), 45,
      [this](const std::string& text) { return m_editor.EditBackgroundSFXVolume(text); }, false,
      ui::EFieldChars::Whole);
  // What the last save did: the files written, or that nothing was and why.
  if (!m_editor.SaveNote().empty()) {
    ui::TextWrapped(m_editor.SaveNote());
    ui::NoteItem("text/save note");
  }
}

// Starts with every file that needs a question and none agreed to; with no such file the save runs
// at once.
void CLocationPages::SaveAsked() { AskReplace(m_editor.FilesToAsk(), {}); }

// One question per file, so that a No keeps that file only; the save runs once every file
// has its answer.
void CLocationPages::AskReplace(std::vector<std::string> files, std::set<std::string> agreed) {
  // Each answer calls this again with one file fewer, until the empty list triggers the save. For
  // a.xml and b.xml answered Yes and No, the save runs with only a.xml in m_replace. That set is
  // filled just for the call to Save and emptied afterwards, so an agreement does not carry over
  // to the next save.
  if (files.empty()) {
    m_replace = std::move(agreed);
    m_editor.Save();
    m_replace.clear();
    return;
  }
  const std::string file = files.front();
  files.erase(files.begin());
  const char* why = m_editor.WasRead(file)
                        ? "zmienił się na dysku, odkąd edytor go wczytał lub zapisał"
                        : "istnieje, a edytor go nie wczytał";
  // The rest of the work happens in the callback, so this function returns before the question is
  // answered. The lists are captured by copy, and mutable lets the callback change them and move
  // them on.
  m_question.AskYesNo("Plik " + file + "\n" + why + ". Zastąpić go?",
                      [this, file, files, agreed](ESaveAnswer answer) mutable {
                        // Only Yes adds the file. Another answer leaves it out and still goes on
                        // to the next question, so it does not stop the save.
                        if (answer == ESaveAnswer::Yes) agreed.insert(file);
                        AskReplace(std::move(files), std::move(agreed));
                      });
}

void CLocationPages::DrawMapChoice() {
  ui::Separator();
  // Acts only when the box is turned on. The first time m_channel is negative and channel 0 is
  // shown; later the last channel comes back, because turning the box off leaves m_channel as it
  // was.
  if (ui::Checkbox("Show Maps", &m_showMaps) && m_showMaps)
    ApplyMapView(m_channel < 0 ? 0 : m_channel);
  ui::NoteItem("check/Show Maps");
  ui::BeginDisabled(!m_showMaps);
  for (int i = 0; i < 4; ++i) {
    // Puts the buttons in two rows of two: 1 goes beside 0, and 3 beside 2.
    if (i % 2 == 1) ui::SameLine();
    if (ui::RadioButton(kChannels[i], m_channel == i)) ApplyMapView(i);
    ui::NoteItem(std::string("radio/") + kChannels[i]);
  }
  ui::EndDisabled();
}

// Returns what the field holds now, which can differ from the location's value while the author is
// typing. An unknown name gives an empty string.
std::string CLocationPages::FieldText(const std::string& name) const {
  if (name == "scaling") return m_scaling.text;
  if (name == "music") return m_music.text;
  if (name == "sfx") return m_sfx.text;
  if (name == "Hotpoints/Name") return m_hotpointName.text;
  const char* const position[] = {"Hotpoints/X", "Hotpoints/Y", "Hotpoints/Z"};
  for (int i = 0; i < 3; ++i)
    if (name == position[i]) return m_hotpointFields[i].text;
  return {};
}

// A negative channel turns the maps off without touching m_channel, so the box can bring the same
// channel back.
void CLocationPages::ShowMapChannel(int channel) {
  m_showMaps = channel >= 0;
  if (m_showMaps) ApplyMapView(channel);
}

void CLocationPages::ApplyMapView(int channel) {
  m_channel = channel;
  m_editor.MapView().Select(channel);
  // The map hides the objects: nothing stays selected.
  for (const CSceneObject*& selected : m_selected) selected = nullptr;
  // The page's pointers and the editor's own selection are separate, so both have to be cleared.
  m_editor.ClearSelection();
}
