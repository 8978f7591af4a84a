#pragma once
// "Execute Action": the action rows by display name (sorted), the parameters list the row
// offers (locations, in/out, true/false or animation names), the additional parameters, the
// hotpoint id and its "All hotpoints" box, the row's example, and "Execute", which checks the
// parameters and hands the row to the program. Each showing comes back to the choices of the
// last execution (the hotpoint only while the same location is on screen); closing without
// executing (Esc, the close box) forgets what was chosen since. The typed parameters and the
// "All hotpoints" box keep their last values.
//
// An action run while a clip runs would step that clip when it completes, so the program
// stops the running clip first; the window says so while a clip runs.

#include <string>
#include <vector>

#include "editor/DebugElement.h"

class IEditorMessages;
class IEditorShell;

class CExecuteActionWindow {
public:
  CExecuteActionWindow();
  // Refills the hotpoint ids and the row's parameters list when shown.
  void Open(IEditorShell& shell);
  // Draws while open; closes after a successful Execute.
  void Draw(IEditorShell& shell, IEditorMessages& messages, bool* open);
  // Checks and executes the current choices: true when the program played the element.
  bool Execute(IEditorShell& shell, IEditorMessages& messages);

  int Row() const;
  // Chooses a row as the action list does: its parameters list is filled again.
  void SelectRow(int row, IEditorShell& shell);
  // The row's controls and its parameters list (sorted), with the entry chosen.
  const SDebugRowControls& Controls() const { return m_controls; }
  const std::vector<std::string>& Choices() const { return m_choices; }
  void SelectChoice(int index) {
    m_choice = index >= 0 && index < int(m_choices.size()) ? index : m_choice;
  }
  std::string parameters;

private:
  void FillChoices(IEditorShell& shell);
  void FillHotpoints(IEditorShell& shell);
  void Remember(IEditorShell& shell);

  std::vector<std::string> m_names; // sorted display names
  std::vector<int> m_rows;          // their rows
  int m_action = 0;                 // index into m_names
  SDebugRowControls m_controls;
  std::vector<std::string> m_choices;
  int m_choice = -1;
  std::vector<std::string> m_hotpoints;
  int m_hotpoint = -1;
  bool m_allHotpoints = false;
  // What the last execution chose: -1 and empty before the first.
  int m_rememberedRow = -1;
  std::string m_rememberedChoice;
  std::string m_rememberedHotpoint;
  std::string m_rememberedLocation;
};
