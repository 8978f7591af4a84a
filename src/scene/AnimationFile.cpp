// The animation's model and its XML form (".anf" files and the "Animation" element of a
// location file).

#include <cmath>
#include <string_view>

#include "foundation/DataNames.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "scene/Animation.h"
#include "scene/ScenePaths.h"

namespace {

// Reads an int attribute when present; a text that is not a number is logged and leaves
// the field as it was.
void ReadInt(CXmlDocument* doc, const char* name, int& field, const std::string& source) {
  std::string text;
  if (doc->GetStringAttribute(name, &text) != XML_SUCCESS) return;
  int value = field;
  if (doc->GetIntAttribute(name, &value) != XML_SUCCESS ||
      text.find_first_of("0123456789") == std::string::npos) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::DeSerialize",
           "%s: attribute %s holds \"%s\", not a number", source.c_str(), name, text.c_str());
    return;
  }
  field = value;
}

} // namespace

// ---- points and cycles -------------------------------------------------------------------

void CSerializablePoint::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  doc->SetIntAttribute("X", X);
  doc->SetIntAttribute("Y", Y);
  doc->GoToParent();
}

void CSerializablePoint::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  doc->GetIntAttribute("X", &X);
  doc->GetIntAttribute("Y", &Y);
  doc->EndElement();
}

void CCycle::Serialize(CXmlDocument* doc) {
  doc->AddChild(GetNodeName());
  doc->SetIntList("frames", &frames);
  doc->SetIntAttribute("repeat", repeat);
  doc->GoToParent();
}

void CCycle::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  frames.clear();
  line = doc->GetLine();
  doc->GetIntList("frames", &frames);
  repeat = 1;
  doc->GetIntAttribute("repeat", &repeat);
  doc->EndElement();
}

// ---- the model ------------------------------------------------------------------------------

CAnimation::CAnimation() = default;

// Drops the talk sound handle without stopping it: a voice plays to its end.
CAnimation::~CAnimation() = default;

void CAnimation::SetBaseName(const char* text) {
  if (text != nullptr) m_baseName = text;
}

float CAnimation::SetFps(float fps) {
  m_fps = (fps > 0.0f) ? fps : 0.0f; // 0, negative and NaN all store 0
  return m_fps;
}

void CAnimation::SetPopupDirection(int direction) {
  PopupDirection = (direction == 0 || direction == 1) ? direction : 2;
}

int CAnimation::SetCycleCount(int middleCycles) {
  if (middleCycles < 0 || middleCycles > 5) return GetMiddleCycleCount();
  m_cycles.resize(size_t(middleCycles) + 2); // new cycles: repeat 1, no frames
  return middleCycles;
}

void CAnimation::ResetModel() {
  m_offsetsFromPoints = false;
  m_cycles.clear();
  m_points.clear();
  StartOffsetX = StartOffsetY = EndOffsetX = EndOffsetY = 0;
  StartTop = EndTop = 0;
  PopupX = PopupY = -1;
  PopupDirection = 2;
  m_position = m_currentFrame = -1;
}

void CAnimation::AddCycleFrame(int cycle, int frame) {
  if (CCycle* c = GetCycle(cycle)) c->frames.push_back(frame);
}

void CAnimation::SetCycleRepeat(int cycle, int repeat) {
  if (CCycle* c = GetCycle(cycle)) c->repeat = repeat;
}

CCycle* CAnimation::GetCycle(int cycle) {
  if (cycle < 0 || cycle >= int(m_cycles.size())) return nullptr;
  return &m_cycles[size_t(cycle)];
}

CSerializablePoint CAnimation::GetCurrentPoint() const {
  if (m_currentFrame < 0 || m_currentFrame >= int(m_points.size())) return {};
  return m_points[size_t(m_currentFrame)];
}

CSerializablePoint CAnimation::GetLastPoint() const {
  const int last = GetLastFrame();
  if (last < 0 || last >= int(m_points.size())) return {};
  return m_points[size_t(last)];
}

namespace {
// Repeat counts below 0 play nothing (a bad file must not make a negative length).
long long Span(const CCycle& cycle) {
  return cycle.repeat > 0 ? (long long)cycle.repeat * (long long)cycle.frames.size() : 0;
}
int ClampLength(long long length) { return length > 0x3FFFFFFF ? 0x3FFFFFFF : int(length); }
} // namespace

int CAnimation::GetPlayLength() const {
  long long sum = 0;
  for (const CCycle& c : m_cycles) sum += Span(c);
  return ClampLength(sum);
}

int CAnimation::GetEndCycleStart() const {
  if (m_cycles.size() < 2) return -1;
  long long sum = 0;
  for (size_t i = 0; i < m_cycles.size(); ++i)
    if (i != 1) sum += Span(m_cycles[i]);
  return ClampLength(sum);
}

int CAnimation::GetMiddleCycleCount() const {
  return m_cycles.size() > 2 ? int(m_cycles.size()) - 2 : 0;
}

namespace {
// Cycle indices in play order: 0, 2, 3, ..., n-1, 1.
std::vector<size_t> PlayOrder(size_t count) {
  std::vector<size_t> order;
  if (count == 0) return order;
  order.push_back(0);
  for (size_t i = 2; i < count; ++i) order.push_back(i);
  if (count > 1) order.push_back(1);
  return order;
}
} // namespace

int CAnimation::GetFirstFrame() const {
  for (size_t i : PlayOrder(m_cycles.size()))
    if (!m_cycles[i].frames.empty()) return m_cycles[i].frames.front();
  return -1;
}

int CAnimation::GetLastFrame() const {
  const std::vector<size_t> order = PlayOrder(m_cycles.size());
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (!m_cycles[*it].frames.empty()) return m_cycles[*it].frames.back();
  return -1;
}

// ---- writing -------------------------------------------------------------------------------

void CAnimation::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  doc->SetTextAttribute("name", m_baseName.c_str());
  doc->SetFloatAttribute("fps", m_fps);
  // A point per frame replaces the four offsets. Without listed frames no point list is
  // written, so the offsets of an animation whose frames are not loaded are never lost.
  const bool writePoints = !m_frames.empty() && m_points.size() == m_frames.size();
  if (!writePoints) {
    doc->SetIntAttribute("StartOffsetX", StartOffsetX);
    doc->SetIntAttribute("StartOffsetY", StartOffsetY);
    doc->SetIntAttribute("EndOffsetX", EndOffsetX);
    doc->SetIntAttribute("EndOffsetY", EndOffsetY);
  }
  doc->SetIntAttribute("StartTop", StartTop);
  doc->SetIntAttribute("EndTop", EndTop);
  doc->SetIntAttribute("PopupX", PopupX);
  doc->SetIntAttribute("PopupY", PopupY);
  doc->SetIntAttribute("PopupDirection", PopupDirection);

  doc->AddChild("Size");
  doc->SetIntAttribute("Size", int(m_cycles.size()));
  doc->GoToParent();
  for (CCycle& cycle : m_cycles) cycle.Serialize(doc);
  if (writePoints) {
    doc->AddChild("Size");
    doc->SetIntAttribute("Size", int(m_points.size()));
    doc->GoToParent();
    for (CSerializablePoint& point : m_points) point.Serialize(doc);
  }
  doc->GoToParent();
}

bool CAnimation::WriteToFile(const std::string& path) {
  CXmlFile file(path);
  file.SetNewFileLayout(CXmlFile::DataFileLayout()); // a new file looks like the game's others
  if (file.Open(1, "") != XML_SUCCESS) return false;
  Serialize(&file);
  return file.Close() == XML_SUCCESS; // Close saves atomically and logs a failed write
}

// ---- reading -------------------------------------------------------------------------------

void CAnimation::WarnBadValue(const char* what, const std::string& text) const {
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::DeSerialize", "%s: %s \"%s\"",
         m_source.empty() ? "(animation)" : m_source.c_str(), what, text.c_str());
}

namespace {

// The items after a "Size": the elements of the first one's name that follow it in a row (the
// points' own "Size" ends the cycles).
int RunOfItems(const vt::xml::Node& sizeElement) {
  const vt::xml::Node first = sizeElement.NextSiblingElement();
  int run = 0;
  for (vt::xml::Node n = first; !n.IsNull() && std::string_view(n.Name()) == first.Name();
       n = n.NextSiblingElement())
    ++run;
  return run;
}

// Reads a "Size" element and then up to that many elements, positionally, as items of T.
// The count is cut to the elements present so that a wrong count never reads past the
// animation's element. Returns false when no element was left to read.
template <typename T>
bool ReadList(CXmlDocument* doc, const vt::xml::Node& owner, std::vector<T>& items,
              const std::string& source, const char* what) {
  items.clear();
  CXmlDocument::SPosition at = doc->GetPosition();
  if (at.element == owner && at.siblingFlag) return false; // every child read already
  doc->NextElement();
  if (!doc->HasCurrentElement()) {
    doc->SetPosition({owner, true});
    return false;
  }
  const vt::xml::Node sizeElement = doc->GetPosition().element;
  int present = 0;
  for (vt::xml::Node n = sizeElement.NextSiblingElement(); !n.IsNull(); n = n.NextSiblingElement())
    ++present;
  int declared = 0;
  doc->GetIntAttribute("Size", &declared);
  int count = declared < 0 ? 0 : declared;
  // Named with the line of the "Size" when the file's text is known.
  const std::string where = doc->GetLine() > 0 ? doc->GetWhere() : source;
  if (count > present) {
    // Harmless: every element there is read (the authors' check calls it a warning).
    VT_LOG(nullptr, WARN_LOG_LEVEL, kCountAboveItems,
           "%s: %s count %d, but only %d elements follow; those %d are read", where.c_str(), what,
           declared, present, present);
    count = present;
  } else if (const int run = RunOfItems(sizeElement); count < run) {
    // Items the count leaves out are never read: the last loop of a cycle list is lost.
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::DeSerialize",
           "%s: %s count %d, but %d elements follow; the last %d are not read", where.c_str(), what,
           declared, run, run - count);
  }
  doc->EndElement();
  items.resize(size_t(count));
  for (T& item : items) item.DeSerialize(doc);
  return true;
}

} // namespace

void CAnimation::ReadCyclesAndPoints(CXmlDocument* doc) {
  const vt::xml::Node owner = doc->GetPosition().element;
  const std::string source = m_source.empty() ? "(animation)" : m_source;
  ReadList(doc, owner, m_cycles, source, "cycle");
  for (CCycle& cycle : m_cycles) {
    if (cycle.repeat < 0) {
      WarnBadValue("negative cycle repeat", std::to_string(cycle.repeat));
      cycle.repeat = 0;
    }
  }
  CheckCycleFrames();
}

void CAnimation::CheckCycleFrames() const {
  const std::string source = m_source.empty() ? "(animation)" : m_source;
  for (const CCycle& cycle : m_cycles)
    for (int frame : cycle.frames)
      if (frame < 0 || (!m_frames.empty() && frame >= int(m_frames.size())))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::DeSerialize",
               "%s: cycle frame beyond the frames \"%d\" (%s): that phase draws nothing",
               cycle.line > 0 ? ("\"" + source + "\" line " + std::to_string(cycle.line)).c_str()
                              : source.c_str(),
               frame,
               m_frames.empty()
                   ? "frames are counted from 0"
                   : ("the frames are 0 to " + std::to_string(m_frames.size() - 1)).c_str());
}

// The foot points of the first and last frames of the play order become the offsets. Before
// the frames are listed no frame is selected, and both are (0, 0) until the frames load.
void CAnimation::OffsetsFromPoints() {
  // Selected without Rewind and ToLastFrame, which would also stop a playing voice.
  const int position = m_position, frame = m_currentFrame;
  m_position = 0;
  SelectFrame();
  const CSerializablePoint start = GetCurrentPoint();
  StartOffsetX = start.X;
  StartOffsetY = start.Y;
  m_position = GetPlayLength() - 1;
  SelectFrame();
  const CSerializablePoint end = GetCurrentPoint();
  EndOffsetX = end.X;
  EndOffsetY = end.Y;
  m_position = position;
  m_currentFrame = frame;
}

void CAnimation::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  m_points.clear();
  doc->NextElement();
  if (!doc->HasCurrentElement()) return;
  const vt::xml::Node element = doc->GetPosition().element;

  std::string name;
  if (doc->GetStringAttribute("name", &name) == XML_SUCCESS &&
      AcceptDataName(doc, "animation", name))
    m_baseName = name.substr(0, 511);
  else
    m_baseName.clear();
  std::string fpsText;
  if (doc->GetStringAttribute("fps", &fpsText) == XML_SUCCESS) {
    float fps = m_fps;
    doc->GetFloatAttribute("fps", &fps);
    // Named with the element's line: a clip that waits for it waits for ever.
    if (!(fps > 0.0f))
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::DeSerialize",
             "%s: fps not above 0 (the animation stands still) \"%s\": a clip that waits for it "
             "never goes on",
             doc->GetLine() > 0 ? doc->GetWhere().c_str()
                                : (m_source.empty() ? "(animation)" : m_source.c_str()),
             fpsText.c_str());
    SetFps(fps);
  }

  ReadCyclesAndPoints(doc);
  std::string probe;
  // The offsets are attributes of the animation element; the cursor stands on a child now.
  const CXmlDocument::SPosition afterCycles = doc->GetPosition();
  doc->SetPosition({element, false});
  const bool hasOffsets = doc->GetStringAttribute("StartOffsetX", &probe) == XML_SUCCESS;
  if (hasOffsets) {
    StartOffsetX = StartOffsetY = EndOffsetX = EndOffsetY = 0;
    ReadInt(doc, "StartOffsetX", StartOffsetX, m_source);
    ReadInt(doc, "StartOffsetY", StartOffsetY, m_source);
    ReadInt(doc, "EndOffsetX", EndOffsetX, m_source);
    ReadInt(doc, "EndOffsetY", EndOffsetY, m_source);
  } else {
    StartOffsetX = StartOffsetY = EndOffsetX = EndOffsetY = 0;
    doc->SetPosition(afterCycles);
    ReadList(doc, element, m_points, m_source.empty() ? "(animation)" : m_source, "point");
    doc->SetPosition({element, false});
    OffsetsFromPoints();
  }
  m_offsetsFromPoints = !hasOffsets;
  StartTop = 0;
  EndTop = 0;
  PopupX = -1;
  PopupY = -1;
  PopupDirection = 2;
  ReadInt(doc, "StartTop", StartTop, m_source);
  ReadInt(doc, "EndTop", EndTop, m_source);
  ReadInt(doc, "PopupX", PopupX, m_source);
  ReadInt(doc, "PopupY", PopupY, m_source);
  ReadInt(doc, "PopupDirection", PopupDirection, m_source);

  // Leave the element: the next read goes on after it.
  doc->SetPosition({element, false});
  doc->EndElement();

  if (GetPlayLength() > 0) {
    m_position = 0;
    SelectFrame();
  } else {
    m_position = -1;
  }
  StopSound();
}

bool CAnimation::ReadFile(CPackReader& reader, const std::string& path) {
  vt::fs::CReaderScope scope("the animation reader");
  std::string text;
  if (!ScenePath::ReadText(reader, path, text)) return false;
  ReadFromText(text.c_str(), path);
  return true;
}

bool CAnimation::ReadFromText(const char* text, const std::string& source) {
  CXmlFile file(source); // named, so that a parse error names the file
  if (file.LoadFromBuffer(text, "") != XML_SUCCESS) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAnimation::ReadFromText",
           "%s: not an animation file (XML does not parse)", source.c_str());
    return false;
  }
  m_source = source;
  DeSerialize(&file);
  return true;
}
