// The logic map (red: walkable ground, green: scale and depth, blue: footstep surface) and
// the walk grid derived from its red channel.

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gfx/MessageBox.h"
#include "platform/image/DecodeDeadline.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"
#include "scene/Layer.h"
#include "scene/Location.h"
#include "scene/ScenePaths.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

void MapError(const std::string& text) {
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::LoadLogicMap", "%s", text.c_str());
  SMessageBoxRequest box;
  box.title = "Błąd";
  box.text = text;
  box.icon = EMessageBoxIcon::Error;
  ShowMessageBox(box);
}

// The cell of a pixel, as the path finder converts it: (0, 0) for a cell size of 0.
void PixelToCell(int x, int y, int size, int& column, int& row) {
  if (size == 0) {
    column = row = 0;
    return;
  }
  column = x / size;
  row = y / size;
}

// Copies 4-byte pixels with their first and third bytes swapped (red, green, blue, alpha to
// blue, green, red, alpha). A pixel is read and written as one word: a map is millions of
// bytes, and a checked build checks each access.
void CopySwappingRedAndBlue(const uint8_t* from, uint8_t* to, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t word;
    std::memcpy(&word, from + i * 4, 4);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    word = (word & 0xFF00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    std::memcpy(to + i * 4, &word, 4);
  }
}

} // namespace

HRESULT CLocation::LoadLogicMap(const char* file, const vt::limits::SPictureLimit& limit) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr || file == nullptr) return E_FAIL;
  const std::string path = ScenePath::Join(m_folder, file);
  std::vector<uint8_t> bytes;
  SImageRGBA picture;
  std::string reason;
  // The walk grid is made from the map at once, so the map is decoded here, within the
  // decoding deadline: one too slow to decode is given up as a damaged one is.
  const vt::image::CDecodeDeadline deadline{
      std::chrono::milliseconds(vt::limits::kMaxPictureDecodeMilliseconds)};
  if (!ScenePath::ReadBytes(*reader, path, bytes, &reason) ||
      !ImageDecoder::DecodeFile(bytes.data(), bytes.size(), picture, path, limit, "", &reason)) {
    MapError("Nie można otworzyć mapy skali \"" + path + "\"" +
             (reason.empty() ? "" : " (" + reason + ")"));
    return E_FAIL;
  }
  if (picture.width != m_width || picture.height != m_height) {
    // The location takes its size from its background (its first layer): either may be wrong.
    const std::string background =
        m_layers.empty() ? std::string() : ScenePath::Join(m_folder, m_layers[0]->GetFileName());
    MapError("Wczytanie mapy nie powiodło się ( różne wymiary mapy i lokacji ): \"" + path +
             "\" is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
             ", the location " + std::to_string(m_width) + " x " + std::to_string(m_height) +
             (background.empty() ? std::string()
                                 : " (the size of its background \"" + background +
                                       "\"): the map or the background is of the wrong size"));
    return E_FAIL;
  }
  // Every map is kept as 4-byte pixels (blue, green, red, alpha), whatever its file holds.
  m_logicMap.resize(picture.pixels.size());
  CopySwappingRedAndBlue(picture.pixels.data(), m_logicMap.data(), picture.pixels.size() / 4);
  m_mapWidth = picture.width;
  m_mapHeight = picture.height;
  m_logicMapFile = file;
  return S_OK;
}

void CLocation::BuildWalkGrid(int cellSize) {
  m_cellSize = cellSize;
  if (cellSize <= 0) return;
  m_gridColumns = m_width > 0 ? (m_width + cellSize - 1) / cellSize : 0;
  m_gridRows = m_height > 0 ? (m_height + cellSize - 1) / cellSize : 0;
  m_walkGrid.assign(size_t(m_gridColumns) * size_t(m_gridRows), 0);
  for (int c = 0; c < m_gridColumns; ++c)
    for (int r = 0; r < m_gridRows; ++r) {
      const int x = int((c + 0.5) * cellSize);
      const int y = int((r + 0.5) * cellSize);
      m_walkGrid[size_t(c) * size_t(m_gridRows) + size_t(r)] = IsWalkablePixel(x, y) ? 1 : 0;
    }
}

HRESULT CLocation::SetTechMap(const std::string& file) {
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  // A failed load keeps the old map's name and pixels; the grid is rebuilt from whatever map
  // is held, which also clears the characters' blocks before they occupy their cells again.
  const HRESULT result = LoadLogicMap(file.c_str());
  if (beforeWalkGridRebuild) beforeWalkGridRebuild();
  BuildWalkGrid(kGameCellSize);
  if (afterWalkGridRebuild) afterWalkGridRebuild();
  return result;
}

bool CLocation::IsWalkablePixel(int x, int y) const {
  if (m_logicMap.empty() || x < 0 || y < 0 || x >= m_mapWidth || y >= m_mapHeight) return false;
  return m_logicMap[(size_t(y) * size_t(m_mapWidth) + size_t(x)) * 4 + 2] == 255;
}

int CLocation::GetScaleValue(int x, int y) const {
  if (m_logicMap.empty() || x < 0 || y < 0) return -1;
  if (x >= m_mapWidth + 10 || y >= m_mapHeight + 10) return -1;
  // Less than 10 pixels beyond the right or bottom edge reads the nearest edge pixel.
  if (x >= m_mapWidth) x = m_mapWidth - 1;
  if (y >= m_mapHeight) y = m_mapHeight - 1;
  return m_logicMap[(size_t(y) * size_t(m_mapWidth) + size_t(x)) * 4 + 1];
}

int CLocation::GetSurfaceValue(int x, int y) const {
  if (m_logicMap.empty() || x < 0 || y < 0 || x >= m_mapWidth || y >= m_mapHeight) return -1;
  return m_logicMap[(size_t(y) * size_t(m_mapWidth) + size_t(x)) * 4];
}

uint8_t CLocation::IsWalkable(int x, int y, int cellSize) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const int index = GetCellIndex(x, y, cellSize);
  if (index < 0 || index >= int(m_walkGrid.size())) return 0;
  return m_walkGrid[size_t(index)];
}

int CLocation::GetCellIndex(int x, int y, int cellSize) const {
  int column = 0, row = 0;
  PixelToCell(x, y, cellSize, column, row);
  return column * m_gridRows + row;
}

int CLocation::FindFreeCellNear(int* outX, int* outY, int x, int y, int r) const {
  int cx = 0, cy = 0;
  PixelToCell(x, y, kGameCellSize, cx, cy);
  const int side = 2 * r + 3;
  for (int q = 0; q < side; ++q)
    for (int p = 0; p < side; ++p) {
      if (!(q == 0 || q == 4 || p == 0 || p == 4)) continue;
      const int column = cx - r + q, row = cy - r + p;
      if (column < 0 || row < 0 || column >= m_gridColumns || row >= m_gridRows) continue;
      if (m_walkGrid[size_t(column) * size_t(m_gridRows) + size_t(row)] == 0) continue;
      if (outX) *outX = int((column + 0.5) * kGameCellSize);
      if (outY) *outY = int((row + 0.5) * kGameCellSize);
      return 1;
    }
  return 0;
}

bool CLocation::CanWalkFrom(int x, int y) const {
  if (x < 0 || y < 0 || m_cellSize <= 0) return false;
  const int column = x / m_cellSize, row = y / m_cellSize;
  for (int c = column - 1; c <= column + 1; ++c)
    for (int r = row - 1; r <= row + 1; ++r)
      if (c >= 0 && r >= 0 && c < m_gridColumns && r < m_gridRows &&
          m_walkGrid[size_t(c) * size_t(m_gridRows) + size_t(r)] != 0)
        return true;
  return false;
}

std::string CLocation::OffGroundWords(const std::string& who, int x, int y) const {
  if (!HasLogicMap() || CanWalkFrom(x, y)) return "";
  return who + " at " + std::to_string(x) + "," + std::to_string(y) +
         " stands off the walkable ground of \"" + ScenePath::Join(m_folder, m_logicMapFile) +
         "\" (no walkable cell there or beside it): placed there, the character never walks";
}
