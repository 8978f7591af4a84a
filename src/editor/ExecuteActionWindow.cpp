#include "editor/ExecuteActionWindow.h"

#include <algorithm>
#include <numeric>

#include "editor/DebugActions.h"
#include "editor/EditorMessages.h"
#include "editor/EditorShell.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

CExecuteActionWindow::CExecuteActionWindow() {
  m_rows.resize(kDebugActionCount);
  std::iota(m_rows.begin(), m_rows.end(), 0);
  std::sort(m_rows.begin(), m_rows.end(), [](int a, int b) {
    return std::string(DebugAction(a).displayName) < DebugAction(b).displayName;
  });
  for (int row : m_rows) m_names.push_back(DebugAction(row).displayName);
}

int CExecuteActionWindow::Row() const { return m_rows[size_t(m_action)]; }

void CExecuteActionWindow::SelectRow(int row) {
  const auto it = std::find(m_rows.begin(), m_rows.end(), row);
  if (it != m_rows.end()) m_action = int(it - m_rows.begin());
}

void CExecuteActionWindow::Open(IEditorShell& shell) {
  const std::string kept = m_hotpoint >= 0 && m_hotpoint < int(m_hotpoints.size()) ? m_hotpoints[size_t(m_hotpoint)] : "";
  m_hotpoints = shell.HotpointIds(m_allHotpoints);
  std::sort(m_hotpoints.begin(), m_hotpoints.end());
  const auto it = std::find(m_hotpoints.begin(), m_hotpoints.end(), kept);
  m_hotpoint = it == m_hotpoints.end() ? (m_hotpoints.empty() ? -1 : 0) : int(it - m_hotpoints.begin());
}

bool CExecuteActionWindow::Execute(IEditorShell& shell, IEditorMessages& messages) {
  const std::string problem = CheckActionParameters(Row(), parameters, false);
  if (!problem.empty()) {
    messages.Post("Vantrelle", problem);
    return false;
  }
  const std::string hotpoint = m_hotpoint >= 0 && m_hotpoint < int(m_hotpoints.size()) ? m_hotpoints[size_t(m_hotpoint)] : "";
  shell.ExecuteAction(Row(), parameters, hotpoint);
  return true;
}

void CExecuteActionWindow::Draw(IEditorShell& shell, IEditorMessages& messages, bool* open) {
  if (!*open) return;
  if (ui::BeginWindow("Execute Action", open, true)) {
    ui::Text("Action");
    ui::Combo("##action", &m_action, m_names);
    ui::Text("Additional parameters");
    ui::InputText("##parameters", &parameters);
    ui::Text("Current Hotpoint id");
    ui::Combo("##hotpoint", &m_hotpoint, m_hotpoints);
    if (ui::Checkbox("All hotpoints", &m_allHotpoints)) Open(shell);
    ui::Text(std::string("Example: ") + DebugAction(Row()).hint);
    if (ui::Button("Execute") && Execute(shell, messages)) *open = false;
  }
  ui::EndWindow();
}
