#pragma once
// Widgets of the editor's property pages, beside the plain ones of UiWidgets.h: tab bars,
// radio buttons, text fields that hand each edit to the page and show what the page answers,
// bordered panes; and the places of named items, so tests and scripts can click them.

#include <functional>
#include <string>

namespace vt::ui {

// Tab bars: BeginTab returns true for the tab shown (then EndTab). `select` brings it forward.
bool BeginTabBar(const char* id);
void EndTabBar();
bool BeginTab(const char* label, bool select = false);
void EndTab();

// A text lined up with the fields beside it.
void Label(const std::string& text);
bool RadioButton(const char* label, bool active);
// The next tree node starts open the first time it is drawn.
void OpenNextNode();

// A one-line field of `width` pixels (0: the default). Each edit calls onEdit with the text
// as typed; the field then shows what onEdit returns (the typed text, or a replacement).
// Clicking the field selects its whole text, so typing replaces it. Returns whether the
// field has the keyboard (the page then leaves its text alone).
// A number field takes only what a number is written with: digits and a leading sign for a
// whole number, and a point as well for a decimal one; other typed or pasted characters are
// dropped.
using FieldEdit = std::function<std::string(const std::string&)>;
enum class EFieldChars { Any, Whole, Decimal };
bool Field(const char* label, std::string* text, float width, const FieldEdit& onEdit,
           bool readOnly = false, EFieldChars chars = EFieldChars::Any);

// A scrolling region with a border; EndPane must follow either way.
bool BeginPane(const char* id, float w, float h);
void EndPane();
void SetItemWidth(float w);

// Places of named items: while recording, NoteItem keeps the rectangle of the item just
// drawn under `name`; ItemCentre gives its centre (false for a name not drawn).
void RecordItems(bool on);
void NoteItem(const std::string& name);
bool ItemCentre(const std::string& name, int* x, int* y);
// Every recorded item as lines "<x> <y> <name>" (for a script that drives the program from
// outside).
std::string ItemsText();

// The four-headed arrow instead of the arrow while the mouse is over no window (the editor
// view has an object under it).
void ShowMoveCursor();
// No system cursor over the window from the next frame on (the game's own shows instead).
void HideSystemCursor();

// Text typed into the field that has the keyboard, as if from the keyboard (tests, scripts).
void InjectText(const std::string& text);

} // namespace vt::ui
