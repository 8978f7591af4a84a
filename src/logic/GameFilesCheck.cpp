#include "logic/GameFilesCheck.h"

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ResourcePacks.h"
#include "logic/ClipActionCheck.h"
#include "logic/ClipActions.h"
#include "logic/ClipActionsTable.h"
#include "logic/ClipText.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"
#include "platform/xml/XmlTree.h"

// (A namespace of its own: the library is built as unity files.)
namespace vt::gamefiles {
namespace {

// The folders the game reads these files from, under the data root.
constexpr const char* kLocationsFolder = "locations";
constexpr const char* kAnimationsFolder = "animations";
constexpr const char* kHotpointsFolder = "hotpoints";
constexpr const char* kBackgroundAnimsFolder = "backgroundanims";
constexpr const char* kStaticFolder = "static";
constexpr const char* kInventoryFolder = "inventory_scr";
// What the inventory shows when an item's picture or cursor cannot be read.
constexpr const char* kDefaultItemPicture = "default.png";
constexpr const char* kDefaultItemCursor = "default_kurs.png";

// folder + "/" + name, the name kept inside the folder, as the game joins them.
std::string Join(const std::string& folder, const std::string& name) {
  return vt::fs::JoinInside(folder, name);
}

std::string Attribute(const vt::xml::Node& node, const char* name) {
  const char* value = node.FindAttribute(name);
  return value ? value : "";
}

// A text quoted in a message: at most 80 bytes of it, cut between two characters.
std::string Shortened(const std::string& text) {
  if (text.size() <= 80) return text;
  size_t cut = 77;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

// A location of the game file as the check found it: its folder and its size (its first
// layer's picture's, as the location takes it; 0 x 0 when that cannot be told).
struct SLocationSeen {
  std::string act, name, folder;
  std::string background = {}; // the first layer's picture, which gives the size
  long long width = 0, height = 0;
  long long layerPixels = 0; // its layers' pictures together, as the location counts them
  bool withMap = false;      // a logic map is named: its share counts from the first layer on
};

class CGameFilesCheck {
public:
  CGameFilesCheck(const std::string& gameFile, const std::string& dataRoot, CPackReader& graphics,
                  const FileCheckReport& report, const FileCopyName& copyName)
      : m_gameFile(gameFile), m_root(vt::fs::NormalizePath(dataRoot)), m_reader(graphics),
        m_savedFolder(graphics.GetCurrentDir()), m_report(report), m_copyName(copyName) {}
  ~CGameFilesCheck() { m_reader.SetCurrentDir(m_savedFolder.c_str()); }
  CGameFilesCheck(const CGameFilesCheck&) = delete;
  CGameFilesCheck& operator=(const CGameFilesCheck&) = delete;

  SGameFilesCount Run();

private:
  // Whether the game finds the file `name` in `folder` (found as a read would find it).
  bool Has(const std::string& folder, const std::string& name) {
    m_reader.SetCurrentDir(folder.c_str());
    return m_reader.HasFile(name.c_str());
  }
  // The size a picture declares, read through the reader; false when it cannot be told.
  bool DeclaredSize(const std::string& path, long long& width, long long& height) {
    void* data = nullptr;
    int size = 0;
    m_reader.ReadFileFromPath(path.c_str(), &data, &size);
    const bool declared = data != nullptr && ImageDecoder::PictureSize(static_cast<uint8_t*>(data),
                                                                       size_t(size), width, height);
    CPackReader::FreeBuffer(data);
    return declared;
  }
  void Report(EFileCheck kind, const std::string& file, int line, const std::string& text) {
    ++m_count.reports;
    m_report(kind, "\"" + file + "\" line " + std::to_string(line) + ": " + text);
  }

  void CheckLocations(const vt::xml::Node& root);
  void CheckLocationFile(const std::string& act, const vt::xml::Node& location);
  void CheckLayers(const std::string& file, const vt::xml::Document& doc,
                   const vt::xml::Node& layers, SLocationSeen& seen);
  // Whether the layer's picture at path fits the limit the location loads it within (what its
  // pictures and its map's share leave); its pixels when it does, else 0.
  long long CheckLayerWithin(const std::string& file, int line, const std::string& path,
                             const vt::limits::SPictureLimit& limit);
  void CheckMapWithin(const std::string& file, int line, const std::string& path,
                      long long layerPixels);
  void CheckHotpoints(const std::string& file, const vt::xml::Document& doc,
                      const vt::xml::Node& hotpoints, const std::string& folder);
  void CheckHotpointIds(const std::string& act, const vt::xml::Node& location,
                        const std::string& file, const vt::xml::Document& doc,
                        const vt::xml::Node& hotpoints);
  void CheckBackgroundAnims(const std::string& file, const vt::xml::Document& doc,
                            const vt::xml::Node& anims, const std::string& folder);
  void CheckClip(const vt::xml::Node& clip);
  void CheckTechMap(const vt::xml::Node& clip, const vt::xml::Node& action,
                    const std::string& clipId, const std::string& actionId,
                    const std::string& name);
  void CheckItems(const vt::xml::Node& root);
  void CheckItemPicture(const vt::xml::Node& item, const char* attribute, const char* what,
                        const char* fallback);

  std::string m_gameFile;
  std::string m_root;
  CPackReader& m_reader;
  std::string m_savedFolder;
  const FileCheckReport& m_report;
  const FileCopyName& m_copyName;
  vt::xml::Document m_game;
  SGameFilesCount m_count;
  std::vector<SLocationSeen> m_locations; // in the order the acts name them
};

SGameFilesCount CGameFilesCheck::Run() {
  if (!m_game.ParseFile(m_gameFile, nullptr)) return m_count; // the acts' check reports it
  const vt::xml::Node root = m_game.RootElement();
  CheckLocations(root);
  std::vector<vt::xml::XPathMatch> clips;
  if (m_game.SelectAll("//Clip", clips, nullptr))
    for (const vt::xml::XPathMatch& clip : clips) CheckClip(clip.element);
  CheckItems(root);
  return m_count;
}

// ---- locations ------------------------------------------------------------------------------

void CGameFilesCheck::CheckLocations(const vt::xml::Node& root) {
  const vt::xml::Node acts = root.ChildElement("Acts");
  for (vt::xml::Node act = acts.IsNull() ? acts : acts.FirstChildElement(); !act.IsNull();
       act = act.NextSiblingElement()) {
    if (std::string_view(act.Name()) != "Act") continue;
    const std::string id = Attribute(act, "id");
    for (vt::xml::Node location = act.FirstChildElement(); !location.IsNull();
         location = location.NextSiblingElement())
      if (std::string_view(location.Name()) == "Location") CheckLocationFile(id, location);
  }
}

void CGameFilesCheck::CheckLocationFile(const std::string& act, const vt::xml::Node& location) {
  const std::string name = Attribute(location, "name");
  if (name.empty() || !vt::fs::ResolveInside(name) || !vt::fs::ResolveInside(act)) return;
  const std::string folder = Join(Join(Join(m_root, kLocationsFolder), act), name);
  const std::string path = Join(folder, name + ".xml");
  if (!Has(folder, name + ".xml")) {
    Report(EFileCheck::Error, m_gameFile, m_game.LineOf(location),
           "location \"" + name + "\" of act \"" + act + "\": its file \"" + path +
               "\" is missing; the game cannot go there");
    return;
  }
  // The messages name the copy the reader takes.
  const std::string file = m_copyName ? m_copyName(path) : path;
  char* text = nullptr;
  int size = 0;
  m_reader.ReadTextFileFromPath(path.c_str(), &text, &size);
  if (text == nullptr) return;
  ++m_count.filesRead;
  vt::xml::Document doc;
  const bool parsed = doc.ParseBuffer(text, size > 0 ? size_t(size - 1) : 0, nullptr);
  CPackReader::FreeBuffer(text);
  if (!parsed) return; // the XML files' check names the fault
  const vt::xml::Node content = doc.RootElement().FirstChildElement();
  if (content.IsNull()) return;
  SLocationSeen& seen = m_locations.emplace_back(SLocationSeen{act, name, folder});
  const std::string map = Attribute(content, "GameLogicMap");
  seen.withMap = !map.empty() && vt::fs::ResolveInside(map);
  if (vt::fs::ResolveInside(map) && (map.empty() || !Has(folder, map)))
    Report(EFileCheck::Error, file, doc.LineOf(content),
           "logic map \"" + map + "\" (\"GameLogicMap\") is missing from \"" + folder +
               "\"; the game shows an error box and no ground is walkable");
  // The sections by position, as the location reads them: layers first, hotpoints third,
  // background animations fourth.
  vt::xml::Node section = content.FirstChildElement();
  for (int i = 0; !section.IsNull(); ++i, section = section.NextSiblingElement()) {
    if (i == 0) CheckLayers(file, doc, section, seen);
    if (i == 2) CheckHotpoints(file, doc, section, folder);
    if (i == 2) CheckHotpointIds(act, location, file, doc, section);
    if (i == 3) CheckBackgroundAnims(file, doc, section, folder);
  }
  if (vt::fs::ResolveInside(map) && !map.empty() && Has(folder, map))
    CheckMapWithin(file, doc.LineOf(content), Join(folder, map), seen.layerPixels);
}

void CGameFilesCheck::CheckLayers(const std::string& file, const vt::xml::Document& doc,
                                  const vt::xml::Node& layers, SLocationSeen& seen) {
  const std::string& folder = seen.folder;
  // The first child is the count; each one after it is a layer.
  const vt::xml::Node size = layers.FirstChildElement();
  long long usedPixels = 0; // the layers' pictures so far, as the location counts them
  long long mapShare = 0;   // the logic map's, as large as the first layer, kept for it
  bool first = true;
  for (vt::xml::Node layer = size.IsNull() ? size : size.NextSiblingElement(); !layer.IsNull();
       layer = layer.NextSiblingElement()) {
    const bool isFirst = std::exchange(first, false);
    const std::string name = Attribute(layer, "name").substr(0, 511);
    if (!name.empty() && !vt::fs::ResolveInside(name)) continue;
    const std::string standIn = JpegStandIn(name);
    const std::string found = !name.empty() && Has(folder, name)         ? name
                              : !standIn.empty() && Has(folder, standIn) ? standIn
                                                                         : "";
    if (found.empty()) {
      Report(EFileCheck::Error, file, doc.LineOf(layer),
             "layer picture \"" + name + "\" is missing from \"" + folder +
                 "\"; the layer is not drawn");
      continue;
    }
    // The first layer's picture gives the location its size, and so its logic map's.
    if (isFirst) {
      seen.background = Join(folder, found);
      DeclaredSize(seen.background, seen.width, seen.height);
    }
    const vt::limits::SPictureLimit limit =
        isFirst ? vt::limits::LocationFirstPictureWithin(seen.withMap)
                : vt::limits::LocationPictureWithin(usedPixels + mapShare);
    const long long pixels = CheckLayerWithin(file, doc.LineOf(layer), Join(folder, found), limit);
    usedPixels += pixels;
    if (isFirst && seen.withMap) mapShare = pixels;
  }
  seen.layerPixels = usedPixels;
}

// The logic map is decoded with the layers when the location is entered: within what they
// left of the location's total.
void CGameFilesCheck::CheckMapWithin(const std::string& file, int line, const std::string& path,
                                     long long layerPixels) {
  long long width = 0, height = 0;
  if (!DeclaredSize(path, width, height) ||
      !ImageDecoder::SizeAllowed(width, height, vt::limits::LocationPicture()))
    return; // the pictures' check names it
  const vt::limits::SPictureLimit limit = vt::limits::LocationPictureWithin(layerPixels);
  if (ImageDecoder::SizeAllowed(width, height, limit)) return;
  Report(EFileCheck::Error, file, line,
         "logic map \"" + path + "\": " + ImageDecoder::TooLargeText(width, height, limit) +
             "; the game shows an error box and no ground is walkable");
}

long long CGameFilesCheck::CheckLayerWithin(const std::string& file, int line,
                                            const std::string& path,
                                            const vt::limits::SPictureLimit& limit) {
  long long width = 0, height = 0;
  const bool declared = DeclaredSize(path, width, height);
  // A picture past a location picture's own limit is the pictures' check's to name; this one
  // names what only the location's total refuses.
  if (!declared || !ImageDecoder::SizeAllowed(width, height, vt::limits::LocationPicture()))
    return 0;
  if (ImageDecoder::SizeAllowed(width, height, limit)) return width * height;
  Report(EFileCheck::Error, file, line,
         "layer picture \"" + path + "\": " + ImageDecoder::TooLargeText(width, height, limit) +
             "; the layer is not drawn");
  return 0;
}

void CGameFilesCheck::CheckHotpoints(const std::string& file, const vt::xml::Document& doc,
                                     const vt::xml::Node& hotpoints, const std::string& folder) {
  const vt::xml::Node size = hotpoints.FirstChildElement();
  for (vt::xml::Node hotpoint = size.IsNull() ? size : size.NextSiblingElement();
       !hotpoint.IsNull(); hotpoint = hotpoint.NextSiblingElement()) {
    const std::string id = Attribute(hotpoint, "id");
    if (const char* idle = hotpoint.FindAttribute("idle_animation")) {
      const std::string name = idle;
      if (!vt::fs::ResolveInside(name)) continue;
      const std::string animation = Join(Join(m_root, kAnimationsFolder), name);
      if (!Has(animation, name + ".anf"))
        Report(EFileCheck::Error, file, doc.LineOf(hotpoint),
               "hotpoint \"" + id + "\": idle animation file \"" + Join(animation, name + ".anf") +
                   "\" is missing; the hotpoint is not drawn");
      continue;
    }
    const char* bitmap = hotpoint.FindAttribute("bitmap");
    if (bitmap == nullptr || !vt::fs::ResolveInside(bitmap)) continue;
    // "<base>_01.png": the static picture's folder and its first frame.
    const std::string name = bitmap;
    size_t cut = vt::fs::ToLowerAscii(name).rfind("_01.png");
    if (cut == std::string::npos) cut = name.rfind('.');
    const std::string base = name.substr(0, cut);
    const std::string pictures = Join(Join(folder, kHotpointsFolder), base);
    if (!Has(pictures, base + "_01.png"))
      Report(EFileCheck::Error, file, doc.LineOf(hotpoint),
             "hotpoint \"" + id + "\": static picture \"" + Join(pictures, base + "_01.png") +
                 "\" is missing; the hotpoint is not drawn");
  }
}

// The hotpoints of the location file and those the act gives clips, matched by id ignoring
// case as the game matches them: an id given twice in the file (the game finds only the first
// by it), a hotpoint of the act that the file lacks (it does not exist in play), and as a
// warning a hotpoint of the file that the act does not name (it answers no click).
void CGameFilesCheck::CheckHotpointIds(const std::string& act, const vt::xml::Node& location,
                                       const std::string& file, const vt::xml::Document& doc,
                                       const vt::xml::Node& hotpoints) {
  std::map<std::string, int> inFile; // lower-case id, line of its first hotpoint
  const vt::xml::Node size = hotpoints.FirstChildElement();
  for (vt::xml::Node hotpoint = size.IsNull() ? size : size.NextSiblingElement();
       !hotpoint.IsNull(); hotpoint = hotpoint.NextSiblingElement()) {
    const std::string id = Attribute(hotpoint, "id");
    const auto [first, added] = inFile.emplace(vt::fs::ToLowerAscii(id), doc.LineOf(hotpoint));
    if (!added)
      Report(EFileCheck::Error, file, doc.LineOf(hotpoint),
             "hotpoint id \"" + id + "\" is given twice (first on line " +
                 std::to_string(first->second) +
                 "); the game finds only the first by it, and this one answers no clip");
  }
  std::set<std::string> inAct;
  const vt::xml::Node actHotpoints = location.ChildElement("Hotpoints");
  for (vt::xml::Node hotpoint = actHotpoints.IsNull() ? actHotpoints
                                                      : actHotpoints.FirstChildElement();
       !hotpoint.IsNull(); hotpoint = hotpoint.NextSiblingElement()) {
    if (std::string_view(hotpoint.Name()) != "Hotpoint") continue;
    const std::string id = Attribute(hotpoint, "id");
    inAct.insert(vt::fs::ToLowerAscii(id));
    if (inFile.count(vt::fs::ToLowerAscii(id)) == 0)
      Report(EFileCheck::Error, m_gameFile, m_game.LineOf(hotpoint),
             "hotpoint \"" + id + "\" of location \"" + Attribute(location, "name") + "\" (act \"" +
                 act + "\") is not in the location file \"" + file +
                 "\"; it does not exist in play");
  }
  for (vt::xml::Node hotpoint = size.IsNull() ? size : size.NextSiblingElement();
       !hotpoint.IsNull(); hotpoint = hotpoint.NextSiblingElement()) {
    const std::string id = Attribute(hotpoint, "id");
    if (inAct.count(vt::fs::ToLowerAscii(id)) == 0 &&
        inFile[vt::fs::ToLowerAscii(id)] == doc.LineOf(hotpoint))
      Report(EFileCheck::Warning, file, doc.LineOf(hotpoint),
             "hotpoint \"" + id + "\" is named by no hotpoint of act \"" + act + "\" in \"" +
                 m_gameFile + "\"; it answers no click");
  }
}

void CGameFilesCheck::CheckBackgroundAnims(const std::string& file, const vt::xml::Document& doc,
                                           const vt::xml::Node& anims, const std::string& folder) {
  const vt::xml::Node size = anims.FirstChildElement();
  for (vt::xml::Node anim = size.IsNull() ? size : size.NextSiblingElement(); !anim.IsNull();
       anim = anim.NextSiblingElement()) {
    // The frames are in the folder the element names, called as its animation is.
    const std::string name = Attribute(anim, "name").substr(0, 511);
    const std::string base = Attribute(anim.FirstChildElement(), "name").substr(0, 511);
    if (!vt::fs::ResolveInside(name) || !vt::fs::ResolveInside(base)) continue;
    const std::string frames = Join(Join(folder, kBackgroundAnimsFolder), name);
    if (!Has(frames, base + "_01.png"))
      Report(EFileCheck::Error, file, doc.LineOf(anim),
             "background animation \"" + name + "\": its first frame \"" +
                 Join(frames, base + "_01.png") + "\" is missing; it is not drawn");
  }
}

// ---- clips ----------------------------------------------------------------------------------

void CGameFilesCheck::CheckClip(const vt::xml::Node& clip) {
  const std::string clipId = Attribute(clip, "id");
  // An action's texts that its element does not give are those of the clip's action before.
  SClipActionTexts texts;
  for (vt::xml::Node child = clip.FirstChildElement(); !child.IsNull();
       child = child.NextSiblingElement()) {
    const std::string_view tag = child.Name();
    if (tag == "ClipAnimation") {
      const std::string text = Attribute(child, "text");
      if (!TrimWhite(text).empty() && Attribute(child, "wavename").empty())
        Report(EFileCheck::Warning, m_gameFile, m_game.LineOf(child),
               "clip \"" + clipId + "\": the spoken line \"" + Shortened(text) +
                   "\" has no voice (\"wavename\"); a balloon is shown while its voice plays, "
                   "so the text is never shown");
      continue;
    }
    if (tag != "ClipAction") continue;
    const std::pair<const char*, std::string*> fields[] = {
        {"actionID", &texts.actionId}, {"name", &texts.name}, {"params", &texts.params},
        {"sfx", &texts.sfx},           {"wave", &texts.wave}, {"text", &texts.text}};
    for (const auto& [attribute, slot] : fields)
      if (const char* value = child.FindAttribute(attribute)) *slot = value;
    for (const SActionFile& file : ActionFiles(texts)) {
      if (!vt::fs::ResolveInside(file.name)) continue; // its action refuses it, and says so
      if (file.kind == EFileKind::LocationMap)
        CheckTechMap(clip, child, clipId, texts.actionId, file.name);
      // The other kinds are looked up where the acts' references are checked.
      if (file.kind != EFileKind::StaticPicture) continue;
      const std::string& name = file.name;
      const std::string folder = Join(m_root, kStaticFolder);
      if (!Has(folder, name))
        Report(EFileCheck::Error, m_gameFile, m_game.LineOf(child),
               "clip \"" + clipId + "\", action \"" + texts.actionId + "\": picture \"" + name +
                   "\" is missing from \"" + folder + "\"; it is not shown");
    }
  }
}

// The logic map a clip switches its location to ("settechmap"): the location switches to it as
// it reads its own map, so the map must be in the location's folder at the location's size, or
// the game shows an error box and the ground stays as it was. A clip of a location is played
// there; any other clip may play in any location, and the map must be in one of them.
void CGameFilesCheck::CheckTechMap(const vt::xml::Node& clip, const vt::xml::Node& action,
                                   const std::string& clipId, const std::string& actionId,
                                   const std::string& name) {
  if (name.empty()) return; // its action refuses it, and says so
  const SLocationSeen* own = nullptr;
  for (vt::xml::Node up = clip.Parent(); !up.IsNull() && own == nullptr; up = up.Parent()) {
    if (std::string_view(up.Name()) != "Location" || std::string_view(up.Parent().Name()) != "Act")
      continue;
    for (const SLocationSeen& seen : m_locations)
      if (seen.name == Attribute(up, "name") && seen.act == Attribute(up.Parent(), "id"))
        own = &seen;
    if (own == nullptr) return; // a location without its file: named where it is checked
  }
  std::vector<const SLocationSeen*> where;
  if (own != nullptr)
    where.push_back(own);
  else
    for (const SLocationSeen& seen : m_locations) where.push_back(&seen);
  const std::string what = "clip \"" + clipId + "\", action \"" + actionId + "\": logic map \"" +
                           name + "\" (\"settechmap\")";
  std::string wrongSize;
  for (const SLocationSeen* seen : where) {
    if (!Has(seen->folder, name)) continue;
    long long width = 0, height = 0;
    if (!DeclaredSize(Join(seen->folder, name), width, height))
      return; // not a picture: the pictures' check names it
    if (seen->width <= 0 || (width == seen->width && height == seen->height)) return;
    if (wrongSize.empty())
      wrongSize = " is " + std::to_string(width) + " x " + std::to_string(height) + " in \"" +
                  seen->folder + "\", the location " + std::to_string(seen->width) + " x " +
                  std::to_string(seen->height) + " (the size of its background \"" +
                  seen->background + "\"): the map or the background is of the wrong size";
  }
  const std::string consequence =
      "; the game shows an error box and the walkable ground stays as it was";
  if (!wrongSize.empty())
    Report(EFileCheck::Error, m_gameFile, m_game.LineOf(action), what + wrongSize + consequence);
  else if (own != nullptr)
    Report(EFileCheck::Error, m_gameFile, m_game.LineOf(action),
           what + " is missing from \"" + own->folder + "\"" + consequence);
  else if (!where.empty())
    Report(EFileCheck::Error, m_gameFile, m_game.LineOf(action),
           what + " is in the folder of no location of the file" + consequence);
}

// ---- items ----------------------------------------------------------------------------------

void CGameFilesCheck::CheckItems(const vt::xml::Node& root) {
  const vt::xml::Node inventory = root.ChildElement("Inventory");
  for (vt::xml::Node item = inventory.IsNull() ? inventory : inventory.FirstChildElement();
       !item.IsNull(); item = item.NextSiblingElement()) {
    if (std::string_view(item.Name()) != "Item") continue;
    CheckItemPicture(item, "picname", "picture", kDefaultItemPicture);
    CheckItemPicture(item, "cursorname", "cursor", kDefaultItemCursor);
  }
}

void CGameFilesCheck::CheckItemPicture(const vt::xml::Node& item, const char* attribute,
                                       const char* what, const char* fallback) {
  const std::string name = Attribute(item, attribute);
  if (!name.empty() && !vt::fs::ResolveInside(name)) return;
  const std::string folder = Join(m_root, kInventoryFolder);
  if (!name.empty() && Has(folder, name)) return;
  const std::string missing = "item \"" + Attribute(item, "id") + "\": " + what + " \"" + name +
                              "\" (\"" + attribute + "\") is missing from \"" + folder + "\"";
  if (Has(folder, fallback))
    Report(EFileCheck::Warning, m_gameFile, m_game.LineOf(item),
           missing + "; \"" + fallback + "\" stands in");
  else
    Report(EFileCheck::Error, m_gameFile, m_game.LineOf(item),
           missing + ", and so is \"" + fallback + "\" that would stand in");
}

} // namespace
} // namespace vt::gamefiles

std::string JpegStandIn(const std::string& name) {
  const size_t leaf = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (leaf != std::string::npos && dot < leaf)) return "";
  return name.substr(0, dot) + ".jpg";
}

SGameFilesCount CheckGameFiles(const std::string& gameFile, const std::string& dataRoot,
                               CPackReader& graphics, const FileCheckReport& report,
                               const FileCopyName& copyName) {
  return vt::gamefiles::CGameFilesCheck(gameFile, dataRoot, graphics, report, copyName).Run();
}
