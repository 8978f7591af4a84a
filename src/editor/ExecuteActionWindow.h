#pragma once
// "Execute Action": the action rows by display name (sorted), the additional parameters, the
// hotpoint id and its "All hotpoints" box, the row's example, and "Execute", which checks the
// parameters and hands the row to the program. The choices survive between showings.

#include <string>
#include <vector>

class IEditorMessages;
class IEditorShell;

class CExecuteActionWindow {
public:
  CExecuteActionWindow();
  // Refills the hotpoint ids when shown.
  void Open(IEditorShell& shell);
  // Draws while open; closes after a successful Execute.
  void Draw(IEditorShell& shell, IEditorMessages& messages, bool* open);
  // Checks and executes the current choices: true when the row was handed over.
  bool Execute(IEditorShell& shell, IEditorMessages& messages);

  int Row() const;
  void SelectRow(int row);
  std::string parameters;

private:
  std::vector<std::string> m_names; // sorted display names
  std::vector<int> m_rows;          // their rows
  int m_action = 0;                 // index into m_names
  std::vector<std::string> m_hotpoints;
  int m_hotpoint = -1;
  bool m_allHotpoints = false;
};
