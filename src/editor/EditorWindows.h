#pragma once
// The editor's windows over their models, drawn with the platform's widgets each frame.
// Each Draw function shows the window while its open flag is set and clears the flag when
// the window closes itself (OK, Cancel or Execute).

#include <string>
#include <vector>

#include "editor/ClipTree.h"

class CAnimationTool;
class CAnimationsListDialog;
class CAnimPreview;
class CEditTriggers;
class IEditorMessages;

// "Edit Triggers": ticks write the live triggers at once.
void DrawEditTriggers(CEditTriggers& triggers, bool* open);

// "Wybór klatek": the frames choice of the cycle begun on the tool; OK confirms.
struct SFramesChoiceView {
  std::vector<bool> available, phase; // selections
  int caret = -1;
};
void DrawFramesChoice(CAnimationTool& tool, SFramesChoiceView& view, bool* open);

// "Podgląd": the preview of the tool's animation; texture is the current frame's texture (an
// SDL_Texture*, null: a white box), frameText the number the preview's timer shows last.
void DrawAnimPreview(CAnimPreview& preview, void* texture, int w, int h,
                     const std::string& frameText, IEditorMessages& messages, bool* open);

// The page's buttons that need a chooser, a dialog or the game's sounds: the host answers them.
enum class EAnimationToolFile {
  None,
  Open,
  Save,
  AddAnimations,
  OpenSound,
  DefaultWaveOn,
  DefaultWaveOff
};

// "Animation tool": the page's controls; phaseToEdit receives the cycle whose button was
// pressed (the host then opens the frames choice), or stays -1; file the button pressed.
void DrawAnimationTool(CAnimationTool& tool, int* phaseToEdit, bool* previewOpen,
                       EAnimationToolFile* file = nullptr);

// "Wybierz animacje do dodania": true when OK took a choice (the window then closes).
bool DrawAnimationsList(CAnimationsListDialog& dialog, bool* open);

// "Execute Clip": the tree with the remembered path; returns the path executed, or empty.
CClipTree::Path DrawExecuteClip(CClipTree& tree, CClipTree::Path& selection,
                                IEditorMessages& messages, bool* open);
