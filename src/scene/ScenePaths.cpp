/*
 * Builds the scene's file paths and copies what the pack reader delivers into standard containers,
 * so the reader's buffers never leave these functions. LoadObjectFrames combines the path and the
 * reader to fill an animation.
 */
#include "scene/ScenePaths.h"

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/AsciiText.h"
#include "platform/fs/FileSystem.h"
#include "scene/Animation.h"

namespace ScenePath {

CPackReader* GraphicsReader() {
  return CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack);
}

std::string Lower(std::string text) { return vt::text::ToLowerAscii(text); }

std::string AnimationFolder(const std::string& name) {
  return Join(Join(CGlobalPaths::GetInstance()->GetDataRoot(), "animations"), name);
}

std::set<std::string> ListLower(CPackReader& reader, const std::string& folder) {
  // The set merges names that differ only in case: "A.png" and "a.png" become one entry.
  std::set<std::string> names;
  for (const std::string& name : reader.ListFilesFromPath(folder.c_str()))
    names.insert(Lower(name));
  return names;
}

bool ReadBytes(CPackReader& reader, const std::string& path, std::vector<uint8_t>& bytes,
               std::string* refusal) {
  bytes.clear();
  void* data = nullptr;
  int size = 0;
  if (reader.ReadFileFromPath(path.c_str(), &data, &size, refusal) == nullptr || data == nullptr)
    return false;
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  // The bytes are copied before the reader's buffer is freed; a size of zero or less gives an
  // empty vector and still counts as success.
  bytes.assign(begin, begin + (size > 0 ? size : 0));
  CPackReader::FreeBuffer(data);
  return true;
}

bool ReadText(CPackReader& reader, const std::string& path, std::string& text) {
  text.clear();
  char* data = nullptr;
  int size = 0;
  if (reader.ReadTextFileFromPath(path.c_str(), &data, &size) == nullptr || data == nullptr)
    return false;
  // A size of 6 means five characters and the NUL; a size of 0 must not reach the subtraction.
  text.assign(data, size > 0 ? size_t(size - 1) : 0); // the counted NUL is not text
  CPackReader::FreeBuffer(data);
  return true;
}

SObjectFrames LoadObjectFrames(CAnimation& animation, const std::string& parentFolder,
                               const std::string& name, CRenderDevice* device) {
  SObjectFrames frames;
  frames.reader = GraphicsReader();
  // The result is still S_OK here, so callers must test the reader before they trust the result.
  if (frames.reader == nullptr) return frames;
  frames.folder = Join(parentFolder, name);
  frames.result = animation.LoadFramesFrom(frames.folder, name.c_str(), "png", 0, device,
                                           EFrameMode::HoldBytes);
  return frames;
}

} // namespace ScenePath
