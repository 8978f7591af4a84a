#pragma once
// The editor's Tevo over the scene's character: added to the location the editor opened as
// its first character (his animations come from the data root's "animations" folder) and
// placed by the editor frame's right button.

#include "editor/LocationEditor.h"

class CAnimatedObject;

class CEditorTevo : public IEditorTevo {
public:
  void AddTo(CLocation& location) override;
  void SetPositionKeepScale(int x, int y) override;
  void SetScale(float scale) override;
  void SetDepth(int depth) override;

private:
  CAnimatedObject* Character() const;

  CLocation* m_location = nullptr; // not owned: the location he was last added to
};
