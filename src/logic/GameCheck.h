#pragma once
// The references of a loaded game that name nothing: a constraint, clip, trigger, item,
// location, hotpoint, character, animation or sound effect that the game file does not
// define. The game keeps its run-time fallbacks (a missing clip plays nothing, a missing
// character ends the clip); this check makes sure each such reference is reported once, when
// the game loads, as a warning naming the file, the line, the record and the text.
//
// The loader runs it after every load of a game file; `vtcheck` runs the same.

#include <functional>
#include <set>
#include <string>

class CGame;

// Logs one warning per reference of the loaded act and its game tables that names nothing,
// with `file` (the game file) and the line where the record stands. The game file's tables
// serve all its acts: a table row may name a location of any act in `fileLocations` (lower
// case; empty: only the loaded act's). Returns their number.
int CheckGameReferences(CGame& game, const std::string& file,
                        const std::set<std::string>& fileLocations = {});

// Whether the sound front end finds a sound of that name: a talk (voices) or an effect.
using SoundExists = std::function<bool(const std::string& name, bool effect)>;
// The same walk for the sounds the act names (voices and effects of clips, "playsound",
// the items' voices): one warning per name the front end would not find. The game's load
// does not run it (the sounds may come from a pack); the authors' check does.
int CheckGameSounds(CGame& game, const std::string& file, const SoundExists& exists);
