/*
 * Keeps the mouse pointer's animated shapes and one item picture that can take their place.
 * LoadCursors reads the shape list through DeSerialize and ReadShape, then LoadShapes loads the
 * frames, some at once and the others when LoadRemainingShapes is called. m_nCurrent picks what is
 * shown: an index into m_Shapes, ItemCursor, or -1 for nothing. Update advances the animation,
 * Draw shows its current frame and records the mouse position, and GetLabelPosition works from
 * that record.
 */
#include "gui/GameCursor.h"

#include <algorithm>
#include <iterator>

#include "foundation/DataNames.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// The order is the shape index: DeSerialize fills m_Shapes in this order, and IndexFromId maps id
// 1 to the first name.
const char* const kShapeAttributes[] = {"NormalCursor", "OutCursor", "WalkCursor", "HandCursor",
                                        "MouthCursor",  "EyeCursor", "MoveCursor"};
static_assert(std::size(kShapeAttributes) == CGameCursor::ShapeCount, "one attribute a shape");
constexpr const char* kCursorFolder = "cursors";
constexpr const char* kCursorFile = "cursors.xml";

} // namespace

CGameCursor::CGameCursor() = default;
CGameCursor::~CGameCursor() = default;

// A selected item picture survives, since it does not depend on the shapes. m_nShapesLoaded is not
// touched here; the loading methods set it to 0 themselves.
void CGameCursor::DestroyShapes() {
  m_Shapes.clear();
  m_ShapeFolders.clear();
  if (m_nCurrent != ItemCursor) m_nCurrent = -1;
}

HRESULT CGameCursor::LoadCursors(CRenderDevice* device, int shapes) {
  vt::fs::CReaderScope scope("the cursor reader");
  CPackReader* reader = GraphicsPackIn(kCursorFolder);
  if (reader == nullptr) return E_FAIL;
  // Done after the reader check, so a missing pack leaves the present shapes usable.
  DestroyShapes();
  m_nShapesLoaded = 0;
  char* text = nullptr;
  int size = 0;
  reader->ReadTextFile(kCursorFile, &text, &size);
  if (text != nullptr) {
    CXmlFile file(ScreenFilePath(*reader, kCursorFile)); // names it in warnings
    if (file.LoadFromBuffer(text, "") == XML_SUCCESS) DeSerialize(&file);
    CPackReader::FreeBuffer(text);
  }
  // DeSerialize adds an entry even for a missing attribute, so a short list means that the file
  // was not read or parsed, not that one name is absent.
  if (m_Shapes.size() < ShapeCount) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CGameCursor::LoadCursors",
           "%s/%s names %d of the %d cursor shapes; no cursor is shown", reader->GetCurrentDir(),
           kCursorFile, int(m_Shapes.size()), int(ShapeCount));
    DestroyShapes();
    return E_FAIL;
  }
  // At least one shape is loaded and at most the whole list: with seven shapes, a request for 0
  // loads 1 and a request for 20 loads 7.
  const HRESULT result =
      LoadShapes(device, reader, std::min(m_Shapes.size(), size_t(std::max(shapes, 1))));
  if (result < 0) return result;
  if (m_nCurrent != ItemCursor) SetCursor(0);
  return S_OK;
}

HRESULT CGameCursor::LoadRemainingShapes(CRenderDevice* device) {
  vt::fs::CReaderScope scope("the cursor reader");
  // A count of 0 means LoadCursors has not succeeded, so there is nothing to continue.
  if (m_nShapesLoaded == 0 || m_nShapesLoaded >= m_Shapes.size()) return S_OK;
  CPackReader* reader = GraphicsPackIn(kCursorFolder);
  if (reader == nullptr) return E_FAIL;
  return LoadShapes(device, reader, m_Shapes.size());
}

// Reads the frames of the shapes up to `count`; a failure destroys every shape.
HRESULT CGameCursor::LoadShapes(CRenderDevice* device, CPackReader* reader, size_t count) {
  // Starts after the shapes already loaded: with 1 of 7 done, the second call loads indices 1 to
  // 6. The count grows after each success, so it marks where the next call resumes.
  for (size_t i = m_nShapesLoaded; i < count; ++i) {
    const std::string folder =
        DataFolder(std::string(kCursorFolder) + "/" + m_ShapeFolders[i]).string();
    reader->SetCurrentDir(folder.c_str());
    const HRESULT result =
        m_Shapes[i].LoadFramesFrom(folder, nullptr, "png", 0, device, EFrameMode::CreateNow);
    if (result < 0) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CGameCursor::LoadCursors",
             "%s=\"%s\": the frames of \"%s\" cannot be read from %s; no cursor is shown",
             kShapeAttributes[i], m_ShapeFolders[i].c_str(), m_Shapes[i].GetBaseName().c_str(),
             folder.c_str());
      DestroyShapes();
      m_nShapesLoaded = 0;
      return result;
    }
    m_nShapesLoaded = i + 1;
  }
  return S_OK;
}

// m_nShapesLoaded keeps its count, so LoadRemainingShapes will not reload shapes released here;
// LoadCursors counts from 0 again.
int CGameCursor::DeleteDeviceObjects() {
  for (CAnimation& shape : m_Shapes) shape.ReleaseTextures();
  m_ItemPicture.Release();
  return 0;
}

int CGameCursor::IndexFromId(int id) { return id >= 1 && id <= 7 ? id - 1 : -1; }

// An index that is out of range, or ItemCursor without a loaded picture, leaves the current cursor
// as it was.
void CGameCursor::SetCursor(int index) {
  if (index >= 0 && index < int(m_Shapes.size())) {
    m_nCurrent = index;
    m_Shapes[size_t(index)].Rewind();
  } else if (index == ItemCursor && m_ItemPicture.IsLoaded()) {
    m_nCurrent = ItemCursor;
  }
}

void CGameCursor::NextCursor() {
  // From -1 this gives 0, the first shape. The item picture takes its turn in the cycle if it is
  // loaded, and the step after it returns to 0.
  const int next = m_nCurrent + 1;
  if (next == ItemCursor)
    m_nCurrent = m_ItemPicture.IsLoaded() ? ItemCursor : 0;
  else if (m_nCurrent == ItemCursor || m_Shapes.empty())
    m_nCurrent = 0;
  else
    m_nCurrent = next % int(m_Shapes.size());
  if (m_nCurrent >= 0 && m_nCurrent < int(m_Shapes.size())) m_Shapes[size_t(m_nCurrent)].Rewind();
}

HRESULT CGameCursor::SetItemCursor(CRenderDevice* device, const std::string& fileName) {
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  if (reader == nullptr) return E_FAIL;
  const HRESULT result = m_ItemPicture.LoadFromPack(device, reader, fileName.c_str());
  if (result < 0) return result;
  // Set after the picture has loaded, so a failed load does not select the item.
  m_nCurrent = ItemCursor;
  return S_OK;
}

void CGameCursor::DropItem() {
  m_ItemPicture.Release();
  m_nCurrent = 0;
}

void CGameCursor::ChooseFor(const std::string& object) {
  m_nChosen = m_nCurrent;
  m_strChosenFor = object;
}

// The choice lapses when the cursor changes: chosen with shape 3, it fails at shape 4 and holds
// again if the cursor comes back to 3.
bool CGameCursor::IsChosenFor(const std::string& object) const {
  return m_nChosen >= 0 && m_nChosen == m_nCurrent && !object.empty() && object == m_strChosenFor;
}

CDeviceTexture* CGameCursor::Update(float dt, int /*spare*/) {
  // The item picture has no frames to advance, so it gives null here although Draw can show it.
  if (m_nCurrent < 0 || m_nCurrent >= int(m_Shapes.size())) return nullptr;
  CAnimation& shape = m_Shapes[size_t(m_nCurrent)];
  bool playing = true;
  shape.Advance(dt, playing, true, 0, 0, false);
  return shape.GetCurrentTexture();
}

HRESULT CGameCursor::Draw(CRenderDevice* device, CSprite* sprite, int x, int y) {
  if (sprite == nullptr || device == nullptr || m_Shapes.empty()) return E_FAIL;
  CDeviceTexture* texture = nullptr;
  SPointF centre;
  if (m_nCurrent >= 0 && m_nCurrent < int(m_Shapes.size())) {
    CAnimation& shape = m_Shapes[size_t(m_nCurrent)];
    texture = shape.GetCurrentTexture();
    // The point of the frame that sits on the mouse position; an item picture uses its middle
    // instead.
    centre = {float(shape.PopupX), float(shape.PopupY)};
  } else if (m_nCurrent == ItemCursor) {
    texture = m_ItemPicture.GetTexture();
    centre = {m_ItemPicture.GetWidth() * 0.5f, m_ItemPicture.GetHeight() * 0.5f};
  }
  if (texture == nullptr) return E_FAIL;
  // Recorded even when the pointer is outside and nothing is drawn, so GetLabelPosition follows
  // the latest position.
  m_nMouseX = x;
  m_nMouseY = y;
  // The pointer is not over the picture (it has not come to the window yet, or has left it):
  // no cursor, rather than one standing in the picture's corner.
  if (x < 0 || y < 0) return S_OK;
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Translation(float(x), float(y)));
  return sprite->Draw(texture, nullptr, &centre, nullptr, kOpaqueWhite) ? S_OK : E_FAIL;
}

void CGameCursor::GetLabelPosition(int* x, int* y) {
  int labelY = m_nMouseY;
  if (m_nCurrent == ItemCursor) {
    labelY += m_ItemPicture.GetHeight() / 2;
  } else if (m_nCurrent >= 0 && m_nCurrent < int(m_Shapes.size())) {
    CAnimation& shape = m_Shapes[size_t(m_nCurrent)];
    CDeviceTexture* frame = shape.GetCurrentTexture();
    // Gives the lower edge of the frame: at mouse y 100, a frame 32 high with PopupY 10 spans 90
    // to 122, and the label goes to 122.
    labelY += (frame != nullptr ? frame->Height() : 0) - shape.PopupY;
  }
  if (x != nullptr) *x = m_nMouseX;
  if (y != nullptr) *y = labelY;
}

bool CGameCursor::HasShapeAttributes(CXmlDocument* doc) {
  for (const char* name : kShapeAttributes) {
    std::string value;
    if (doc->GetStringAttribute(name, &value) == XML_SUCCESS) return true;
  }
  return false;
}

void CGameCursor::ReadShape(CPackReader* reader, const std::string& folder) {
  // Both lists grow together, even for an empty folder, so an index means the same shape in
  // m_Shapes, m_ShapeFolders and kShapeAttributes.
  m_Shapes.emplace_back();
  m_ShapeFolders.push_back(folder);
  if (folder.empty()) return;
  const std::string shapeFolder = DataFolder(std::string(kCursorFolder) + "/" + folder).string();
  reader->SetCurrentDir(shapeFolder.c_str());
  // A shape that cannot be read stays empty; its frames will not load.
  m_Shapes.back().ReadFile(*reader, shapeFolder + "/" + vt::fs::ConfineInside(folder + ".anf"));
}

void CGameCursor::DeSerialize(CXmlDocument* doc) {
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
  if (doc == nullptr || reader == nullptr) return;
  // ReadShape moves the shared reader into the shape folders, so its directory is kept here and
  // put back at the end.
  const std::string folder = reader->GetCurrentDir();
  // The attributes on the root (the sample files), else on its first child (as written).
  if (!HasShapeAttributes(doc)) doc->NextElement();
  m_Shapes.clear();
  m_ShapeFolders.clear();
  for (const char* name : kShapeAttributes) {
    std::string value;
    doc->GetStringAttribute(name, &value);
    // A shape whose folder would leave "cursors" stays empty, as a missing one does.
    if (!AcceptDataName(doc, "cursor shape", value)) value.clear();
    ReadShape(reader, vt::fs::ResolveInside(value).value_or(""));
  }
  reader->SetCurrentDir(folder.c_str());
}

void CGameCursor::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  // The attributes go on a new child element, where DeSerialize looks when the root has none.
  // Shapes that are not present are written as empty strings.
  doc->AddChild(GetNodeName());
  for (size_t i = 0; i < ShapeCount; ++i)
    doc->SetStringAttribute(kShapeAttributes[i],
                            i < m_Shapes.size() ? m_Shapes[i].GetBaseName() : "");
  doc->GoToParent();
}
