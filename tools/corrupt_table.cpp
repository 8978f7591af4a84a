// corrupt_table [options]: the whole damaged-data table of a game.
//
// Every file of the data folder (and the player's options, save and saves map) is in turn
// deleted, cut to half, cut to nothing and given flipped bytes; for each, the game starts on a
// scratch copy with that one damage, plays a fixed script headless and is sorted: played on
// with a line naming the file ("logged"), played on without one ("quiet"; "unread" when the
// untouched game, traced with strace, never opens the file in the script), stopped with one
// clear message where that is allowed ("refused"), or failed (exited, crashed, hung, rewrote a
// player's file it could not read). The same rows run from the folders and from the packs
// (the pack rebuilt with the damaged file). The authors' checker runs on each folder row.
//
//   --game PATH      the game program (default: ../src/vantrelle beside this tool)
//   --vtcheck PATH   the checker (default: vtcheck beside this tool; "" leaves it out)
//   --data FOLDER    the game's data (default: the sample game of the source tree)
//   --work FOLDER    scratch space (default: corrupt-table under the system's temporary folder)
//   --mode M         folders, packs or both (default both)
//   --kinds K,K      only these kinds of file
//   --every N        only every N-th picture and sound (default 1: all)
//   --file PATH      only this file (relative to its folder), to look at one row again
//   --jobs N         rows played at the same time (default 3)
//   --step S         seconds of game time per frame (default 0.05)
//   --seed N         other flipped bytes: each file's flips are seeded by its name and N
//                    (default 0: by the name alone, the flips of the approved table)
//   --keep           keep each row's scratch folder
// Prints the counts per kind and outcome and every failed row; exit status 1 when a row failed.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "corrupt_table.h"

using namespace vt::corrupt;

namespace {

struct SOptions {
  SConfig config;
  std::string mode = "both";
  std::set<std::string> kinds;
  std::string file;
  int every = 1;
  int jobs = 3;
};

std::set<std::string> SplitList(const std::string& text) {
  std::set<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) items.insert(item);
  return items;
}

bool ParseOptions(int argc, char** argv, SOptions& options) {
  const stdfs::path self = stdfs::canonical("/proc/self/exe").parent_path();
  options.config.game = self.parent_path() / "src" / "vantrelle";
  options.config.vtcheck = self / "vtcheck";
  options.config.source = self.parent_path().parent_path().parent_path() / "data" / "demo";
  options.config.work = stdfs::temp_directory_path() / "corrupt-table";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--keep")
      options.config.keepRows = true;
    else if (!hasValue)
      return false;
    else if (arg == "--game")
      options.config.game = argv[++i];
    else if (arg == "--vtcheck")
      options.config.vtcheck = argv[++i];
    else if (arg == "--data")
      options.config.source = argv[++i];
    else if (arg == "--work")
      options.config.work = argv[++i];
    else if (arg == "--mode")
      options.mode = argv[++i];
    else if (arg == "--kinds")
      options.kinds = SplitList(argv[++i]);
    else if (arg == "--file")
      options.file = argv[++i];
    else if (arg == "--every")
      options.every = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--jobs")
      options.jobs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--step")
      options.config.step = std::atof(argv[++i]);
    else if (arg == "--seed") {
      char* end = nullptr;
      const unsigned long seed = std::strtoul(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || seed > 0xFFFFFFFFul) return false;
      options.config.seed = uint32_t(seed);
    } else
      return false;
  }
  return options.mode == "folders" || options.mode == "packs" || options.mode == "both";
}

struct SPlan {
  SFile file;
  EDamage damage;
  bool packs;
};

// The rows to play: the files picked by kind (pictures and sounds thinned by --every), each
// with the four damages, from the folders and/or the packs.
std::vector<SPlan> PlanRows(const SOptions& options) {
  std::vector<SFile> files = DataFiles(options.config.source);
  for (const SFile& file : PlayerFiles()) files.push_back(file);
  std::vector<SFile> picked;
  std::map<std::string, int> seen;
  for (const SFile& file : files) {
    if (!options.kinds.empty() && !options.kinds.count(file.kind)) continue;
    if (!options.file.empty() && file.path != options.file) continue;
    const bool thinned = file.kind == "picture" || file.kind == "sound";
    if (thinned && seen[file.kind]++ % options.every != 0) continue;
    picked.push_back(file);
  }
  std::vector<SPlan> plan;
  const EDamage damages[] = {EDamage::Deleted, EDamage::Half, EDamage::Empty, EDamage::Flipped};
  for (int packs = 0; packs < 2; ++packs) {
    if ((packs && options.mode == "folders") || (!packs && options.mode == "packs")) continue;
    std::vector<SFile> files = picked;
    if (packs && (options.kinds.empty() || options.kinds.count("pack")))
      for (const SFile& pack : PackFiles()) files.push_back(pack);
    for (const SFile& file : files)
      for (EDamage damage : damages) plan.push_back({file, damage, packs != 0});
  }
  return plan;
}

void PrintSummary(const std::vector<SRow>& rows) {
  const EOutcome outcomes[] = {EOutcome::Logged,  EOutcome::Quiet,    EOutcome::Unread,
                               EOutcome::Refused, EOutcome::Exited,   EOutcome::Crashed,
                               EOutcome::Hung,    EOutcome::Rewritten};
  std::map<std::string, std::map<EOutcome, int>> counts;
  std::map<std::string, std::pair<int, int>> checked; // kind: vtcheck rows, reported
  for (const SRow& row : rows) {
    ++counts[row.file.kind][row.outcome];
    if (row.vtcheckRan) {
      ++checked[row.file.kind].first;
      checked[row.file.kind].second += row.vtcheckReported;
    }
  }
  std::printf("\n| kind | rows |");
  for (EOutcome o : outcomes) std::printf(" %s |", OutcomeName(o));
  std::printf(" vtcheck reported |\n|---|---|");
  for (size_t i = 0; i <= std::size(outcomes); ++i) std::printf("---|");
  std::printf("\n");
  for (const auto& [kind, byOutcome] : counts) {
    int total = 0;
    for (const auto& [o, n] : byOutcome) total += n;
    std::printf("| %s | %d |", kind.c_str(), total);
    for (EOutcome o : outcomes) std::printf(" %d |", byOutcome.count(o) ? byOutcome.at(o) : 0);
    std::printf(" %d of %d |\n", checked[kind].second, checked[kind].first);
  }
  int failed = 0;
  for (const SRow& row : rows)
    if (IsFailure(row.outcome)) {
      if (!failed++) std::printf("\nFailed rows:\n");
      std::printf("- %s %s (%s): %s: %s\n", row.file.path.c_str(), DamageName(row.damage),
                  row.packs ? "packs" : "folders", OutcomeName(row.outcome), row.detail.c_str());
    }
  std::printf("\n%zu rows, %d failed\n", rows.size(), failed);
}

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: corrupt_table [--game P] [--vtcheck P] [--data D] [--work D] "
                         "[--mode folders|packs|both]\n"
                         "                     [--kinds K,K] [--every N] [--jobs N] [--step S] "
                         "[--seed N] [--keep]\n");
    return 2;
  }
  options.config.traceReads = stdfs::exists("/usr/bin/strace");
  CTable table(options.config);
  std::string error;
  if (!table.Prepare(error)) {
    std::fprintf(stderr, "corrupt_table: %s\n", error.c_str());
    return 2;
  }
  const std::vector<SPlan> plan = PlanRows(options);
  std::printf("corrupt_table: %zu rows, %d at a time, flips of seed %u\n", plan.size(),
              options.jobs, options.config.seed);
  std::fflush(stdout);
  std::vector<SRow> rows(plan.size());
  std::atomic<size_t> next{0};
  std::mutex printing;
  std::vector<std::thread> workers;
  for (int job = 0; job < options.jobs; ++job)
    workers.emplace_back([&, job] {
      for (size_t i; (i = next++) < plan.size();) {
        rows[i] = table.Run(plan[i].file, plan[i].damage, plan[i].packs, job);
        rows[i].output.clear(); // the table keeps the lines naming the file only
        rows[i].vtcheckOutput.clear();
        std::lock_guard<std::mutex> lock(printing);
        std::printf("%5zu %-10s %-8s %-7s %-9s %s%s\n", i + 1, rows[i].file.kind.c_str(),
                    DamageName(rows[i].damage), rows[i].packs ? "packs" : "folders",
                    OutcomeName(rows[i].outcome), rows[i].file.path.c_str(),
                    rows[i].vtcheckRan
                        ? (rows[i].vtcheckReported ? " [vtcheck: reported]" : " [vtcheck: silent]")
                        : "");
        std::fflush(stdout);
      }
    });
  for (std::thread& worker : workers) worker.join();
  PrintSummary(rows);
  for (const SRow& row : rows)
    if (IsFailure(row.outcome)) return 1;
  return 0;
}
