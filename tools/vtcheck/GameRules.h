#pragma once
// vtcheck's checks of the rules of the authors' guide that span the game files: every act file
// declares the same triggers with the same ids ("zakoncz akt" keeps the running triggers, and
// the next file's list serves a game started at that act or a reloaded save).

#include <filesystem>
#include <vector>

namespace vtcheck {

// Logs (at warning level, with the file and the line) each trigger one game file declares that
// another lacks, and each trigger two files give different ids.
void CheckTriggersAcrossFiles(const std::vector<std::filesystem::path>& gameFiles);

} // namespace vtcheck
