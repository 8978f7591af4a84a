/*
 * Turns a key press into a menu command, testing Enter first, then function keys, then Ctrl
 * letters.
 */
#include "editor/EditorCommands.h"

EEditorCommand CommandForKey(const SEditorKey& key) {
  if (key.enter) return key.alt ? EEditorCommand::Fullscreen : EEditorCommand::None;
  // With Ctrl or Alt held a function key is not matched here, so Alt+F4 gives None.
  if (key.function != 0 && !key.ctrl && !key.alt) {
    switch (key.function) {
    case 4: return EEditorCommand::EditTriggers;
    case 5: return EEditorCommand::ExecuteActions;
    case 6: return EEditorCommand::ExecuteClip;
    default: return EEditorCommand::None;
    }
  }
  if (key.ctrl && !key.alt) {
    switch (key.letter) {
    case 'e': return EEditorCommand::EditorMode;
    case 'g': return EEditorCommand::GameMode;
    case 'l': return EEditorCommand::EditLocations;
    default: return EEditorCommand::None;
    }
  }
  return EEditorCommand::None;
}
