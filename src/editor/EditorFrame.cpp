/*
 * Turns each input snapshot into at most one editing action. Update tries the actions in a fixed
 * order: placing with the right button, Esc, Shift-scroll, arrow nudge, drag, then picking. The
 * selection is read from the location at the start and written back at the end, and the previous
 * mouse and arrow state is stored last, so the next frame can tell a press from a hold.
 */
#include "editor/EditorFrame.h"

#include "platform/input/InputState.h"

using namespace vt::input;

CEditorFrame::CEditorFrame(CLocationEditor& editor) : m_editor(editor) {}

void CEditorFrame::PlaceTevo(int x, int y) {
  CLocation& location = m_editor.Location();
  const int green = location.GetScaleValue(x, y);
  IEditorTevo* tevo = m_editor.Tevo();
  if (green < 0 || !location.IsWalkablePixel(x, y) || tevo == nullptr ||
      location.GetCharacterCount() == 0)
    return;
  tevo->SetPositionKeepScale(x, y);
  // Green 0 gives 100/355, about 0.28, and green 255 gives exactly 1, before the location's own
  // factor.
  tevo->SetScale(float(green + 100) * location.GetObjectsScalingFactor() * (1.0f / 355.0f));
  tevo->SetDepth(green);
}

void CEditorFrame::Update(const SInputState& input, float dt) {
  CLocation& location = m_editor.Location();
  CSceneObject* selected = location.GetSelectedObject();
  const bool left = IsButtonDown(input, 0);
  const bool right = IsButtonDown(input, 1);
  const int px = input.x + location.GetScrollX();
  const int py = input.y + location.GetScrollY();
  const int dx = input.right - input.left;
  const int dy = input.down - input.up;

  if (right) {
    // Only the frame of the press adds the character; holding the button just keeps moving him.
    if (!m_previousRight) location.AddCharacterToDrawList(0);
    PlaceTevo(px, py);
  } else if (selected != nullptr && IsKeyDown(input, DIK_ESCAPE)) {
    selected = nullptr;
    if (selectInPages) selectInPages(nullptr);
  } else if (IsKeyDown(input, DIK_LSHIFT) || IsKeyDown(input, DIK_RSHIFT)) {
    // Shift alone also lands here, with dx 0, so it blocks nudging, dragging and picking while
    // held.
    location.SetScrollX(location.GetScrollX() + 20 * dx);
  } else if (selected != nullptr && (dx != 0 || dy != 0)) {
    // Needs the button down last frame too, so the press itself goes on to the picking branch and
    // may choose another object.
    Nudge(*selected, dx, dy, dt);
  } else if (left && m_previousLeft && selected != nullptr) {
    const int mx = input.x - m_previousX;
    const int my = input.y - m_previousY;
    // Only a real move is a change.
    if (mx != 0 || my != 0) {
      selected->Move(mx, my);
      m_editor.SetChanged();
      if (showObjectPosition) showObjectPosition(selected);
    }
  } else {
    const int index = location.DrawListIndexAt(px, py);
    if (index >= 0) {
      m_cursor = EEditorCursor::SizeAll;
      if (left) {
        selected = location.GetDrawListObject(index);
        if (selectInPages) selectInPages(selected);
        if (showObjectPosition) showObjectPosition(selected);
      }
    } else if (left) {
      selected = nullptr;
      if (selectInPages) selectInPages(nullptr);
    } else {
      m_cursor = EEditorCursor::Arrow;
    }
  }
  location.SetSelectedObject(selected);
  m_previousX = input.x;
  m_previousY = input.y;
  m_previousLeft = left;
  m_previousRight = right;
  m_previousArrows = {dx, dy};
}

// As a desktop repeats a held key: a press (or a change of direction) moves one pixel at
// once, so a tap that lasts a few frames is still one pixel; held past the first delay the
// arrows move again each time more than the repeat interval has gathered.
void CEditorFrame::Nudge(CSceneObject& selected, int dx, int dy, float dt) {
  const bool pressed = m_previousArrows != std::pair<int, int>{dx, dy};
  m_arrowRepeat = pressed ? 0.0f : m_arrowRepeat + dt;
  // With dt 0.04 the second move comes after 13 frames (0.52 s), later ones every 3 frames (0.12
  // s).
  const float wait = m_repeating ? kArrowRepeatInterval : kArrowRepeatDelay;
  if (!pressed && m_arrowRepeat <= wait) return;
  m_repeating = !pressed;
  m_arrowRepeat = 0.0f;
  selected.Move(dx, dy);
  m_editor.SetChanged();
  if (showObjectPosition) showObjectPosition(&selected);
}
