/*
 * Passes the frame's placement calls on to character 0 of the location last given to AddTo;
 * without a location or character they do nothing.
 */
#include "editor/EditorFrameTevo.h"

#include "scene/AnimatedObject.h"

void CEditorTevo::AddTo(CLocation& location) {
  // Character() reads through this pointer on each call, so the location must stay alive until
  // AddTo replaces it.
  m_location = &location;
  location.AddCharacter("Tevo", 0, 0, 0, 0);
}

// Looked up each time: the location owns him and may have dropped him since.
CAnimatedObject* CEditorTevo::Character() const {
  return m_location != nullptr && m_location->GetCharacterCount() > 0 ? m_location->GetCharacter(0)
                                                                      : nullptr;
}

void CEditorTevo::SetPositionKeepScale(int x, int y) {
  if (CAnimatedObject* tevo = Character()) tevo->SetPositionKeepScale(x, y);
}

void CEditorTevo::SetScale(float scale) {
  if (CAnimatedObject* tevo = Character()) tevo->SetScale(scale);
}

void CEditorTevo::SetDepth(int depth) {
  if (CAnimatedObject* tevo = Character()) tevo->SetDepth(depth);
}
