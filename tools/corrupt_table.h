#pragma once
// The damaged-data table: every file of a game in turn deleted, cut short or with bytes
// flipped, the game started on a scratch copy with that one damage, a fixed script played,
// and the run sorted by how the game took it. Used by the "corrupt_table" tool (the whole
// table) and by the test that plays a fixed sample of it.
//
// A row's game runs headless through the program's test hooks, with the editor's logs going
// to the standard error at warning level, so that "the game said what was wrong" can be read
// from its output: a line naming the damaged file.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "packer/Packer.h"

extern char** environ;

namespace vt::corrupt {

namespace stdfs = std::filesystem;

// ---- the damages ----------------------------------------------------------------------------

enum class EDamage { Deleted, Half, Empty, Flipped };

inline const char* DamageName(EDamage damage) {
  switch (damage) {
  case EDamage::Deleted: return "deleted";
  case EDamage::Half: return "half";
  case EDamage::Empty: return "empty";
  case EDamage::Flipped: return "flipped";
  }
  return "?";
}

inline std::string ReadBytes(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes a fresh file: the old name is unlinked first, so a hard-linked original is untouched.
inline bool WriteBytes(const stdfs::path& path, const std::string& bytes) {
  std::error_code error;
  stdfs::remove(path, error);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// The seed of a file's flips: the same file gets the same flips in every run of the same
// run seed. Run seed 0 (the default) seeds by the name alone, as the approved table was made;
// any other run seed gives every file other flips.
inline uint32_t SeedOf(const std::string& name, uint32_t runSeed = 0) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  for (int shift = 0; runSeed != 0 && shift < 32; shift += 8)
    hash = (hash ^ ((runSeed >> shift) & 0xFFu)) * 16777619u;
  return hash;
}

// The bytes with 16 of them, in the middle third, changed (each to a different value).
inline std::string FlipMiddle(std::string bytes, uint32_t seed) {
  if (bytes.empty()) return bytes;
  std::mt19937 random(seed);
  const size_t from = bytes.size() / 3, span = std::max<size_t>(1, bytes.size() / 3);
  for (int i = 0; i < 16; ++i) {
    const size_t at = from + random() % span;
    bytes[at] = char(uint8_t(bytes[at]) ^ uint8_t(1 + random() % 255));
  }
  return bytes;
}

// Damages the file in place. `name` and `runSeed` seed the flips.
inline bool ApplyDamage(const stdfs::path& path, EDamage damage, const std::string& name,
                        uint32_t runSeed = 0) {
  std::error_code error;
  if (damage == EDamage::Deleted) return stdfs::remove(path, error);
  std::string bytes = ReadBytes(path);
  if (damage == EDamage::Half) bytes.resize(bytes.size() / 2);
  if (damage == EDamage::Empty) bytes.clear();
  if (damage == EDamage::Flipped) bytes = FlipMiddle(std::move(bytes), SeedOf(name, runSeed));
  return WriteBytes(path, bytes);
}

// ---- the files and their kinds --------------------------------------------------------------

// Where a file lives: the game's data folder, or the player's own folder.
enum class EPlace { Data, Player };

struct SFile {
  std::string path; // relative to its place, with '/'
  std::string kind;
  EPlace place = EPlace::Data;
};

inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

inline bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The kind of a data file, from where it lies and what it is called; "" for files the game
// never reads (notes for the authors).
inline std::string KindOf(const std::string& relative) {
  const std::string path = Lower(relative);
  const std::string ext = stdfs::path(path).extension().string();
  const std::string name = stdfs::path(path).filename().string();
  if (ext == ".md") return "";
  if (path == "appsettings.xml") return "settings";
  if (ext == ".pac") return "pack";
  if (ext == ".png" || ext == ".jpg") return "picture";
  if (ext == ".ogg" || ext == ".wav") return "sound";
  if (ext == ".anf") return "animation";
  if (ext == ".dat") return "width table";
  if (StartsWith(name, "locale_text")) return "locale text";
  if (name == "popups.xml") return "popups";
  if (name == "cursors.xml") return "cursors";
  if (name == "walksounds.xml") return "walksounds";
  if (StartsWith(path, "locations/")) return "location";
  if (ext == ".xml" && path.find('/') == std::string::npos) return "act";
  if (ext == ".xml") return "screen";
  return "other";
}

// Every file of the data folder the game reads, in name order (packs left out: they are rows
// of their own when the table runs from packs).
inline std::vector<SFile> DataFiles(const stdfs::path& data) {
  std::vector<SFile> files;
  std::error_code error;
  for (stdfs::recursive_directory_iterator it(data, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::string relative = it->path().lexically_relative(data).generic_string();
    const std::string kind = KindOf(relative);
    if (kind.empty() || kind == "pack") continue;
    files.push_back({relative, kind, EPlace::Data});
  }
  std::sort(files.begin(), files.end(),
            [](const SFile& a, const SFile& b) { return a.path < b.path; });
  return files;
}

// The player's files a prepared player folder holds.
inline std::vector<SFile> PlayerFiles() {
  return {{"vantrelle/options.xml", "options", EPlace::Player},
          {"vantrelle/save/1.sav", "save", EPlace::Player},
          {"vantrelle/save/saves_map.xml", "saves map", EPlace::Player},
          {"vantrelle/save/savenames.xml", "save names", EPlace::Player},
          {"vantrelle/save/save_1_hg.bmp", "thumbnail", EPlace::Player},
          {"vantrelle/save/save_1_no.bmp", "thumbnail", EPlace::Player}};
}

inline std::vector<SFile> PackFiles() {
  return {{"graphics.pac", "pack", EPlace::Data}, {"sounds.pac", "pack", EPlace::Data}};
}

// ---- copies -------------------------------------------------------------------------------

// A copy of the folder made of hard links (cheap; damage replaces a file, never writes into
// it). `skip` leaves out files for which it answers true.
template <typename Skip>
inline bool LinkTree(const stdfs::path& from, const stdfs::path& to, Skip skip) {
  std::error_code error;
  stdfs::create_directories(to, error);
  for (stdfs::recursive_directory_iterator it(from, error), end; !error && it != end;
       it.increment(error)) {
    const stdfs::path relative = it->path().lexically_relative(from);
    if (it->is_directory(error)) {
      stdfs::create_directories(to / relative, error);
    } else if (!skip(relative.generic_string())) {
      stdfs::create_hard_link(it->path(), to / relative, error);
      if (error) return false;
    }
  }
  return !error;
}

inline bool LinkTree(const stdfs::path& from, const stdfs::path& to) {
  return LinkTree(from, to, [](const std::string&) { return false; });
}

// A linked copy of a game's data folder without its packs and the logs the game writes there:
// the game then reads every file from the folders.
inline bool LinkDataFolders(const stdfs::path& from, const stdfs::path& to) {
  return LinkTree(from, to, [](const std::string& r) {
    const std::string extension = Lower(stdfs::path(r).extension().string());
    return extension == ".pac" || extension == ".log";
  });
}

// ---- running a program --------------------------------------------------------------------

struct SRunResult {
  int exitCode = -1; // -1 when it did not exit by itself
  int signal = 0;    // the signal that ended it
  bool timedOut = false;
  std::string output; // standard output and error together
  double seconds = 0;
};

// Runs `program` with `arguments`, the environment extended by `environment` ("NAME=value"),
// output to `outputFile`; killed (its own process group) after `timeout` seconds.
inline SRunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment,
                             const stdfs::path& outputFile, double timeout) {
  SRunResult result;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('=') + 1);
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const std::string& x) { return StartsWith(x, key); }))
      env.push_back(entry);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = arguments;
  args.insert(args.begin(), program);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    result.output = "cannot start " + program;
    return result;
  }
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done < 0) break;
    if (elapsed > timeout && !result.timedOut) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.output = ReadBytes(outputFile);
  return result;
}

// ---- the run's settings and script ---------------------------------------------------------

// The sample game's settings with the editor's logs on, everything at warning level and above
// going to the standard error (no sub-log files), so a row's output shows what went wrong.
inline std::string LoggingSettings(const std::string& settings) {
  std::string text = settings;
  const size_t edit = text.find("<Edit>");
  if (edit != std::string::npos) text.replace(edit, text.find("</Edit>") - edit, "<Edit>1");
  const size_t from = text.find("<Loging"), to = text.find("</Loging>");
  if (from != std::string::npos && to != std::string::npos)
    text.replace(from, to + 9 - from, "<Loging path=\"\" priority=\"WARN_LOG_LEVEL\"/>");
  return text;
}

// One step of the fixed script, at a time in seconds of game time.
struct SStep {
  double at;
  std::string what;
};

// The start every script shares: the menu, a new game, the opening talk skipped, a walk to
// the lane and out of it to the market.
inline std::vector<SStep> OpeningSteps() {
  return {{0.2, "move 400 194"},    {0.35, "click 400 194"}, {1.3, "key Space"},
          {2.3, "key Space"},       {3.3, "key Space"},      {4.3, "key Space"},
          {5.3, "move 750 500"},    {5.5, "click 750 500"},  {10.9, "move 792 350"},
          {11.1, "rclick 792 350"}, {11.5, "click 792 350"}, {19.8, "key Space"}};
}

// The row's script: the opening, the inventory opened and closed, then the menu, its save
// screen, slot 1 chosen and its saved game loaded, and a moment of play.
inline const std::vector<SStep>& PlayScript() {
  static const std::vector<SStep> steps = [] {
    std::vector<SStep> all = OpeningSteps();
    all.insert(all.end(), {{21.0, "key I"},
                           {22.0, "key I"},
                           {23.0, "key Esc"},
                           {24.0, "move 400 256"},
                           {24.2, "click 400 256"},
                           {25.3, "move 100 110"},
                           {25.5, "click 100 110"},
                           {26.3, "move 190 155"},
                           {26.5, "click 190 155"},
                           // The load over the running game asks first: yes.
                           {27.0, "move 305 358"},
                           {27.2, "click 305 358"},
                           {28.0, "move 400 300"}});
    return all;
  }();
  return steps;
}

// The script that makes the player's files once: the opening, then the game saved in slot 1
// under the name "AB" (keys 30 and 48) through the menu's save screen.
inline const std::vector<SStep>& SaveScript() {
  static const std::vector<SStep> steps = [] {
    std::vector<SStep> all = OpeningSteps();
    all.insert(all.end(), {{21.0, "key Esc"},
                           {22.0, "move 400 256"},
                           {22.2, "click 400 256"},
                           {23.5, "move 245 152"},
                           {23.7, "click 245 152"},
                           {24.5, "key 30"},
                           {24.8, "key 48"},
                           {25.2, "key Return"},
                           {26.0, "key Esc"}});
    return all;
  }();
  return steps;
}

constexpr double kScriptSeconds = 29.0;

// A script's text at a fixed time step.
inline std::string ScriptText(const std::vector<SStep>& steps, double step) {
  std::string text;
  int last = -1;
  for (const SStep& s : steps) {
    int frame = int(s.at / step + 0.5);
    if (frame <= last) frame = last + 1; // two steps never share a frame
    last = frame;
    text += std::to_string(frame) + " " + s.what + "\n";
  }
  return text;
}

// ---- sorting a run --------------------------------------------------------------------------

enum class EOutcome {
  Logged,    // played on; a line names the file
  Quiet,     // played on; no line names the file though the script reads it (or not known)
  Unread,    // played on; the script never reads the file
  Refused,   // exited with one clear message where that is allowed
  Exited,    // exited (non-zero) where that is not allowed
  Crashed,   // a signal or a sanitizer report
  Hung,      // killed after the time limit
  Rewritten, // rewrote a player's file it failed to read
};

inline const char* OutcomeName(EOutcome outcome) {
  switch (outcome) {
  case EOutcome::Logged: return "logged";
  case EOutcome::Quiet: return "quiet";
  case EOutcome::Unread: return "unread";
  case EOutcome::Refused: return "refused";
  case EOutcome::Exited: return "exited";
  case EOutcome::Crashed: return "crashed";
  case EOutcome::Hung: return "hung";
  case EOutcome::Rewritten: return "rewritten";
  }
  return "?";
}

inline bool IsFailure(EOutcome outcome) {
  return outcome == EOutcome::Exited || outcome == EOutcome::Crashed || outcome == EOutcome::Hung ||
         outcome == EOutcome::Rewritten;
}

inline bool HasSanitizerReport(const std::string& output) {
  return output.find("ERROR: AddressSanitizer") != std::string::npos ||
         output.find("ERROR: LeakSanitizer") != std::string::npos ||
         output.find("runtime error:") != std::string::npos;
}

// Whether some line of the output names the file: by its own name, ignoring case, or for a
// sound by the name the game plays it by (quoted, without folder and extension).
inline bool OutputNames(const std::string& output, const std::string& relative) {
  const std::string name = Lower(stdfs::path(relative).filename().string());
  const std::string lower = Lower(output);
  if (lower.find(name) != std::string::npos) return true;
  return KindOf(relative) == "sound" &&
         lower.find("\"" + Lower(stdfs::path(relative).stem().string()) + "\"") !=
             std::string::npos;
}

// Lines of the output that name the file, at most `limit`, for the report.
inline std::string LinesNaming(const std::string& output, const std::string& relative,
                               int limit = 2) {
  std::istringstream lines(output);
  std::string line, found;
  for (int n = 0; n < limit && std::getline(lines, line);)
    if (OutputNames(line, relative)) {
      found += (found.empty() ? "" : " | ") + line.substr(0, 240);
      ++n;
    }
  return found;
}

// Only the settings file and the user menu (its definition and its own pictures) may stop
// the start: without a font or a menu there is no game to show.
inline bool MayRefuse(const SFile& file) {
  const std::string path = Lower(file.path);
  const size_t menu = std::string("usermenu_scr/").size();
  return file.kind == "settings" ||
         (file.place == EPlace::Data && StartsWith(path, "usermenu_scr/") &&
          path.find('/', menu) == std::string::npos && file.kind != "locale text");
}

// ---- the table's rows ------------------------------------------------------------------------

struct SConfig {
  stdfs::path game;    // the "vantrelle" program
  stdfs::path vtcheck; // the authors' checker; empty: not run
  stdfs::path source;  // the game's data folder, left untouched
  stdfs::path work;    // scratch space, emptied first
  double step = 0.05;  // seconds of game time per frame
  double timeout = 90; // seconds before a run counts as hung
  bool keepRows = false;
  std::vector<std::string> checkedKinds; // kinds the checker runs on; empty: every kind
  bool buildPacks = true;                // false: rows run from the folders only
  bool preparePlayer = true; // false: the player's folder starts empty (no untouched run)
  bool traceReads = false;   // an untouched run under strace: which files the script reads
  uint32_t seed = 0;         // seeds the flipped bytes with the file's name; 0: the name alone
};

struct SRow {
  SFile file;
  EDamage damage = EDamage::Deleted;
  bool packs = false; // run from the packs, the file damaged in its pack too
  EOutcome outcome = EOutcome::Quiet;
  bool vtcheckRan = false;
  bool vtcheckReported = false;
  std::string detail; // the lines naming the file, or what went wrong
  std::string output; // the game's whole output
  std::string vtcheckOutput;
  double seconds = 0;
};

// Damages the file at the path given; false when it could not.
using DamageFunction = std::function<bool(const stdfs::path& file)>;

inline bool IsSoundPath(const std::string& relative) {
  return StartsWith(Lower(relative), "sounds/");
}

// Builds "graphics.pac" (everything but "Sounds") and "sounds.pac" ("Sounds") of the data
// folder into `packs`, as the sample game's run script does; `only` builds one of them.
inline bool BuildPacks(const stdfs::path& data, const stdfs::path& packs,
                       const stdfs::path& staging, const std::string& only = "") {
  std::error_code error;
  stdfs::remove_all(staging, error);
  bool ok = true;
  if (only.empty() || only == "graphics.pac") {
    ok = ok && LinkTree(data, staging / "graphics", [](const std::string& r) {
           const std::string extension = Lower(stdfs::path(r).extension().string());
           return IsSoundPath(r) || extension == ".pac" || extension == ".log";
         });
    stdfs::remove(packs / "graphics.pac", error);
    ok = ok && vt::packer::BuildPack(staging / "graphics", packs / "graphics.pac");
  }
  if (only.empty() || only == "sounds.pac") {
    ok = ok && LinkTree(data / "Sounds", staging / "sounds" / "Sounds");
    stdfs::remove(packs / "sounds.pac", error);
    ok = ok && vt::packer::BuildPack(staging / "sounds", packs / "sounds.pac");
  }
  stdfs::remove_all(staging, error);
  return ok;
}

inline EOutcome Classify(const SRow& row, const SRunResult& run, bool optionsRewritten) {
  if (run.timedOut) return EOutcome::Hung;
  if (run.signal || run.exitCode < 0 || HasSanitizerReport(run.output)) return EOutcome::Crashed;
  if (run.exitCode != 0)
    return MayRefuse(row.file) && !run.output.empty() ? EOutcome::Refused : EOutcome::Exited;
  const bool named = OutputNames(run.output, row.file.path);
  if (row.file.kind == "options" && optionsRewritten && named) return EOutcome::Rewritten;
  return named ? EOutcome::Logged : EOutcome::Quiet;
}

class CTable {
public:
  explicit CTable(SConfig config) : m_config(std::move(config)) {}

  // The scratch copies every row starts from: the data folder with the logging settings, its
  // packs, and a player folder with a saved game. False with `error` set when the untouched
  // game does not play its scripts.
  bool Prepare(std::string& error) {
    std::error_code ec;
    stdfs::remove_all(m_config.work, ec);
    const stdfs::path data = Pristine() / "data";
    // The packs and the logs the game writes beside its data are not the game's files.
    if (!LinkTree(m_config.source, data, [](const std::string& r) {
          const std::string extension = Lower(stdfs::path(r).extension().string());
          return r == "appsettings.xml" || extension == ".pac" || extension == ".log";
        })) {
      error = "cannot copy " + m_config.source.string();
      return false;
    }
    WriteBytes(data / "appsettings.xml",
               LoggingSettings(ReadBytes(m_config.source / "appsettings.xml")));
    if (m_config.buildPacks && !BuildPacks(data, Pristine() / "packs", Pristine() / "staging")) {
      error = "cannot build the packs";
      return false;
    }
    stdfs::create_directories(Pristine() / "player", ec);
    if (!m_config.preparePlayer) return true;
    // The player's files come from a game saved through the screens; the untouched run of
    // the row's script then plays on a copy of them.
    const SRunResult saved = RunGame(data, Pristine() / "player", Pristine(), SaveScript());
    if (!stdfs::exists(Pristine() / "player/vantrelle/save/1.sav", ec)) {
      error = "the save script saves no game: " + saved.output.substr(0, 2000);
      return false;
    }
    if (!m_config.traceReads) return true;
    stdfs::copy(Pristine() / "player", Pristine() / "baseline", stdfs::copy_options::recursive, ec);
    const stdfs::path trace = Pristine() / "reads.txt";
    const SRunResult run = RunGame(data, Pristine() / "baseline", Pristine(), PlayScript(), trace);
    m_reads = FilesOpened(trace, data);
    if (run.exitCode != 0 || HasSanitizerReport(run.output)) {
      error = "the untouched game does not play the script: " + run.output.substr(0, 2000);
      return false;
    }
    return true;
  }

  // Plays one row; `index` names its scratch folder (rows may run at the same time).
  SRow Run(const SFile& file, EDamage damage, bool packs, int index) const {
    return RunDamaged(file, damage, packs, index, [&](const stdfs::path& target) {
      return ApplyDamage(target, damage, file.path, m_config.seed);
    });
  }

  // The same with a damage of the caller's (the row is labelled with `label`).
  SRow RunDamaged(const SFile& file, EDamage label, bool packs, int index,
                  const DamageFunction& damage) const {
    SRow row;
    row.file = file;
    row.damage = label;
    row.packs = packs;
    const stdfs::path dir = m_config.work / ("row" + std::to_string(index));
    std::error_code ec;
    stdfs::remove_all(dir, ec);
    const stdfs::path data = dir / "data", player = dir / "player";
    LinkTree(Pristine() / "data", data);
    if (packs) LinkTree(Pristine() / "packs", data);
    stdfs::copy(Pristine() / "player", player, stdfs::copy_options::recursive, ec);
    const stdfs::path target = (file.place == EPlace::Data ? data : player) / file.path;
    if (!stdfs::exists(target, ec)) {
      row.outcome = EOutcome::Exited;
      row.detail = "no such file in the prepared copy";
      return row;
    }
    damage(target);
    if (packs && file.place == EPlace::Data && file.kind != "pack" && file.kind != "settings")
      BuildPacks(data, data, dir / "staging",
                 IsSoundPath(file.path) ? "sounds.pac" : "graphics.pac");
    const stdfs::path options = player / "vantrelle/options.xml";
    const std::string optionsBefore = ReadBytes(options);
    const SRunResult run = RunGame(data, player, dir, PlayScript());
    row.seconds = run.seconds;
    row.outcome = Classify(row, run, ReadBytes(options) != optionsBefore);
    row.output = run.output;
    if (row.outcome == EOutcome::Quiet && file.place == EPlace::Data && !m_reads.empty() &&
        !m_reads.count(Lower(file.path)))
      row.outcome = EOutcome::Unread;
    row.detail = IsFailure(row.outcome) || row.outcome == EOutcome::Refused
                     ? Summary(run)
                     : LinesNaming(run.output, file.path);
    if (!packs && file.place == EPlace::Data && !m_config.vtcheck.empty() && Checked(file.kind)) {
      const SRunResult check = RunProgram(m_config.vtcheck.string(), {data.string()}, {},
                                          dir / "vtcheck.txt", m_config.timeout);
      row.vtcheckRan = true;
      row.vtcheckReported = check.exitCode == 1 && OutputNames(check.output, file.path);
      row.vtcheckOutput = check.output;
    }
    if (!m_config.keepRows) stdfs::remove_all(dir, ec);
    return row;
  }

private:
  stdfs::path Pristine() const { return m_config.work / "pristine"; }

  bool Checked(const std::string& kind) const {
    const auto& kinds = m_config.checkedKinds;
    return kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  }

  // Plays the script on the data folder; with a trace file, under strace noting every file
  // the program opens.
  SRunResult RunGame(const stdfs::path& data, const stdfs::path& player, const stdfs::path& dir,
                     const std::vector<SStep>& script, const stdfs::path& trace = {}) const {
    WriteBytes(dir / "script.txt", ScriptText(script, m_config.step));
    const int frames = int(kScriptSeconds / m_config.step) + 1;
    char step[32];
    std::snprintf(step, sizeof step, "%g", m_config.step);
    std::string program = m_config.game.string();
    std::vector<std::string> arguments = {data.string()};
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + player.string(),
                                            "VT_TEST_FRAMES=" + std::to_string(frames),
                                            "VT_TEST_STEP=" + std::string(step),
                                            "VT_TEST_SCRIPT=" + (dir / "script.txt").string(),
                                            "SDL_VIDEODRIVER=dummy",
                                            "SDL_AUDIODRIVER=dummy"};
    if (!trace.empty()) {
      arguments = {"-f", "-qq", "-e", "trace=openat", "-o", trace.string(), program, data.string()};
      program = "/usr/bin/strace";
      environment.push_back("ASAN_OPTIONS=detect_leaks=0"); // the leak check cannot run traced
    }
    return RunProgram(program, arguments, environment, dir / "output.txt", m_config.timeout);
  }

  // The files under `data` a strace log shows opened, relative and in lower case.
  static std::set<std::string> FilesOpened(const stdfs::path& trace, const stdfs::path& data) {
    std::set<std::string> files;
    std::istringstream lines(ReadBytes(trace));
    const std::string prefix = data.string() + "/";
    for (std::string line; std::getline(lines, line);) {
      const size_t open = line.find('"'), close = line.find('"', open + 1);
      if (open == std::string::npos || close == std::string::npos ||
          line.find("= -1") != std::string::npos)
        continue;
      const std::string path = line.substr(open + 1, close - open - 1);
      if (StartsWith(path, prefix)) files.insert(Lower(path.substr(prefix.size())));
    }
    return files;
  }

  // What a failed run left to read: its status and the last lines of its output.
  static std::string Summary(const SRunResult& run) {
    std::string text = run.timedOut ? "timed out"
                       : run.signal ? "signal " + std::to_string(run.signal)
                                    : "exit " + std::to_string(run.exitCode);
    std::string output = run.output;
    const size_t report = output.find("ERROR: ");
    if (report != std::string::npos)
      output = output.substr(report);
    else if (output.size() > 600)
      output = output.substr(output.size() - 600);
    std::replace(output.begin(), output.end(), '\n', ' ');
    return text + ": " + output.substr(0, 600);
  }

  SConfig m_config;
  std::set<std::string> m_reads; // what the untouched run read, when traced
};

} // namespace vt::corrupt
