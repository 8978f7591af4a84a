/*
 * Shows the opening of an act: a background that steps through a list of pictures, a title over it
 * and a thunder sound. Load fills the name lists from an XML file and has to come before Begin,
 * which loads the first frame and the act's title by those names. NextFrame then replaces the
 * background, Draw paints what is loaded, and End frees the pictures and stops the sound. The
 * frame index and the visible flag link these calls: Draw fails while the flag is 0 or no
 * background is loaded.
 */
#include "gui/ActBeginVisualization.h"
#include "gui/GuiSingletons.h"

#include <memory>
#include <set>

#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "logic/Game.h"
#include "logic/Random.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;

namespace {

constexpr const char* kIntroFolder = "act_intro";
constexpr const char* kIntroFile = "act_intro.xml";
// More names than any intro needs: a larger count is a typing error, and reading two
// thousand million attributes would stall the start.
constexpr int kMaxNames = 256;

} // namespace

using ActBeginVisualizationInstance =
    vt::CSingleInstance<CActBeginVisualization, vt::singletons::kActBeginVisualization>;

CActBeginVisualization* CActBeginVisualization::GetInstance() {
  return ActBeginVisualizationInstance::Get([] { return new CActBeginVisualization(); });
}

void CActBeginVisualization::Release() { ActBeginVisualizationInstance::Release(); }

// The position in the table is also the index into m_TitleNames, so the order of the acts must
// match the order of the titles in the file. Case is ignored: "akt 2" gives 2. An unknown name
// gives -1, which Begin treats as an act without a title. The loop bound has to follow the table's
// length.
int CActBeginVisualization::ActIndex(const std::string& actName) {
  static const char* const kActs[] = {"Prolog", "Akt 1", "Akt 2", "Akt 3", "Koniec"};
  for (int i = 0; i < 5; ++i)
    if (vt::fs::EqualsNoCase(actName, kActs[i])) return i;
  return -1;
}

// A service held in m_pSound takes precedence over the game's. The result can be null, so callers
// test it.
ISoundServices* CActBeginVisualization::Sound() const {
  return m_pSound != nullptr ? m_pSound : CGame::GetInstance()->GetServices().sound;
}

// Each early return comes before DeSerialize, so a failed load leaves the name lists as they were.
void CActBeginVisualization::Load() {
  vt::fs::CReaderScope scope("the act intro reader");
  CPackReader* reader = GraphicsPackIn(kIntroFolder);
  if (reader == nullptr) return;
  const std::string path = (DataFolder(kIntroFolder) / kIntroFile).string();
  char* text = nullptr;
  int size = 0;
  reader->ReadTextFile(kIntroFile, &text, &size);
  if (text == nullptr) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CActBeginVisualization::Load",
           "\"%s\" cannot be read: the acts load without their intro", path.c_str());
    return;
  }
  CXmlFile file(path); // named, so that a parse error names the file
  const bool parsed = file.LoadFromBuffer(text, GetNodeName()) == XML_SUCCESS;
  // Freed before the result is tested, so a failed parse releases the buffer too.
  CPackReader::FreeBuffer(text);
  if (!parsed) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CActBeginVisualization::Load",
           "\"%s\" does not parse (see above): the acts load without their intro", path.c_str());
    return;
  }
  DeSerialize(&file);
  CheckNames(*reader, path);
}

// Every picture the file names must be in the intro's folder: a name that is not there (or
// an empty one) shows black instead of its frame, and a file without frames shows no intro.
void CActBeginVisualization::CheckNames(CPackReader& reader, const std::string& path) const {
  if (m_FrameNames.empty())
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CActBeginVisualization::Load",
           "\"%s\" names no background frame: the acts load without their intro", path.c_str());
  std::set<std::string> listed;
  for (const std::string& name : reader.ListFiles("")) listed.insert(vt::fs::ToLowerAscii(name));
  // Only warns: a bad name stays in its list, because removing it would shift the later frames and
  // titles to other indexes. Prefix and index together give the attribute's name, such as
  // BackgroundFrame3.
  auto check = [&](const std::vector<std::string>& names, const char* prefix) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].empty() || !listed.count(vt::fs::ToLowerAscii(vt::fs::NormalizePath(names[i]))))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CActBeginVisualization::Load",
               "\"%s\": %s%zu=\"%s\" is no picture of the folder \"%s\"", path.c_str(), prefix, i,
               names[i].c_str(), kIntroFolder);
  };
  check(m_FrameNames, "BackgroundFrame");
  check(m_TitleNames, "Title");
}

void CActBeginVisualization::Begin(CRenderDevice* device, const std::string& actName) {
  CPackReader* reader = GraphicsPackIn(kIntroFolder);
  if (reader == nullptr) return;
  m_nActIndex = ActIndex(actName);
  m_Title.Release(); // a title left from an earlier act must not show over this one
  // The flag, the frame index and the thunder are set only when the first picture loads, so there
  // is no sound without a background.
  if (!m_FrameNames.empty() &&
      m_Background.LoadFromPack(device, reader, m_FrameNames[0].c_str()) >= 0) {
    m_nVisible = 1;
    m_nCurrentFrame = 0;
    ISoundServices* sound = Sound();
    // With a non-negative random number the remainder is 0 or 1, which picks "piorun1" or
    // "piorun2".
    const std::string thunder = "piorun" + std::to_string(1 + CRandom::Next() % 2);
    m_Thunder = sound != nullptr ? sound->PlayFx(thunder) : SoundHandle();
  }
  // The negative index is ruled out here, before the cast to size_t below would turn it into a
  // huge one. With three titles, "Koniec" has index 4 and is only logged.
  if (m_TitleNames.empty() || m_nActIndex < 0) return;
  if (m_nActIndex >= int(m_TitleNames.size())) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CActBeginVisualization::Begin",
           "%s lists %d titles, none for act \"%s\" (index %d): no title", kIntroFile,
           int(m_TitleNames.size()), actName.c_str(), m_nActIndex);
    return;
  }
  m_Title.LoadFromPack(device, reader, m_TitleNames[size_t(m_nActIndex)].c_str());
}

// The last frame stays up: with three frames, calls at index 2 do nothing. The size is cast to int
// before the subtraction so that an empty list gives -1 and returns, where an unsigned size would
// wrap round.
void CActBeginVisualization::NextFrame(CRenderDevice* device) {
  if (m_nCurrentFrame >= int(m_FrameNames.size()) - 1) return;
  CPackReader* reader = GraphicsPackIn(kIntroFolder);
  if (reader == nullptr) return;
  // The index moves on even if the picture then fails to load. The old one is already released, so
  // Draw fails for that step and the next call tries the following frame.
  ++m_nCurrentFrame;
  m_Background.Release();
  if (m_Background.LoadFromPack(device, reader, m_FrameNames[size_t(m_nCurrentFrame)].c_str()) >= 0)
    m_nVisible = 1;
}

// The name lists are kept, so Begin can run for another act without a new Load.
void CActBeginVisualization::End() {
  m_Background.Release();
  m_Title.Release();
  m_nVisible = 0;
  // The handle is empty when Begin had no sound service, so it is tested before use.
  if (m_Thunder && m_Thunder->IsPlaying()) m_Thunder->Stop();
  m_Thunder.reset();
}

HRESULT CActBeginVisualization::Draw(CRenderDevice* device, CSprite* sprite) {
  if (device == nullptr || sprite == nullptr || !m_Background.IsLoaded() || m_nVisible == 0)
    return E_FAIL;
  const HRESULT background = m_Background.Draw(sprite, 0.0f, 0.0f);
  // The title joins from frame m_nTitleStart on: with 3, frames 0 to 2 show the background alone.
  if (m_nCurrentFrame < m_nTitleStart || !m_Title.IsLoaded()) return background;
  return m_Title.DrawCentred(sprite);
}

// Frees only the pictures; names, frame index and flag stay. Draw then fails until NextFrame or
// Begin loads a background, and the title returns only with Begin.
int CActBeginVisualization::DeleteDeviceObjects() {
  m_Background.Release();
  m_Title.Release();
  return 0;
}

void CActBeginVisualization::ReadNames(CXmlDocument* doc, const char* countName, const char* prefix,
                                       std::vector<std::string>& names) {
  // Emptied first, so reading a second time replaces the names and does not append to them.
  names.clear();
  int count = 0;
  doc->GetIntAttribute(countName, &count);
  if (count < 0 || count > kMaxNames) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CActBeginVisualization::DeSerialize",
           "%s: %s=\"%d\" is out of 0..%d; read as 0", kIntroFile, countName, count, kMaxNames);
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    // A new string for each attribute keeps one name from carrying over into the next. Empty names
    // are stored as well, so Title2 is still at index 2.
    std::string name;
    doc->GetStringAttribute(prefix + std::to_string(i), &name);
    names.push_back(name);
  }
}

void CActBeginVisualization::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->NextElement();
  // The spelling "BackroundFramesCount" is part of the file format: Serialize writes the same, and
  // changing one side alone would lose the frame count.
  ReadNames(doc, "BackroundFramesCount", "BackgroundFrame", m_FrameNames);
  ReadNames(doc, "TitlesCount", "Title", m_TitleNames);
  doc->GetIntAttribute("TitleStart", &m_nTitleStart);
  doc->EndElement();
}

// Writes the attributes DeSerialize reads, with counts taken from the lists. GoToParent leaves the
// element AddChild opened, so the caller's next child becomes its sibling.
void CActBeginVisualization::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  doc->SetIntAttribute("BackroundFramesCount", int(m_FrameNames.size()));
  for (size_t i = 0; i < m_FrameNames.size(); ++i)
    doc->SetStringAttribute("BackgroundFrame" + std::to_string(i), m_FrameNames[i]);
  doc->SetIntAttribute("TitlesCount", int(m_TitleNames.size()));
  for (size_t i = 0; i < m_TitleNames.size(); ++i)
    doc->SetStringAttribute("Title" + std::to_string(i), m_TitleNames[i]);
  doc->SetIntAttribute("TitleStart", m_nTitleStart);
  doc->GoToParent();
}
