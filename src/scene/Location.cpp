// The location's model and its file.

#include "scene/Location.h"

#include "foundation/ResourcePacks.h"

#include <cmath>
#include <filesystem>

#include "foundation/DataNames.h"
#include "foundation/GlobalPaths.h"
#include "foundation/XmlFile.h"
#include "logic/Act.h"
#include "logic/Game.h"
#include "logic/LogicLocation.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/ScenePaths.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

// The full-screen picture is a member of its own, outside m_layers, and no "Layer" element is read
// for it, so its type is set here.
CLocation::CLocation() { m_staticPicture.SetType(SCENE_LAYER); }

CLocation::~CLocation() = default;

// The pointers are borrowed and must outlive their use here. Set them before a location is read:
// DeSerialize hands m_device to each picture load.
void CLocation::SetDevice(CRenderDevice* device, CSprite* sprite) {
  m_device = device;
  m_sprite = sprite;
}

// The draw list goes first because it holds plain pointers into the arrays cleared below, and the
// selection is dropped for the same reason. Characters and the name stay, so a location change
// keeps its characters; Clear removes those too.
void CLocation::EmptyContent() {
  ClearDrawList();
  m_selected = nullptr;
  m_layers.clear();
  m_hotpoints.clear();
  m_backgroundAnims.clear();
  m_logicMap.clear();
  m_mapWidth = m_mapHeight = 0;
  m_width = m_height = 0;
}

void CLocation::Clear() {
  EmptyContent();
  m_characters.clear();
  m_name.clear();
}

// An index outside the list gives null, so callers may pass a search result without checking it.
// The layer stays owned by the location, and the pointer ends with the layer's removal or the next
// read.
CLayer* CLocation::GetLayer(int i) {
  return i >= 0 && i < GetLayerCount() ? m_layers[size_t(i)].get() : nullptr;
}

CHotpoint* CLocation::GetHotpoint(int i) {
  return i >= 0 && i < GetHotpointCount() ? m_hotpoints[size_t(i)].get() : nullptr;
}

CBackgroundAnim* CLocation::GetBackgroundAnim(int i) {
  return i >= 0 && i < GetBackgroundAnimCount() ? m_backgroundAnims[size_t(i)].get() : nullptr;
}

CSceneObject* CLocation::GetCharacterObject(int i) {
  return i >= 0 && i < GetCharacterCount() ? m_characters[size_t(i)].get() : nullptr;
}

// The text belongs to the layer's own string: it is good only until that layer is renamed or
// destroyed.
const char* CLocation::GetLayerFileName(int i) {
  CLayer* layer = GetLayer(i);
  return layer ? layer->GetFileName().c_str() : nullptr;
}

// Both sides are lowered, so case does not matter. When two hotpoints share an id, the one earlier
// in the file wins.
int CLocation::FindHotpoint(const std::string& id) const {
  const std::string wanted = ScenePath::Lower(id);
  for (size_t i = 0; i < m_hotpoints.size(); ++i)
    if (ScenePath::Lower(m_hotpoints[i]->GetId()) == wanted) return int(i);
  return -1;
}

// The -1 of a failed search falls outside GetHotpoint's range and so comes back as null.
CHotpoint* CLocation::GetHotpointById(const std::string& id) {
  return GetHotpoint(FindHotpoint(id));
}

// Zero, negative, infinite and NaN factors all become 1. The factor actually kept is returned, so
// a caller can tell a replaced value by comparing it with its own.
float CLocation::SetObjectsScalingFactor(float factor) {
  m_scalingFactor = (factor > 0.0f && std::isfinite(factor)) ? factor : 1.0f;
  return m_scalingFactor;
}

std::string CLocation::HotpointFolder(CHotpoint& hotpoint) const {
  if (hotpoint.IsStatic()) return ScenePath::Join(m_folder, "hotpoints");
  return ScenePath::Join(CGlobalPaths::GetInstance()->GetDataRoot(), "animations");
}

std::string CLocation::BackgroundAnimsFolder() const {
  return ScenePath::Join(m_folder, "backgroundanims");
}

// ---- reading -----------------------------------------------------------------------------------

HRESULT CLocation::LoadFromFile(const std::string& name) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) return E_FAIL;
  return LoadFromFolder(reader->GetCurrentDir(), name);
}

// Everything that can fail comes before EmptyContent: the file is read and parsed in full first,
// and only then is the old location given up.
HRESULT CLocation::LoadFromFolder(const std::string& folder, const std::string& name) {
  vt::fs::CReaderScope scope("the location reader");
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) return E_FAIL;
  const std::string path = ScenePath::Join(folder, name + ".xml");
  std::string text;
  if (!ScenePath::ReadText(*reader, path, text)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::LoadFromFile", "%s: location file missing",
           path.c_str());
    return E_FAIL;
  }
  CXmlFile file(path); // its warnings name the file and the line
  if (file.LoadFromBuffer(std::string_view(text), "") != XML_SUCCESS) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::LoadFromFile",
           "%s: not a location file (XML does not parse)", path.c_str());
    return E_FAIL; // the old content stays, scroll included
  }
  // From here the old content is gone and the result is S_OK, even if DeSerialize finds no
  // "Location" element and leaves the location empty.
  EmptyContent();
  // Folder and source must be set before DeSerialize, which loads pictures relative to m_folder
  // and names m_source in its warnings.
  m_folder = folder;
  m_source = path;
  CGlobalPaths::GetInstance()->SetLocationFolder(folder);
  SetScrollX(0);
  m_scrollY = 0;
  DeSerialize(&file);
  return S_OK;
}

// The extension is dropped here and ".xml" is added again by LoadFromFolder: "maps/hall.xml"
// becomes folder "maps" and name "hall".
HRESULT CLocation::OpenFile(const std::string& path) {
  const std::filesystem::path chosen(path);
  return LoadFromFolder(chosen.parent_path().string(), chosen.stem().string());
}

namespace {

// Reads an array section ("Size", then the items) positionally into owned items. The count
// is cut to the items present, so a wrong "Size" never reads outside the section.
template <typename T>
void ReadSection(CXmlDocument* doc, const vt::xml::Node& section,
                 std::vector<std::unique_ptr<T>>& items, const std::string& source,
                 void (*prepare)(T&, const std::string&) = nullptr) {
  // Old items go even when the section turns out to be missing, so a failed section ends up empty
  // and never keeps the previous location's objects.
  items.clear();
  if (section.IsNull()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize",
           "%s: a section of \"Location\" is missing", source.c_str());
    return;
  }
  const vt::xml::Node size = section.FirstChildElement();
  if (size.IsNull()) return;
  // The items are the siblings after "Size", counted whatever their element names are.
  int present = 0;
  for (vt::xml::Node n = size.NextSiblingElement(); !n.IsNull(); n = n.NextSiblingElement())
    ++present;
  doc->SetPosition({size, false});
  int declared = 0;
  doc->GetIntAttribute("Size", &declared);
  // With 3 items present, Size="2" reads 2 and reports the last 1 as not read, Size="5" reads 3,
  // and Size="-1" reads none. Each of these mismatches is logged.
  const int count = declared < 0 ? 0 : std::min(declared, present);
  // Named with the file and the line of the "Size": the author fixes it there.
  if (declared != present)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize",
           "%s: %s says Size=\"%d\" but holds %d item(s)%s", doc->GetWhere().c_str(),
           section.Name(), declared, present,
           count < present
               ? ("; the last " + std::to_string(present - count) + " are not read").c_str()
               : "");
  doc->SetPosition({size, true});
  for (int i = 0; i < count; ++i) {
    items.push_back(std::make_unique<T>());
    // Runs before the item reads itself, so that what it sets, such as the source name of an
    // animation, is already there during the reading.
    if (prepare) prepare(*items.back(), source);
    items.back()->DeSerialize(doc);
  }
}

// n counts from 0, so n = 2 takes two steps from the first child and gives the third. A null
// parent or too few children gives a null node, which ReadSection reports as a missing section.
vt::xml::Node NthChild(const vt::xml::Node& parent, int n) {
  vt::xml::Node child = parent.IsNull() ? parent : parent.FirstChildElement();
  for (int i = 0; i < n && !child.IsNull(); ++i) child = child.NextSiblingElement();
  return child;
}

} // namespace

// Sections are found by their place under "Location", not by name: 0 layers, 1 miscellaneous, 2
// hotpoints, 3 background animations. Layers come first because their size and pixel total decide
// the limits for the logic map, and the walk grid is built after both.
void CLocation::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr || ScenePath::GraphicsReader() == nullptr) return;
  // Reading the sections destroys the objects the draw list points to, so it is emptied first. It
  // is not rebuilt here.
  ClearDrawList();
  doc->NextElement();
  if (!doc->HasCurrentElement()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize", "%s: no \"Location\" element",
           m_source.c_str());
    return;
  }
  const vt::xml::Node location = doc->GetPosition().element;
  std::string text;
  // The name is the location's identity in the act; as a file name (its music, the editor's
  // save) it is refused where it would be used.
  if (doc->GetStringAttribute("name", &text) == XML_SUCCESS) m_name = text;
  AcceptDataName(doc, "location name", m_name);
  std::string mapName;
  doc->GetStringAttribute("GameLogicMap", &mapName);
  // A refused name is treated as empty but remembered, so that the warning about an absent map is
  // not added to the refusal. The act's map can still take its place below.
  const bool mapRefused = !AcceptDataName(doc, "logic map", mapName);
  if (mapRefused) mapName.clear();

  // The act's technical map of this location replaces the file's map.
  if (g_pGame != nullptr && g_pGame->GetAct()) {
    // The act looks the location up by m_name, so the name has to be read before this point.
    if (CLogicLocation* logic = g_pGame->GetAct()->FindLocation(m_name))
      if (!logic->GetTechMap().empty()) mapName = logic->GetTechMap();
  }

  // 1. Layers; the first picture sets the location's size, and so its logic map's. Every decode
  // of the layers and the map is checked against the location's total with the map's share
  // counted, from the first picture on (which then may
  // have half of the total: the map is as large).
  ReadSection(doc, NthChild(location, 0), m_layers, m_source);
  // Example with a map named and layers of 1600x600 and 800x600: the first adds 960000 and sets
  // mapShare to 960000, so the second is limited with 1920000 already counted. The map itself is
  // then limited with the layers' 1440000 only, as its own share must not be counted against it.
  long long layerPixels = 0, mapShare = 0;
  for (size_t i = 0; i < m_layers.size(); ++i) {
    layerPixels += LoadLayerPicture(
        *m_layers[i], i == 0 ? vt::limits::LocationFirstPictureWithin(!mapName.empty())
                             : vt::limits::LocationPictureWithin(layerPixels + mapShare));
    if (i == 0) {
      m_width = m_layers[0]->GetWidth();
      m_height = m_layers[0]->GetHeight();
      mapShare = mapName.empty() ? 0 : (long long)m_width * m_height;
    }
  }
  if (!mapName.empty())
    LoadLogicMap(mapName.c_str(), vt::limits::LocationPictureWithin(layerPixels));
  else if (!mapRefused)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize", "%s: no GameLogicMap",
           m_source.c_str());
  // Built even when no map was loaded, and only after the size is known.
  BuildWalkGrid(kGameCellSize);

  // 2. Miscelaneous.
  const vt::xml::Node misc = NthChild(location, 1);
  if (!misc.IsNull()) {
    doc->SetPosition({misc, false});
    float factor = m_scalingFactor;
    // A factor of 0 is stored as 1, and 1 != 0 triggers the warning; 0.5 comes back unchanged and
    // stays silent. NaN differs from everything, so it warns too.
    if (doc->GetFloatAttribute("objectsScalingFactor", &factor) == XML_SUCCESS &&
        SetObjectsScalingFactor(factor) != factor)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize",
             "%s: objectsScalingFactor %f is not above 0; 1 is used", m_source.c_str(),
             double(factor));
    // Back to full volume before the attributes are read, so the previous location's volumes do
    // not carry over.
    m_musicVolume = m_ambienceVolume = 100;
    doc->GetIntAttribute("MusicVolume", &m_musicVolume);
    doc->GetIntAttribute("BackgroundSFXVolume", &m_ambienceVolume);
  }

  // 3. Hotpoints, each with its pictures, holding the files' bytes.
  ReadSection(doc, NthChild(location, 2), m_hotpoints, m_source);
  for (std::unique_ptr<CHotpoint>& hotpoint : m_hotpoints) {
    hotpoint->SetLocationFolder(m_folder);
    // The folder depends on whether the hotpoint is static, which is known only after its own
    // DeSerialize; that is why pictures are loaded in a second pass. A hotpoint without pictures
    // is logged and stays in the list, keeping the indices of the others.
    if (hotpoint->LoadTextures(m_device, true, HotpointFolder(*hotpoint)) < 0)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize", "%s: hotpoint %s has no pictures",
             m_source.c_str(), hotpoint->GetId().c_str());
    else
      hotpoint->GetIdleAnimation().CheckCycleFrames(); // its cycles were read before its frames
  }

  // 4. Background animations.
  ReadSection<CBackgroundAnim>(doc, NthChild(location, 3), m_backgroundAnims, m_source,
                               [](CBackgroundAnim& anim, const std::string& source) {
                                 anim.GetAnimation().SetSource(source);
                               });
  for (std::unique_ptr<CBackgroundAnim>& anim : m_backgroundAnims) {
    if (anim->LoadTextures(m_device, true, BackgroundAnimsFolder()) < 0)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::DeSerialize",
             "%s: background animation %s has no frames", m_source.c_str(),
             anim->GetName().c_str());
    else
      anim->GetAnimation().CheckCycleFrames(); // its cycles were read before its frames
  }

  // The sections moved the document's position, so it is put back on "Location" for EndElement to
  // close that element and not one inside it.
  doc->SetPosition({location, false});
  doc->EndElement();
}

// The load's result code is not used: a layer that failed stays in the list and counts 0 pixels,
// leaving its share to the pictures after it. The product is formed in 64 bits so that large
// declared sizes do not overflow an int.
long long CLocation::LoadLayerPicture(CLayer& layer, const vt::limits::SPictureLimit& limit) {
  layer.LoadTexture(m_device, m_folder, limit);
  // A picture on its way counts at the size its header declares.
  return layer.HasTexture() || layer.IsPicturePending()
             ? (long long)layer.GetWidth() * layer.GetHeight()
             : 0;
}

// ---- writing -----------------------------------------------------------------------------------

namespace {
// Writes the shape ReadSection expects: "Size" as the first child, then the items as its siblings.
// Each item must leave the position where it found it, or the next one would land inside it.
template <typename T>
void WriteSection(CXmlDocument* doc, const char* name, std::vector<std::unique_ptr<T>>& items) {
  doc->AddChild(name);
  doc->AddChild("Size");
  doc->SetIntAttribute("Size", int(items.size()));
  doc->GoToParent();
  for (std::unique_ptr<T>& item : items) item->Serialize(doc);
  doc->GoToParent();
}
} // namespace

// The order of the four sections is part of the format, because DeSerialize picks them by
// position. A section is written even when it has no items, so the later ones keep their places.
void CLocation::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  doc->SetTextAttribute("name", m_name.c_str());
  doc->SetTextAttribute("GameLogicMap", m_logicMapFile.c_str());
  WriteSection(doc, "Layers", m_layers);
  doc->AddChild("Miscelaneous");
  doc->SetFloatAttribute("objectsScalingFactor", m_scalingFactor);
  doc->SetIntAttribute("MusicVolume", m_musicVolume);
  doc->SetIntAttribute("BackgroundSFXVolume", m_ambienceVolume);
  doc->GoToParent();
  WriteSection(doc, "Hotpoints", m_hotpoints);
  WriteSection(doc, "BackgroundAnimations", m_backgroundAnims);
  doc->GoToParent();
}

// The write mode and layout are chosen before Open, and Serialize runs between Open and Close.
// Serialize returns nothing, so the outcome of the save is known only from Close.
bool CLocation::SaveToFile(const std::string& path, const std::string* readBase) {
  CXmlFile file(path);
  if (readBase != nullptr) file.WriteChangesOnly(*readBase);
  file.SetNewFileLayout(CXmlFile::DataFileLayout()); // a new file looks like the game's others
  if (file.Open(1, "") != XML_SUCCESS) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::SaveToFile",
           "%s: the location file could not be started", path.c_str());
    return false;
  }
  Serialize(&file);
  if (file.Close() == XML_SUCCESS) return true;
  // The file on disk is the one from before (the write replaces it atomically or not at all).
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::SaveToFile",
         "%s: the location file could not be written", path.c_str());
  return false;
}
