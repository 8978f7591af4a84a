// The windows of the file and folder choosers. Entering a folder changes the list being
// drawn, so a double-click is acted on after the list is finished.

#include "editor/FileChooser.h"
#include "editor/FolderChooser.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

namespace {

std::string FolderLabel(const std::string& name) { return "[" + name + "]"; }

// Draws the list; returns the index double-clicked, or -1. Single clicks call select.
template <typename Label, typename SelectFn>
int EntryList(int count, int selected, Label label, SelectFn select, float height) {
  int activated = -1;
  if (ui::BeginList("##entries", 420, height)) {
    for (int i = 0; i < count; ++i) {
      // Numbers each row's widgets, so two entries with the same label stay distinct.
      ui::PushId(i);
      if (ui::Selectable(label(i).c_str(), i == selected)) select(i);
      if (ui::ItemDoubleClicked()) activated = i;
      ui::PopId();
    }
    ui::EndList();
  }
  return activated;
}

// Cancel is the return value, but OK comes back through the flag, because the chooser itself may
// still refuse it. Until it accepts, the result stays Open.
EChooserResult OkCancel(bool okEnabled, bool& ok) {
  ui::BeginDisabled(!okEnabled);
  ok = ui::Button("OK", 80, 0);
  ui::EndDisabled();
  ui::SameLine();
  return ui::Button("Cancel", 80, 0) ? EChooserResult::Cancel : EChooserResult::Open;
}

} // namespace

EChooserResult DrawFolderChooser(CFolderView& view) {
  bool keep = true, ok = false;
  EChooserResult result = EChooserResult::Open;
  // An empty prompt is shown as "Folder"; the ending is the same for every prompt.
  const std::string title =
      (view.Prompt().empty() ? std::string("Folder") : view.Prompt()) + "###folderchooser";
  ui::SetNextWindowPlace(200, 120, 440, 350);
  if (ui::BeginWindow(title.c_str(), &keep)) {
    ui::Text(view.Folder().string());
    const int activated = EntryList(
        int(view.Entries().size()), view.Selected(),
        [&](int i) { return FolderLabel(view.Entries()[size_t(i)]); },
        [&](int i) { view.Select(i); }, 250);
    // The selection is asked for after the list is drawn, so a click made in this frame already
    // enables OK.
    result = OkCancel(view.Selected() >= 0, ok);
    if (activated >= 0) view.Enter(activated);
  }
  ui::EndWindow();
  if (ok && view.Ok()) return EChooserResult::Ok;
  // Closing the window clears keep and counts as Cancel. A refused OK arrives here with result
  // still Open, so the dialog stays.
  return keep ? result : EChooserResult::Cancel;
}

EChooserResult DrawFileChooser(CFileChooser& chooser) {
  bool keep = true, ok = false, chosen = false;
  EChooserResult result = EChooserResult::Open;
  const std::string title = chooser.Title() + "###filechooser";
  ui::SetNextWindowPlace(200, 100, 440, 420);
  if (ui::BeginWindow(title.c_str(), &keep)) {
    ui::Text(chooser.Folder().string());
    // A reference into the chooser's own list, so it is used only before SelectFilter and Activate
    // below can change what is listed.
    const auto& entries = chooser.Entries();
    const int activated = EntryList(
        int(entries.size()), chooser.Selected(),
        [&](int i) {
          const auto& e = entries[size_t(i)];
          return e.folder ? FolderLabel(e.name) : e.name;
        },
        [&](int i) { chooser.Select(i); }, 220);
    // Edits the chooser's name in place, so the OK button below is enabled or disabled by the text
    // as it stands after this frame's typing.
    ui::InputText("File name", &chooser.FileName());
    ui::NoteItemRect("File name");
    // A choice is offered only between two or more filters; otherwise the type is plain text.
    if (chooser.Filters().size() > 1) {
      std::vector<std::string> names;
      for (int i = 0; i < int(chooser.Filters().size()); ++i)
        names.push_back(chooser.FilterText(i));
      int index = chooser.FilterIndex();
      ui::Text("Files of type:");
      if (ui::Combo("##filter", &index, names)) chooser.SelectFilter(index);
      ui::NoteItemRect("Files of type");
    } else {
      ui::Text("Files of type: " + chooser.FilterText());
    }
    result = OkCancel(!chooser.FileName().empty(), ok);
    if (!chooser.Error().empty()) ui::Text(chooser.Error());
    // Activate returning true ends the dialog as Ok; false, as on entering a folder, leaves it
    // open.
    if (activated >= 0) chosen = chooser.Activate(activated);
  }
  ui::EndWindow();
  // After a double-click that chose, Ok is not called again, and the choice wins over Cancel or a
  // closed window.
  if (chosen || (ok && chooser.Ok())) return EChooserResult::Ok;
  return keep ? result : EChooserResult::Cancel;
}
