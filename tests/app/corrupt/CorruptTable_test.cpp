// A fixed sample of the damaged-data table: a file of each kind the sample game reads while
// the table's script plays (menu, new game, the quay, the walk to the market, inventory and
// menu). The default run damages each file once, the four damages (deleted, cut to half, cut
// to nothing, flipped bytes) taking turns over the files; the long run ("LongSample", label
// "long") gives each file all four. The real program runs on a scratch
// copy per row; it must play on and name the file in its log, or (the settings and the menu)
// stop with one clear message, and never crash, hang or rewrite a player's file it could not
// read. The authors' checker must report the damage of the files it checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <thread>

#include "../../../tools/corrupt_table.h"
#include "TestSupport.h"

using namespace vt::corrupt;

namespace {

struct SSample {
  const char* path;
  const char* kind;
  EPlace place;
  bool packs;
};

// Each is read by the script: a start-up file, a screen, a file of the first location.
const SSample kSample[] = {
    {"appsettings.xml", "settings", EPlace::Data, false},
    {"prolog.xml", "act", EPlace::Data, false},
    {"locations/PROLOG/quay/quay.xml", "location", EPlace::Data, false},
    {"locations/PROLOG/quay/quay.xml", "location", EPlace::Data, true},
    {"animations/gull_idle/gull_idle.anf", "animation", EPlace::Data, false},
    {"inventory_scr/Inventoryconfig.xml", "screen", EPlace::Data, false},
    {"popups/popups.xml", "popups", EPlace::Data, false},
    {"cursors/cursors.xml", "cursors", EPlace::Data, false},
    {"Sounds/walksounds.xml", "walksounds", EPlace::Data, false},
    {"popups/font_popup.dat", "width table", EPlace::Data, false},
    {"locations/PROLOG/quay/quay.jpg", "picture", EPlace::Data, true},
    {"Sounds/Talks/pro_market_arrive_01.ogg", "sound", EPlace::Data, false},
    {"vantrelle/options.xml", "options", EPlace::Player, false},
    {"vantrelle/save/1.sav", "save", EPlace::Player, false},
    {"graphics.pac", "pack", EPlace::Data, true},
};

void PrintTo(const SSample& sample, std::ostream* out) {
  *out << sample.path << (sample.packs ? " (packs)" : "");
}

const EDamage kDamages[] = {EDamage::Deleted, EDamage::Half, EDamage::Empty, EDamage::Flipped};

// A file of the sample with the damages it is given, each a run of the program.
struct SCase {
  SSample sample;
  std::vector<EDamage> damages;
};

void PrintTo(const SCase& row, std::ostream* out) { PrintTo(row.sample, out); }

// Each file once, the damages taking turns: every kind of file and every damage has a row.
std::vector<SCase> DefaultCases() {
  std::vector<SCase> cases;
  for (size_t i = 0; i < std::size(kSample); ++i)
    cases.push_back({kSample[i], {kDamages[i % std::size(kDamages)]}});
  return cases;
}

// Each file with every damage.
std::vector<SCase> LongCases() {
  std::vector<SCase> cases;
  for (const SSample& sample : kSample)
    cases.push_back({sample, {std::begin(kDamages), std::end(kDamages)}});
  return cases;
}

std::string Describe(const SRow& row) {
  return row.file.path + " " + DamageName(row.damage) + (row.packs ? " (packs)" : " (folders)") +
         ": " + OutcomeName(row.outcome) + ": " + row.detail;
}

// What the authors' checker sees of a damage: a file cut short, and a sound an act names that
// is gone. (Flipped bytes may still make a valid file; a missing or empty file may be allowed.)
bool CheckerCanSee(const std::string& kind, EDamage damage) {
  return damage == EDamage::Half || (kind == "sound" && damage == EDamage::Deleted);
}

// The damages of one file, each a run of the program, played at the same time.
std::vector<SRow> PlayRows(const SCase& row, const std::filesystem::path& work) {
  const SSample& sample = row.sample;
  SConfig config;
  config.game = VT_GAME_PROGRAM;
  // The checker runs where its verdict is looked at.
  if (std::any_of(row.damages.begin(), row.damages.end(),
                  [&](EDamage damage) { return CheckerCanSee(sample.kind, damage); }))
    config.vtcheck = VT_VTCHECK;
  config.source = std::string(VT_SOURCE_DIR) + "/data/demo";
  config.work = work;
  config.step = 0.1;    // the script's 25 seconds in 250 frames
  config.timeout = 240; // a run counts as hung after that, even on a loaded machine
  config.checkedKinds = {"act",    "sound",   "location",   "animation", "screen",
                         "popups", "cursors", "walksounds", "picture"};
  config.buildPacks = sample.packs;
  config.preparePlayer = sample.place == EPlace::Player;
  CTable table(config);
  std::string error;
  if (!table.Prepare(error)) {
    ADD_FAILURE() << error;
    return {};
  }
  const SFile file{sample.path, sample.kind, sample.place};
  std::vector<SRow> rows(row.damages.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < rows.size(); ++i)
    runs.emplace_back([&, i] { rows[i] = table.Run(file, row.damages[i], sample.packs, int(i)); });
  for (std::thread& run : runs) run.join();
  return rows;
}

// Files whose absence is an ordinary state, noted below the warning level if at all: no
// options chosen yet (a first start), a game run from its folders, the default sound played
// for a missing one, an empty save slot.
bool MayBeAbsent(const SFile& file) {
  return file.kind == "options" || file.kind == "pack" || file.kind == "sound" ||
         file.kind == "save";
}

class CorruptTable : public testing::TestWithParam<SCase> {};

std::string SampleName(const testing::TestParamInfo<SCase>& info) {
  std::string name =
      std::string(info.param.sample.kind) + (info.param.sample.packs ? "_packs" : "");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

} // namespace

TEST_P(CorruptTable, TheFileIsNamedAndTheGamePlaysOn) {
  vt::test::ScratchDir scratch;
  for (const SRow& row : PlayRows(GetParam(), scratch / "table")) {
    SCOPED_TRACE(Describe(row));
    EXPECT_FALSE(IsFailure(row.outcome));
    if (MayRefuse(row.file)) {
      // Without its settings the game cannot open its window: one message, then the end.
      EXPECT_TRUE(row.outcome == EOutcome::Refused || row.outcome == EOutcome::Logged);
    } else if (row.damage == EDamage::Half ||
               (row.damage == EDamage::Deleted && !MayBeAbsent(row.file))) {
      // A file the script reads that is missing or cut short is named. (Flipped bytes in the
      // middle may still make a valid file: a picture with wrong pixels, a different number.)
      EXPECT_EQ(row.outcome, EOutcome::Logged);
    }
    if (row.vtcheckRan && CheckerCanSee(row.file.kind, row.damage))
      EXPECT_TRUE(row.vtcheckReported) << row.vtcheckOutput;
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, CorruptTable, testing::ValuesIn(DefaultCases()), SampleName);
INSTANTIATE_TEST_SUITE_P(LongSample, CorruptTable, testing::ValuesIn(LongCases()), SampleName);

TEST(CorruptDamage, ReplacesTheFileAndLeavesItsLinkedOriginal) {
  vt::test::ScratchDir scratch;
  const std::string bytes(3000, 'x');
  vt::test::WriteFile(scratch / "original", bytes);
  for (EDamage damage : kDamages) {
    std::filesystem::create_hard_link(scratch / "original", scratch / "copy");
    ASSERT_TRUE(ApplyDamage(scratch / "copy", damage, "copy") || damage == EDamage::Deleted);
    EXPECT_EQ(vt::test::ReadFile(scratch / "original"), bytes) << DamageName(damage);
    const std::string damaged =
        std::filesystem::exists(scratch / "copy") ? ReadBytes(scratch / "copy") : "";
    if (damage == EDamage::Half) EXPECT_EQ(damaged.size(), bytes.size() / 2);
    if (damage == EDamage::Flipped) {
      EXPECT_EQ(damaged.size(), bytes.size());
      EXPECT_NE(damaged, bytes);
      // Only the middle third changes, and the same name flips the same bytes.
      EXPECT_EQ(damaged.substr(0, 1000), bytes.substr(0, 1000));
      EXPECT_EQ(damaged, FlipMiddle(bytes, SeedOf("copy")));
    }
    std::filesystem::remove(scratch / "copy");
  }
}

TEST(CorruptDamage, ASeedGivesOtherFlipsAndSeedZeroTheApprovedOnes) {
  vt::test::ScratchDir scratch;
  const std::string bytes(3000, 'x');
  std::set<std::string> seen;
  for (uint32_t seed : {0u, 1u, 2u, 4000000000u}) {
    vt::test::WriteFile(scratch / "file", bytes);
    ASSERT_TRUE(ApplyDamage(scratch / "file", EDamage::Flipped, "popups/font_popup.dat", seed));
    const std::string damaged = ReadBytes(scratch / "file");
    // The same seed flips the same bytes; seed 0 flips what the name alone always did.
    EXPECT_EQ(damaged, FlipMiddle(bytes, SeedOf("popups/font_popup.dat", seed))) << seed;
    if (seed == 0) {
      // Seed 0 is the name's FNV-1a hash, as the approved table's flips were seeded.
      uint32_t hash = 2166136261u;
      for (unsigned char c : std::string("popups/font_popup.dat")) hash = (hash ^ c) * 16777619u;
      EXPECT_EQ(damaged, FlipMiddle(bytes, hash));
    }
    EXPECT_TRUE(seen.insert(damaged).second) << "seed " << seed << " flips what another seed did";
  }
}
