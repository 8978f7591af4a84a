#pragma once
// The system's own mouse cursor over the program's window. The game draws its own cursor over
// its picture, so there the system's is hidden; elsewhere (the letterbox bars, the editor's
// panels) it shows.

namespace vt::input {

// Shows or hides the system cursor over the program's windows (nothing when it already is).
void ShowSystemCursor(bool shown);
bool SystemCursorShown();

} // namespace vt::input
