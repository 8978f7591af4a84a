// vtcheck <data folder>: the authors' check of a game's data before it ships.
//
// Loads every act of every game file and every sound the game reads, the way the game reads
// them (and checks that every sound an act names is there), parses every other XML file and
// every animation file, decodes every picture, and prints every problem the game would log (a
// value that does not scan, a reference that names nothing, a file that does not decode or
// that the game cannot play) with its file and line. The exit status is 0 when there is none,
// 1 when there is any, 2 for a wrong command line.
//
// The checks are the list kChecks below, one function each. A subsystem that reads data of
// its own adds its check there with one line (the scene: every location's file and its
// pictures and animations; the screens: every screen definition), written like CheckActs:
// load what the game loads, through the game's own readers; the problems are the warnings
// those readers log, collected by the runner.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/LocaleText.h"
#include "app/StartupSettings.h"
#include "foundation/AppConfig.h"
#include "foundation/DataNames.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "gui/ActBeginVisualization.h"
#include "gui/BitmapFont.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "logic/GameCheck.h"
#include "logic/GameState.h"
#include "packer/DataLinks.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"
#include "scene/Animation.h"
#include "sound/OggSoundFile.h"
#include "sound/WaveSoundFile.h"

namespace {

namespace stdfs = std::filesystem;

struct SCheckContext {
  stdfs::path data;     // the data folder
  int filesChecked = 0; // what the checks read, for the summary
};

using CheckFunction = void (*)(SCheckContext& context);

struct SCheck {
  const char* name;
  CheckFunction run;
};

bool HasExtension(const stdfs::path& path, const char* extension) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext == extension;
}

std::vector<stdfs::path> FilesUnder(const stdfs::path& folder, const char* extension,
                                    bool recursive) {
  std::vector<stdfs::path> files;
  std::error_code error;
  if (recursive) {
    for (stdfs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->is_regular_file(error) && HasExtension(it->path(), extension))
        files.push_back(it->path());
  } else {
    for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      if (it->is_regular_file(error) && HasExtension(it->path(), extension))
        files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The ids of the acts a game file defines ("Game/Acts/Act/@id"); empty for any other XML.
std::vector<std::string> ActsOf(const stdfs::path& file) {
  std::vector<std::string> acts;
  CXmlFile xml(file.string());
  if (xml.Open(0, "Game") != XML_SUCCESS) return acts;
  if (xml.GoToChild("Acts") != XML_SUCCESS) return acts;
  for (int i = 0, n = xml.CountChildren("Act"); i < n; ++i) {
    xml.NextElement();
    std::string id;
    if (xml.GetStringAttribute("id", &id) == XML_SUCCESS) acts.push_back(id);
    xml.EndElement();
  }
  return acts;
}

// Whether the sound front end finds the sound: "Sounds/Talks/<name>" or "Sounds/Fx/<name>",
// as written, or with ".ogg" or ".wav", ignoring case.
bool SoundFileExists(const stdfs::path& data, const std::string& name, bool effect) {
  const stdfs::path base =
      data / "Sounds" / (effect ? "Fx" : "Talks") / vt::fs::NormalizePath(name);
  std::error_code error;
  for (const char* suffix : {"", ".ogg", ".wav"})
    if (auto found = vt::fs::FindNoCase(base.string() + suffix);
        found && stdfs::is_regular_file(*found, error))
      return true;
  return false;
}

// Every act of every game file at the top of the data folder, loaded as the game loads it:
// the readers log what does not scan, the reference check what names nothing.
void CheckActs(SCheckContext& context) {
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", false)) {
    for (const std::string& act : ActsOf(file)) {
      ++context.filesChecked;
      CGame::Release();
      CGameState::Release();
      if (!CGame::GetInstance()->LoadGameXml(file.string(), act, false)) {
        VT_LOG(nullptr, ERROR_LOG_LEVEL, "vtcheck", "Act \"%s\" of \"%s\" does not load",
               act.c_str(), file.string().c_str());
        continue;
      }
      CheckGameSounds(*CGame::GetInstance(), "\"" + file.string() + "\"",
                      [&](const std::string& name, bool effect) {
                        return SoundFileExists(context.data, name, effect);
                      });
    }
  }
  CGame::Release();
  CGameState::Release();
}

// Decodes a sound file whole, as the game plays it, so every hole and every cut is logged.
void DecodeWhole(CSoundFile& sound, const stdfs::path& file) {
  if (sound.Open(file.string().c_str(), nullptr, kSoundFileRead) != vt::audio::S_OK) return;
  std::vector<uint8_t> buffer(1 << 16);
  uint32_t read = 0;
  while (sound.Read(buffer.data(), uint32_t(buffer.size()), &read) == vt::audio::S_OK && read > 0) {
  }
  sound.Close();
}

// Every sound in the data folder: it must decode, and the mixer must be able to play it.
void CheckSounds(SCheckContext& context) {
  for (const stdfs::path& file : FilesUnder(context.data, ".wav", true)) {
    ++context.filesChecked;
    CWaveSoundFile sound;
    DecodeWhole(sound, file);
  }
  for (const stdfs::path& file : FilesUnder(context.data, ".ogg", true)) {
    ++context.filesChecked;
    COggSoundFile sound;
    DecodeWhole(sound, file);
  }
}

// Every other XML file (locations, screens, popups, cursors, footsteps) must parse; what
// each holds is checked by its own reader when the game loads it.
void CheckXmlFiles(SCheckContext& context) {
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", true)) {
    if (file.parent_path() == context.data &&
        (!ActsOf(file).empty() || file.filename() == "appsettings.xml"))
      continue; // the acts are loaded whole above; the settings are the program's
    ++context.filesChecked;
    CXmlFile xml(file.string());
    xml.Open(0, "");
  }
}

// The attributes the scene's and the screens' readers take as names of files of the data,
// with the words their warnings use; "*" stands for any element. The game refuses a name
// that leaves its folder (absolute, or climbing with ".."), and so does this check.
struct SNameAttribute {
  const char* element;
  const char* attribute;
  const char* what;
};
const SNameAttribute kNameAttributes[] = {
    {"Location", "name", "location name"},
    {"Location", "GameLogicMap", "logic map"},
    {"Layer", "name", "layer picture"},
    {"Hotpoint", "idle_animation", "idle animation"},
    {"Hotpoint", "bitmap", "bitmap"},
    {"BackgroundAnimation", "name", "background animation"},
    {"Animation", "name", "animation"},
    {"WalkSound", "SoundName", "footstep sound"},
    {"SubLog", "filename", "log file"},
    {"*", "texture", "texture"},
    {"*", "fontfilename", "fontfilename"},
    {"*", "datfilename", "datfilename"},
    {"Popup", "borderL", "borderL"},
    {"Popup", "borderR", "borderR"},
    {"Popup", "borderU", "borderU"},
    {"Popup", "borderD", "borderD"},
    {"Popup", "cornerLU", "cornerLU"},
    {"Popup", "cornerRU", "cornerRU"},
    {"Popup", "cornerLD", "cornerLD"},
    {"Popup", "cornerRD", "cornerRD"},
    {"Popup", "tail", "tail"},
    {"GameCursor", "NormalCursor", "cursor shape"},
    {"GameCursor", "OutCursor", "cursor shape"},
    {"GameCursor", "WalkCursor", "cursor shape"},
    {"GameCursor", "HandCursor", "cursor shape"},
    {"GameCursor", "MouthCursor", "cursor shape"},
    {"GameCursor", "EyeCursor", "cursor shape"},
    {"GameCursor", "MoveCursor", "cursor shape"},
};

void CheckNamesUnder(const vt::xml::Node& element, const stdfs::path& file, CXmlFile& xml) {
  for (vt::xml::Node node = element; !node.IsNull(); node = node.NextSiblingElement()) {
    for (const SNameAttribute& rule : kNameAttributes) {
      if (std::string_view(rule.element) != "*" && std::string_view(rule.element) != node.Name())
        continue;
      if (const char* value = node.FindAttribute(rule.attribute))
        AcceptDataName("\"" + file.string() + "\" line " + std::to_string(xml.GetLine(node)),
                       rule.what, value);
    }
    CheckNamesUnder(node.FirstChildElement(), file, xml);
  }
}

// Every name of a file in the XML files other than the acts (whose readers report their own
// when the acts load) must stay inside its folder.
void CheckNames(SCheckContext& context) {
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", true)) {
    if (file.parent_path() == context.data && !ActsOf(file).empty()) continue;
    CXmlFile xml(file.string());
    if (xml.Open(0, "") != XML_SUCCESS) continue; // reported by the xml check
    CheckNamesUnder(xml.GetPosition().element, file, xml);
  }
}

// Every animation file, read by the scene's own reader.
void CheckAnimations(SCheckContext& context) {
  for (const stdfs::path& file : FilesUnder(context.data, ".anf", true)) {
    ++context.filesChecked;
    std::vector<char> text;
    if (!vt::fs::ReadWholeFile(file, text)) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "\"%s\" cannot be read", file.string().c_str());
      continue;
    }
    text.push_back('\0');
    CAnimation animation;
    animation.ReadFromText(text.data(), file.string());
  }
}

// Every picture must decode whole (a cut JPEG decodes with a warning: that counts too).
void CheckPictures(SCheckContext& context) {
  for (const char* extension : {".png", ".jpg", ".jpeg", ".bmp"})
    for (const stdfs::path& file : FilesUnder(context.data, extension, true)) {
      ++context.filesChecked;
      std::vector<char> bytes;
      SImageRGBA picture;
      std::string error;
      if (!vt::fs::ReadWholeFile(file, bytes))
        error = "cannot be read";
      else if (!ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     picture, &error) &&
               error.empty())
        error = "does not decode";
      if (!error.empty())
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "picture \"%s\": %s", file.string().c_str(),
               error.c_str());
    }
}

// ---- what the start reads besides the acts: damage that would pass without a word ----------

bool IsFolder(const stdfs::path& path) {
  std::error_code error;
  return stdfs::is_directory(path, error);
}

// The act intro's definition, read by the intro itself: a file that cannot be read or parsed,
// names no frame or names a picture that is not in its folder.
void CheckActIntro(SCheckContext& context) {
  if (!IsFolder(context.data / "act_intro")) return;
  ++context.filesChecked;
  CActBeginVisualization::GetInstance()->Load();
  CActBeginVisualization::Release();
}

// The user menu's locale text: missing, empty or cut short.
void CheckLocaleText(SCheckContext& context) {
  if (!IsFolder(context.data / "usermenu_scr")) return;
  ++context.filesChecked;
  SLocaleText text;
  LoadLocaleText(context.data.string(), text);
}

// The user menu's definition and each picture it names: without one of them the game does
// not start. (Every picture that is there is decoded by the pictures' check.)
void CheckMenuPictures(SCheckContext& context) {
  const stdfs::path folder = context.data / "usermenu_scr";
  if (!IsFolder(folder)) return;
  ++context.filesChecked;
  CUserMenu::Release();
  CUserMenu* menu = CUserMenu::GetInstance();
  if (menu->Load(folder / "usermenuconfig.xml")) {
    for (const std::string& name : menu->GetPictureNames()) {
      if (!name.empty() && !vt::fs::ResolveInside(name)) continue; // the names' check reports it
      std::error_code error;
      const auto found = vt::fs::FindNoCase(folder / vt::fs::NormalizePath(name));
      if (name.empty() || !found || !stdfs::is_regular_file(*found, error))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
               "\"usermenuconfig.xml\": the picture \"%s\" (in \"%s\") is missing", name.c_str(),
               folder.string().c_str());
    }
  }
  CUserMenu::Release();
}

// Every width table a screen names beside its glyph sheet ("datfilename" and "fontfilename",
// relative to the screen's folder): it must hold 256 widths, none wider than a cell.
void CheckWidthTables(SCheckContext& context) {
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", true)) {
    vt::xml::Document document;
    std::vector<vt::xml::XPathMatch> fonts;
    if (!document.ParseFile(file, nullptr) ||
        !document.SelectAll("//*[@datfilename]", fonts, nullptr))
      continue;
    for (const vt::xml::XPathMatch& font : fonts) {
      const char* table = font.element.FindAttribute("datfilename");
      const char* sheet = font.element.FindAttribute("fontfilename");
      if (table == nullptr || *table == '\0') continue;
      // A name that leaves the screen's folder is the names' check's to report: never read it.
      if (!vt::fs::ResolveInside(table) || (sheet != nullptr && !vt::fs::ResolveInside(sheet)))
        continue;
      ++context.filesChecked;
      const stdfs::path tablePath = file.parent_path() / vt::fs::NormalizePath(table);
      std::vector<char> widths, picture;
      if (!vt::fs::ReadWholeFile(tablePath, widths) || widths.size() < 256) {
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
               "width table \"%s\" (named in \"%s\") %s where 256 bytes are needed",
               tablePath.string().c_str(), file.string().c_str(),
               widths.empty() ? "cannot be read or is empty"
                              : ("has " + std::to_string(widths.size()) + " bytes").c_str());
        continue;
      }
      SImageRGBA image;
      if (sheet == nullptr ||
          !vt::fs::ReadWholeFile(file.parent_path() / vt::fs::NormalizePath(sheet), picture) ||
          !ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(picture.data()), picture.size(),
                                image, nullptr))
        continue; // the sheet's own problem is the pictures' check's
      CBitmapFont::CheckWidthTable(reinterpret_cast<const uint8_t*>(widths.data()), widths.size(),
                                   image.width, tablePath.string());
    }
  }
}

// The two characters' animations: eight walk cycles, each with its frames and its ".anf",
// and the turn with at least 8 frames; and every other animation with frames beside an ".anf".
void CheckCharacterAnimations(SCheckContext& context) {
  const stdfs::path animations = context.data / "animations";
  if (!IsFolder(animations)) return;
  auto exists = [](const stdfs::path& path) {
    std::error_code error;
    const auto found = vt::fs::FindNoCase(path);
    return found && stdfs::is_regular_file(*found, error);
  };
  auto frame = [&](const std::string& base, int number) {
    return animations / base /
           (base + (number < 10 ? "_0" : "_") + std::to_string(number) + ".png");
  };
  for (const char* character : {"Tevo", "Bramsel"}) {
    for (char letter = 'A'; letter <= 'H'; ++letter) {
      ++context.filesChecked;
      const std::string base = std::string(character) + "_chodzi_" + letter;
      if (!exists(frame(base, 1)))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
               "Failed to load frames for animation %s (\"%s\" is missing)", base.c_str(),
               frame(base, 1).string().c_str());
    }
    const std::string turn = std::string(character) + "_obrot";
    if (!exists(frame(turn, 8)))
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
             "Failed to load frames for animation %s (8 frames or more needed)", turn.c_str());
  }
  std::error_code error;
  for (stdfs::directory_iterator it(animations, error), end; !error && it != end;
       it.increment(error)) {
    const std::string base = it->path().filename().string();
    if (!it->is_directory(error) || !exists(frame(base, 1))) continue;
    const std::string lower = vt::fs::ToLowerAscii(base);
    if (lower.size() > 6 && lower.compare(lower.size() - 6, 6, "_obrot") == 0)
      continue; // turns have none
    if (!exists(it->path() / (base + ".anf")))
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
             "animation file \"%s\" cannot be read: animation %s has no cycles and does not play",
             (it->path() / (base + ".anf")).string().c_str(), base.c_str());
  }
}

// The program's settings: a font the start would refuse, or none.
void CheckSettings(SCheckContext& context) {
  const stdfs::path file = context.data / "appsettings.xml";
  std::error_code error;
  if (!stdfs::is_regular_file(file, error)) return;
  ++context.filesChecked;
  CAppConfig::Release();
  if (CAppConfig::GetInstance()->Load(file.string()) == 1) {
    const SStartupSettings settings =
        ReadStartupSettings(*CAppConfig::GetInstance(), file.string());
    if (!settings.HasFont())
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
             "%s: \"Font\" and a non-zero \"FontSize\" are required; the game does not start",
             file.string().c_str());
  }
  CAppConfig::Release();
}

// The checks, in order. Add a subsystem's check here with one line.
const SCheck kChecks[] = {
    {"acts", CheckActs},
    {"sounds", CheckSounds},
    {"xml", CheckXmlFiles},
    {"animations", CheckAnimations},
    {"pictures", CheckPictures},
    {"act intro", CheckActIntro},
    {"locale text", CheckLocaleText},
    {"menu", CheckMenuPictures},
    {"width tables", CheckWidthTables},
    {"characters", CheckCharacterAnimations},
    {"settings", CheckSettings},
    {"names", CheckNames},
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vtcheck <data folder>\n");
    return 2;
  }
  SCheckContext context;
  context.data = argv[1];
  std::error_code error;
  if (!stdfs::is_directory(context.data, error)) {
    std::fprintf(stderr, "vtcheck: \"%s\" is not a folder\n", argv[1]);
    return 2;
  }
  // Every line the game's readers log at warning level or above is a problem and is printed
  // here; the game's own log goes to a scratch file, so nothing is shown twice.
  CLoging* log = CLoging::GetInstance();
  const stdfs::path scratchLog = stdfs::temp_directory_path(error) / "vtcheck-game.log";
  log->SetRootFile(scratchLog.string());
  log->SetLoggerPriority(nullptr, WARN_LOG_LEVEL);
  log->AddLogger("Astel", WARN_LOG_LEVEL, nullptr);
  // The resource folder is the data folder (its construction reads no settings of ours).
  CResourcePacks::GetInstance()->SetPath(context.data.string());
  // A problem of a game file's shared tables shows once, not once per act.
  std::set<std::string> seen;
  const char* running = "";
  const int observer = log->AddObserver([&](const SLogRecord& record) {
    if (record.priority < WARN_LOG_LEVEL || !seen.insert(record.message).second) return;
    std::printf("%s: %s\n", running, record.message.c_str());
  });
  for (const SCheck& check : kChecks) {
    running = check.name;
    check.run(context);
  }
  running = "links";
  vt::packer::LogLinksLeadingOut(context.data);
  log->RemoveObserver(observer);
  const size_t problems = seen.size();
  std::printf("vtcheck: %d files checked, %zu problem%s\n", context.filesChecked, problems,
              problems == 1 ? "" : "s");
  CResourcePacks::Release();
  CLoging::Release();
  stdfs::remove(scratchLog, error);
  return problems == 0 ? 0 : 1;
}
