#pragma once
// The sample game spoilt by a stranger who knows its bounds: files just under each bound, files
// whose headers lie about their size, sparse files and small archives claiming much. The real
// game plays each headless while its peak memory (from the kernel, at its end) and its longest
// frame (its own VT_TEST_TIMES report) are taken; the table test holds them to the game's
// numbers and the benchmark sets them beside the clean sample's.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

// Included by relative paths: the benchmark includes this too, without the tests' library.
#include "../../support/GameCopy.h"
#include "../../support/JpegFiles.h"
#include "../../support/OggPages.h"
#include "../../support/ZipClaims.h"
#include "platform/DataLimits.h"
#include "platform/image/Image.h"
#include "platform/image/PngEncoder.h"
#include "platform/pack/PackWriter.h"

namespace vt::hostile {

namespace stdfs = std::filesystem;

// What the game must keep to whatever its data: the memory of a modest machine, and frames a
// player never sees stop.
inline constexpr double kMaxPeakMiB = 700.0;
inline constexpr double kMaxFrameSeconds = 1.0;

inline std::string ReadFileBytes(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteFileBytes(const stdfs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

// ---- running the game -------------------------------------------------------------------------

struct SMeasuredRun {
  int exitCode = -1; // -1 when it did not exit by itself
  int signal = 0;
  bool timedOut = false;
  std::string output;          // standard output and error together
  double peakMiB = 0;          // the most memory it held at once (resident)
  double longestFrame = -1;    // seconds of its longest frame's work; -1: it did not report
  double longestFrameCpu = -1; // the most processor seconds its loop spent on one frame
  double startSeconds = -1;    // seconds its start took (before the first frame)
};

// The most memory the process running `program` has held at once (resident), from the
// kernel's high-water mark; 0 once it has ended, or while it is still the copy of its parent
// (before it runs the program: the copy counts the parent's memory). Not the rusage of the
// child at its end: the kernel counts in that the memory of the parent it was forked from (a
// test holding a picture it made, a benchmark).
inline double HighWaterMiB(pid_t pid, const std::string& program) {
  const std::string name = stdfs::path(program).filename().string().substr(0, 15);
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  bool running = false;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Name:", 0) == 0) running = line.find(name) != std::string::npos;
    if (running && line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0; // kB
  }
  return 0.0;
}

// Runs the program with its arguments and the environment extended by `environment`, output to
// `outputFile`; killed after `timeout` seconds. The peak memory is the child's own high-water
// mark, read while it runs (often enough that its last growth is not missed).
inline SMeasuredRun RunMeasured(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const stdfs::path& outputFile, double timeout) {
  SMeasuredRun run;
  std::vector<std::string> args = arguments;
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    setpgid(0, 0);
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    run.peakMiB = std::max(run.peakMiB, HighWaterMiB(pid, program));
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || done < 0) break;
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeout) &&
        !run.timedOut) {
      run.timedOut = true;
      kill(-pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = ReadFileBytes(outputFile);
  return run;
}

// "start S longest-frame F at N longest-frame-cpu C", as the game writes it for VT_TEST_TIMES.
inline void ReadTimes(const stdfs::path& file, SMeasuredRun& run) {
  std::istringstream in(ReadFileBytes(file));
  std::string word;
  while (in >> word) {
    if (word == "start") in >> run.startSeconds;
    if (word == "longest-frame") in >> run.longestFrame;
    if (word == "longest-frame-cpu") in >> run.longestFrameCpu;
  }
}

// ---- making the files -------------------------------------------------------------------------

// A file of `size` bytes starting with `head`, the rest a hole: it costs the disk nothing.
inline void WriteSparse(const stdfs::path& file, const std::string& head, std::uint64_t size) {
  stdfs::remove(file);
  WriteFileBytes(file, head);
  stdfs::resize_file(file, size);
}

// The copy is made of hard links: a file is replaced, never written through its link.
inline void Replace(const stdfs::path& file, const std::string& bytes) {
  stdfs::remove(file);
  WriteFileBytes(file, bytes);
}

// A PNG of width x height transparent black pixels: a few tens of kilobytes however large.
inline std::string ZeroPng(int width, int height) {
  SImageRGBA image;
  image.Resize(width, height);
  const std::vector<uint8_t> png = PngEncoder::Encode(image);
  return std::string(png.begin(), png.end());
}

inline void PutLe(std::string& bytes, std::uint64_t value, int size) {
  vt::test::PutLittleEndian(bytes, value, size);
}

// The header of a 16-bit stereo 44.1 kHz WAVE file whose samples fill the file to `size` bytes.
inline std::string WaveHeader(std::uint64_t size) {
  std::string wave = "RIFF";
  PutLe(wave, size - 8, 4);
  wave += "WAVEfmt ";
  PutLe(wave, 16, 4);
  PutLe(wave, 1, 2);         // PCM
  PutLe(wave, 2, 2);         // channels
  PutLe(wave, 44100, 4);     // frames a second
  PutLe(wave, 44100 * 4, 4); // bytes a second
  PutLe(wave, 4, 2);         // bytes a frame
  PutLe(wave, 16, 2);        // bits a sample
  wave += "data";
  PutLe(wave, size - 44, 4);
  return wave;
}

// The Ogg file with its last page claiming `frames` samples, its checksum made right again.
inline std::string OggClaiming(const std::string& ogg, std::uint64_t frames) {
  const size_t page = ogg.rfind("OggS");
  if (page == std::string::npos || page + 27 > ogg.size()) return ogg;
  std::vector<uint8_t> image(ogg.begin(), ogg.end());
  vt::test::SetOggGranule(image, page, frames);
  return std::string(image.begin(), image.end());
}

// A ZIP archive of stored entries whose directory names each of `names` at the one entry that
// holds `bytes`: many names, one entry's data.
inline std::string ZipOfOneEntryManyNames(const std::vector<std::string>& names,
                                          const std::string& bytes) {
  const std::uint32_t crc =
      std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
  std::string zip;
  auto header = [&](std::uint32_t signature, const std::string& name, bool central) {
    PutLe(zip, signature, 4);
    if (central) PutLe(zip, 20, 2); // made by
    PutLe(zip, 20, 2);              // needed
    PutLe(zip, 0, 2);               // flags
    PutLe(zip, 0, 2);               // stored
    PutLe(zip, 0, 4);               // time and date
    PutLe(zip, crc, 4);
    PutLe(zip, bytes.size(), 4);
    PutLe(zip, bytes.size(), 4);
    PutLe(zip, name.size(), 2);
    PutLe(zip, 0, 2); // extra
    if (central) {
      PutLe(zip, 0, 2); // comment
      PutLe(zip, 0, 2); // disk
      PutLe(zip, 0, 2); // internal attributes
      PutLe(zip, 0, 4); // external attributes
      PutLe(zip, 0, 4); // the one local entry, at the start
    }
    zip += name;
  };
  header(0x04034b50, names.front(), false);
  zip += bytes;
  const size_t directory = zip.size();
  for (const std::string& name : names) header(0x02014b50, name, true);
  const size_t directorySize = zip.size() - directory;
  PutLe(zip, 0x06054b50, 4);
  PutLe(zip, 0, 4);
  PutLe(zip, names.size(), 2);
  PutLe(zip, names.size(), 2);
  PutLe(zip, directorySize, 4);
  PutLe(zip, directory, 4);
  PutLe(zip, 0, 2);
  return zip;
}

// The frame files of an animation of the copy ("<folder>/<name>_NN.png").
inline std::vector<stdfs::path> FrameFiles(const stdfs::path& folder) {
  std::vector<stdfs::path> frames;
  for (const auto& entry : stdfs::directory_iterator(folder))
    if (entry.path().extension() == ".png") frames.push_back(entry.path());
  return frames;
}

// The animation's .anf file made to play `count` frames in one cycle.
inline void PlayFrames(const stdfs::path& anf, int count) {
  std::string text = ReadFileBytes(anf);
  const size_t from = text.find("<Size Size=");
  const size_t to = text.find("</Animation>");
  if (from == std::string::npos || to == std::string::npos) return;
  std::string frames;
  for (int i = 0; i < count; ++i) frames += (i ? " " : "") + std::to_string(i);
  text.replace(from, to - from,
               "<Size Size=\"1\"/>\n    <Cycle frames=\"" + frames + "\" repeat=\"1\"/>\n  ");
  Replace(anf, text);
}

inline std::string FrameName(const std::string& base, int number) {
  return base + (number < 10 ? "_0" : "_") + std::to_string(number) + ".png";
}

// ---- the cases --------------------------------------------------------------------------------

// What the game is driven through: the menu's buttons clicked, or a new game played at the
// quay (its first location).
enum class EScript { MenuClicks, NewGame, NewGameInventoryMenu };

struct SHostileCase {
  const char* name;
  EScript script;
  // Spoils the data folder of the copy (the sample game's folder, linked).
  std::function<void(const stdfs::path& data)> spoil;
  // Words a line of the game's output says (the file it refused and why); "" none asked for.
  std::vector<std::string> said;
  bool longRun = false; // labelled "long": the default run keeps one case of each kind
  // The game stops at its start saying what it refused (the menu cannot be shown without its
  // pictures), instead of playing on.
  bool stops = false;
  // Files each named on a line of its own that says every word of `said`.
  std::vector<std::string> saidOfEach = {};
};

inline void PrintTo(const SHostileCase& hostile, std::ostream* out) { *out << hostile.name; }

inline const char* const kGull = "animations/gull_idle";
// The quay's hotpoints shown at the start, by their idle animations.
inline const char* const kQuayIdles[] = {"gull_idle", "crate_idle", "notice_idle", "boat_idle",
                                         "lane_idle"};

inline std::string SoundFixture(const std::string& name) {
  return ReadFileBytes(stdfs::path(VT_SOURCE_DIR) / "tests/data/sound" / name);
}

// A chained Ogg file of about `bytes` bytes: copies of a short sound one after another, each a
// logical bitstream of its own (music a stranger made hours long, in a moment).
inline std::string LongChainedOgg(std::uint64_t bytes) {
  const std::string link = SoundFixture("s16_44k_stereo.ogg");
  const std::vector<uint8_t> chain = vt::test::OggChain(
      std::vector<uint8_t>(link.begin(), link.end()), size_t(bytes / link.size()));
  return std::string(chain.begin(), chain.end());
}

// A progressive JPEG of as many scans as the decoder takes, at the size where its scans over
// its pixels just reach the bound: the slowest decode a picture may ask for.
inline std::string SlowestJpeg() {
  const auto scans = vt::test::ScanScript(21); // 1 + 3 x 21 = 64 scans
  const int side = 1024;                       // 64 scans x 1 M pixels = the 64 M bound
  return vt::test::MakeJpeg(side, side, scans);
}

// The sample's act with `elements` put before the first element of the quay's entry clip, the
// clip a new game plays first.
inline void PutBeforeQuayIntro(const stdfs::path& data, const std::string& elements) {
  std::string act = ReadFileBytes(data / "prolog.xml");
  const size_t at = act.find("<ClipAction actionID=\"CL_QUAY_INTRO_1\"");
  if (at != std::string::npos) act.insert(at, elements);
  Replace(data / "prolog.xml", act);
}

// `count` clip actions that each finish at once (a trigger set to the state it has), in
// `group` ("" one after another; "a" all starting together).
inline std::string InstantActions(int count, const std::string& group) {
  std::string actions;
  for (int i = 0; i < count; ++i)
    actions += "<ClipAction actionID=\"CL_QUAY_SET_" + std::to_string(i) +
               "\" name=\"settrigger\" params=\"12, true\" sfx=\"\" wave=\"\" text=\"\" "
               "popup=\"\" groupelem=\"" +
               group + "\" character=\"Tevo\"/>\n";
  return actions;
}
// A JPEG as costly to decode as a picture of its size can be: noise at quality 100,
// arithmetic-coded, 4096 x 2047 pixels (just under the 8 M pixels of a location picture and of
// a screen picture). Made once: it takes a while.
inline const std::string& CostlyJpeg() {
  static const std::string jpeg = vt::test::MakeJpeg(4096, 2047, {}, {true, 100, true});
  return jpeg;
}

// The pictures of play a costly JPEG stands in for: a layer of the quay, the title picture its
// opening clip shows and the inventory's background (shown on I). The menu's panel is loaded
// at the start, where the game stops without it as without any picture of its menu.
inline const char* const kCostlyPictures[] = {"locations/PROLOG/quay/quay_front.png",
                                              "static/title_prolog.jpg",
                                              "inventory_scr/inventory_background.png"};

// The time a picture may take to decode in the runs (VT_TEST_DECODE_MS): short, so that the
// costly pictures are given up within a run of a few seconds. The sample's pictures take a
// tenth of it under the sanitizers.
inline constexpr int kRunDecodeMilliseconds = 400;

inline std::vector<SHostileCase> HostileCases() {
  using vt::limits::kMiB;
  return {
      {"CleanSample", EScript::NewGame, [](const stdfs::path&) {}, {}},
      {"ButtonSoundOggClaimingMinutes",
       EScript::MenuClicks,
       [](const stdfs::path& data) {
         Replace(data / "Sounds/UIFx/pushbutton.ogg",
                 OggClaiming(SoundFixture("s16_44k_stereo.ogg"), 134000000));
       },
       {}},
      {"ButtonSoundSparseWave",
       EScript::MenuClicks,
       [](const stdfs::path& data) {
         stdfs::remove(data / "Sounds/UIFx/pushbutton.ogg");
         const std::uint64_t size = vt::limits::kMaxSoundFileBytes - 64;
         WriteSparse(data / "Sounds/UIFx/pushbutton.wav", WaveHeader(size), size);
       },
       {"pushbutton.wav", "16777216"},
       false},
      {"ButtonSoundWaveClaimingLittleBeforeMuch",
       EScript::MenuClicks,
       [](const stdfs::path& data) {
         // Its "data" chunk claims 1000 bytes; 120 MB follow it.
         stdfs::remove(data / "Sounds/UIFx/pushbutton.ogg");
         std::string head = WaveHeader(1044);
         WriteSparse(data / "Sounds/UIFx/pushbutton.wav", head, 120 * kMiB);
       },
       {}},
      {"ButtonSoundsDecodingTogether",
       EScript::MenuClicks,
       [](const stdfs::path& data) {
         // Over a minute of stereo sound (13 MB decoded) each click: the clicks' sounds decode
         // on the sound's own thread while the menu goes on, until they pass the total of the
         // sounds played whole or the time a decoding may take (a sanitized game's is slow).
         Replace(data / "Sounds/UIFx/pushbutton.ogg", LongChainedOgg(2 * kMiB));
       },
       {"pushbutton.ogg", "is not played"}},
      {"QuayMusicAndAmbienceLongChainedOggs",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const std::string chain = LongChainedOgg(vt::limits::kMaxSoundFileBytes - kMiB);
         Replace(data / "Sounds/Music/quay.ogg", chain);
         Replace(data / "Sounds/BackgroundFx/quay.ogg", chain);
       },
       {}},
      {"QuayVoicesLongChainedOggs",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const std::string chain = LongChainedOgg(32 * kMiB);
         for (const char* voice :
              {"pro_quay_intro_01", "pro_quay_intro_02", "pro_quay_intro_03", "pro_quay_intro_04"})
           Replace(data / "Sounds/Talks" / (std::string(voice) + ".ogg"), chain);
       },
       {},
       true},
      {"QuaySoundsPackPaddedWithZeros",
       EScript::NewGame,
       [](const stdfs::path& data) {
         // The quay's music and ambience in the sounds pack, each followed by 60 MB of zeros.
         CPackWriter writer;
         writer.Create(data / "sounds.pac");
         for (const char* name : {"Sounds/Music/quay.ogg", "Sounds/BackgroundFx/quay.ogg"}) {
           std::string padded = ReadFileBytes(data / name);
           padded.resize(padded.size() + 60 * kMiB, '\0');
           writer.AddFile(name, padded.data(), padded.size(), false);
         }
         writer.Close();
       },
       {"quay.ogg", "no whole Ogg page"},
       true},
      {"ThirtySparseFrameFiles",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const stdfs::path folder = data / kGull;
         const std::string frame = ReadFileBytes(folder / "gull_idle_01.png");
         for (const stdfs::path& file : FrameFiles(folder)) stdfs::remove(file);
         for (int i = 1; i <= 30; ++i)
           WriteSparse(folder / FrameName("gull_idle", i), frame,
                       vt::limits::kMaxPictureFileBytes - 4096);
         PlayFrames(folder / "gull_idle.anf", 30);
       },
       {"gull_idle", "not held in memory"},
       true},
      {"FortyFrameNamesOfOnePackEntry",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const stdfs::path folder = data / kGull;
         for (const stdfs::path& file : FrameFiles(folder)) stdfs::remove(file);
         std::vector<std::string> names;
         for (int i = 1; i <= 40; ++i)
           names.push_back(std::string(kGull) + "/" + FrameName("gull_idle", i));
         Replace(data / "graphics.pac", ZipOfOneEntryManyNames(names, ZeroPng(4096, 2047)));
         PlayFrames(folder / "gull_idle.anf", 40);
       },
       {},
       true},
      {"PackOfDeflatedZeros",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const stdfs::path folder = data / kGull;
         std::vector<stdfs::path> frames = FrameFiles(folder);
         CPackWriter writer;
         writer.Create(data / "graphics.pac");
         const std::string zeros(vt::limits::kMaxPictureFileBytes - 4096, '\0');
         for (const stdfs::path& file : frames) {
           writer.AddFile(std::string(kGull) + "/" + file.filename().string(), zeros.data(),
                          zeros.size(), true);
           stdfs::remove(file);
         }
         writer.Close();
       },
       {"gull_idle"},
       true},
      {"QuayHotpointsOfHugeZeroPngs",
       EScript::NewGame,
       [](const stdfs::path& data) {
         // 4096 x 2047 pixels: just under the 8 M pixels of a frame.
         const std::string png = ZeroPng(4096, 2047);
         for (const char* idle : kQuayIdles)
           for (const stdfs::path& file : FrameFiles(data / "animations" / idle))
             Replace(file, png);
       },
       {"pixels"},
       true},
      {"ProgressiveJpegFrames",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const std::string jpeg = SlowestJpeg();
         for (const char* idle : kQuayIdles)
           for (const stdfs::path& file : FrameFiles(data / "animations" / idle))
             Replace(file, jpeg);
       },
       {},
       true},
      {"ProgressiveJpegLayers",
       EScript::NewGame,
       [](const stdfs::path& data) {
         const std::string jpeg = SlowestJpeg();
         Replace(data / "locations/PROLOG/quay/quay.jpg", jpeg);
         Replace(data / "locations/PROLOG/quay/quay_front.png", jpeg);
       },
       {}},
      {"QuayLayersOfHugeZeroPngs",
       EScript::NewGame,
       [](const stdfs::path& data) {
         // 4096 x 2047 pixels: just under the 8 M pixels of a location picture, but the
         // background and its logic map, as large, would pass the 10 M the location's pictures
         // may have together: the background is refused before it is decoded.
         const std::string png = ZeroPng(4096, 2047);
         Replace(data / "locations/PROLOG/quay/quay.jpg", png);
         Replace(data / "locations/PROLOG/quay/quay_front.png", png);
       },
       {"quay.jpg", "half of the 10485760 pixels"},
       true},
      {"QuayIntroSwitchingHugeMapsBackToBack",
       EScript::NewGame,
       [](const stdfs::path& data) {
         // A 2048 x 2048 quay whose entry clip switches its logic map four times before its
         // first line, each switch reporting at once: 4 M pixels decoded for each, and one
         // frame would decode them all after the location's own 9 M.
         const stdfs::path quay = data / "locations/PROLOG/quay";
         const std::string png = ZeroPng(2048, 2048);
         for (const char* name : {"quay.jpg", "quay_map.png", "quay_crate_moved.png"})
           Replace(quay / name, png);
         std::string switches;
         for (int i = 0; i < 4; ++i)
           switches += std::string("<ClipAction actionID=\"CL_QUAY_MAP_") + char('A' + i) +
                       "\" name=\"settechmap\" params=\"" +
                       (i % 2 ? "quay_map.png" : "quay_crate_moved.png") +
                       "\" sfx=\"\" wave=\"\" text=\"\" popup=\"\" groupelem=\"\" "
                       "character=\"Tevo\"/>\n";
         PutBeforeQuayIntro(data, switches);
       },
       {},
       true},
      {"QuayIntroOfFortyThousandInstantActions",
       EScript::NewGame,
       [](const stdfs::path& data) { PutBeforeQuayIntro(data, InstantActions(40000, "")); },
       {"prolog.xml", "CL_QUAY_INTRO", "40007 elements"}},
      {"QuayIntroOfFortyThousandInstantActionsTogether",
       EScript::NewGame,
       [](const stdfs::path& data) { PutBeforeQuayIntro(data, InstantActions(40000, "a")); },
       {"prolog.xml", "CL_QUAY_INTRO", "40007 elements"},
       true},
      {"ScreenPicturesJustUnderTheirBound",
       EScript::MenuClicks,
       [](const stdfs::path& data) {
         // 4096 x 2047 pixels: just under the 8 M pixels of a screen picture.
         const std::string png = ZeroPng(4096, 2047);
         for (const char* name :
              {"usermenu_scr/menu_panel.jpg", "usermenu_scr/cloud1.png", "usermenu_scr/cloud2.png",
               "usermenu_scr/cloud3.png", "usermenu_scr/gulls.png",
               "usermenu_scr/menu_button2_n.png", "usermenu_scr/menu_button2_h.png",
               "popups/font_popup.png", "popups/font_subtitle.png",
               "usermenu_scr/authors/font_names.png", "usermenu_scr/authors/font_title.png"})
           Replace(data / name, png);
       },
       {"is missing or broken"},
       false,
       true},
      {"CostlyJpegAsMenuPanel",
       EScript::MenuClicks,
       [](const stdfs::path& data) { Replace(data / "usermenu_scr/menu_panel.jpg", CostlyJpeg()); },
       {"menu_panel.jpg", "decoding took longer than the"},
       false,
       true},
      {"CostlyJpegsAsLayerTitleAndInventory",
       EScript::NewGameInventoryMenu,
       [](const stdfs::path& data) {
         for (const char* name : kCostlyPictures) Replace(data / name, CostlyJpeg());
       },
       {"decoding took longer than the"},
       false,
       false,
       {"quay_front.png", "title_prolog.jpg", "inventory_background.png"}},
      {"PackClaimingAMillionEntries",
       EScript::NewGame,
       [](const stdfs::path& data) {
         Replace(data / "graphics.pac", vt::test::ZipClaimingEntries(1000000));
       },
       {"graphics.pac", "65536"}},
      // 65000 entries with a comment of 16 KiB each: a directory of a gigabyte (sparse on the
      // disk), refused before libzip would read and keep it all.
      {"PackOfCommentedEntries",
       EScript::NewGame,
       [](const stdfs::path& data) {
         stdfs::remove(data / "graphics.pac");
         vt::test::WriteCommentedZip(data / "graphics.pac", 65000, 16 * 1024);
       },
       {"graphics.pac", "its directory"}},
  };
}

// The frames each script runs and its input, at kStep seconds a frame.
inline constexpr double kStep = 0.05;

inline std::string ScriptText(EScript script) {
  if (script == EScript::MenuClicks) {
    // The options button and the options' back button, three times: six button sounds.
    std::string text;
    for (int round = 0; round < 3; ++round) {
      const int at = 5 + round * 40;
      text += std::to_string(at) + " move 400 319\n" + std::to_string(at + 3) + " click 400 319\n" +
              std::to_string(at + 15) + " move 400 481\n" + std::to_string(at + 18) +
              " click 400 481\n";
    }
    return text;
  }
  // "New game", the opening talk skipped line by line, then the quay's animations play.
  const std::string newGame =
      "4 move 400 194\n7 click 400 194\n30 key Space\n50 key Space\n70 key Space\n"
      "90 key Space\n110 move 700 500\n";
  if (script == EScript::NewGame) return newGame;
  // Then the inventory opened and closed, and the menu opened.
  return newGame + "170 key I\n230 key I\n250 key Esc\n";
}

inline int ScriptFrames(EScript script) {
  switch (script) {
  case EScript::MenuClicks: return 130;
  case EScript::NewGame: return 170;
  case EScript::NewGameInventoryMenu: return 310;
  }
  return 170;
}

// Settings of the game with its log on, warnings and worse to the standard error, so the run's
// output says what the game refused and why.
inline std::string LoggingSettings(const stdfs::path& data) {
  return "<AppSettings><resource_path>" + data.string() +
         "</resource_path><Edit>1</Edit><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
         "<Loging path=\"\" priority=\"WARN_LOG_LEVEL\"/></AppSettings>";
}

// Makes the case's copy of the sample game under `dir` (its data, settings and script).
inline bool PrepareCase(const SHostileCase& hostile, const stdfs::path& dir) {
  const stdfs::path data = vt::test::LinkedGameCopy(dir / "data");
  if (data.empty()) return false;
  hostile.spoil(data);
  WriteFileBytes(dir / "appsettings.xml", LoggingSettings(data));
  WriteFileBytes(dir / "play.script", ScriptText(hostile.script));
  return true;
}

// Plays the prepared case with the game program; `extraEnvironment` for the sanitizers.
inline SMeasuredRun PlayCase(const SHostileCase& hostile, const stdfs::path& dir,
                             const std::string& program,
                             const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<std::string> environment = {
      "XDG_DATA_HOME=" + (dir / "player").string(),
      "SDL_VIDEODRIVER=dummy",
      "SDL_AUDIODRIVER=dummy",
      "VT_TEST_FRAMES=" + std::to_string(ScriptFrames(hostile.script)),
      "VT_TEST_STEP=" + std::to_string(kStep),
      "VT_TEST_SCRIPT=" + (dir / "play.script").string(),
      "VT_TEST_TIMES=" + (dir / "times.txt").string(),
      "VT_TEST_DECODE_MS=" + std::to_string(kRunDecodeMilliseconds)};
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  stdfs::remove(dir / "times.txt");
  SMeasuredRun run = RunMeasured(program, {dir.string()}, environment, dir / "output.txt", 900);
  ReadTimes(dir / "times.txt", run);
  return run;
}

} // namespace vt::hostile
