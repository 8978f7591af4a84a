#pragma once
// Files and folders as the game's data expects them: paths written with '\' or '/', names
// matched without regard to case (the data was written for a case-insensitive file system),
// whole-file reads, and writes that replace a file atomically so a crash never leaves half
// a save behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/DataLimits.h"

namespace vt::fs {

// '\' becomes '/', runs of '/' collapse to one, and "." segments drop out ("./a/./b/." gives
// "a/b/"). Leading "/" and ".." segments are kept (callers that must stay inside a folder
// check IsSafeRelative). A lone "." stays ".".
std::string NormalizePath(std::string_view path);

// Names match as the game's text does (ASCII folded, UTF-8 bytes as themselves).
using vt::text::EqualsNoCase;
using vt::text::ToLowerAscii;

// True for a relative path that stays inside its base: not empty, no leading '/' or '\', no
// drive letter ("C:"), and no ".." segment (with either separator).
bool IsSafeRelative(std::string_view path);

// A name read from data, resolved inside the folder it is relative to: '\' read as '/', runs of
// separators and "." segments dropped, and each ".." taking back the segment before it, so
// "a/../b" gives "b" (a trailing separator is kept; "" and "." give ""). Nothing when the name
// leaves its folder: it starts with '/' or '\', starts with a drive letter ("C:"), or climbs
// above its start ("..", "a/../../b"). The name ends at a NUL byte, as a file name does.
std::optional<std::string> ResolveInside(std::string_view name);

// The same for joining, never failing: a name that would leave is kept inside instead (its
// leading separators and drive letter dropped, a ".." at the top ignored), so
// folder + "/" + ConfineInside(name) always lies inside folder. Readers that report a name
// check it with ResolveInside first; this is the guard under them.
std::string ConfineInside(std::string_view name);

// folder + "/" + name, the name confined inside the folder (ConfineInside) and the folder's
// '\' read as '/'; the name alone when the folder is empty. How the game joins a name of the
// data to its folder, and so how its checks must.
std::string JoinInside(std::string_view folder, std::string_view name);

// The path as it exists on disk: the exact path when it exists, else (with '\' read as '/')
// the first entry of each folder level whose name matches ignoring ASCII case. Empty when
// nothing matches.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& path);

// Why the file (found ignoring case) cannot be read, in the words ReadWholeFile gives ("it is
// a folder, not a file", "it is not a regular file", "it is a link leading out of the data
// folder"...), "it is missing" when nothing stands at the path; "" when it can be opened. For
// a reader that found no file where it expected one, to say why. Never waits on a FIFO.
std::string WhyUnreadable(const std::filesystem::path& path);

// Reads a whole regular file (found ignoring case). False when it cannot be opened or read;
// the output is then left empty. A file larger than maxBytes is refused before anything is
// read, with a warning naming it, its size and the bound; reason (when given) then says why
// ("it is ... bytes, more than the ... bytes an XML file may have"; "it is a folder, not a
// file", "it is not a regular file", "it is a link leading out of the data folder", "it cannot
// be opened"), and is left empty when the file was not found or its read failed midway.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<char>& bytes,
                   const vt::limits::SFileBound& bound, std::string* reason = nullptr);
// The same with the bound of the kind the file's name tells (vt::limits::FileBoundFor).
bool ReadWholeFile(const std::filesystem::path& path, std::vector<char>& bytes);
// The same into bytes of the kind a decoder keeps, so its image is read once, never copied.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

// The same into a new buffer of size + padding bytes, the padding zero-filled (a text reader
// asks for 1 to get a terminating NUL). size receives the file's length. Files longer than
// maxSize are refused with a warning (reason, when given, says why). Null when the file cannot
// be found, opened or read.
std::unique_ptr<char[]> ReadWholeFileBuffer(const std::filesystem::path& path, size_t padding,
                                            size_t maxSize, size_t& size,
                                            std::string* reason = nullptr);

// At most bytes bytes from the start of a file (a header), found, judged and told to the read
// hook as ReadWholeFile's are, whatever its length (nothing past them is read). Empty when it
// cannot be read; reason (when given) then says why in ReadWholeFile's words.
std::string ReadFileStart(const std::filesystem::path& path, size_t bytes,
                          std::string* reason = nullptr);

// Writes the bytes to a temporary file beside the target, flushes it to the disk, then renames
// it over the target. On any failure the old file is untouched, the temporary file is removed
// and false is returned. The temporary is always a new file (never an existing one, nor a
// link); a target that is a link, not a regular file or read-only (no write permission for
// its owner, which renaming over it would ignore) is refused with a warning naming it,
// as is one in the data folder whose folder leads out of it through a link. The path may be written
// with '\' separators; its folder is found ignoring case, and an existing file whose name differs
// only in case is the one replaced, and the file written keeps its permissions. Temporaries of
// the target left by an earlier write whose process has ended (killed midway) are removed
// first; those of a process still running are its writes under way (another copy of the game
// saving into the same folder) and stay.
bool WriteFileAtomically(const std::filesystem::path& path, const void* data, size_t size);
inline bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomically(path, text.data(), text.size());
}

// For a writer that builds its file with a library of its own (the pack writer): a new
// temporary's path beside the target, named as WriteFileAtomically names its own (so
// IsWriteTemporary knows it), and the rename of the finished temporary over the target by
// WriteFileAtomically's rules: the target refused when it is a link, not a regular file,
// read-only or out of the data folder; the temporary (a regular file, not a link) given the
// replaced file's permissions and flushed to the disk. On failure the temporary is removed
// and the target is untouched.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);
bool ReplaceWithTemporary(const std::filesystem::path& temporary,
                          const std::filesystem::path& target);

// True for a regular file (not a link) its owner may not write: the one read-only rule, which
// WriteFileAtomically and RemoveFile hold to. A caller asks it to explain a refusal before
// it tries.
bool IsReadOnlyFile(const std::filesystem::path& path);

// Removes the file (found ignoring case; a link itself, never what it leads to). True when
// nothing stands at the path afterwards, also when nothing stood there. Refused with a
// warning naming it: a read-only file (as a write would be), a folder, or a file in a folder
// named through the data folder that leads out of it.
bool RemoveFile(const std::filesystem::path& path);

// Opens a regular file for reading and tells its length: opened first, without waiting (a
// FIFO or a device opens at once), then what was opened is judged, so a file swapped for a
// FIFO between a look and the open cannot hang the reader. The descriptor, or -1 when the
// path cannot be opened or is no regular file. Not held to the data folder (callers check
// that first); the file layer's own readers and probes use it.
int OpenRegularFile(const std::filesystem::path& path, size_t* length = nullptr);

// The path a write of this path creates or replaces: separators normalised, the folder and
// an existing file found ignoring case (the path as given, normalised, when none exists).
std::filesystem::path WritablePath(const std::filesystem::path& path);

// True for a file name that WriteFileAtomically uses for its temporaries
// ("<name>.tmp<process>.<count>"), never for data: what lists or packs a folder's data leaves
// these out.
bool IsWriteTemporary(const std::string& fileName);
// Removes the temporaries that interrupted writes left in the folder (found ignoring case; not
// its sub-folders): those whose process has ended. Returns how many. A folder named through the
// data folder that leads out of it is left alone.
int RemoveLeftoverTemporaries(const std::filesystem::path& folder);

// The steps of WriteFileAtomically, in order, for tests that fail or stop a write part way.
enum class EWriteStep {
  CreateTemporary,
  WriteTemporary,
  FlushTemporary,
  CloseTemporary,
  Rename,
  SyncFolder
};
constexpr int kWriteStepCount = 6;
enum class EWriteStepAction {
  Continue,
  Fail, // the step fails as a full disk would: the write cleans up and returns false
};
// A test hook asked before every step of every atomic write (empty: none). A test that stops
// the process inside the hook sees what a kill at that moment leaves on the disk. Not
// thread-safe: tests set it while nothing else writes.
using WriteStepHook =
    std::function<EWriteStepAction(EWriteStep step, const std::filesystem::path& target)>;
void SetWriteStepHook(WriteStepHook hook);

// Names the reader of the game's data that runs while it lives, for the read hook: a reader
// puts one where it starts ("the location reader"), so a file it opens is told with its name
// whoever called it (the game or a check of the data). Scopes nest per thread; the innermost
// names the reader. The name is kept, not copied: a string literal.
class CReaderScope {
public:
  explicit CReaderScope(const char* reader);
  ~CReaderScope();
  CReaderScope(const CReaderScope&) = delete;
  CReaderScope& operator=(const CReaderScope&) = delete;

private:
  const char* m_outer;
};
// The reader of the innermost scope of this thread; "" outside any.
const char* CurrentReader();

// A test hook told of every file ReadWholeFile and ReadWholeFileBuffer open (the path as
// found on disk) and of the reader that opened it (CurrentReader: "" when no reader named
// itself), so a test can see what a reader read (empty: none). Not thread-safe: tests set it
// while nothing else reads.
using ReadHook = std::function<void(const std::filesystem::path& opened, std::string_view reader)>;
void SetReadHook(ReadHook hook);

// True when the path, every link in it resolved, is the folder or lies inside it (the folder's
// own links resolved too). A path that does not exist yet is judged by the part of it that
// does. False when the folder does not exist.
bool LiesInside(const std::filesystem::path& path, const std::filesystem::path& folder);

// The game's data folder. A path named through it (lying inside it as written) is read,
// listed or written only when its real path, links resolved, lies inside the folder's real
// path: a link in the data folder never leads a read or a write out of it. Paths named
// elsewhere (the player's folder, where the player's own links are followed) are not
// touched. Empty (the start): no folder is confined.
void SetDataFolder(const std::filesystem::path& folder);
std::filesystem::path DataFolder();
// False, with a warning naming the path, when a path named through the data folder leads out
// of it; true for every other path. `what` says what the path was for ("read", "listed").
bool StaysInDataFolder(const std::filesystem::path& path, const char* what);
// The same judgement without a warning: true for a path named through the data folder that
// leads out of it (the probes of FileProbes.h answer for such a path as for a missing one).
bool LeadsOutOfDataFolder(const std::filesystem::path& path);

// The path made absolute from the working folder, lexically normal; as given when the working
// folder cannot be told. Nothing on the disk is looked at but the working folder.
std::filesystem::path AbsoluteNormal(const std::filesystem::path& path);

// The folder that holds the running executable (empty when it cannot be told).
std::filesystem::path ExecutableFolder();

} // namespace vt::fs
