// The "Direct3D Settings" window over its model: three groups of drop-down lists, the window
// mode's radio buttons, OK and Cancel.
#include "app/DeviceSettingsDialog.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

namespace {

// "Display &Adapter:" is shown as "Display Adapter:".
std::string Label(const char* caption) {
  std::string label;
  // Dropping each '&' where it stands keeps the rest of the caption in order, and an empty caption
  // gives an empty label.
  for (const char* c = caption; *c; ++c)
    if (*c != '&') label += *c;
  return label;
}

// Draws one list and passes a choice straight to the model. As each row fetches its list only when
// it is drawn, a choice's cascade already shows in the rows drawn after it in the same frame.
void ListRow(CDeviceSettingsDialog& dialog, CDeviceSettingsDialog::EList id) {
  const CDeviceSettingsDialog::SList& list = dialog.List(id);
  ui::Text(Label(CDeviceSettingsDialog::Caption(id)));
  ui::SameLine();
  // Every combo has the same "##list" label, so the control id pushed here is what tells them
  // apart.
  ui::PushId(int(id));
  ui::BeginDisabled(!list.enabled);
  // The combo writes to this copy, not to the model's list; the change must go through Select,
  // which runs the list's change rule.
  int selected = list.selected;
  if (ui::Combo("##list", &selected, list.texts)) dialog.Select(id, selected);
  ui::EndDisabled();
  ui::PopId();
}

} // namespace

bool DrawDeviceSettingsDialog(CDeviceSettingsDialog& dialog, bool* ok) {
  using L = CDeviceSettingsDialog;
  bool ended = false, keep = true;
  ui::SetNextWindowPlace(200, 60, 520, 470);
  if (ui::BeginWindow("Direct3D Settings", &keep)) {
    ui::Text("Adapter and device");
    ListRow(dialog, L::Adapter);
    ListRow(dialog, L::Device);
    ui::Separator();
    ui::Text("Display mode settings");
    ui::BeginDisabled(!dialog.WindowedPossible());
    const bool windowed = ui::RadioButton("Windowed", dialog.Windowed());
    ui::NoteItemRect("Windowed");
    // Applied before the second button reads Windowed(), so both buttons agree within this frame.
    if (windowed) dialog.ChooseWindowed(true);
    ui::EndDisabled();
    ui::SameLine();
    ui::BeginDisabled(!dialog.FullscreenPossible());
    const bool fullscreen = ui::RadioButton("Fullscreen", !dialog.Windowed());
    ui::NoteItemRect("Fullscreen");
    if (fullscreen) dialog.ChooseWindowed(false);
    ui::EndDisabled();
    for (L::EList id : {L::AdapterFormat, L::Resolution, L::RefreshRate}) ListRow(dialog, id);
    ui::Separator();
    ui::Text("Device settings");
    for (L::EList id : {L::BackBufferFormat, L::DepthStencilFormat, L::MultisampleType,
                        L::MultisampleQuality, L::VertexProcessing, L::PresentInterval})
      ListRow(dialog, id);
    if (ui::Button("OK", 80, 0)) ended = *ok = true;
    ui::SameLine();
    if (ui::Button("Cancel", 80, 0)) {
      ended = true;
      *ok = false;
    }
  }
  ui::EndWindow();
  // Closing the window without a button counts as Cancel; *ok is written only in a frame that ends
  // the dialog.
  if (!keep && !ended) {
    ended = true;
    *ok = false;
  }
  return ended;
}
