// The editor's changes to a location: a new location from a picture, objects added from
// files and folders, and objects removed (the draw list and the selection follow).

#include "scene/Location.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

HRESULT CLocation::NewFromPicture(const char* file) {
  Clear();
  auto layer = std::make_unique<CLayer>();
  const HRESULT result = layer->LoadImage(m_device, file, -2, SCENE_BACKGROUND, 0, 0);
  if (result < 0) return result;
  m_width = layer->GetWidth();
  m_height = layer->GetHeight();
  m_layers.push_back(std::move(layer));
  return S_OK;
}

HRESULT CLocation::AddLayer(const char* file, int depth, int type, int x, int y) {
  auto layer = std::make_unique<CLayer>();
  const HRESULT result = layer->LoadImage(m_device, file, depth, type, x, y);
  if (result < 0) return result;
  m_layers.push_back(std::move(layer));
  return S_OK;
}

HRESULT CLocation::AddHotpoint(const char* name, int depth, int type, int x, int y) {
  auto hotpoint = std::make_unique<CHotpoint>();
  hotpoint->SetLocationFolder(m_folder);
  const HRESULT result = hotpoint->Load(m_editorFolder, name, m_device, depth, type, x, y);
  if (result < 0) return result;
  m_hotpoints.push_back(std::move(hotpoint));
  return S_OK;
}

HRESULT CLocation::AddBackgroundAnim(const char* name, int depth, int type, int x, int y) {
  auto anim = std::make_unique<CBackgroundAnim>();
  const HRESULT result = anim->Load(m_editorFolder, name, m_device, depth, type, x, y);
  if (result < 0) return result;
  m_backgroundAnims.push_back(std::move(anim));
  return S_OK;
}

namespace {
// Removes element i; the others keep their addresses (they are held by pointer).
template <typename T>
T* Detach(std::vector<std::unique_ptr<T>>& items, int i, std::unique_ptr<T>& removed) {
  if (i < 0 || i >= int(items.size())) return nullptr;
  removed = std::move(items[size_t(i)]);
  items.erase(items.begin() + i);
  return removed.get();
}
} // namespace

void CLocation::RemoveLayer(int i) {
  // Layer 0, the background, cannot be removed: i counts from the second layer.
  if (i < 0 || i > GetLayerCount() - 2) return;
  std::unique_ptr<CLayer> removed;
  if (CLayer* layer = Detach(m_layers, i + 1, removed)) DropFromDrawList(layer);
}

void CLocation::RemoveHotpoint(int i) {
  std::unique_ptr<CHotpoint> removed;
  if (CHotpoint* hotpoint = Detach(m_hotpoints, i, removed)) DropFromDrawList(hotpoint);
}

void CLocation::RemoveBackgroundAnim(int i) {
  std::unique_ptr<CBackgroundAnim> removed;
  if (CBackgroundAnim* anim = Detach(m_backgroundAnims, i, removed)) DropFromDrawList(anim);
}
