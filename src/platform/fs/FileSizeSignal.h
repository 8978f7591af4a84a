#pragma once
// A write past the process's file-size limit (a shell's "ulimit -f", a quota on some systems)
// raises a signal whose default action ends the program on the spot: in the middle of a save
// the player's play would be lost and nothing said. With the signal ignored the write fails
// instead, as on a full disk, and the writer reports it and keeps the old file.

namespace vt::fs {

// Ignores the file-size signal for the whole process; called once at the program's start.
// Does nothing where the system has no such signal.
void IgnoreFileSizeSignal();

} // namespace vt::fs
