#pragma once
// The widgets the editor's windows are drawn with: thin calls over Dear ImGui, so that code
// above the platform layer draws its dialogs without the library's headers. Every call acts
// on the frame of the current CUiContext.

#include <string>
#include <vector>

namespace vt::ui {

// Windows. BeginWindow returns false when collapsed; EndWindow must follow either way.
bool BeginWindow(const char* title, bool* open = nullptr, bool autoResize = false);
void EndWindow();
// Where a window appears (kept within the display: a small window moves and shrinks to fit).
void SetNextWindowPlace(float x, float y, float w = 0.0f, float h = 0.0f);
// The same every frame: the window stays where the layout puts it (a panel).
void PinNextWindow(float x, float y, float w, float h);
// Modal dialogs: OpenModal once, then each frame BeginModal ... EndModal while it is true.
void OpenModal(const char* title);
bool BeginModal(const char* title);
void CloseModal();
void EndModal();

// Menus of the main menu strip.
bool BeginMainMenuBar();
void EndMainMenuBar();
bool BeginMenu(const char* label);
void EndMenu();
bool MenuItem(const char* label, const char* shortcut = nullptr, bool checked = false,
              bool enabled = true);
void MenuSeparator();

// Plain widgets.
void Text(const std::string& text);
// Text broken into lines at the window's right edge, so that none of it is cut.
void TextWrapped(const std::string& text);
// Text wrapped at `mostWidth` pixels (a shorter text keeps its own width), for a box that
// sizes itself to its content; a word longer than the width is broken.
void TextWrappedWithin(const std::string& text, float mostWidth);
// The width of the program's window as the interface draws it.
float DisplayWidth();
// Text centred on a point behind every window (over the picture the interface is drawn on).
void BackgroundText(float centreX, float centreY, const std::string& text);
// Widths as the widgets draw them: a text; a drop-down list or field showing the widest of the
// texts whole; a tree node's row at a depth (0 for a root).
float TextWidth(const std::string& text);
float ComboWidthFor(const std::vector<std::string>& texts);
float TreeRowWidth(const std::string& label, int depth);
// The next window is at least wide enough for content of this width (its padding and a
// scroll bar added), within the display.
void MinNextWindowWidth(float contentWidth);
bool Button(const char* label, float w = 0.0f, float h = 0.0f);
bool SmallButton(const char* label);
bool Checkbox(const char* label, bool* value);
bool Combo(const char* label, int* current, const std::vector<std::string>& items);
bool InputText(const char* label, std::string* text, bool readOnly = false);
bool Selectable(const char* label, bool selected, bool spanColumns = false);
bool ItemDoubleClicked();
void SameLine();
void Separator();
void PushId(int id);
void PopId();
void BeginDisabled(bool disabled);
void EndDisabled();
bool BeginList(const char* id, float w, float h);
void EndList();

// Tables of rows.
bool BeginTable(const char* id, int columns);
void TableColumn(const char* label, float width);
void TableHeaders();
void TableNextRow();
void TableNextColumn();
void EndTable();

// Trees: TreeNode returns whether the node is open (then TreePop); clicked tells a click on it.
bool TreeNode(const std::string& label, bool leaf, bool selected, bool* clicked);
void TreePop();

// A picture (an SDL_Texture* from the device) at real size, and the mouse relative to the
// picture's top-left when it was clicked this frame.
void Picture(void* texture, int w, int h);
bool PictureClicked(int* x, int* y);

// Tests click widgets by name: while recording is on, every button, check box, selectable
// and menu item remembers where it was drawn, by its label (the last one drawn wins).
struct SItemRect {
  float x = 0, y = 0, w = 0, h = 0;
  int CentreX() const { return int(x + w / 2); }
  int CentreY() const { return int(y + h / 2); }
};
void RecordItemRects(bool on);
// Records the item drawn last under the label (for widgets drawn by other helpers).
void NoteItemRect(const char* label);
bool ItemRectOf(const std::string& label, SItemRect* rect);
// Every recorded rectangle as lines "<centre x> <centre y> <label>" (a script driving the
// program from outside reads them).
std::string ItemRectsText();

} // namespace vt::ui
