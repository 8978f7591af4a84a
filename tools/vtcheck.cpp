// vtcheck <data folder>: the authors' check of a game's data before it ships.
//
// Loads every act of every game file and every sound the game reads, the way the game reads
// them (and checks that every sound an act names is there), looks up every file the game files
// and the location files name (locations, logic maps, layer pictures, idle animations and
// static pictures of hotpoints, background animations, shown pictures, item pictures and
// cursors, and the logic maps clips switch to, against their location's size), parses every other
// XML file and every animation file, decodes every picture, and prints every problem the game would
// log (a value that does not scan, a reference that names nothing, a file that is missing, does not
// decode or that the game cannot play) with its file and line. The sizes the game's readers refuse
// are problems too, judged by the game's own limits (platform/DataLimits.h): a file larger than its
// kind may be, a picture whose header declares more than its kind's limit (a location's, a frame's,
// a screen's), the layers of a location past its total, a progressive JPEG of too many scans, and a
// sound whose Vorbis headers or rate the decoders refuse. Warnings (a default picture standing in,
// a spoken line without a voice) are printed too but do not fail the check. The exit status is 0
// when there is no problem, 1 when there is any, 2 for a wrong command line.
//
// With "graphics.pac" or "sounds.pac" in the data folder, each file is checked in the pack and
// in the folders (the game plays a pack's copy, the editor shows and changes the folder's), each
// problem named with the copy it is in ("<pack>: <entry>", or the file); a folder's file whose
// pack copy differs is a warning. The checks that look files up through the game's reader run
// packs first, as the game does, and again folders first, as the editor does. The output's
// first line says which packs are open.
//
// A number with text after it ("386.5" or "0x23C" where a whole number is read) is one of the
// warnings of the game's readers: the game reads on, taking what comes before the text. A
// sound the game plays whole (an effect, an interface sound) that decodes to more than such a
// sound may is named, as is a pack that declares more entries than a pack may hold
// (platform/DataLimits.h).
//
// The screens' definitions and pictures, their fonts, the cursor's shapes, the popups and the
// act intro are made by their own readers as the game's start makes them, and each picture of
// the "static" folder is shown as a clip shows it, on a headless drawing device; every sound is
// also looked up and read by the game's own lookup.
//
// The checks are the list kChecks below, one function each. A subsystem that reads data of
// its own adds its check there with one line (the scene: every location's file and its
// pictures and animations; the screens: every screen definition), written like CheckActs:
// load what the game loads, through the game's own readers; the problems are the warnings
// those readers log, collected by the runner.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <optional>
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
#include "logic/GameFilesCheck.h"
#include "logic/GameLoader.h"
#include "logic/GameState.h"
#include "logic/TriggerUse.h"
#include "packer/DataLinks.h"
#include "packer/Packer.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"
#include "scene/Animation.h"
#include "scene/WalkingSounds.h"
#include "sound/GameSound.h"
#include "sound/OggSoundFile.h"
#include "sound/WaveSoundFile.h"
#include "sound/WholeSoundFile.h"
#include "vtcheck/ClipWaits.h"
#include "vtcheck/GameRules.h"
#include "vtcheck/SceneChecks.h"
#include "vtcheck/ScreenChecks.h"

namespace {

namespace stdfs = std::filesystem;

struct SCheckContext {
  stdfs::path data;     // the data folder
  int filesChecked = 0; // what the checks read, for the summary
  // Prints a warning: something the game gets past that the author should know of.
  std::function<void(const std::string& message)> warn;
  // Each clip's animation element (gathered with the acts) and each animation that stands
  // still or plays long (with the animations), by lower-case name: the clips that wait for one.
  std::vector<vtcheck::SClipWait> clipWaits;
  std::map<std::string, vtcheck::SSlowAnimation> slowAnimations;
};

using CheckFunction = void (*)(SCheckContext& context);

struct SCheck {
  const char* name;
  CheckFunction run;
};

// A regular file stands at the path (after links; whether it opens is its reader's to say).
bool IsRegularFile(const stdfs::path& path) {
  return vt::fs::KindOf(path) == vt::fs::EPathKind::File;
}

bool HasExtension(const stdfs::path& path, const char* extension) {
  return vt::fs::ToLowerAscii(path.extension().string()) == extension;
}

// Listed through the file layer, as the game lists the data. A folder link is not walked
// (the links' check names those that lead out); a file link is listed, its target judged when
// it is read.
void AddFilesUnder(const stdfs::path& folder, const char* extension, bool recursive,
                   std::vector<stdfs::path>& files) {
  for (const vt::fs::SFolderEntry& entry : vt::fs::ListFolder(folder)) {
    const stdfs::path path = folder / entry.name;
    if (entry.isFile && (extension == nullptr || HasExtension(path, extension)))
      files.push_back(path);
    else if (recursive && entry.isFolder && !entry.isLink)
      AddFilesUnder(path, extension, true, files);
  }
}

std::vector<stdfs::path> FilesUnder(const stdfs::path& folder, const char* extension,
                                    bool recursive) {
  std::vector<stdfs::path> files;
  AddFilesUnder(folder, extension, recursive, files);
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

// ---- the data as the game reads it ----------------------------------------------------------

// A file of the data: from a pack when an open pack holds it (the game reads the packs first),
// else from the folders.
struct SDataFile {
  std::string relative; // from the data folder, with '/'
  int pack = -1;        // the pack that holds it; -1: the folders
  stdfs::path path;     // in the folders: the file
  std::string name;     // what the messages call it
  bool IsTopLevel() const { return relative.find('/') == std::string::npos; }
};

// What the messages call an entry of a pack: the pack's file and the entry.
std::string PackEntryName(const SCheckContext& context, int pack, const std::string& entry) {
  return (context.data / g_PackNames[pack]).string() + ": " + entry;
}

// The files of one folder of a pack and, when recursive, of the folders under it.
void ListPackFiles(CPackReader& pack, const std::string& folder, bool recursive,
                   std::vector<std::string>& files) {
  std::vector<std::string> names;
  if (const SItemList* list = pack.ListItems(folder))
    for (int i = 0; i < list->count; ++i) names.emplace_back(list->names[i]);
  pack.FreeListing();
  for (const std::string& name : names) {
    if (name.empty() || name.back() != '/')
      files.push_back(folder.empty() ? name : folder + "/" + name);
    else if (recursive)
      ListPackFiles(pack, (folder.empty() ? "" : folder + "/") + name.substr(0, name.size() - 1),
                    true, files);
  }
}

// The size of a file of the data: its pack entry's or its folder file's; 0 when unknown.
std::uint64_t StoredSize(const SDataFile& file) {
  if (file.pack >= 0) {
    CPackReader* pack = CResourcePacks::GetInstance()->GetPack(file.pack);
    auto entry = pack ? pack->OpenFile(file.relative) : nullptr;
    return entry && entry->GetSize() > 0 ? std::uint64_t(entry->GetSize()) : 0;
  }
  return vt::fs::FileSize(file.path).value_or(0);
}

// Whether the game refuses the file unread for its size (vt::limits::FileBoundFor).
bool TooLargeToRead(const SDataFile& file) {
  return StoredSize(file) > vt::limits::FileBoundFor(file.relative).maxBytes;
}

// The files of the data with the extension (every file when it is null; top level only unless
// recursive): those of the open packs, then those of the folders, a folder's copy of a file of
// a pack included (the game plays the pack's copy, the editor shows the folder's: each is
// checked, under its own name).
std::vector<SDataFile> AllDataFiles(const SCheckContext& context, const char* extension,
                                    bool recursive) {
  std::vector<SDataFile> files;
  std::set<std::string> taken; // lower case, per pack
  for (int i = 0; i < CResourcePacks::PackCount; ++i) {
    CPackReader* pack = CResourcePacks::GetInstance()->GetPack(i);
    if (pack == nullptr || !pack->IsLoaded()) continue;
    std::vector<std::string> names;
    ListPackFiles(*pack, "", recursive, names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      if ((extension == nullptr || HasExtension(name, extension)) &&
          taken.insert(std::to_string(i) + vt::fs::ToLowerAscii(name)).second)
        files.push_back({name, i, context.data / name, PackEntryName(context, i, name)});
  }
  for (const stdfs::path& file : FilesUnder(context.data, extension, recursive)) {
    const std::string relative = file.lexically_relative(context.data).generic_string();
    files.push_back({relative, -1, file, file.string()});
  }
  return files;
}

// The same without the files too large for the game to read: the size check names those once,
// and the readers never see them.
std::vector<SDataFile> DataFiles(const SCheckContext& context, const char* extension,
                                 bool recursive) {
  std::vector<SDataFile> files = AllDataFiles(context, extension, recursive);
  std::erase_if(files, TooLargeToRead);
  return files;
}

// Whether any pack of the data is open.
bool AnyPackOpen() {
  for (int i = 0; i < CResourcePacks::PackCount; ++i) {
    const CPackReader* pack = CResourcePacks::GetInstance()->GetPack(i);
    if (pack != nullptr && pack->IsLoaded()) return true;
  }
  return false;
}

// The bytes of a file of a pack; false when it cannot be read (the pack logs why).
bool ReadPackFile(const SDataFile& file, std::vector<char>& bytes) {
  CPackReader* pack = CResourcePacks::GetInstance()->GetPack(file.pack);
  auto entry = pack ? pack->OpenFile(file.relative) : nullptr;
  if (!entry || uint64_t(entry->GetSize()) > vt::limits::FileBoundFor(file.relative).maxBytes)
    return false; // named by the size check
  bytes.resize(size_t(entry->GetSize()));
  return entry->Read(bytes.data(), int(bytes.size())) == int(bytes.size());
}

// Whether a file at the top of the data is a game file (it has acts) or the program's
// settings: read by the program itself, from the folder.
bool IsGameOrSettingsFile(const SDataFile& file) {
  if (!file.IsTopLevel()) return false;
  if (vt::fs::EqualsNoCase(file.relative, "appsettings.xml")) return true;
  if (file.pack < 0) return !ActsOf(file.path).empty();
  std::vector<char> bytes;
  CXmlFile xml(file.name);
  return ReadPackFile(file, bytes) &&
         xml.LoadFromBuffer(std::string_view(bytes.data(), bytes.size()), "Game") == XML_SUCCESS &&
         xml.GoToChild("Acts") == XML_SUCCESS;
}

bool SoundInCategory(const stdfs::path& data, const std::string& name, int category);

// Whether the sound front end finds the sound as it looks for it: "Sounds\Talks\" or
// "Sounds\Fx\" and the name, as written when it holds ".wav" or ".ogg", else with ".wav" or
// ".ogg", through the sounds pack's reader (the pack first, then the folders, ignoring case).
bool SoundFileExists(const stdfs::path& data, const std::string& name, bool effect) {
  return SoundInCategory(data, name, effect ? SOUND_CATEGORY_FX : SOUND_CATEGORY_TALKS);
}

// The same for any category's folder.
bool SoundInCategory(const stdfs::path& data, const std::string& name, int category) {
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::SoundsPack);
  const std::optional<std::string> inside = vt::fs::ResolveInside(name);
  if (reader == nullptr || !inside) return false;
  reader->SetCurrentDir(data.string().c_str());
  const std::string path =
      std::string(g_SoundCategoryFolders[category]) + vt::fs::ToLowerAscii(*inside);
  if (path.find(".wav") != std::string::npos || path.find(".ogg") != std::string::npos)
    return reader->HasFile(path.c_str());
  return reader->HasFile((path + ".wav").c_str()) || reader->HasFile((path + ".ogg").c_str());
}

// The two packs of the data folder, opened as the game opens them: from here on every file
// the game looks up by name is looked up in them first. A pack that is there but cannot be
// opened is a problem (the game then reads the folders); the output says what is read where.
void CheckPacks(SCheckContext& context) {
  CResourcePacks* packs = CResourcePacks::GetInstance();
  // The warnings of the packs' reader as it opens them: a pack it refused and named (one past
  // the entries a pack may hold) is named once, by its reason.
  std::vector<std::string> refusals;
  CLoging* log = CLoging::GetInstance();
  const int observer = log->AddObserver([&](const SLogRecord& record) {
    if (record.priority >= WARN_LOG_LEVEL) refusals.push_back(record.message);
  });
  packs->OpenPacks();
  log->RemoveObserver(observer);
  packs->SetEditorMode(false);
  std::string open;
  for (int i = 0; i < CResourcePacks::PackCount; ++i) {
    const CPackReader* reader = packs->GetPack(i);
    const auto file = vt::fs::FindNoCase(context.data / g_PackNames[i]);
    const bool present = file && IsRegularFile(*file);
    if (reader->IsLoaded()) {
      ++context.filesChecked;
      open += std::string(open.empty() ? "" : ", ") + "\"" + g_PackNames[i] + "\" (" +
              std::to_string(reader->GetFileCount()) +
              (reader->GetFileCount() == 1 ? " file)" : " files)");
    } else if (present && std::none_of(refusals.begin(), refusals.end(), [&](const std::string& m) {
                 return m.find(g_PackNames[i]) != std::string::npos;
               })) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
             "\"%s\" cannot be opened: the game reads its files from the folders instead",
             file->string().c_str());
    }
  }
  if (open.empty())
    std::printf("vtcheck: no pack is open; the game reads the folders, and so does this check\n");
  else
    std::printf("vtcheck: %s open: each file is checked in the pack and in the folders, each "
                "problem named with its copy (the game reads a pack's copy first, the editor the "
                "folder's)\n",
                open.c_str());
}

// What the messages call the copy of a file of the graphics pack's folder that its reader
// reads: the pack's entry or the folder's file, whichever comes first in its order.
std::string CopyReadFirst(const SCheckContext& context, CPackReader& graphics,
                          const std::string& path) {
  const std::string relative = stdfs::path(path).lexically_relative(context.data).generic_string();
  const bool inPack = graphics.IsLoaded() && graphics.OpenFile(relative) != nullptr;
  const auto onDisk = vt::fs::FindNoCase(path);
  const bool inFolder = onDisk && IsRegularFile(*onDisk);
  if (inPack && (graphics.IsPackFirst() || !inFolder))
    return PackEntryName(context, CResourcePacks::GraphicsPack, relative);
  return path;
}

// Every file the game files name that the game looks up by name (each location's file, and in
// it its logic map, its layers' pictures, its hotpoints' pictures and idle animations and its
// background animations' frames; the pictures "showpicture" shows; the items' pictures and
// cursors), through the graphics pack's reader; and every spoken line without a voice.
void CheckNamedFiles(SCheckContext& context) {
  CPackReader* graphics = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", false)) {
    if (ActsOf(file).empty()) continue;
    const SGameFilesCount count = CheckGameFiles(
        file.string(), context.data.string(), *graphics,
        [&](EFileCheck kind, const std::string& message) {
          if (kind == EFileCheck::Warning)
            context.warn(message);
          else
            VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "%s", message.c_str());
        },
        [&](const std::string& path) { return CopyReadFirst(context, *graphics, path); });
    context.filesChecked += count.filesRead;
  }
}

// Every act of every game file at the top of the data folder, loaded as the game loads it:
// the readers log what does not scan, the reference check what names nothing.
void CheckActs(SCheckContext& context) {
  CTriggerUse triggers; // over every act of every file: triggers carry over between acts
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
      triggers.Gather(*CGame::GetInstance(), file.string());
      vtcheck::GatherClipWaits(*CGame::GetInstance(), file.string(), context.clipWaits);
    }
  }
  triggers.Report();
  CGame::Release();
  CGameState::Release();
}

// Whether the game plays the sound whole, decoded at once into the mixer (effects and interface
// sounds), not streamed (music, ambience, speech).
bool PlayedWhole(const SDataFile& file) {
  const std::string name = vt::fs::ToLowerAscii(file.relative);
  for (const int category : {SOUND_CATEGORY_FX, SOUND_CATEGORY_UI_FX})
    if (name.starts_with(
            vt::fs::ToLowerAscii(vt::fs::NormalizePath(g_SoundCategoryFolders[category]))))
      return true;
  return false;
}

// Decodes a sound of the data whole, from its pack or from its folder, as the game plays it,
// so every hole and every cut is logged; one the game plays whole by the game's own decoding of
// such sounds, so one that really decodes to more than a sound played whole may (whatever its
// header claims) is named as the game names it.
void DecodeWhole(CSoundFile& sound, const SDataFile& file) {
  if (file.pack < 0) {
    if (sound.Open(file.path.string().c_str(), nullptr, kSoundFileRead) != vt::audio::S_OK) return;
  } else {
    std::vector<char> bytes;
    if (!ReadPackFile(file, bytes)) return;
    sound.SetName(file.name);
    if (sound.OpenFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), nullptr,
                             kSoundFileRead) != vt::audio::S_OK)
      return;
  }
  if (PlayedWhole(file)) {
    const SWholeSoundBound bound = WholeSoundBound(0);
    std::vector<uint8_t> samples;
    if (DecodeWholeSound(sound, bound.maxBytes, samples) == EWholeDecode::TooLarge)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
             "Sound \"%s\" is not played: it decodes to more than %s", file.name.c_str(),
             bound.what.c_str());
  } else {
    std::vector<uint8_t> buffer(1 << 16);
    uint32_t read = 0;
    while (sound.Read(buffer.data(), uint32_t(buffer.size()), &read) == vt::audio::S_OK &&
           read > 0) {}
  }
  sound.Close();
}

// Every sound of a category's folder, found and read by the game's own lookup as the game asks
// for it (by its name in that folder), so the lookup runs over every sound the game can play.
void FindAsTheGameDoes(const SDataFile& file) {
  const std::string relative = vt::fs::ToLowerAscii(file.relative);
  for (int category = 0; category < SOUND_CATEGORY_COUNT; ++category) {
    const std::string folder =
        vt::fs::ToLowerAscii(vt::fs::NormalizePath(g_SoundCategoryFolders[category]));
    if (!relative.starts_with(folder)) continue;
    std::vector<uint8_t> data;
    CGameSound::FindSound(file.relative.substr(folder.size()).c_str(), category, &data);
    return;
  }
}

// Every sound of the data: it must decode, and the mixer must be able to play it.
void CheckSounds(SCheckContext& context) {
  for (const SDataFile& file : DataFiles(context, ".wav", true)) {
    ++context.filesChecked;
    CWaveSoundFile sound;
    DecodeWhole(sound, file);
    FindAsTheGameDoes(file);
  }
  for (const SDataFile& file : DataFiles(context, ".ogg", true)) {
    ++context.filesChecked;
    COggSoundFile sound;
    DecodeWhole(sound, file);
    FindAsTheGameDoes(file);
  }
}

// Every other XML file (locations, screens, popups, cursors, footsteps) must parse; what
// each holds is checked by its own reader when the game loads it.
void CheckXmlFiles(SCheckContext& context) {
  for (const SDataFile& file : DataFiles(context, ".xml", true)) {
    if (IsGameOrSettingsFile(file))
      continue; // the acts are loaded whole above; the settings are the program's
    ++context.filesChecked;
    CXmlFile xml(file.name);
    std::vector<char> bytes;
    if (file.pack < 0)
      xml.Open(0, "");
    else if (ReadPackFile(file, bytes))
      xml.LoadFromBuffer(std::string_view(bytes.data(), bytes.size()), "");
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

void CheckNamesUnder(const vt::xml::Node& element, const std::string& file, CXmlFile& xml) {
  for (vt::xml::Node node = element; !node.IsNull(); node = node.NextSiblingElement()) {
    for (const SNameAttribute& rule : kNameAttributes) {
      if (std::string_view(rule.element) != "*" && std::string_view(rule.element) != node.Name())
        continue;
      if (const char* value = node.FindAttribute(rule.attribute))
        AcceptDataName("\"" + file + "\" line " + std::to_string(xml.GetLine(node)), rule.what,
                       value);
    }
    CheckNamesUnder(node.FirstChildElement(), file, xml);
  }
}

// Every name of a file in the XML files other than the acts (whose readers report their own
// when the acts load) must stay inside its folder.
void CheckNames(SCheckContext& context) {
  for (const SDataFile& file : DataFiles(context, ".xml", true)) {
    if (IsGameOrSettingsFile(file) && !vt::fs::EqualsNoCase(file.relative, "appsettings.xml"))
      continue;
    CXmlFile xml(file.name);
    std::vector<char> bytes;
    const int opened = file.pack < 0 ? xml.Open(0, "")
                       : ReadPackFile(file, bytes)
                           ? xml.LoadFromBuffer(std::string_view(bytes.data(), bytes.size()), "")
                           : XML_PARSE_FAILED;
    if (opened != XML_SUCCESS) continue; // reported by the xml check
    CheckNamesUnder(xml.GetPosition().element, file.name, xml);
  }
}

void NoteSlowAnimation(SCheckContext& context, const CAnimation& animation, const SDataFile& file);

// Every animation file, read by the scene's own reader.
void CheckAnimations(SCheckContext& context) {
  CPackReader* graphics = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  for (const SDataFile& file : DataFiles(context, ".anf", true)) {
    ++context.filesChecked;
    // Its frames are listed first, as a hotpoint's are, so its cycles are held to them.
    CAnimation animation;
    const stdfs::path folder = context.data / stdfs::path(file.relative).parent_path();
    animation.LoadFramesFrom(folder.string(), stdfs::path(file.relative).stem().string().c_str(),
                             "png", 0, nullptr, EFrameMode::Lazy);
    // Read by the animation's own reader through the graphics pack's reader when that reads
    // this copy (no pack is open); a copy it would not reach is read here and given its text.
    if (!AnyPackOpen() && file.pack < 0 && graphics != nullptr) {
      if (!animation.ReadFile(*graphics, file.path.string()))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "\"%s\" cannot be read", file.name.c_str());
    } else {
      std::vector<char> text;
      if (file.pack < 0 ? !vt::fs::ReadWholeFile(file.path, text) : !ReadPackFile(file, text)) {
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "\"%s\" cannot be read", file.name.c_str());
        continue;
      }
      text.push_back('\0');
      animation.ReadFromText(text.data(), file.name);
    }
    NoteSlowAnimation(context, animation, file);
  }
}

// An animation that stands still or plays long: warned of here, and remembered for the clips
// that wait for it (read from a pack and from the folders alike, it is remembered once).
void NoteSlowAnimation(SCheckContext& context, const CAnimation& animation, const SDataFile& file) {
  const std::string name = vt::fs::ToLowerAscii(stdfs::path(file.relative).stem().string());
  if (!(animation.GetFps() > 0.0f)) {
    context.slowAnimations.try_emplace(
        name,
        vtcheck::SSlowAnimation{"stands still (fps not above 0 in \"" + file.name + "\")", true});
    return;
  }
  const std::string warning = vtcheck::LongPlayWarning(animation, file.name);
  if (warning.empty()) return;
  context.warn(warning);
  context.slowAnimations.try_emplace(
      name, vtcheck::SSlowAnimation{"plays longer than a minute (\"" + file.name + "\")", false});
}

// The clips that wait for an animation that stands still or plays long.
void CheckSlowClips(SCheckContext& context) {
  vtcheck::ReportSlowWaits(context.clipWaits, context.slowAnimations, context.warn);
}

// Every location, read by the scene's own location reader as the game reads it on entering
// it: its sections against their counts, its pictures, its hotpoints' and background
// animations' frames against their cycles, its logic map against its size.
bool AnyPackOpen();
bool g_foldersFirst = false; // the second pass, over the folders, when a pack is open

void CheckLocations(SCheckContext& context) {
  // The scene's reader names a file by its folder path wherever it was read from, so with a
  // pack open it runs in the folders' pass only, where that name is the copy it read.
  if (AnyPackOpen() && !g_foldersFirst) return;
  std::vector<std::string> locations;
  std::set<std::string> seen; // lower case: a pack's copy and the folder's are one read
  for (const SDataFile& file : DataFiles(context, ".xml", true))
    if (vtcheck::IsLocationFile(file.relative) &&
        seen.insert(vt::fs::ToLowerAscii(file.relative)).second)
      locations.push_back(file.relative);
  context.filesChecked += vtcheck::ReadLocationsAsTheSceneDoes(context.data, locations);
}

// Every picture of the "static" folder, shown by the scene's own reader as "showpicture"
// shows it (one the game files name but that is missing is the files' check's).
void CheckStaticPictures(SCheckContext& context) {
  if (AnyPackOpen() && !g_foldersFirst) return; // named by its folder path, as the locations
  std::vector<std::string> pictures;
  std::set<std::string> seen; // lower case
  for (const SDataFile& file : DataFiles(context, nullptr, true)) {
    const stdfs::path relative(file.relative);
    if (!relative.has_parent_path() ||
        !vt::fs::EqualsNoCase(relative.parent_path().string(), "static"))
      continue;
    if (seen.insert(vt::fs::ToLowerAscii(file.relative)).second)
      pictures.push_back(relative.filename().string());
  }
  context.filesChecked += vtcheck::ShowStaticPicturesAsTheSceneDoes(context.data, pictures);
}

// The rules of the authors' guide that span a game file or the game files: the triggers every
// act declares alike, and each clip id given once in its file.
void CheckGameRules(SCheckContext& context) {
  std::vector<stdfs::path> gameFiles;
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", false))
    if (!ActsOf(file).empty()) gameFiles.push_back(file);
  vtcheck::CheckTriggersAcrossFiles(gameFiles);
}

// Where each placement row puts the characters: on walkable ground of its location.
void CheckPlacements(SCheckContext& context) {
  if (AnyPackOpen() && !g_foldersFirst) return; // named by its folder path, as the locations
  std::vector<stdfs::path> gameFiles;
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", false))
    if (!ActsOf(file).empty()) gameFiles.push_back(file);
  vtcheck::CheckPlacementsOnTheGround(context.data, gameFiles); // the locations are counted once
}

// Every file of the data the game may read within the size the game reads of its kind: a
// larger one is refused unread, in a pack or in the folders. The packs themselves (opened, not
// read whole), the logs, the documents, hidden files and leftovers of writes are not the game's.
void CheckFileSizes(SCheckContext& context) {
  for (const SDataFile& file : AllDataFiles(context, nullptr, true)) {
    const std::string leftOut = vt::packer::LeftOutOfGamePacks(file.relative);
    if (!leftOut.empty() && leftOut != "beside the packs") continue;
    const std::uint64_t size = StoredSize(file);
    const vt::limits::SFileBound bound = vt::limits::FileBoundFor(file.relative);
    if (size > bound.maxBytes)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "\"%s\" is not read: %s", file.name.c_str(),
             vt::limits::TooLargeReason(size, bound).c_str());
  }
}

// The limit the game decodes a picture of the data with, by the folder it is read from: a
// location's pictures (background, layers, logic map), the frames of animations and of a
// location's hotpoints and background animations, and the screens' pictures (menus, items,
// cursors, fonts, shown pictures).
vt::limits::SPictureLimit PictureLimitFor(const std::string& relative) {
  const std::string name = vt::fs::ToLowerAscii(relative);
  if (name.starts_with("animations/")) return vt::limits::AnimationFrame();
  if (name.starts_with("locations/"))
    return name.find("/hotpoints/") != std::string::npos ||
                   name.find("/backgroundanims/") != std::string::npos
               ? vt::limits::AnimationFrame()
               : vt::limits::LocationPicture();
  return vt::limits::ScreenPicture();
}

// Every picture must decode whole (a cut JPEG decodes with a warning: that counts too), within
// the limit of its kind: its declared size is judged before its pixels are made, and a
// progressive JPEG of too many scans is refused by the decoder.
void CheckPictures(SCheckContext& context) {
  for (const char* extension : {".png", ".jpg", ".jpeg", ".bmp"})
    for (const SDataFile& file : DataFiles(context, extension, true)) {
      ++context.filesChecked;
      std::vector<char> bytes;
      SImageRGBA picture;
      std::string error;
      if (file.pack < 0 ? !vt::fs::ReadWholeFile(file.path, bytes) : !ReadPackFile(file, bytes))
        error = "cannot be read";
      else if (!ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     picture, &error, PictureLimitFor(file.relative)) &&
               error.empty())
        error = "does not decode";
      if (!error.empty())
        VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck", "picture \"%s\": %s", file.name.c_str(),
               error.c_str());
    }
}

// Opens a data file, from its pack or its folder, as an XML document named as the messages
// name it; false when it does not parse (the XML check reports it).
bool OpenDataXml(const SDataFile& file, CXmlFile& xml, std::vector<char>& bytes) {
  if (file.pack < 0) return xml.Open(0, "") == XML_SUCCESS;
  return ReadPackFile(file, bytes) &&
         xml.LoadFromBuffer(std::string_view(bytes.data(), bytes.size()), "") == XML_SUCCESS;
}

// The numbers the location's readers take from a location file (CLocation, CLayer, CHotpoint,
// CBackgroundAnim), each read through the same conversion: a value that does not scan, is out
// of range or has text after its number is logged in the game's words. The animations of
// background animations are read by the animation's own reader.
struct SNumberRule {
  const char* element;
  const char* attribute;
  bool real; // "%f", else "%d"
};
const SNumberRule kLocationNumbers[] = {
    {"Size", "Size", false},
    {"Position", "x", false},
    {"Position", "y", false},
    {"Depth", "z", false},
    {"Miscelaneous", "objectsScalingFactor", true},
    {"Miscelaneous", "MusicVolume", false},
    {"Miscelaneous", "BackgroundSFXVolume", false},
    {"Hotpoint", "x", false},
    {"Hotpoint", "y", false},
    {"Hotpoint", "z", false},
    {"Hotpoint", "Visible", false},
    {"BackgroundAnimation", "x", false},
    {"BackgroundAnimation", "y", false},
    {"BackgroundAnimation", "z", false},
};

void CheckLocationNumbersUnder(const vt::xml::Node& first, CXmlFile& xml, const std::string& name) {
  for (vt::xml::Node node = first; !node.IsNull(); node = node.NextSiblingElement()) {
    const std::string_view element = node.Name();
    for (const SNumberRule& rule : kLocationNumbers) {
      if (element != rule.element || node.FindAttribute(rule.attribute) == nullptr) continue;
      xml.SetPosition({node, false});
      int whole = 0;
      float real = 0;
      if (rule.real)
        xml.GetFloatAttribute(rule.attribute, &real);
      else
        xml.GetIntAttribute(rule.attribute, &whole);
    }
    if (element == "BackgroundAnimation") {
      CAnimation animation;
      animation.SetSource(name);
      xml.SetPosition({node, false});
      animation.DeSerialize(&xml);
      continue;
    }
    CheckLocationNumbersUnder(node.FirstChildElement(), xml, name);
  }
}

// Every location file ("locations/..."), in the packs and in the folders.
void CheckLocationNumbers(SCheckContext& context) {
  for (const SDataFile& file : DataFiles(context, ".xml", true)) {
    if (vt::fs::ToLowerAscii(file.relative).rfind("locations/", 0) != 0) continue;
    CXmlFile xml(file.name);
    std::vector<char> bytes;
    if (!OpenDataXml(file, xml, bytes)) continue;
    const vt::xml::Node root = xml.GetPosition().element;
    const vt::xml::Node location = root.IsNull() ? root : root.FirstChildElement();
    if (location.IsNull() || std::string_view(location.Name()) != "Location") continue;
    ++context.filesChecked;
    CheckLocationNumbersUnder(location.FirstChildElement(), xml, file.name);
  }
}

// Every animation's frames ("<base>_<NN>.png"), listed as the scene lists them: a frame
// missing before others of its animation is logged by the animation itself.
void CheckFrames(SCheckContext& context) {
  std::set<std::string> seen; // lower case
  for (const SDataFile& file : DataFiles(context, ".png", true)) {
    const stdfs::path relative(file.relative);
    const std::string stem = relative.stem().string();
    const size_t cut = stem.rfind('_');
    if (cut == std::string::npos || cut + 3 > stem.size() ||
        stem.find_first_not_of("0123456789", cut + 1) != std::string::npos)
      continue;
    const std::string folder = (context.data / relative.parent_path()).string();
    const std::string base = stem.substr(0, cut);
    if (!seen.insert(vt::fs::ToLowerAscii(folder + "/" + base)).second) continue;
    // Each frame read as a character's are when it is loaded (its bytes held, a texture made
    // when shown), so the animation's own reader runs over every frame file.
    CAnimation animation;
    animation.LoadFramesFrom(folder, base.c_str(), "png", 0, nullptr, EFrameMode::HoldBytes);
  }
}

// A folder's file whose copy in a pack holds other bytes: the game plays the pack's copy while
// the editor shows and changes the folder's, until the game is packed again.
void CheckCopies(SCheckContext& context) {
  for (int i = 0; i < CResourcePacks::PackCount; ++i) {
    CPackReader* pack = CResourcePacks::GetInstance()->GetPack(i);
    if (pack == nullptr || !pack->IsLoaded()) continue;
    std::vector<std::string> names;
    ListPackFiles(*pack, "", true, names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!vt::packer::LeftOutOfGamePacks(name).empty()) continue; // read beside the packs
      const auto folderCopy = vt::fs::FindNoCase(context.data / name);
      if (!folderCopy || !IsRegularFile(*folderCopy)) continue;
      std::vector<char> packed, unpacked;
      const SDataFile entry{name, i, context.data / name, PackEntryName(context, i, name)};
      if (!ReadPackFile(entry, packed) || !vt::fs::ReadWholeFile(*folderCopy, unpacked) ||
          packed == unpacked)
        continue;
      context.warn("\"" + folderCopy->string() + "\" differs from its copy \"" + entry.name +
                   "\": the game plays the pack's copy, the editor shows the folder's; pack "
                   "the game again (vtpack --game)");
    }
  }
}

// ---- what the start reads besides the acts: damage that would pass without a word ----------

using vt::fs::IsFolder;

// The act intro's definition, read by the intro itself: a file that cannot be read or parsed,
// names no frame or names a picture that is not in its folder.
void CheckActIntro(SCheckContext& context) {
  // The intro reads its folder through the graphics pack's reader: in the pack or the folders.
  if (CResourcePacks::GetInstance()
          ->GetPack(CResourcePacks::GraphicsPack)
          ->ListFilesFromPath((context.data / "act_intro").string().c_str())
          .empty())
    return;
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

// Every screen's definition and pictures, the cursor's, the popups' and the act intro's, read
// by their own readers as the start makes them (with the user menu's folder: data without one
// is no game's, and its screens are not asked for).
void CheckScreens(SCheckContext& context) {
  if (!IsFolder(context.data / "usermenu_scr")) return;
  std::vector<std::string> titles; // as the act's start names it to the intro
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", false))
    for (const std::string& act : ActsOf(file)) {
      CXmlFile xml(file.string());
      if (xml.Open(0, "Game") == XML_SUCCESS)
        titles.push_back(CGameLoader::FindActTitle(&xml, act));
    }
  context.filesChecked += vtcheck::MakeScreensAsTheStartDoes(context.data, titles);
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
      const auto found = vt::fs::FindNoCase(folder / vt::fs::NormalizePath(name));
      if (name.empty() || !found || !IsRegularFile(*found))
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
  // Looked up and listed as the scene does: through the graphics pack's reader.
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  const std::list<std::string> folders = reader->ListFilesFromPath(animations.string().c_str());
  if (folders.empty()) return;
  auto exists = [&](const stdfs::path& path) {
    reader->SetCurrentDir(path.parent_path().string().c_str());
    return reader->HasFile(path.filename().string().c_str());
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
  for (const std::string& entry : folders) {
    if (entry.empty() || entry.back() != '/') continue;
    const std::string base = entry.substr(0, entry.size() - 1);
    if (!exists(frame(base, 1))) continue;
    const std::string lower = vt::fs::ToLowerAscii(base);
    if (lower.size() > 6 && lower.compare(lower.size() - 6, 6, "_obrot") == 0)
      continue; // turns have none
    if (!exists(animations / base / (base + ".anf")))
      VT_LOG(nullptr, WARN_LOG_LEVEL, "vtcheck",
             "animation file \"%s\" cannot be read: animation %s has no cycles and does not play",
             (animations / base / (base + ".anf")).string().c_str(), base.c_str());
  }
}

// The program's settings: a font the start would refuse, or none.
void CheckSettings(SCheckContext& context) {
  const stdfs::path file = context.data / "appsettings.xml";
  if (!IsRegularFile(file)) return;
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

// The footstep sounds of the two characters, read by the game's one reader of
// "walksounds.xml" (a character each, in the order the game adds them). A game without the
// file plays on with silent steps: a warning, not a problem.
void CheckFootsteps(SCheckContext& context) {
  const std::string path = (context.data / "sounds" / "walksounds.xml").string();
  if (!vt::fs::FindNoCase(path)) {
    context.warn("\"" + path + "\" is missing: the characters walk without footsteps");
    return;
  }
  ++context.filesChecked;
  CWalkingSounds tevo, bramsel;
  CWalkingSounds::LoadFile(path, {&tevo, &bramsel});
}

// Each location of each act plays its music ("Sounds/Music/<name>") and its ambience
// ("Sounds/BackgroundFx/<name>") on entry, each looped; without its own the category's
// "default" plays. A location with neither is entered in silence: a warning.
void CheckLocationSounds(SCheckContext& context) {
  const std::pair<int, const char*> kinds[] = {{SOUND_CATEGORY_MUSIC, "music"},
                                               {SOUND_CATEGORY_BACKGROUND_FX, "ambience"}};
  for (const stdfs::path& file : FilesUnder(context.data, ".xml", false)) {
    vt::xml::Document game;
    if (ActsOf(file).empty() || !game.ParseFile(file.string(), nullptr)) continue;
    std::vector<vt::xml::XPathMatch> locations;
    if (!game.SelectAll("/Game/Acts/Act/Location[@name]", locations, nullptr)) continue;
    for (const vt::xml::XPathMatch& location : locations) {
      const std::string name = location.element.FindAttribute("name");
      for (const auto& [category, what] : kinds) {
        if (SoundInCategory(context.data, name, category) ||
            SoundInCategory(context.data, "default", category))
          continue;
        const std::string folder = vt::fs::NormalizePath(g_SoundCategoryFolders[category]);
        context.warn("\"" + file.string() + "\" line " +
                     std::to_string(game.LineOf(location.element)) + ": location \"" + name +
                     "\" has no " + what + " (\"" + folder + name +
                     ".ogg\" or \".wav\") and no \"" + folder +
                     "default\" plays instead: it is entered without " + what);
      }
    }
  }
}

// The checks, in order. Add a subsystem's check here with one line.
const SCheck kChecks[] = {
    {"packs", CheckPacks},
    {"sizes", CheckFileSizes},
    {"acts", CheckActs},
    {"files", CheckNamedFiles},
    {"sounds", CheckSounds},
    {"xml", CheckXmlFiles},
    {"animations", CheckAnimations},
    {"clips waiting", CheckSlowClips},
    {"location values", CheckLocationNumbers},
    {"locations", CheckLocations},
    {"static pictures", CheckStaticPictures},
    {"game rules", CheckGameRules},
    {"placements", CheckPlacements},
    {"frames", CheckFrames},
    {"pictures", CheckPictures},
    {"act intro", CheckActIntro},
    {"locale text", CheckLocaleText},
    {"menu", CheckMenuPictures},
    {"screens", CheckScreens},
    {"width tables", CheckWidthTables},
    {"characters", CheckCharacterAnimations},
    {"footsteps", CheckFootsteps},
    {"location sounds", CheckLocationSounds},
    {"settings", CheckSettings},
    {"names", CheckNames},
    {"copies", CheckCopies},
};

// The checks that read through the graphics pack's reader, run again folders first when a pack
// is open: the editor reads the folders first, and a folder's copy is checked before it is
// packed.
const SCheck kFolderChecks[] = {
    {"files (folders first)", CheckNamedFiles},
    {"frames (folders first)", CheckFrames},
    {"locations (folders first)", CheckLocations},
    {"placements (folders first)", CheckPlacements},
    {"static pictures (folders first)", CheckStaticPictures},
    {"characters (folders first)", CheckCharacterAnimations},
};

// A line the game's readers log that is a problem of the data: every warning (the readers log
// each problem of the data at warning level or above, never as information).
bool IsProblem(const SLogRecord& record) { return record.priority >= WARN_LOG_LEVEL; }

// A warning of the readers about something they get past whole: printed as a warning.
bool IsWarningOnly(const SLogRecord& record) { return record.function == kCountAboveItems; }

// For the test that holds this check to the game's readers: with VTCHECK_READS_FILE set,
// each file opened through the file layer (vt::fs::SetReadHook) is recorded as it is opened,
// one "<reader>\t<path>" a line (the reader as it names itself, vt::fs::CReaderScope; empty
// when none did), and the lines are written to that file, by the file layer, when the check
// ends.
struct SRecordedReads {
  stdfs::path file;
  std::string lines;
  ~SRecordedReads() {
    if (!file.empty()) vt::fs::WriteFileAtomically(file, lines);
  }
};

void RecordReadsForTests() {
  const char* file = std::getenv("VTCHECK_READS_FILE");
  if (file == nullptr || *file == '\0') return;
  static SRecordedReads reads;
  reads.file = file;
  vt::fs::SetReadHook([](const stdfs::path& opened, std::string_view reader) {
    reads.lines.append(reader).append("\t").append(opened.string()).append("\n");
  });
}

} // namespace

constexpr const char* kUsage =
    "usage: vtcheck <data folder>\n"
    "Checks a game's data as the game reads it and prints each problem with its file and line;\n"
    "exits with 0 when there is none, 1 when there is any.\n";

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  SCheckContext context;
  RecordReadsForTests();
  // The data folder as the game's paths start from it ("data/" and "data" alike).
  context.data = stdfs::path(vt::fs::NormalizePath(argv[1])).lexically_normal();
  if (context.data.has_relative_path() && context.data.filename().empty())
    context.data = context.data.parent_path();
  if (!vt::fs::IsFolder(context.data)) {
    std::fprintf(stderr, "vtcheck: \"%s\" is not a folder\n", argv[1]);
    return 2;
  }
  // Every line the game's readers log at warning level or above is a problem and is printed
  // here; the game's own log goes to a scratch file, so nothing is shown twice.
  CLoging* log = CLoging::GetInstance();
  const stdfs::path scratchLog = vt::fs::TemporaryFolder() / "vtcheck-game.log";
  log->SetRootFile(scratchLog.string());
  log->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
  log->AddLogger("Astel", WARN_LOG_LEVEL, nullptr);
  // The resource folder is the data folder (its construction reads no settings of ours).
  CResourcePacks::GetInstance()->SetPath(context.data.string());
  // A problem of a game file's shared tables shows once, not once per act.
  std::set<std::string> seen;
  const char* running = "";
  const int observer = log->AddObserver([&](const SLogRecord& record) {
    if (!IsProblem(record)) return;
    if (IsWarningOnly(record)) {
      context.warn(record.message);
      return;
    }
    // A message box repeats the problem its reader has just logged: it is named once.
    if (record.message.rfind("Message box (", 0) == 0) {
      const size_t text = record.message.find("\": ");
      if (text != std::string::npos && seen.count(record.message.substr(text + 3))) return;
    }
    if (!seen.insert(record.message).second) return;
    std::printf("%s: %s\n", running, record.message.c_str());
  });
  std::set<std::string> warnings;
  context.warn = [&](const std::string& message) {
    if (warnings.insert(message).second) std::printf("%s: warning: %s\n", running, message.c_str());
  };
  for (const SCheck& check : kChecks) {
    running = check.name;
    check.run(context);
  }
  if (AnyPackOpen()) {
    CResourcePacks::GetInstance()->SetEditorMode(true);
    g_foldersFirst = true;
    for (const SCheck& check : kFolderChecks) {
      running = check.name;
      check.run(context);
    }
  }
  running = "links";
  vt::packer::LogLinksLeadingOut(context.data);
  log->RemoveObserver(observer);
  const size_t problems = seen.size();
  std::printf("vtcheck: %d files checked, %zu problem%s, %zu warning%s\n", context.filesChecked,
              problems, problems == 1 ? "" : "s", warnings.size(), warnings.size() == 1 ? "" : "s");
  CResourcePacks::Release();
  CLoging::Release();
  vt::fs::RemoveFile(scratchLog);
  return problems == 0 ? 0 : 1;
}
