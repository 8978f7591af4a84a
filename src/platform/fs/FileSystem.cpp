#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/log/Loging.h"

namespace vt::fs {

namespace stdfs = std::filesystem;

std::string NormalizePath(std::string_view path) {
  if (path.empty()) return std::string();
  auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  const bool absolute = isSeparator(path.front());
  std::string result;
  result.reserve(path.size());
  if (absolute) result.push_back('/');
  bool trailingSeparator = false;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      if (!result.empty() && result.back() != '/') result.push_back('/');
      result.append(segment);
      trailingSeparator = false;
    }
    // A path that ends with a separator, or with a "." segment after one, names a folder.
    if (end < path.size() || (segment == "." && start > 0)) trailingSeparator = true;
    start = end + 1;
  }
  if (result.empty()) return ".";
  if (trailingSeparator && result.back() != '/') result.push_back('/');
  return result;
}

bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The segments of a relative name after "." and ".." are resolved; false when a ".." climbs
// above the start (with `confine`, such a ".." is dropped instead).
bool ResolveSegments(std::string_view name, bool confine, std::string& result) {
  auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  std::vector<std::string_view> segments;
  bool folder = false;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = start;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    const std::string_view segment = name.substr(start, end - start);
    folder = end < name.size() || segment == "." || segment == "..";
    if (segment == "..") {
      if (!segments.empty())
        segments.pop_back();
      else if (!confine)
        return false;
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  result.clear();
  for (std::string_view segment : segments) {
    if (!result.empty()) result.push_back('/');
    result.append(segment);
  }
  if (folder && !result.empty()) result.push_back('/');
  return true;
}

std::string_view UpToNul(std::string_view name) { return name.substr(0, name.find('\0')); }

} // namespace

std::optional<std::string> ResolveInside(std::string_view name) {
  name = UpToNul(name);
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return std::nullopt;
  if (HasDriveLetter(name)) return std::nullopt;
  std::string result;
  if (!ResolveSegments(name, false, result)) return std::nullopt;
  // "./C:/x" resolves to a name that starts with a drive letter.
  if (HasDriveLetter(result)) return std::nullopt;
  return result;
}

std::string ConfineInside(std::string_view name) {
  name = UpToNul(name);
  std::string result(name);
  do {
    const std::string rest = HasDriveLetter(result) ? result.substr(2) : result;
    ResolveSegments(rest, true, result);
  } while (HasDriveLetter(result));
  return result;
}

std::string JoinInside(std::string_view folder, std::string_view name) {
  std::string path(folder);
  for (char& c : path)
    if (c == '\\') c = '/';
  const std::string inside = ConfineInside(name);
  if (path.empty()) return inside;
  if (path.back() != '/') path += '/';
  return path + inside;
}

namespace {

// Walks the path one level at a time, taking the exact name when it exists and otherwise the
// first entry of the folder whose name matches ignoring case.
std::optional<stdfs::path> FindLevelByLevel(const stdfs::path& path) {
  std::error_code error;
  stdfs::path found = path.is_absolute() ? path.root_path() : stdfs::path();
  for (const auto& part : path.relative_path()) {
    std::string name = part.string();
    if (name.empty() || name == ".") continue;
    stdfs::path exact = found / part;
    if (name == ".." || stdfs::exists(exact, error)) {
      found = exact;
      continue;
    }
    stdfs::path folder = found.empty() ? stdfs::path(".") : found;
    std::optional<stdfs::path> match;
    for (stdfs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (EqualsNoCase(it->path().filename().string(), name)) {
        match = found / it->path().filename();
        break;
      }
    }
    if (!match) return std::nullopt;
    found = *match;
  }
  if (found.empty()) return std::nullopt;
  return found;
}

} // namespace

std::optional<stdfs::path> FindNoCase(const stdfs::path& path) {
  std::error_code error;
  if (path.empty()) return std::nullopt;
  if (stdfs::exists(path, error)) return path;
  // Data files write '\' as the separator; on this system that is an ordinary character.
  stdfs::path normalized(NormalizePath(path.string()));
  if (stdfs::exists(normalized, error)) return normalized;
  return FindLevelByLevel(normalized);
}

namespace {

// The path with every link resolved; nothing when it does not exist.
std::optional<stdfs::path> RealPath(const stdfs::path& path) {
  char* resolved = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  stdfs::path result(resolved);
  std::free(resolved);
  return result;
}

// Lexically: inner is outer or lies below it (both absolute and normal).
bool Within(const stdfs::path& inner, const stdfs::path& outer) {
  const stdfs::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

} // namespace

stdfs::path AbsoluteNormal(const stdfs::path& path) {
  std::error_code error;
  const stdfs::path absolute = stdfs::absolute(path.empty() ? stdfs::path(".") : path, error);
  return (error ? path : absolute).lexically_normal();
}

namespace {

std::mutex g_dataFolderMutex;
stdfs::path g_dataFolder; // absolute and normal; empty: none

} // namespace

bool LiesInside(const stdfs::path& path, const stdfs::path& folder) {
  const auto realFolder = RealPath(folder);
  if (!realFolder) return false;
  if (const auto real = RealPath(path)) return Within(*real, *realFolder);
  // Not there yet: its existing part with links resolved, and the rest as written.
  std::error_code error;
  const stdfs::path judged = stdfs::weakly_canonical(AbsoluteNormal(path), error);
  return !error && Within(judged, *realFolder);
}

void SetDataFolder(const stdfs::path& folder) {
  std::lock_guard lock(g_dataFolderMutex);
  g_dataFolder = folder.empty() ? stdfs::path() : AbsoluteNormal(folder);
}

stdfs::path DataFolder() {
  std::lock_guard lock(g_dataFolderMutex);
  return g_dataFolder;
}

namespace {

// Whether the path, lying inside the folder as written, is inside it with no link below the
// folder: every part of it below the folder is there and is no link (each but the last a
// folder). Its real path is then the folder's real path with the same parts, so it lies inside.
// Told by one status of each part below the folder, where resolving the path and the folder
// reads every link of both from the root; false leaves the judgement to the resolution (a link,
// a part not there yet, a "..", which the resolution takes after the link before it).
bool InsideWithoutLinks(const stdfs::path& path, const stdfs::path& absolute,
                        const stdfs::path& folder) {
  for (const stdfs::path& part : path)
    if (part == "..") return false;
  const stdfs::path below = absolute.lexically_relative(folder);
  if (below.empty() || below == ".") return false;
  stdfs::path at = folder;
  for (auto part = below.begin(); part != below.end(); ++part) {
    if (part->empty() || *part == "." || *part == "..") return false;
    at /= *part;
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return false;
    if (std::next(part) != below.end() && !S_ISDIR(status.st_mode)) return false;
  }
  return true;
}

} // namespace

bool LeadsOutOfDataFolder(const stdfs::path& path) {
  const stdfs::path folder = DataFolder();
  if (folder.empty()) return false;
  const stdfs::path absolute = AbsoluteNormal(path);
  return Within(absolute, folder) && !InsideWithoutLinks(path, absolute, folder) &&
         !LiesInside(path, folder);
}

bool StaysInDataFolder(const stdfs::path& path, const char* what) {
  if (!LeadsOutOfDataFolder(path)) return true;
  const stdfs::path folder = DataFolder();
  std::error_code error;
  const stdfs::path target = stdfs::weakly_canonical(AbsoluteNormal(path), error);
  VT_LOG(nullptr, WARN_LOG_LEVEL, "vt::fs::StaysInDataFolder",
         "\"%s\" leads out of the data folder \"%s\" through a link (to \"%s\"); it is not %s",
         path.c_str(), folder.c_str(), error ? "?" : target.c_str(), what);
  return false;
}

namespace {

ReadHook g_readHook;

// Opens a regular file found ignoring case and tells its length (what was opened is what
// is measured and read). A file that is there but cannot be read gets a reason in plain
// words (a file not found gets none).
std::FILE* OpenForReading(const stdfs::path& path, size_t& length, std::string* reason) {
  auto found = FindNoCase(path);
  if (!found) return nullptr;
  auto refuse = [reason](const char* why) -> std::FILE* {
    if (reason != nullptr) *reason = why;
    return nullptr;
  };
  // A look first only keeps a special file out of the data folder's warnings quietly and
  // names the reason; what decides is the check of what was opened, below.
  std::error_code error;
  if (stdfs::is_directory(*found, error)) return refuse("it is a folder, not a file");
  if (!stdfs::is_regular_file(*found, error)) return refuse("it is not a regular file");
  if (!StaysInDataFolder(*found, "read"))
    return refuse("it is a link leading out of the data folder");
  const int descriptor = OpenRegularFile(*found, &length);
  if (descriptor < 0) return refuse("it cannot be opened");
  std::FILE* file = ::fdopen(descriptor, "rb");
  if (!file) {
    ::close(descriptor);
    return refuse("it cannot be opened");
  }
  if (g_readHook) g_readHook(*found, CurrentReader());
  return file;
}

} // namespace

std::string WhyUnreadable(const stdfs::path& path) {
  size_t length = 0;
  std::string reason;
  std::FILE* file = OpenForReading(path, length, &reason);
  if (file == nullptr) return reason.empty() ? "it is missing" : reason;
  std::fclose(file);
  return "";
}

int OpenRegularFile(const stdfs::path& path, size_t* length) {
  // Opened first, then judged by what was opened: a FIFO put in place of a file checked
  // beforehand would hang a blocking open. O_NONBLOCK keeps the open of a FIFO or a device
  // from waiting; fstat then refuses it.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    ::close(descriptor);
    return -1;
  }
  // A regular file's reads never wait; the flag goes so the reads are the usual ones.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  if (length != nullptr) *length = size_t(status.st_size);
  return descriptor;
}

namespace {

// False, with a warning naming the file and a reason, when its length passes the bound.
bool WithinBound(const stdfs::path& path, size_t length, const vt::limits::SFileBound& bound,
                 std::string* reason) {
  if (length <= bound.maxBytes) return true;
  const std::string why = vt::limits::TooLargeReason(length, bound);
  VT_LOG(nullptr, WARN_LOG_LEVEL, "vt::fs::ReadWholeFile", "\"%s\" is not read: %s", path.c_str(),
         why.c_str());
  if (reason != nullptr) *reason = why;
  return false;
}

} // namespace

namespace {

template <class Byte>
bool ReadWholeFileInto(const stdfs::path& path, std::vector<Byte>& bytes,
                       const vt::limits::SFileBound& bound, std::string* reason) {
  bytes.clear();
  if (reason != nullptr) reason->clear();
  size_t length = 0;
  std::FILE* file = OpenForReading(path, length, reason);
  if (!file) return false;
  if (!WithinBound(path, length, bound, reason)) {
    std::fclose(file);
    return false;
  }
  bytes.resize(length);
  bool ok = length == 0 || std::fread(bytes.data(), 1, length, file) == length;
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

} // namespace

bool ReadWholeFile(const stdfs::path& path, std::vector<char>& bytes,
                   const vt::limits::SFileBound& bound, std::string* reason) {
  return ReadWholeFileInto(path, bytes, bound, reason);
}

bool ReadWholeFile(const stdfs::path& path, std::vector<char>& bytes) {
  return ReadWholeFile(path, bytes, vt::limits::FileBoundFor(path.string()));
}

bool ReadWholeFile(const stdfs::path& path, std::vector<uint8_t>& bytes) {
  return ReadWholeFileInto(path, bytes, vt::limits::FileBoundFor(path.string()), nullptr);
}

std::unique_ptr<char[]> ReadWholeFileBuffer(const stdfs::path& path, size_t padding, size_t maxSize,
                                            size_t& size, std::string* reason) {
  if (reason != nullptr) reason->clear();
  size_t length = 0;
  std::FILE* file = OpenForReading(path, length, reason);
  if (!file) return nullptr;
  vt::limits::SFileBound bound = vt::limits::FileBoundFor(path.string());
  bound.maxBytes = maxSize;
  if (!WithinBound(path, length, bound, reason)) {
    std::fclose(file);
    return nullptr;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + padding]);
  bool ok = buffer && (length == 0 || std::fread(buffer.get(), 1, length, file) == length);
  std::fclose(file);
  if (!ok) return nullptr;
  std::fill(buffer.get() + length, buffer.get() + length + padding, '\0');
  size = length;
  return buffer;
}

std::string ReadFileStart(const stdfs::path& path, size_t bytes, std::string* reason) {
  if (reason != nullptr) reason->clear();
  size_t length = 0;
  std::FILE* file = OpenForReading(path, length, reason);
  if (!file) return {};
  std::string start(std::min(bytes, length), '\0');
  const size_t got = start.empty() ? 0 : std::fread(start.data(), 1, start.size(), file);
  std::fclose(file);
  start.resize(got);
  return start;
}

namespace {

// Makes the rename itself durable; a failure here does not undo a finished replace.
void SyncFolder(const stdfs::path& folder) {
  int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

} // namespace

namespace {

WriteStepHook g_writeStepHook;

bool StepFails(EWriteStep step, const stdfs::path& target) {
  return g_writeStepHook && g_writeStepHook(step, target) == EWriteStepAction::Fail;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<process>.<count>", the tail of a temporary's name after ".tmp".
bool IsTemporaryTail(std::string_view tail) {
  const size_t dot = tail.find('.');
  return dot != std::string_view::npos && AllDigits(tail.substr(0, dot)) &&
         AllDigits(tail.substr(dot + 1));
}

// The temporaries of one target: "<name>.tmp<process>.<count>".
bool IsTemporaryOf(const std::string& fileName, const std::string& target) {
  return fileName.size() > target.size() + 4 && fileName.compare(0, target.size(), target) == 0 &&
         fileName.compare(target.size(), 4, ".tmp") == 0 &&
         IsTemporaryTail(std::string_view(fileName).substr(target.size() + 4));
}

// True when the process that named a temporary (a name IsWriteTemporary accepts) has ended, so
// nobody writes it any more. Another copy of the game may be writing its temporary beside ours
// this very moment: only a process that no longer runs leaves a temporary for good. A process
// number used again by a new process keeps a leftover until that one ends too (never the
// other way round), and this process's own temporaries belong to its writes under way.
bool WriterHasEnded(const std::string& fileName) {
  const size_t last = fileName.rfind('.');
  const size_t tmp = fileName.rfind(".tmp", last - 1);
  const std::string_view digits = std::string_view(fileName).substr(tmp + 4, last - tmp - 4);
  long long process = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
  // Beyond any process number: no process could have named it. Process 0 never does either
  // (and kill would ask about the whole process group).
  if (error != std::errc() || end != digits.data() + digits.size() ||
      process > std::numeric_limits<pid_t>::max() || process <= 0)
    return true;
  if (process == getpid()) return false;
  return ::kill(pid_t(process), 0) != 0 && errno == ESRCH;
}

void RemoveTemporariesOf(const stdfs::path& path) {
  std::error_code error;
  const std::string target = path.filename().string();
  const stdfs::path folder = path.parent_path().empty() ? stdfs::path(".") : path.parent_path();
  std::vector<stdfs::path> leftovers;
  for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsTemporaryOf(name, target) && WriterHasEnded(name)) leftovers.push_back(it->path());
  }
  for (const stdfs::path& leftover : leftovers) stdfs::remove(leftover, error);
}

} // namespace

void SetWriteStepHook(WriteStepHook hook) { g_writeStepHook = std::move(hook); }

void SetReadHook(ReadHook hook) { g_readHook = std::move(hook); }

namespace {
thread_local const char* t_reader = "";
} // namespace

CReaderScope::CReaderScope(const char* reader) : m_outer(t_reader) { t_reader = reader; }

CReaderScope::~CReaderScope() { t_reader = m_outer; }

const char* CurrentReader() { return t_reader; }

bool IsWriteTemporary(const std::string& fileName) {
  // The ".tmp" before the last two dot-separated numbers; the name before it is not empty.
  const size_t last = fileName.rfind('.');
  if (last == std::string::npos || last == 0) return false;
  const size_t tmp = fileName.rfind(".tmp", last - 1);
  return tmp != std::string::npos && tmp > 0 &&
         IsTemporaryTail(std::string_view(fileName).substr(tmp + 4));
}

int RemoveLeftoverTemporaries(const stdfs::path& folder) {
  std::error_code error;
  const auto found = FindNoCase(folder);
  if (!found || !StaysInDataFolder(*found, "cleaned")) return 0;
  std::vector<stdfs::path> leftovers;
  for (stdfs::directory_iterator it(*found, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsWriteTemporary(name) && WriterHasEnded(name)) leftovers.push_back(it->path());
  }
  int removed = 0;
  for (const stdfs::path& leftover : leftovers)
    if (stdfs::remove(leftover, error)) ++removed;
  return removed;
}

stdfs::path WritablePath(const stdfs::path& path) {
  stdfs::path normalized(NormalizePath(path.string())); // not const: returned by moving
  if (auto existing = FindNoCase(normalized)) return *existing;
  if (normalized.has_parent_path())
    if (auto folder = FindNoCase(normalized.parent_path())) return *folder / normalized.filename();
  return normalized;
}

namespace {

// The one read-only rule of writes and removals: a file its owner may not write. Renaming
// over it, or unlinking it, would succeed where writing into it would not (and for root
// everything is writable), so the player's or author's protection is honoured here.
bool ReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// A write never goes through a link nor into a special file: what stands at the target must
// be a regular file or nothing, and not a read-only one. `mode` receives the replaced file's
// permissions (none: a new file).
bool TargetWritable(const stdfs::path& path, std::optional<mode_t>& mode, const char* function) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  const char* refusal = S_ISLNK(status.st_mode)        ? "a link"
                        : !S_ISREG(status.st_mode)     ? "not a regular file"
                        : ReadOnlyMode(status.st_mode) ? "read-only"
                                                       : nullptr;
  if (!refusal) {
    mode = status.st_mode & 07777;
    return true;
  }
  VT_LOG(nullptr, WARN_LOG_LEVEL, function, "\"%s\" is %s; it is not written", path.c_str(),
         refusal);
  return false;
}

// A new file of its own: never an existing one, never through a link. It takes the mode of
// the file it replaces, so a save or an edit leaves the file's permissions as they were.
std::FILE* CreateTemporary(const stdfs::path& temporary, std::optional<mode_t> mode) {
  const int descriptor =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  if (mode) ::fchmod(descriptor, *mode);
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (!file) ::close(descriptor);
  return file;
}

// Renames the finished temporary over the target and makes the rename durable; on failure
// the temporary is removed.
bool RenameOver(const stdfs::path& temporary, const stdfs::path& path) {
  std::error_code error;
  if (StepFails(EWriteStep::Rename, path))
    error = std::make_error_code(std::errc::io_error);
  else
    stdfs::rename(temporary, path, error);
  if (error) {
    stdfs::remove(temporary, error);
    return false;
  }
  if (!StepFails(EWriteStep::SyncFolder, path)) SyncFolder(path.parent_path());
  return true;
}

} // namespace

stdfs::path TemporaryPathFor(const stdfs::path& target) {
  // Unique per process and per call, so two writers of one file never share a temporary.
  static std::atomic<unsigned> counter{0};
  stdfs::path temporary = target;
  temporary += ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
  return temporary;
}

bool ReplaceWithTemporary(const stdfs::path& temporary, const stdfs::path& requested) {
  const stdfs::path path = WritablePath(requested);
  std::optional<mode_t> mode;
  bool ok = TargetWritable(path, mode, "vt::fs::ReplaceWithTemporary") &&
            StaysInDataFolder(path, "written");
  struct stat status {};
  // The temporary must be the writer's own regular file, not a link put in its place.
  ok = ok && ::lstat(temporary.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  const int descriptor = ok ? ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (descriptor >= 0) {
    if (mode) ::fchmod(descriptor, *mode);
    ok = !StepFails(EWriteStep::FlushTemporary, path) && ::fsync(descriptor) == 0;
    ::close(descriptor);
  }
  if (!ok || descriptor < 0) {
    std::error_code ignored;
    stdfs::remove(temporary, ignored);
    return false;
  }
  return RenameOver(temporary, path);
}

bool WriteFileAtomically(const stdfs::path& requested, const void* data, size_t size) {
  const stdfs::path path = WritablePath(requested);
  std::optional<mode_t> mode;
  if (!TargetWritable(path, mode, "vt::fs::WriteFileAtomically") ||
      !StaysInDataFolder(path, "written"))
    return false;
  // A write killed part way leaves its temporary behind; the next write of the file takes it
  // away, so leftovers never pile up beside a save.
  RemoveTemporariesOf(path);
  const stdfs::path temporary = TemporaryPathFor(path);
  if (StepFails(EWriteStep::CreateTemporary, path)) return false;
  std::FILE* file = CreateTemporary(temporary, mode);
  if (!file) return false;
  bool ok = !StepFails(EWriteStep::WriteTemporary, path) &&
            (size == 0 || std::fwrite(data, 1, size, file) == size);
  ok = ok && !StepFails(EWriteStep::FlushTemporary, path) && std::fflush(file) == 0 &&
       fsync(fileno(file)) == 0;
  ok = ok && !StepFails(EWriteStep::CloseTemporary, path);
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) {
    std::error_code ignored;
    stdfs::remove(temporary, ignored);
    return false;
  }
  return RenameOver(temporary, path);
}

bool IsReadOnlyFile(const stdfs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ReadOnlyMode(status.st_mode);
}

bool RemoveFile(const stdfs::path& requested) {
  const stdfs::path path = WritablePath(requested);
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  const char* refusal = S_ISDIR(status.st_mode)                                   ? "a folder"
                        : S_ISREG(status.st_mode) && ReadOnlyMode(status.st_mode) ? "read-only"
                                                                                  : nullptr;
  if (!refusal && !StaysInDataFolder(path.parent_path(), "changed")) refusal = "out of bounds";
  if (!refusal && ::unlink(path.c_str()) == 0) return true;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "vt::fs::RemoveFile", "\"%s\" is not removed: %s", path.c_str(),
         refusal ? refusal : std::strerror(errno));
  return false;
}

stdfs::path ExecutableFolder() {
  std::error_code error;
  stdfs::path self = stdfs::read_symlink("/proc/self/exe", error);
  return error ? stdfs::path() : self.parent_path();
}

} // namespace vt::fs
