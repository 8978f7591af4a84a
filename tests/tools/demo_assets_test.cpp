// The sample game's data, read as the game reads it: every name that the acts, the location
// files, the screen files and "walksounds.xml" use resolves, through "graphics.pac" and
// "sounds.pac" built from the data folder by the packer, to a file that the real decoders
// read: pictures decode, animation files read with the animation reader and their phases name
// frames that exist, sounds decode to the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "packer/Packer.h"
#include "platform/image/ImageDecoder.h"
#include "platform/pack/FileLibrary.h"
#include "platform/xml/XmlTree.h"
#include "scene/Animation.h"
#include "sound/OggSoundFile.h"

namespace {

namespace stdfs = std::filesystem;

const stdfs::path kDemo = stdfs::path(VT_SOURCE_DIR) / "data" / "demo";
const char* const kActs[] = {"prolog.xml", "akt1.xml"};

// The cast matters: std::tolower is undefined for negative values, which a plain char holds for
// bytes above 127 where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Strips spaces only, not tabs or line ends. For " a.png " b is 1 and e is 5, so five characters
// are kept. A string of nothing but spaces gives "".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The two packs, built once from the data folder as run.sh builds them.
class DemoPacks {
public:
  // The packs are built on the first call and shared by the later tests of the same run. A failed
  // EXPECT in the constructor therefore counts against whichever test happens to call first.
  static DemoPacks& Get() {
    static DemoPacks packs;
    return packs;
  }
  CFileLibrary graphics, sounds;

  // The bytes of a file of a pack; empty when the pack has no such file.
  static std::vector<uint8_t> Read(CFileLibrary& pack, const std::string& name) {
    std::unique_ptr<CLibFile> file = pack.OpenFile(Slashes(name));
    if (!file) return {};
    // The extra byte keeps the buffer from being empty for a file of size 0; the resize below cuts
    // it to what was really read.
    std::vector<uint8_t> bytes(size_t(file->GetSize()) + 1);
    int got = file->Read(reinterpret_cast<char*>(bytes.data()), int(bytes.size()));
    // A failed read gives the same empty result as a missing file, and so does a file without
    // content. Callers report all three as "not in" the pack.
    if (got < 0) return {};
    bytes.resize(size_t(got));
    return bytes;
  }

private:
  DemoPacks() {
    std::vector<vt::packer::SPackEntry> pictures, sound;
    for (const auto& entry : stdfs::recursive_directory_iterator(kDemo)) {
      // The logs the game writes beside its data are not part of it.
      if (!entry.is_regular_file() || entry.path().extension() == ".log") continue;
      // The name is relative to the data folder and uses forward slashes. Files under "Sounds/" go
      // to the sound pack with that prefix kept, which is why SoundProblem is given folders such
      // as "Sounds/Fx"; the rest goes to the graphics pack.
      std::string name = stdfs::relative(entry.path(), kDemo).generic_string();
      (name.rfind("Sounds/", 0) == 0 ? sound : pictures)
          .push_back({name, vt::test::ReadFile(entry.path())});
    }
    stdfs::path out = stdfs::path(VT_TEST_OUTPUT_DIR) / "demo_packs";
    stdfs::create_directories(out);
    // Both packs must be written before they are loaded: the tests read through the library's own
    // pack reader, not from the lists in memory.
    EXPECT_TRUE(vt::packer::BuildPackFromEntries(pictures, out / "graphics.pac"));
    EXPECT_TRUE(vt::packer::BuildPackFromEntries(sound, out / "sounds.pac"));
    EXPECT_TRUE(graphics.Load((out / "graphics.pac").string().c_str()));
    EXPECT_TRUE(sounds.Load((out / "sounds.pac").string().c_str()));
  }
};

// "" when the picture decodes, else why not.
std::string PictureProblem(const std::string& name) {
  std::vector<uint8_t> bytes = DemoPacks::Read(DemoPacks::Get().graphics, name);
  if (bytes.empty()) return name + ": not in graphics.pac";
  SImageRGBA image;
  std::string error;
  if (!ImageDecoder::Decode(bytes.data(), bytes.size(), image, &error)) return name + ": " + error;
  return "";
}

// For callers that need the picture's size. It gives no reason when decoding fails; for the
// location layers PictureProblem is run on the same name first and reports it.
SImageRGBA Picture(const std::string& name) {
  std::vector<uint8_t> bytes = DemoPacks::Read(DemoPacks::Get().graphics, name);
  SImageRGBA image;
  ImageDecoder::Decode(bytes.data(), bytes.size(), image, nullptr);
  return image;
}

// A sound of a category folder ("Sounds/Talks"), looked up in lower case as the game does.
std::string SoundProblem(const std::string& folder, const std::string& name) {
  // Only the name is lowered, the folder keeps its case: "Sounds/Music" with "Menu" looks up
  // "Sounds/Music/menu.ogg". A sound file with a capital in its name is thus found only if the
  // pack's lookup ignores case.
  std::string path = folder + "/" + Lower(name) + ".ogg";
  std::vector<uint8_t> bytes = DemoPacks::Read(DemoPacks::Get().sounds, path);
  if (bytes.empty()) return path + ": not in sounds.pac";
  COggSoundFile ogg;
  if (ogg.OpenFromMemory(std::move(bytes), nullptr, kSoundFileRead) != 0)
    return path + ": does not open";
  // Decodes in blocks of 65536 bytes until one comes back short. A sound of 150000 bytes takes
  // reads of 65536, 65536 and 18928; one that fills its last block exactly takes one more read,
  // which returns 0.
  std::vector<char> buffer(1 << 16);
  uint32_t total = 0, read = 0;
  do {
    if (ogg.Read(buffer.data(), uint32_t(buffer.size()), &read) != 0)
      return path + ": does not decode";
    total += read;
  } while (read == buffer.size());
  return total > 0 ? "" : path + ": no samples";
}

// Reads an animation folder with the animation reader; "" when its ".anf" reads, has a
// positive play length, and every frame it names exists and decodes.
std::string AnimationProblem(const std::string& folder, const std::string& base,
                             bool needsFile = true) {
  // Frame numbers the phases use. The set stays empty when needsFile is false, and then only the
  // frame pictures themselves are checked.
  std::set<int> frames;
  if (needsFile) {
    std::vector<uint8_t> text =
        DemoPacks::Read(DemoPacks::Get().graphics, folder + "/" + base + ".anf");
    if (text.empty()) return folder + "/" + base + ".anf: not in graphics.pac";
    // ReadFromText gets a bare pointer with no length, so the text needs a closing zero.
    text.push_back(0);
    CAnimation animation;
    if (!animation.ReadFromText(reinterpret_cast<const char*>(text.data()), base + ".anf"))
      return base + ".anf: does not read";
    if (animation.GetPlayLength() <= 0) return base + ".anf: nothing to play";
    // The file carries its own base name for the frames. The check ignores case, and the frames
    // below are looked up by the name of the folder, not by the one in the file.
    if (Lower(animation.GetBaseName()) != Lower(base))
      return base + ".anf: names frames " + animation.GetBaseName();
    for (int c = 0; c < animation.GetCycleCount(); ++c)
      for (int f : animation.GetCycle(c)->frames) frames.insert(f);
  }
  // Counts frames from 0 up to the first one missing, so a gap ends the count: with frames 0, 1, 2
  // and 4 present, count is 3 and a phase that names frame 4 is reported.
  int count = 0;
  while (!DemoPacks::Read(DemoPacks::Get().graphics,
                          folder + "/" + CAnimation::FrameFileName(base, count))
              .empty())
    ++count;
  if (count == 0) return folder + ": no frames of " + base;
  // The set is ordered, so its last element is the highest frame named. Numbering starts at 0:
  // with 5 frames, 4 is the highest allowed.
  if (!frames.empty() && *frames.rbegin() >= count)
    return base + ": a phase names frame " + std::to_string(*frames.rbegin()) + " of " +
           std::to_string(count);
  for (int k = 0; k < count; ++k) {
    std::string problem = PictureProblem(folder + "/" + CAnimation::FrameFileName(base, k));
    if (!problem.empty()) return problem;
  }
  return "";
}

// Gathers the problems of a whole test so that one run shows them all instead of stopping at the
// first. Add drops empty strings, so the result of a check can be passed straight in.
struct Problems {
  std::vector<std::string> list;
  void Add(const std::string& p) {
    if (!p.empty()) list.push_back(p);
  }
  std::string Text() const {
    std::string s;
    for (const auto& p : list) s += p + "\n";
    return s;
  }
};

// A file that does not parse fails the test but does not end it: ASSERT cannot be used in a
// function that returns a value.
vt::xml::Document Parse(const stdfs::path& path) {
  vt::xml::Document doc;
  EXPECT_TRUE(doc.ParseFile(path, nullptr)) << path;
  return doc;
}

// Calls f on every element under (and including) node.
template <class F> void Walk(vt::xml::Node node, F&& f) {
  // An element is visited before its own children, in document order. The node passed in is only
  // the starting point, so a walk from DocumentNode begins with the root element.
  for (vt::xml::Node n = node.FirstChildElement(); !n.IsNull(); n = n.NextSiblingElement()) {
    f(n);
    Walk(n, f);
  }
}

// A missing attribute and an empty one both give "", and callers treat them alike. The null check
// is needed because a std::string must not be built from a null pointer.
std::string Attr(vt::xml::Node n, const char* name) {
  const char* v = n.FindAttribute(name);
  return v ? v : "";
}

// Walk cannot be stopped early, so the test for an empty id is what keeps the first Act's id when
// later elements have one too. The id becomes a folder name below "locations/".
std::string ActId(vt::xml::Document& doc) {
  std::string id;
  Walk(doc.DocumentNode(), [&](vt::xml::Node n) {
    if (std::string(n.Name()) == "Act" && id.empty()) id = Attr(n, "id");
  });
  return id;
}

TEST(DemoAssets, EveryNameTheActsUseResolvesToDataThatDecodes) {
  Problems problems;
  // Names are collected first and checked after both acts are read, so an animation used by many
  // clips is decoded once.
  std::set<std::string> animations;
  for (const char* act : kActs) {
    vt::xml::Document doc = Parse(kDemo / act);
    std::string actId = ActId(doc);
    Walk(doc.DocumentNode(), [&](vt::xml::Node n) {
      std::string tag = n.Name();
      if (tag == "Animation") animations.insert(Attr(n, "name"));
      if (tag == "Sfx") problems.Add(SoundProblem("Sounds/Fx", Attr(n, "name")));
      if (tag == "Item") {
        problems.Add(PictureProblem("inventory_scr/" + Attr(n, "picname")));
        problems.Add(PictureProblem("inventory_scr/" + Attr(n, "cursorname")));
        problems.Add(SoundProblem("Sounds/Talks", Attr(n, "filename")));
      }
      if (tag == "ClipAnimation" || tag == "ClipAction") {
        // The two kinds of clip name their voice by different attributes. Voice and sfx are both
        // optional here, unlike the sounds of Sfx and Item, where an empty name is reported.
        std::string wave = Attr(n, tag == "ClipAnimation" ? "wavename" : "wave");
        if (!wave.empty()) problems.Add(SoundProblem("Sounds/Talks", wave));
        if (!Attr(n, "sfx").empty()) problems.Add(SoundProblem("Sounds/Fx", Attr(n, "sfx")));
        std::string action = Attr(n, "name"), params = Attr(n, "params");
        // The picture is the part of params before the first comma, or all of it when there is
        // none: "a.png, 3" gives "a.png".
        if (action == "showpicture")
          problems.Add(PictureProblem("static/" + Trim(params.substr(0, params.find(',')))));
        // This params names another act's file, looked for in the data folder itself, where Parse
        // reads the acts too, rather than in a pack.
        if (action == "zakoncz akt" && !stdfs::exists(kDemo / Trim(params)))
          problems.Add(params + ": no such act file");
      }
      if (tag == "Location") {
        std::string loc = Attr(n, "name");
        std::string file = "locations/" + actId + "/" + loc + "/" + loc + ".xml";
        if (DemoPacks::Read(DemoPacks::Get().graphics, file).empty())
          problems.Add(file + ": not in graphics.pac");
        // Music and background sound are found by the location's own name, so each location needs
        // a file in both folders.
        problems.Add(SoundProblem("Sounds/Music", loc));
        problems.Add(SoundProblem("Sounds/BackgroundFx", loc));
        // The outer walk reaches these clips as well, but there the enclosing location is not
        // known, and the picture's path needs it.
        Walk(n, [&](vt::xml::Node c) {
          if (std::string(c.Name()) == "ClipAction" && Attr(c, "name") == "settechmap")
            problems.Add(
                PictureProblem("locations/" + actId + "/" + loc + "/" + Trim(Attr(c, "params"))));
        });
      }
    });
  }
  // These walks are required whether or not an act mentions them: eight letters for each of the
  // two characters, sixteen names in all.
  for (const char* who : {"Tevo", "Bramsel"})
    for (char d = 'A'; d <= 'H'; ++d) animations.insert(std::string(who) + "_chodzi_" + d);
  animations.insert("default");
  for (const std::string& name : animations)
    problems.Add(AnimationProblem("animations/" + name, name));
  for (const char* who : {"Tevo", "Bramsel"}) {
    std::string turn = std::string(who) + "_obrot";
    // The turn folders are checked without an ".anf": their frames only have to exist and decode.
    problems.Add(AnimationProblem("animations/" + turn, turn, false));
  }
  for (const char* music : {"menu", "credits", "default"})
    problems.Add(SoundProblem("Sounds/Music", music));
  EXPECT_TRUE(problems.list.empty()) << problems.Text();
}

TEST(DemoAssets, LocationFilesNameTheActsHotpointsAndPicturesThatDecode) {
  Problems problems;
  for (const char* act : kActs) {
    vt::xml::Document doc = Parse(kDemo / act);
    std::string actId = ActId(doc);
    Walk(doc.DocumentNode(), [&](vt::xml::Node n) {
      // The return leaves the lambda for this element only. Locations without a displayname are
      // passed over and the walk goes on.
      if (std::string(n.Name()) != "Location" || n.FindAttribute("displayname") == nullptr) return;
      std::string loc = Attr(n, "name"), folder = "locations/" + actId + "/" + loc;
      // Hotpoint ids from the act and from the location's file. Comparing the sets as a whole
      // catches an id missing on either side.
      std::set<std::string> wanted, found;
      Walk(n, [&](vt::xml::Node h) {
        if (std::string(h.Name()) == "Hotpoint") wanted.insert(Attr(h, "id"));
      });
      std::vector<uint8_t> text =
          DemoPacks::Read(DemoPacks::Get().graphics, folder + "/" + loc + ".xml");
      vt::xml::Document file;
      // Inside the lambda a failed ASSERT leaves only this call: the test is marked failed, but
      // the remaining locations are still checked.
      ASSERT_TRUE(file.ParseBuffer(text.data(), text.size(), nullptr)) << folder;
      // From here the file is read by position, not by tag. The location is the root's first
      // child; of its children the first holds the layers, the third the hotpoints and the fourth
      // the background animations. An element inserted among them shifts what the loops below
      // read.
      vt::xml::Node location = file.RootElement().FirstChildElement();
      vt::xml::Node layers = location.FirstChildElement();
      SImageRGBA background;
      // The first child of the list is stepped over, and the same is done for the hotpoints and
      // the background animations below.
      for (vt::xml::Node l = layers.FirstChildElement().NextSiblingElement(); !l.IsNull();
           l = l.NextSiblingElement()) {
        std::string pic = folder + "/" + Attr(l, "name");
        problems.Add(PictureProblem(pic));
        // The first layer that gives a picture serves as the background, whose size the checks
        // below use.
        if (background.Empty()) background = Picture(pic);
      }
      SImageRGBA map = Picture(folder + "/" + Attr(location, "GameLogicMap"));
      if (map.width != background.width || map.height != background.height)
        problems.Add(loc + ": the logic map is not the background's size");
      if (background.width < 800 || background.width > 2400 || background.height != 600)
        problems.Add(loc + ": background of " + std::to_string(background.width) + " x " +
                     std::to_string(background.height));
      vt::xml::Node hotpoints = layers.NextSiblingElement().NextSiblingElement();
      for (vt::xml::Node h = hotpoints.FirstChildElement().NextSiblingElement(); !h.IsNull();
           h = h.NextSiblingElement()) {
        found.insert(Attr(h, "id"));
        std::string idle = Attr(h, "idle_animation"), bitmap = Attr(h, "bitmap");
        if (!idle.empty()) problems.Add(AnimationProblem("animations/" + idle, idle));
        if (!bitmap.empty()) {
          // Cuts the last seven characters: "door_01.png" becomes "door", and the picture is
          // looked for as "hotpoints/door/door_01.png". The ending is removed by length and not
          // compared, so bitmap names have to end in "_01.png" or something equally long.
          std::string base = bitmap.substr(0, bitmap.size() - std::string("_01.png").size());
          problems.Add(PictureProblem(folder + "/hotpoints/" + base + "/" + bitmap));
        }
      }
      if (found != wanted) problems.Add(loc + ": its hotpoints differ from the act's");
      vt::xml::Node anims = hotpoints.NextSiblingElement();
      for (vt::xml::Node a = anims.FirstChildElement().NextSiblingElement(); !a.IsNull();
           a = a.NextSiblingElement()) {
        std::string name = Attr(a, "name");
        problems.Add(AnimationProblem(folder + "/backgroundanims/" + name, name, false));
      }
    });
  }
  EXPECT_TRUE(problems.list.empty()) << problems.Text();
}

// The screens' files: every picture they name (relative to the screen's folder) decodes.
TEST(DemoAssets, ScreenFilesNamePicturesThatDecode) {
  Problems problems;
  const char* screens[][2] = {{"usermenu_scr", "usermenuconfig.xml"},
                              {"usermenu_scr/save", "saveconfig.xml"},
                              {"usermenu_scr/options", "optionsconfig.xml"},
                              {"usermenu_scr/message", "messagebox.xml"},
                              {"usermenu_scr/authors", "authorsconfig.xml"},
                              {"popups", "popups.xml"},
                              {"inventory_scr", "Inventoryconfig.xml"},
                              {"map_scr/PROLOG", "mapconfig.xml"},
                              {"map_scr/AKT1", "mapconfig.xml"},
                              {"act_intro", "act_intro.xml"},
                              {"cursors", "cursors.xml"}};
  const std::set<std::string> pictureAttributes = {
      "texture",  "borderL",  "borderR",  "borderU", "borderD",     "cornerLU",
      "cornerRU", "cornerLD", "cornerRD", "tail",    "fontfilename"};
  for (auto& screen : screens) {
    std::string folder = screen[0];
    vt::xml::Document doc = Parse(kDemo / folder / screen[1]);
    Walk(doc.DocumentNode(), [&](vt::xml::Node n) {
      for (vt::xml::Attribute a = n.FirstAttribute(); !a.IsNull(); a = a.Next()) {
        std::string name = a.Name(), value = a.Value();
        // Frame and title pictures come as series, so they are matched by prefix. The two excluded
        // names begin with "Title" as well but do not name pictures.
        bool frame = name.rfind("BackgroundFrame", 0) == 0 ||
                     (name.rfind("Title", 0) == 0 && name != "TitleStart" && name != "TitlesCount");
        // slot thumbnails come from saving; the flash names a series, checked below
        if (value.empty() || value.rfind("save_", 0) == 0 || std::string(n.Name()) == "ToothFlash")
          continue;
        if (pictureAttributes.count(name) || frame)
          problems.Add(PictureProblem(folder + "/" + value));
        // Every attribute of a GameCursor that gets this far is taken as the name of an animation
        // with a folder of its own below "cursors/", so an attribute of another kind would be
        // reported as a missing animation.
        if (folder == "cursors" && std::string(n.Name()) == "GameCursor")
          problems.Add(AnimationProblem("cursors/" + value, value));
        // Size is taken from the data folder, not from the pack. file_size throws when the file is
        // missing, which fails the test without reaching the summary of problems.
        if (name == "datfilename" && stdfs::file_size(kDemo / folder / value) < 256)
          problems.Add(folder + "/" + value + ": shorter than 256 widths");
      }
      if (std::string(n.Name()) == "ToothFlash")
        for (int k = 1; k <= std::stoi(Attr(n, "count")); ++k)
          problems.Add(PictureProblem(folder + "/" + Attr(n, "texture") + std::to_string(k) +
                                      Attr(n, "type")));
    });
  }
  // These names, and the sounds after them, are listed here by hand because the loop over the
  // screen files does not look for them.
  problems.Add(PictureProblem("loader/loader.png"));
  problems.Add(PictureProblem("inventory_scr/default.png"));
  problems.Add(PictureProblem("inventory_scr/default_kurs.png"));
  for (const char* ui : {"pushbutton", "checkbox", "efekty", "gadki"})
    problems.Add(SoundProblem("Sounds/UIFx", ui));
  for (const char* fx : {"piorun1", "piorun2", "default"})
    problems.Add(SoundProblem("Sounds/Fx", fx));
  EXPECT_TRUE(problems.list.empty()) << problems.Text();
}

TEST(DemoAssets, FootstepTablesNameSoundsThatDecode) {
  Problems problems;
  vt::xml::Document doc = Parse(kDemo / "Sounds" / "walksounds.xml");
  int entries = 0;
  Walk(doc.DocumentNode(), [&](vt::xml::Node n) {
    if (std::string(n.Name()) != "WalkSound") return;
    ++entries;
    problems.Add(SoundProblem("Sounds/Fx", Attr(n, "SoundName")));
  });
  // Without this, a file with no WalkSound elements would pass with nothing checked.
  EXPECT_GT(entries, 0);
  EXPECT_TRUE(problems.list.empty()) << problems.Text();
}

// The characters' animations as the walking, turning and talking code expects them: a walk
// stands in its start and end phases and strides in a middle phase, which the walk repeats; a
// talk has a middle phase, which repeats while the voice lasts; the turn holds a whole number
// of frames per direction.
TEST(DemoAssets, CharacterAnimationsHaveThePhasesTheirPlayersNeed) {
  Problems problems;
  auto read = [&](const std::string& name) {
    std::vector<uint8_t> text =
        DemoPacks::Read(DemoPacks::Get().graphics, "animations/" + name + "/" + name + ".anf");
    // Also turns the empty result for a missing file into a valid empty C string.
    text.push_back(0);
    CAnimation animation;
    animation.ReadFromText(reinterpret_cast<const char*>(text.data()), name + ".anf");
    return animation;
  };
  for (const char* who : {"Tevo", "Bramsel"}) {
    for (char d = 'A'; d <= 'H'; ++d) {
      for (const char* kind : {"_chodzi_", "_talk_"}) {
        const std::string name = std::string(who) + kind + d;
        CAnimation a = read(name);
        // The count is tested first, so phase 2, the middle one, is asked for only when it exists.
        // It needs at least two frames, since a single one repeated would show no movement.
        if (a.GetMiddleCycleCount() < 1 || a.GetCycle(2)->frames.size() < 2)
          problems.Add(name + ": no middle phase");
      }
    }
    const std::string turn = std::string(who) + "_obrot";
    int frames = 0;
    while (!DemoPacks::Read(DemoPacks::Get().graphics,
                            "animations/" + turn + "/" + CAnimation::FrameFileName(turn, frames))
                .empty())
      ++frames;
    // The first test is needed for a turn with no frames, because 0 is divisible by 8 as well. 24
    // frames pass with three for each direction; 20 leave a remainder of 4 and are reported.
    if (frames < 8 || frames % 8 != 0)
      problems.Add(turn + ": " + std::to_string(frames) + " frames");
  }
  EXPECT_TRUE(problems.list.empty()) << problems.Text();
}

TEST(DemoAssets, TheWholeSampleGameStaysUnderSixtyMegabytes) {
  // Adds up the files on disk, not the packs. The logs that DemoPacks leaves out are counted here.
  // The limit is 62914560 bytes, and reaching it exactly already fails.
  uintmax_t total = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(kDemo))
    if (entry.is_regular_file()) total += entry.file_size();
  EXPECT_LT(total, uintmax_t(60) * 1024 * 1024);
}

} // namespace
