#pragma once
// The entries a pack holds but skips when it opens (encrypted, of an unreadable compression,
// of an impossible size), remembered with the reason, so a reader that then does not find
// such a file can say why in plain words instead of "not in the pack". Thread-safe.

#include <string>
#include <string_view>

namespace vt::pack {

// Notes that the pack (its file name as the library was loaded) skipped the entry (its name as
// stored) for that reason ("is encrypted").
void NoteSkippedEntry(const std::string& pack, std::string_view entry, const char* problem);
// The reason noted for the entry (any separator and letter case), "" when none.
std::string SkippedEntryProblem(const std::string& pack, std::string_view entry);
// Forgets every entry noted for the pack (it was opened again).
void ForgetSkippedEntries(const std::string& pack);

} // namespace vt::pack
