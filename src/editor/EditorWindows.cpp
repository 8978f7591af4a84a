/*
 * Shows the editor's tool windows and turns button presses into calls on their models. The
 * functions keep nothing between calls: open flags, ticks, the caret and the clip selection live
 * with the caller and come in by pointer or reference. What needs the host, such as a file chooser
 * or the clip to run, is handed back for that one frame through a result or an out parameter;
 * other presses act on the model at once. EndWindow runs whatever BeginWindow returned, while
 * EndTable, EndList and TreePop run only when their opening call returned true.
 */
#include "editor/EditorWindows.h"

#include <algorithm>
#include <string>

#include "editor/AnimPreview.h"
#include "editor/AnimationsListDialog.h"
#include "editor/AnimationTool.h"
#include "editor/EditTriggers.h"
#include "editor/EditorMessages.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

void DrawEditTriggers(CEditTriggers& triggers, bool* open) {
  if (!*open) return;
  if (ui::BeginWindow("Edit Triggers", open)) {
    if (ui::BeginTable("##triggers", 3)) {
      ui::TableColumn("Value", 60);
      ui::TableColumn("Name", 350);
      ui::TableColumn("ID", 50);
      ui::TableHeaders();
      const auto rows = triggers.Rows();
      for (int i = 0; i < int(rows.size()); ++i) {
        ui::PushId(i);
        ui::TableNextRow();
        ui::TableNextColumn();
        // The checkbox flips this copy; the live trigger changes only through SetValue, which
        // takes the row's position in Rows().
        bool value = rows[size_t(i)].value;
        if (ui::Checkbox("##value", &value)) triggers.SetValue(i, value);
        ui::TableNextColumn();
        ui::Text(rows[size_t(i)].name);
        ui::TableNextColumn();
        ui::Text(rows[size_t(i)].id);
        ui::PopId();
      }
      ui::EndTable();
    }
  }
  ui::EndWindow();
}

namespace {

// Positions of the ticked entries, top to bottom.
std::vector<int> Ticked(const std::vector<bool>& selection) {
  // Positions start at 0, so {false, true, true} gives {1, 2}; with no ticks Append and Remove
  // receive an empty list.
  std::vector<int> out;
  for (int i = 0; i < int(selection.size()); ++i)
    if (selection[size_t(i)]) out.push_back(i);
  return out;
}

void FramesLists(CFramesChoice& choice, SFramesChoiceView& view) {
  view.available.resize(size_t(choice.GetFrameCount()));
  view.phase.resize(choice.Phase().size());
  if (ui::BeginList("##available", 80, 240)) {
    for (int i = 0; i < choice.GetFrameCount(); ++i) {
      ui::PushId(i);
      if (ui::Selectable(CFramesChoice::FrameText(i).c_str(), view.available[size_t(i)]))
        view.available[size_t(i)] = !view.available[size_t(i)];
      if (ui::ItemDoubleClicked()) choice.Append({i});
      ui::PopId();
    }
    ui::EndList();
  }
  ui::SameLine();
  if (ui::BeginList("##phase", 80, 240)) {
    // Remove changes the choice in the middle of this loop; the copy keeps the loop's numbers and
    // length as they were.
    const std::vector<int> phase = choice.Phase();
    for (int i = 0; i < int(phase.size()); ++i) {
      ui::PushId(i);
      if (ui::Selectable(CFramesChoice::FrameText(phase[size_t(i)]).c_str(),
                         view.phase[size_t(i)])) {
        view.phase[size_t(i)] = !view.phase[size_t(i)];
        // The caret follows the last click, even one that took a tick away; the ^ and v buttons
        // pass the caret on, not the ticks.
        view.caret = i;
      }
      if (ui::ItemDoubleClicked()) choice.Remove({i});
      ui::PopId();
    }
    ui::EndList();
  }
}

// Makes the position MoveUp or MoveDown returned the caret and the only tick, so repeated presses
// continue from there. With three entries, 1 gives {false, true, false}; -1 clears every tick and
// leaves the caret at -1.
void SelectOnly(SFramesChoiceView& view, int index) {
  view.phase.assign(view.phase.size(), false);
  if (index >= 0 && index < int(view.phase.size())) view.phase[size_t(index)] = true;
  view.caret = index;
}

} // namespace

// The arrow buttons change the tool's frames choice at once, but only OK calls Confirm; Cancel
// just closes. The title bar gets no open flag, so here the window closes by these two buttons
// alone.
void DrawFramesChoice(CAnimationTool& tool, SFramesChoiceView& view, bool* open) {
  if (!*open) return;
  CFramesChoice& choice = tool.FramesChoice();
  if (ui::BeginWindow("Wybór klatek", nullptr, true)) {
    FramesLists(choice, view);
    if (ui::Button("<<")) choice.Empty();
    ui::SameLine();
    if (ui::Button("<")) choice.Remove(Ticked(view.phase));
    ui::SameLine();
    if (ui::Button(">")) choice.Append(Ticked(view.available));
    ui::SameLine();
    if (ui::Button("^")) SelectOnly(view, choice.MoveUp(view.caret));
    ui::SameLine();
    if (ui::Button("v")) SelectOnly(view, choice.MoveDown(view.caret));
    if (ui::Button("OK")) {
      choice.Confirm();
      *open = false;
    }
    ui::SameLine();
    if (ui::Button("Cancel")) *open = false;
  }
  ui::EndWindow();
}

void DrawAnimPreview(CAnimPreview& preview, void* texture, int w, int h,
                     const std::string& frameText, IEditorMessages& messages, bool* open) {
  if (!*open) return;
  // The title bar's close clears this local flag instead of *open, so the preview can refuse. When
  // CanClose says no, a warning is posted, *open stays true and the window is drawn again in the
  // next frame.
  bool keep = true;
  if (ui::BeginWindow("Podgląd", &keep, true)) {
    ui::Picture(texture, w, h);
    int x = 0, y = 0;
    if (ui::PictureClicked(&x, &y)) preview.Click(x, y, w, h);
    if (ui::Button("Pauza")) preview.Pause();
    ui::SameLine();
    if (ui::Button("Play")) preview.Play();
    ui::SameLine();
    if (ui::Button("Stop")) preview.Stop();
    ui::SameLine();
    if (ui::Button("|<")) preview.First();
    ui::SameLine();
    if (ui::Button("<")) preview.Previous();
    ui::SameLine();
    if (ui::Button(">")) preview.Next();
    ui::SameLine();
    if (ui::Button(">|")) preview.Last();
    ui::SameLine();
    if (ui::Button(preview.LoopText())) preview.ToggleLoop();
    ui::Text("Nr. klatki: " + frameText);
    const std::string positioning =
        preview.Positioning() ? "[Popup positioning]" : "Popup positioning";
    if (ui::Button(positioning.c_str())) preview.StartPositioning();
    ui::SameLine();
    if (ui::Button("Left popup")) preview.LeftPopup();
    ui::SameLine();
    if (ui::Button("Right popup")) preview.RightPopup();
  }
  ui::EndWindow();
  if (keep) return;
  if (preview.CanClose())
    *open = false;
  else
    messages.Post("Uwaga!", CAnimPreview::CloseWarning());
}

namespace {

// Indexed by the tool's cycle number: 0 and 1 are the start and the end, 2 to 6 the five middle
// cycles.
const char* const kPhaseNames[7] = {"Start",   "End",     "Cycle 1", "Cycle 2",
                                    "Cycle 3", "Cycle 4", "Cycle 5"};

// The middle cycles have their own numbering from 0 for RowEnabled, Repeat and SpinRepeat: cycle
// 4, named "Cycle 3", is row 2. For the start and the end the row is negative, so each use of it
// is guarded by middle.
void PhaseRow(CAnimationTool& tool, int cycle, int* phaseToEdit) {
  const int row = cycle - 2;
  const bool middle = cycle >= 2;
  ui::PushId(cycle);
  ui::BeginDisabled(middle && !tool.RowEnabled(row));
  if (ui::Button(kPhaseNames[cycle], 70, 0)) *phaseToEdit = cycle;
  ui::SameLine();
  ui::Text(middle && !tool.RowEnabled(row) ? std::string() : tool.PhaseText(cycle));
  if (middle) {
    ui::SameLine();
    ui::Text("x" + std::to_string(tool.Repeat(row)));
    ui::SameLine();
    // The spin calls take the opposite sign of their label: "-" passes 1 and "+" passes -1, here
    // and for the cycles count and the FPS.
    if (ui::SmallButton("-")) tool.SpinRepeat(row, 1);
    ui::SameLine();
    if (ui::SmallButton("+")) tool.SpinRepeat(row, -1);
  }
  ui::EndDisabled();
  ui::PopId();
}

} // namespace

// Begins no window of its own, so the caller must have one open. phaseToEdit is written only on a
// press, so the caller sets it to -1 before each call; previewOpen is only ever set to true here.
// file, unless null, is written each time, with None when no such button was pressed.
void DrawAnimationTool(CAnimationTool& tool, int* phaseToEdit, bool* previewOpen,
                       EAnimationToolFile* file) {
  EAnimationToolFile pressed = EAnimationToolFile::None;
  ui::Text("Resource folder: " + tool.ResourceFolder().string());
  ui::Text("Editor folder: " + tool.EditorFolder().string());
  ui::Text(tool.FolderName());
  ui::Text(tool.CountText());
  for (int cycle = 0; cycle < 7; ++cycle) PhaseRow(tool, cycle, phaseToEdit);
  ui::Text("Cycles count: " + std::to_string(tool.MiddleCycles()));
  ui::SameLine();
  if (ui::SmallButton("-##cycles")) tool.SpinCycles(1);
  ui::SameLine();
  if (ui::SmallButton("+##cycles")) tool.SpinCycles(-1);
  ui::Text("FPS: " + std::to_string(tool.Fps()));
  ui::SameLine();
  if (ui::SmallButton("-##fps")) tool.SpinFps(1);
  ui::SameLine();
  if (ui::SmallButton("+##fps")) tool.SpinFps(-1);
  if (ui::Button("Open")) pressed = EAnimationToolFile::Open;
  ui::SameLine();
  if (ui::Button("Save animation")) pressed = EAnimationToolFile::Save;
  ui::SameLine();
  if (ui::Button("Clear")) tool.Clear();
  ui::SameLine();
  if (ui::Button("View animation")) *previewOpen = true;
  if (ui::Button("Hotpoints bounding box calculations")) {
    tool.Animation().CalcStartOffsets();
    tool.Animation().CalcEndOffsets();
  }
  if (ui::Button("Animated objects bounding box calculations")) tool.Animation().CalcFramePoints();
  if (ui::Button("Open sound file")) pressed = EAnimationToolFile::OpenSound;
  ui::SameLine();
  ui::BeginDisabled(true);
  ui::Button("Location"); // shown, never used
  ui::EndDisabled();
  ui::SameLine();
  if (ui::Button("Add animations")) pressed = EAnimationToolFile::AddAnimations;
  // The tick is not stored here: the host is told On or Off, and the next frame shows whatever the
  // tool's DefaultWave() says by then. The sound sync box below goes straight to the tool instead.
  bool defaultWave = tool.DefaultWave();
  if (ui::Checkbox("Use default wave file", &defaultWave))
    pressed = defaultWave ? EAnimationToolFile::DefaultWaveOn : EAnimationToolFile::DefaultWaveOff;
  bool sync = tool.SoundSync();
  if (ui::Checkbox("Animation with sound sunchronization", &sync)) tool.ClickSoundSync();
  ui::Text("Aniamations list");
  if (ui::BeginList("##animations", 200, 120)) {
    for (int i = 0; i < int(tool.Names().size()); ++i) {
      ui::PushId(i);
      // Copied, so the name outlives whatever OpenFromList does to the tool's list; the loop reads
      // the list's size again on each pass.
      const std::string name = tool.Names()[size_t(i)];
      if (ui::Selectable(name.c_str(), name == tool.FolderName())) tool.OpenFromList(name);
      ui::PopId();
    }
    ui::EndList();
  }
  if (file) *file = pressed;
}

bool DrawAnimationsList(CAnimationsListDialog& dialog, bool* open) {
  if (!*open) return false;
  bool taken = false;
  std::string title = CAnimationsListDialog::kCaption;
  title += "###animationslist";
  ui::SetNextWindowPlace(300, 120, 320, 380);
  if (ui::BeginWindow(title.c_str(), open)) {
    if (ui::BeginList("##addable", 290, 280)) {
      for (int i = 0; i < int(dialog.Entries().size()); ++i) {
        ui::PushId(i);
        if (ui::Selectable(dialog.Entries()[size_t(i)].c_str(), dialog.Picked(i))) dialog.Toggle(i);
        ui::PopId();
      }
      ui::EndList();
    }
    // OK with nothing picked keeps the dialog open.
    if (ui::Button("OK", 80, 0) && dialog.Ok()) {
      taken = true;
      *open = false;
    }
    ui::SameLine();
    if (ui::Button("Cancel", 80, 0)) *open = false;
  }
  ui::EndWindow();
  return taken;
}

namespace {

// The widest row of the tree, every branch counted (open or not).
float WidestClipRow(const std::vector<SClipTreeNode>& nodes, int depth) {
  // Counting closed branches too keeps the window's minimum width steady while the author opens
  // and closes them. An empty list gives 0, which ends the recursion at the leaves.
  float widest = 0.0f;
  for (const SClipTreeNode& node : nodes)
    widest = std::max(
        {widest, ui::TreeRowWidth(node.text, depth), WidestClipRow(node.children, depth + 1)});
  return widest;
}

// at is the path of the node being drawn, one child position per level: the first child of the
// second root is {1, 0}. Each pass pushes its position and pops it again, so at leaves the
// function as it came in. Children of a closed node are not visited.
void ClipNodes(const std::vector<SClipTreeNode>& nodes, CClipTree::Path& at,
               CClipTree::Path& selection) {
  for (int i = 0; i < int(nodes.size()); ++i) {
    at.push_back(i);
    const SClipTreeNode& node = nodes[size_t(i)];
    ui::PushId(i);
    bool clicked = false;
    const bool open = ui::TreeNode(node.text, node.children.empty(), at == selection, &clicked);
    ui::NoteItemRect(("clip/" + node.text).c_str());
    // The node has already been drawn with the old selection, so the highlight moves in the next
    // frame.
    if (clicked) selection = at;
    if (open) {
      ClipNodes(node.children, at, selection);
      ui::TreePop();
    }
    ui::PopId();
    at.pop_back();
  }
}

} // namespace

// The result is non-empty only in the frame where Execute meets a node with a clip; the caller
// runs it, since nothing is started here. With a branch or nothing selected, a message is posted
// and the window stays open.
CClipTree::Path DrawExecuteClip(CClipTree& tree, CClipTree::Path& selection,
                                IEditorMessages& messages, bool* open) {
  if (!*open) return {};
  CClipTree::Path executed;
  // Wide enough for every clip's whole name.
  ui::MinNextWindowWidth(WidestClipRow(tree.Roots(), 0));
  if (ui::BeginWindow("Execute Clip", open)) {
    ui::NoteItemRect("Execute Clip window");
    CClipTree::Path at;
    ClipNodes(tree.Roots(), at, selection);
    if (ui::Button("Execute")) {
      // Remembered before the check, so the path is kept even when it leads to no clip.
      tree.RememberPath(selection);
      const SClipTreeNode* node = tree.At(selection);
      if (!node || !node->clip) {
        messages.Post("Vantrelle", "Clip doesn't select!");
      } else {
        executed = selection;
        *open = false;
      }
    }
  }
  ui::EndWindow();
  return executed;
}
