#pragma once
// Paths of the scene's files, always formed from explicit folders (the data root, the
// location's folder) and read through the graphics pack reader, which looks in the pack and
// on disk. Nothing here depends on the process's working folder or on the reader's current
// folder.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/FrameworkUtil.h"
#include "platform/fs/FileSystem.h"

class CAnimation;
class CPackReader;
class CRenderDevice;

namespace ScenePath {

// The graphics pack's reader (reading loose folders when no pack is open); null only when
// the packs holder has none.
CPackReader* GraphicsReader();
// folder + "/" + name, the name resolved inside the folder (vt::fs::ConfineInside: '\' read
// as '/', "a/../b" as "b", and a name that would leave, absolute or climbing, kept inside);
// the name alone when folder is empty.
inline std::string Join(const std::string& folder, const std::string& name) {
  return vt::fs::JoinInside(folder, name);
}
std::string Lower(std::string text);
// The data root's "animations/<name>" folder.
std::string AnimationFolder(const std::string& name);
// The names listed in a folder, lower-cased (folders end in '/').
std::set<std::string> ListLower(CPackReader& reader, const std::string& folder);
// Whole files; false (and empty) when the file is nowhere, or refused: then refusal (when
// given) says why it was not read (larger than its kind may be, damaged in the pack), and is
// empty when the file was found nowhere.
bool ReadBytes(CPackReader& reader, const std::string& path, std::vector<uint8_t>& bytes,
               std::string* refusal = nullptr);
bool ReadText(CPackReader& reader, const std::string& path, std::string& text);

// What the editor makes a new hotpoint or background animation from: the folder
// "<parentFolder>/<name>" read through the graphics reader, its PNG frames loaded into the
// animation with their file bytes kept. Without a graphics reader nothing is read.
struct SObjectFrames {
  CPackReader* reader = nullptr; // null: no graphics reader, nothing read
  std::string folder;
  vt::framework::HRESULT result = vt::framework::S_OK; // the frames' load
};
SObjectFrames LoadObjectFrames(CAnimation& animation, const std::string& parentFolder,
                               const std::string& name, CRenderDevice* device);

} // namespace ScenePath
