#pragma once
// What the scene's speakers (graphic hotpoints and characters) ask of the narrator, which
// lives in the screens above the scene. The scene owns this interface; `CNarrator`
// implements it, and tests plug in a recording fake.

#include <cstdint>
#include <string>

// Popup kinds, matched by text without regard to case; any other text gives POPUP_NONE.
enum EPopupKind : int {
  POPUP_SPEAK = 0,
  POPUP_THINK = 1,
  POPUP_SCREAM = 2,
  POPUP_NOTAIL = 3,
  POPUP_NONE = 4,
};

class INarratorServices {
public:
  virtual ~INarratorServices() = default;

  // Shows `text` (UTF-8) in a popup of `kind` anchored at the screen point (x, y); side 0
  // puts a balloon to the left of the anchor, anything else to the right. `displayMs` is the
  // display time in milliseconds (0: never drawn). `color` 0 means the kind's own colour.
  // Returns the popup's id, or 0 when nothing was shown.
  virtual int Say(int kind, int x, int y, const std::string& text, int side, int displayMs,
                  uint32_t color = 0, bool centred = false) = 0;
  // Removes the popup with that id; an id that names no popup (0 included) does nothing.
  virtual void RemovePopup(int id) = 0;
};

// The narrator the speakers use; null (the default) makes every Say return 0.
INarratorServices* GetNarratorServices();
void SetNarratorServices(INarratorServices* narrator);
