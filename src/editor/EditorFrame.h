#pragma once
// The editing half of one editor frame, driven by an input snapshot: placing Tevo with the
// right button, Esc, Shift-scroll, nudging with the arrows, dragging, and picking with the
// left button. The editor pages follow the selection through two callbacks.

#include <functional>
#include <utility>

#include "editor/LocationEditor.h"
#include "platform/input/InputRecord.h"

enum class EEditorCursor { Arrow, SizeAll };

class CEditorFrame {
public:
  // A held arrow waits this long before it repeats, then repeats at the interval (seconds),
  // as a desktop's key repeat does.
  static constexpr float kArrowRepeatDelay = 0.5f;
  static constexpr float kArrowRepeatInterval = 0.1f;

  explicit CEditorFrame(CLocationEditor& editor);

  // One frame: `input` is this frame's snapshot (cursor in window pixels), dt in seconds.
  void Update(const SInputState& input, float dt);

  // The cursor the frame asks for (the four-headed arrow over an object).
  EEditorCursor Cursor() const { return m_cursor; }
  float ArrowRepeat() const { return m_arrowRepeat; }

  // The page rows follow a pick; the position fields follow a move.
  std::function<void(CSceneObject*)> selectInPages;
  std::function<void(CSceneObject*)> showObjectPosition;

private:
  void PlaceTevo(int x, int y);
  void Nudge(CSceneObject& selected, int dx, int dy, float dt);

  CLocationEditor& m_editor;
  EEditorCursor m_cursor = EEditorCursor::Arrow;
  float m_arrowRepeat = 0.0f; // time the arrows have been held since the selection last moved
  bool m_repeating = false;   // the held arrows are past their first delay
  int m_previousX = 0;
  int m_previousY = 0;
  bool m_previousLeft = false;
  bool m_previousRight = false;
  std::pair<int, int> m_previousArrows{0, 0}; // the direction the arrows gave last frame
};
