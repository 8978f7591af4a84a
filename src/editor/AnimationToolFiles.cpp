// The animation tool's files: reading an animation into the tool, saving it, and the list file.

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "editor/AnimationTextForm.h"
#include "editor/AnimationTool.h"
#include "editor/EditorMessages.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/log/Loging.h"

namespace fs = std::filesystem;

namespace {

// The shift gives 4,194,304 bytes; a file of exactly that size still passes the check in ReadText.
constexpr std::uintmax_t kMaxAnimationFile = 4u << 20; // far above any real ".anf"
constexpr int kMaxListNames = 100000;

// Reads a whole file, read-only (a read-only file opens). False when it cannot be read.
bool ReadText(const fs::path& path, std::string& text) {
  // The size is checked before any byte is read, so an oversized file costs no memory. A size that
  // cannot be had counts as unreadable.
  const auto size = vt::fs::FileSize(path);
  if (!size || *size > kMaxAnimationFile) return false;
  // Through the file layer: a link in the data folder leading out of it is not read.
  std::vector<char> bytes;
  if (!vt::fs::ReadWholeFile(path, bytes)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

int CountPlainFiles(const fs::path& folder) { return int(vt::fs::FileNames(folder).size()); }

} // namespace

// The frame count comes from m_framesChoice, so CountFrames must have run for this name first, as
// ReadInto does. Without a device the frames are loaded in lazy mode instead of being created at
// once.
void CAnimationTool::LoadFrames(const std::string& name) {
  m_animation.ReleaseTextures();
  const std::string folder = (m_resourceFolder / "animations" / name).string();
  m_animation.LoadFramesFrom(folder, name.c_str(), "png", m_framesChoice.GetFrameCount(), m_device,
                             m_device ? EFrameMode::CreateNow : EFrameMode::Lazy);
}

// Replaces the tool's frames and model before the text is read. If the text then cannot be read,
// the new frames stay with a reset model and a cycle count of 0, while m_fps and the repeats keep
// their earlier values. The failure is only posted as a message, since nothing is returned.
void CAnimationTool::ReadInto(const fs::path& anfPath, const std::string& name) {
  // Frames are counted beside the file and loaded from the resource folder's "animations".
  m_framesChoice.CountFrames(anfPath.parent_path(), name, "png");
  // Appended, not assigned: both callers first set m_countText to the number of files in the
  // folder.
  m_countText += "\n\rIlość klatek = " + std::to_string(m_framesChoice.GetFrameCount());
  LoadFrames(name);
  m_animation.ResetModel();
  m_animation.SetCycleCount(0);

  std::string text;
  if (!ReadText(anfPath, text)) {
    m_messages.Post(kError, "Pliku nie znaleziono, lub niepoprawny format pliku");
    return;
  }
  // The first reader works on a copy, so whatever a failed attempt changed is dropped and the
  // text-form reader below starts from the frames and reset model prepared above.
  CAnimation read = m_animation;
  if (read.ReadFromText(text.c_str(), anfPath.string())) {
    m_animation = std::move(read);
    m_fps = int(m_animation.GetFps());
  } else {
    // The page shows whole frames per second; the animation keeps the fraction read.
    const float fps = ReadAnimationTextForm(text, m_animation, anfPath.string());
    // With 12.5 read, the animation gets 12.5 and m_fps becomes 12.
    m_animation.SetFps(fps);
    m_fps = int(fps);
  }
  // Only the number shown is held at 0 or more: a rate of -3 gives m_fps 0, while the animation
  // keeps its own value.
  m_fps = std::max(0, m_fps);
  SyncRepeatsFromAnimation();
  m_animation.Rewind();
}

// The animation is named after the folder, not the file: "walk/old.anf" opens as "walk", and that
// name also selects the frames. True means the file was there; trouble with its contents is
// reported by ReadInto through the messages.
bool CAnimationTool::Open(const fs::path& anfPath) {
  if (!vt::fs::IsFile(anfPath)) {
    m_messages.Post(kError, "Pliku nie znaleziono, lub niepoprawny format pliku");
    return false;
  }
  const fs::path folder = anfPath.parent_path();
  m_lastOpened = folder;
  m_folderName = folder.filename().string();
  m_countText = "Ilość plików = " + std::to_string(CountPlainFiles(folder));
  m_name = m_folderName;
  ReadInto(anfPath, m_folderName);
  return true;
}

// Takes only names on the list, and expects the file to be named after its folder, as in
// "animations/walk/walk.anf" under the editor folder.
bool CAnimationTool::OpenFromList(const std::string& name) {
  if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) return false;
  const fs::path folder = m_editorFolder / "animations" / name;
  m_countText = "Ilość plików = " + std::to_string(CountPlainFiles(folder));
  ReadInto(folder / (name + ".anf"), name);
  m_folderName = m_name = name;
  // An empty m_lastOpened sends SaveStartFolder to the resource folder of this animation rather
  // than to the folder of an earlier Open.
  m_lastOpened.clear();
  return true;
}

fs::path CAnimationTool::SaveStartFolder() const {
  if (!m_lastOpened.empty()) return m_lastOpened;
  return m_resourceFolder / "animations" / m_name;
}

// The two failures differ for the author: with no name it returns silently, while a failed write
// posts a message.
bool CAnimationTool::Save(const fs::path& anfPath) {
  if (m_name.empty()) return false; // nothing opened yet
  if (m_animation.WriteToFile(anfPath.string())) return true;
  m_messages.Post(kError, "Zapisanie animacji do pliku " + anfPath.string() + " nie powiodło się!");
  return false;
}

// ---- the animation list ------------------------------------------------------------------

fs::path CAnimationTool::ListFilePath() const {
  return m_editorFolder / "animations" / "animations.xml";
}

// Builds the names in a local list and swaps it in at the end, so each early false leaves m_names
// as it was.
bool CAnimationTool::LoadAnimationList() {
  if (m_editorFolder.empty()) return false;
  if (!vt::fs::IsFile(ListFilePath())) return false;
  CXmlFile file(ListFilePath().string());
  if (file.Open(0, "") != XML_SUCCESS) return false;
  // Kept because GoToChild moves the position into "Size", and "Animations" is looked up from the
  // root again.
  const CXmlDocument::SPosition root = file.GetPosition();
  int size = 0;
  // The count drives the loop below, so it is bounded before use. Zero is accepted and gives an
  // empty list.
  if (file.GoToChild("Size") != XML_SUCCESS || file.GetIntAttribute("Size", &size) != XML_SUCCESS ||
      size < 0 || size > kMaxListNames) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimationTool", "%s: bad or missing \"Size\"",
           ListFilePath().string().c_str());
    return false;
  }
  file.SetPosition(root);
  std::vector<std::string> names;
  if (file.GoToChild("Animations") == XML_SUCCESS)
    for (int i = 0; i < size; ++i) {
      std::string name;
      if (file.GetStringAttribute("id" + std::to_string(i), &name) != XML_SUCCESS) {
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimationTool", "%s: no \"id%d\"",
               ListFilePath().string().c_str(), i);
        // A gap ends the list but does not fail the load: with Size 5 and only id0, id1 and id3
        // present, two names are kept.
        break;
      }
      names.push_back(name);
    }
  m_names = std::move(names);
  return true;
}

bool CAnimationTool::SaveAnimationList() {
  vt::fs::CreateFolders(ListFilePath().parent_path());
  CXmlFile file(ListFilePath().string());
  if (file.Open(1, "") == XML_SUCCESS) {
    file.AddChild("Size");
    file.SetIntAttribute("Size", int(m_names.size()));
    // Back up to the root, so that "Animations" becomes a sibling of "Size", where
    // LoadAnimationList looks for it.
    file.GoToParent();
    file.AddChild("Animations");
    for (size_t i = 0; i < m_names.size(); ++i)
      file.SetStringAttribute("id" + std::to_string(i), m_names[i]);
    file.GoToParent();
    // Success depends on Close too; if it fails, control falls through to the same message as a
    // failed Open.
    if (file.Close() == XML_SUCCESS) return true;
  }
  m_messages.Post(kError, "Zapisanie listy animacji niepowiodło się!");
  return false;
}

std::vector<std::string> CAnimationTool::AddableFolders() const {
  std::vector<std::string> folders;
  // The names are moved out of the list FolderNames returned, each only after the search has used
  // it.
  for (std::string& name : vt::fs::FolderNames(m_editorFolder / "animations"))
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
      folders.push_back(std::move(name));
  std::sort(folders.begin(), folders.end());
  return folders;
}

// Appends the names as given, without looking for duplicates; AddableFolders is what leaves out
// those already listed.
void CAnimationTool::AddAnimations(const std::vector<std::string>& names) {
  if (names.empty()) return;
  const std::vector<std::string> before = m_names;
  m_names.insert(m_names.end(), names.begin(), names.end());
  if (!SaveAnimationList()) {
    // Puts the old list back so that memory does not show names that were not saved.
    m_names = before;
    return;
  }
  LoadAnimationList();
}
