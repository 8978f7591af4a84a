#pragma once
// The editor's menu commands and their accelerators.

enum class EEditorCommand {
  None,
  Load,           // File/Load
  Exit,           // File/Exit
  EditLocations,  // Layers/Edit...    Ctrl+L
  EditorMode,     // Mode/Editor mode  Ctrl+E
  GameMode,       // Mode/Game mode    Ctrl+G
  EditTriggers,   // Tools             F4
  ExecuteActions, // Tools             F5
  ExecuteClip,    // Tools             F6
  Fullscreen,     // Alt+Enter
};

// A key press as the accelerators see it: a lower-case letter, or a function key number, or
// Enter, with the modifiers held.
struct SEditorKey {
  char letter = 0;
  int function = 0; // 1..12
  bool enter = false;
  bool ctrl = false;
  bool alt = false;
};

EEditorCommand CommandForKey(const SEditorKey& key);
