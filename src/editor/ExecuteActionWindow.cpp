/*
 * Lets the author pick a debug action, fill in its parameters and have the game shell play it. The
 * action decides which controls are enabled and what the choices list holds, so each change of
 * action refills that list. Open must run before the window is first drawn, because the
 * constructor has no shell to ask for locations, animations or hotpoints. Execute checks the
 * parameters, then asks the shell; only an action that was played is remembered for the next Open
 * and closes the window.
 */
#include "editor/ExecuteActionWindow.h"

#include <algorithm>
#include <numeric>

#include "editor/DebugActions.h"
#include "editor/EditorMessages.h"
#include "editor/EditorShell.h"
#include "platform/AsciiText.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

// m_rows holds the action rows in the order of their names and m_names the names in that same
// order. If rows 0, 1, 2 were named B, A, C, m_rows would be {1, 0, 2}, and list position 0 would
// mean row 1.
CExecuteActionWindow::CExecuteActionWindow() {
  m_rows.resize(kDebugActionCount);
  std::iota(m_rows.begin(), m_rows.end(), 0);
  std::sort(m_rows.begin(), m_rows.end(), [](int a, int b) {
    // The std::string on the left makes this compare text, not addresses, should the names be
    // plain C strings.
    return std::string(DebugAction(a).displayName) < DebugAction(b).displayName;
  });
  for (int row : m_rows) m_names.push_back(DebugAction(row).displayName);
  m_controls = DebugRowControls(Row());
}

int CExecuteActionWindow::Row() const { return m_rows[size_t(m_action)]; }

// A row that is not in the list leaves the action as it was; the choices are refilled either way.
void CExecuteActionWindow::SelectRow(int row, IEditorShell& shell) {
  const auto it = std::find(m_rows.begin(), m_rows.end(), row);
  if (it != m_rows.end()) m_action = int(it - m_rows.begin());
  FillChoices(shell);
}

// The lists are sorted as the dialog's sorted combo boxes show them ("false" before "true").
void CExecuteActionWindow::FillChoices(IEditorShell& shell) {
  m_controls = DebugRowControls(Row());
  switch (m_controls.choices) {
  case EDebugChoices::None: return; // the list keeps what it had
  case EDebugChoices::Locations: m_choices = shell.LocationNames(); break;
  case EDebugChoices::InOut: m_choices = {"in", "out"}; break;
  case EDebugChoices::TrueFalse: m_choices = {"true", "false"}; break;
  case EDebugChoices::Animations: m_choices = shell.AnimationNames(); break;
  }
  std::sort(m_choices.begin(), m_choices.end());
  // A refill goes back to the first entry, "false" for the true/false list; -1 stands for an empty
  // list.
  m_choice = m_choices.empty() ? -1 : 0;
}

void CExecuteActionWindow::FillHotpoints(IEditorShell& shell) {
  m_hotpoints = shell.HotpointIds(m_allHotpoints);
  std::sort(m_hotpoints.begin(), m_hotpoints.end());
  m_hotpoint = m_hotpoints.empty() ? -1 : 0;
}

namespace {
int IndexOf(const std::vector<std::string>& list, const std::string& text) {
  const auto it = std::find(list.begin(), list.end(), text);
  return it == list.end() ? -1 : int(it - list.begin());
}
} // namespace

// Each showing starts from the last execution's choices, whatever was chosen since.
void CExecuteActionWindow::Open(IEditorShell& shell) {
  // A negative remembered row means nothing has been executed yet; the first action by name is
  // then shown.
  SelectRow(m_rememberedRow >= 0 ? m_rememberedRow : m_rows.front(), shell);
  FillHotpoints(shell);
  // The remembered hotpoint comes back only on the location where it was used; otherwise the first
  // one stays.
  if (m_rememberedRow >= 0 &&
      vt::text::EqualsNoCase(shell.LocationOnScreen(), m_rememberedLocation)) {
    const int hotpoint = IndexOf(m_hotpoints, m_rememberedHotpoint);
    if (hotpoint >= 0) m_hotpoint = hotpoint;
  }
  // Has to follow SelectRow, which resets the choice to the first entry; that entry stays when the
  // remembered text is no longer listed.
  const int choice = IndexOf(m_choices, m_rememberedChoice);
  if (choice >= 0) m_choice = choice;
}

// Keeps the texts rather than list positions, because the lists are fetched and sorted anew at the
// next Open and a position could then mean another entry.
void CExecuteActionWindow::Remember(IEditorShell& shell) {
  m_rememberedRow = Row();
  m_rememberedChoice =
      m_choice >= 0 && m_choice < int(m_choices.size()) ? m_choices[size_t(m_choice)] : "";
  m_rememberedHotpoint = m_hotpoint >= 0 && m_hotpoint < int(m_hotpoints.size())
                             ? m_hotpoints[size_t(m_hotpoint)]
                             : "";
  m_rememberedLocation = shell.LocationOnScreen();
}

bool CExecuteActionWindow::Execute(IEditorShell& shell, IEditorMessages& messages) {
  const std::string problem = CheckActionParameters(Row(), parameters, m_controls.readOnly);
  if (!problem.empty()) {
    messages.Post("Vantrelle", problem);
    return false;
  }
  SDebugActionInput input;
  input.row = Row();
  input.text = parameters;
  // An index outside the list, such as -1 for an empty one, becomes an empty string.
  input.choice =
      m_choice >= 0 && m_choice < int(m_choices.size()) ? m_choices[size_t(m_choice)] : "";
  input.hotpointId = m_hotpoint >= 0 && m_hotpoint < int(m_hotpoints.size())
                         ? m_hotpoints[size_t(m_hotpoint)]
                         : "";
  const std::string refused = shell.ExecuteAction(input);
  if (refused.empty()) {
    Remember(shell);
    return true;
  }
  messages.Post("Vantrelle", refused);
  return false;
}

// Every list and the field are as wide as the widest text they may show, and the window grows
// to fit them and the example, so nothing is cut. A list the row does not use shows nothing.
void CExecuteActionWindow::Draw(IEditorShell& shell, IEditorMessages& messages, bool* open) {
  if (!*open) return;
  if (ui::BeginWindow("Execute Action", open, true)) {
    std::vector<std::string> shown = m_names;
    shown.insert(shown.end(), m_choices.begin(), m_choices.end());
    shown.insert(shown.end(), m_hotpoints.begin(), m_hotpoints.end());
    shown.push_back(parameters);
    // The typed parameters count too, so the controls widen as the author types. 240 is the floor:
    // a widest text needing 180 still gives 240, one needing 310 gives 310.
    const float width = std::max(ui::ComboWidthFor(shown), 240.0f);
    ui::Text("Action");
    ui::SetItemWidth(width);
    // Refilled before the choices list is drawn, so that list is right in this same frame; the
    // common width follows in the next.
    if (ui::Combo("##action", &m_action, m_names)) FillChoices(shell);
    ui::Text("Parameters");
    ui::BeginDisabled(!m_controls.choiceEnabled);
    ui::SetItemWidth(width);
    if (m_controls.choiceEnabled) {
      ui::Combo("##choice", &m_choice, m_choices);
    } else {
      // A throwaway index shows the list empty without touching m_choice.
      int none = -1;
      ui::Combo("##choice", &none, {});
    }
    ui::NoteItemRect("Execute Action parameters list");
    ui::EndDisabled();
    ui::Text("Additional parameters");
    ui::SetItemWidth(width);
    ui::InputText("##parameters", &parameters, m_controls.readOnly);
    ui::Text("Current Hotpoint id");
    ui::BeginDisabled(!m_controls.hotpointEnabled);
    ui::SetItemWidth(width);
    ui::Combo("##hotpoint", &m_hotpoint, m_hotpoints);
    ui::EndDisabled();
    if (ui::Checkbox("All hotpoints", &m_allHotpoints)) FillHotpoints(shell);
    ui::Text(std::string("Example: ") + DebugAction(Row()).hint);
    ui::NoteItemRect("Execute Action example");
    if (shell.ClipRunning()) ui::Text("A clip is running: Execute stops it first.");
    if (ui::Button("Execute") && Execute(shell, messages)) *open = false;
  }
  ui::EndWindow();
}
