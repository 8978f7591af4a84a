// "popups.xml": the root "Narrator" and its children, read strictly in this order whatever
// their names: "Show", "PopupSettings", N x "Popup" (N = the root's children named "Popup"),
// "PopupFont", "SubtitleFont", "SubtitleArea". Missing attributes keep their defaults.
//
// Data that would make a balloon larger than the screen, a scale that overflows, or a kind
// whose body lacks a picture is logged (file, element, text) and limited or refused, so a
// person's mistake shows as a line in the log and a missing balloon, never as a crash.

#include <algorithm>
#include <cmath>

#include "foundation/DataNames.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "gui/Narrator.h"
#include "gui/NarratorLog.h"
#include "platform/log/Loging.h"

namespace {

using narrator_log::kErrorPriority;
using narrator_log::kSubLog;
// The helpers that read the elements log under this name too, so lines about bad data name one
// function whichever of them found the mistake.
constexpr const char* kFunction = "CNarrator::DeSerialize";

// The position here is the picture's role: ReadPopupElement adds the pictures in this order and
// Serialize picks the attribute name by the picture's index in the list. The tail comes last
// because it may be absent, and leaving it out then moves no other picture into a wrong role.
const char* const kPictureAttributes[] = {"borderL",  "borderR",  "borderU",  "borderD", "cornerLU",
                                          "cornerRU", "cornerLD", "cornerRD", "tail"};

// Limits that keep every picture made from the file within the screen.
constexpr int kMaxBalloonWidth = kScreenWidth - 40;
constexpr int kMaxBalloonHeight = kScreenHeight - 40;
constexpr int kMaxMargin = 200;
constexpr float kMinScale = 0.05f, kMaxScale = 16.0f;
// Bounds the corners of the subtitle area while they are still floats: 1e12 would not fit an int,
// so it becomes 10000 before DeSerialize casts it.
constexpr float kMaxCoordinate = 10000.0f;

// The fallback goes in first and the getter's return value is not looked at, so a missing
// attribute leaves the fallback standing. Callers pass the field's present value as the fallback,
// and ReadInt and ReadFloat work in the same way.
ArgbColor ReadHex(CXmlDocument* doc, const char* name, ArgbColor fallback) {
  int value = int(fallback);
  doc->GetHexAttribute(name, &value);
  return ArgbColor(value);
}

int ReadInt(CXmlDocument* doc, const char* name, int fallback) {
  int value = fallback;
  doc->GetIntAttribute(name, &value);
  return value;
}

float ReadFloat(CXmlDocument* doc, const char* name, float fallback) {
  float value = fallback;
  doc->GetFloatAttribute(name, &value);
  return value;
}

std::string ReadString(CXmlDocument* doc, const char* name) {
  std::string value;
  doc->GetStringAttribute(name, &value);
  return value;
}

// A picture's or a width table's name: empty when it would leave the file's folder.
std::string ReadFileName(CXmlDocument* doc, const char* name) {
  // A refused name looks the same to the callers as a missing attribute: a body picture then
  // rejects its whole Popup element, and a font picture makes SetupFont return false.
  std::string value = ReadString(doc, name);
  if (!AcceptDataName(doc, name, value)) value.clear();
  return value;
}

} // namespace

int CNarrator::Load(const std::string& dataRoot, const std::string& folder,
                    const std::string& file) {
  return Load((std::filesystem::path(dataRoot) / folder / file).string());
}

// Returns 1 when the file was opened and 0 when it was not. Mistakes inside an opened file do not
// change the result; DeSerialize logs or limits them and the load still counts as done.
int CNarrator::Load(const std::string& path) {
  vt::fs::CReaderScope scope("the popup reader");
  // Folder and name are set before the file is opened: the line about a failed read needs the
  // name, DeSerialize puts it in its log lines, and InFolder later resolves the picture names
  // against the folder.
  const std::filesystem::path normal(vt::fs::NormalizePath(path));
  m_folder = normal.parent_path();
  m_fileName = normal.string();
  CXmlFile file(normal.string());
  if (file.Open(0, GetNodeName()) != XML_SUCCESS) {
    VT_LOG(kSubLog, kErrorPriority, "CNarrator::Load",
           "%s: not read; no balloons or subtitles are shown", m_fileName.c_str());
    return 0;
  }
  DeSerialize(&file);
  file.Close();
  return 1;
}

// Reads the same XML from memory. The folder still matters, as pictures and fonts are looked up
// there, while the "popups.xml" name made here only serves the log lines. A text that does not
// parse gives 0 and leaves the settings as they were.
int CNarrator::LoadFromBuffer(const std::string& xmlText, const std::filesystem::path& folder) {
  m_folder = folder;
  m_fileName = (folder / "popups.xml").string();
  CXmlFile file;
  if (file.LoadFromBuffer(std::string_view(xmlText), GetNodeName()) != XML_SUCCESS) return 0;
  DeSerialize(&file);
  return 1;
}

// Names are confined here again, at the moment of use, so a name that came through AddPopupTexture
// or SetupFont without ReadFileName is held to the folder as well.
std::filesystem::path CNarrator::InFolder(const std::string& file) const {
  return m_folder / vt::fs::ConfineInside(file);
}

// Stores only the name; the texture is made later by LoadPictures. An empty name adds nothing and
// gives false, which is how an absent tail is skipped. The kind is clamped before it is used as an
// index into the lists.
bool CNarrator::AddPopupTexture(int kind, const std::string& file) {
  if (file.empty()) return false;
  SPopupPicture picture;
  picture.kind = ClampKind(kind);
  picture.file = file;
  m_pictures[size_t(picture.kind)].push_back(std::move(picture));
  return true;
}

// Without a picture name nothing is changed, the scale included. Otherwise the old font object is
// dropped, since it was built from the old picture, and the text has no font until
// InitDeviceObjects makes one. An empty width table name keeps the earlier one.
bool CNarrator::SetupFont(SFontSettings& settings, const std::string& pictureFile,
                          const std::string& widthTableFile, float scale) {
  if (pictureFile.empty()) return false;
  settings.font.reset();
  settings.pictureFile = pictureFile;
  if (!widthTableFile.empty()) settings.widthTableFile = widthTableFile;
  settings.scale = scale;
  return true;
}

// NextElement and EndElement must stay paired on every path, or the elements after this one would
// be read from the wrong place. That is why all attributes are collected first and the early
// return comes after EndElement. The index is used only for the log, where counting starts at 1.
void CNarrator::ReadPopupElement(CXmlDocument* doc, int index) {
  doc->NextElement();
  const std::string kindText = ReadString(doc, "kind");
  const int kind = PopupKindFromString(kindText);
  SKindSettings& settings = m_kinds[size_t(kind)];
  settings.marginH = ReadInt(doc, "marginH", settings.marginH);
  settings.marginV = ReadInt(doc, "marginV", settings.marginV);
  settings.tailOn = ReadInt(doc, "tailOn", settings.tailOn);
  settings.clientColor = ReadHex(doc, "clientColor", settings.clientColor);
  const char* file = m_fileName.c_str();
  if (kind == 4)
    VT_LOG(
        kSubLog, kErrorPriority, kFunction,
        "%s: Popup element %d has kind \"%s\", which is no balloon kind (POPUP_SPEAK, POPUP_THINK, "
        "POPUP_SCREAM, POPUP_NOTAIL): its pictures are not used",
        file, index + 1, kindText.c_str());
  // With the limit of 200, a margin of -5 becomes 0 and one of 350 becomes 200. The line is logged
  // before the value is overwritten, so it can show both numbers.
  for (int* margin : {&settings.marginH, &settings.marginV})
    if (*margin < 0 || *margin > kMaxMargin) {
      VT_LOG(kSubLog, kErrorPriority, kFunction, "%s: Popup element %d: margin %d taken as %d",
             file, index + 1, *margin, std::clamp(*margin, 0, kMaxMargin));
      *margin = std::clamp(*margin, 0, kMaxMargin);
    }
  // The names are gathered before any is added, so an element with a gap adds no picture at all.
  // If borderU and cornerLD are empty, the log names both in one line: "borderU, cornerLD".
  std::string names[9];
  std::string missing;
  for (int i = 0; i < 9; ++i) {
    names[i] = ReadFileName(doc, kPictureAttributes[i]);
    if (i < BODY_PICTURE_COUNT && names[i].empty())
      missing += std::string(missing.empty() ? "" : ", ") + kPictureAttributes[i];
  }
  doc->EndElement();
  // Only a real lack is reported: an empty "tail" is normal for speech and no-tail balloons.
  if (!missing.empty()) {
    // A body picture left out would move the next one into its role: take none of them.
    VT_LOG(kSubLog, kErrorPriority, kFunction,
           "%s: Popup element %d (kind \"%s\") has no %s: balloons of that kind are not shown",
           file, index + 1, kindText.c_str(), missing.c_str());
    return;
  }
  // Kinds 1 and 2 are expected to have a tail, so its absence is worth a line, but it is no reason
  // to refuse the balloon: the body pictures are still added below.
  if ((kind == 1 || kind == 2) && names[PICTURE_TAIL].empty())
    VT_LOG(kSubLog, kErrorPriority, kFunction,
           "%s: Popup element %d (kind \"%s\") has no tail picture: its balloons have no tail",
           file, index + 1, kindText.c_str());
  for (const std::string& name : names) AddPopupTexture(kind, name);
}

void CNarrator::ReadFont(CXmlDocument* doc, SFontSettings& settings, const char* element) {
  doc->NextElement();
  const std::string picture = ReadFileName(doc, "fontfilename");
  const std::string table = ReadFileName(doc, "datfilename");
  float scale = ReadFloat(doc, "scale", settings.scale);
  settings.color = ReadHex(doc, "color", settings.color);
  // Only the subtitle font has a background colour. It has to be read before EndElement, while the
  // font's element is still the current one.
  const bool subtitle = std::string(element) == "SubtitleFont";
  if (subtitle)
    settings.backgroundColor = ReadHex(doc, "backgroundColor", settings.backgroundColor);
  doc->EndElement();
  // Written as a negated range so that a NaN, which fails both comparisons, is caught as well. A
  // bad scale is not moved to the nearest limit: 0.01 and 20 both become 1.
  if (!(scale >= kMinScale && scale <= kMaxScale)) {
    VT_LOG(kSubLog, kErrorPriority, kFunction, "%s: %s scale %f taken as 1", m_fileName.c_str(),
           element, double(scale));
    scale = 1.0f;
  }
  if (!SetupFont(settings, picture, table, scale))
    VT_LOG(kSubLog, kErrorPriority, kFunction,
           "%s: %s has no \"fontfilename\": its text is not shown", m_fileName.c_str(), element);
}

void CNarrator::DeSerialize(CXmlDocument* doc) {
  // Counted before the first NextElement, while the document still stands at the root. The count
  // decides where the fonts begin: with two Popup elements, children 3 and 4 are read as balloons
  // and child 5 as PopupFont. A child left out therefore shifts the meaning of all that follow it.
  const int popupElements = doc->CountChildren("Popup");
  doc->NextElement(); // Show
  balloonsOn = ReadInt(doc, "popup", balloonsOn) != 0;
  subtitlesOn = ReadInt(doc, "subtitle", subtitlesOn) != 0;
  doc->EndElement();

  doc->NextElement(); // PopupSettings
  m_balloonColor = ReadHex(doc, "color", m_balloonColor);
  m_borderColor = ReadHex(doc, "bordercolor", m_borderColor);
  const int width = ReadInt(doc, "width", m_balloonWidth),
            height = ReadInt(doc, "height", m_balloonHeight);
  const float fading = ReadFloat(doc, "fadingtime", m_fadingTime);
  doc->EndElement();
  // Sizes are limited to the nearest allowed value, so a width of 0 becomes 1. The values as read
  // are kept in width and height for the comparison and the log line below.
  m_balloonWidth = std::clamp(width, 1, kMaxBalloonWidth);
  m_balloonHeight = std::clamp(height, 1, kMaxBalloonHeight);
  if (m_balloonWidth != width || m_balloonHeight != height)
    VT_LOG(kSubLog, kErrorPriority, kFunction, "%s: PopupSettings size %d x %d taken as %d x %d",
           m_fileName.c_str(), width, height, m_balloonWidth, m_balloonHeight);
  // Unlike the sizes, a time outside 0 to 60 is dropped to 0 and not to the limit: 61 gives 0. A
  // NaN fails the range test and ends as 0 too.
  m_fadingTime = fading >= 0.0f && fading <= 60.0f ? fading : 0.0f;
  if (m_fadingTime != fading)
    VT_LOG(kSubLog, kErrorPriority, kFunction, "%s: fadingtime %f taken as 0", m_fileName.c_str(),
           double(fading));

  for (int i = 0; i < popupElements; ++i) ReadPopupElement(doc, i);
  ReadFont(doc, m_popupFont, "PopupFont");
  ReadFont(doc, m_subtitleFont, "SubtitleFont");

  doc->NextElement(); // SubtitleArea
  float edges[4] = {float(m_subtitleArea.left), float(m_subtitleArea.top),
                    float(m_subtitleArea.right), float(m_subtitleArea.bottom)};
  const char* names[4] = {"x0", "y0", "x1", "y1"};
  for (int i = 0; i < 4; ++i)
    edges[i] = std::clamp(ReadFloat(doc, names[i], edges[i]), -kMaxCoordinate, kMaxCoordinate);
  const int lines = ReadInt(doc, "lines", m_subtitleLines);
  doc->EndElement();
  // The casts cut off the fraction, so 12.9 becomes 12 and -0.5 becomes 0. A corner missing from
  // the file keeps its earlier value independently of the other three.
  m_subtitleArea = SRectI{int(edges[0]), int(edges[1]), int(edges[2]), int(edges[3])};
  // At least one line is kept: 0 or -3 becomes 1, without a line in the log.
  m_subtitleLines = std::max(lines, 1);
}

// The order of the children is the format, as DeSerialize goes by position. An element added,
// removed or moved here needs the same change there.
void CNarrator::Serialize(CXmlDocument* doc) {
  doc->AddChild("Show");
  doc->SetIntAttribute("popup", balloonsOn ? 1 : 0);
  doc->SetIntAttribute("subtitle", subtitlesOn ? 1 : 0);
  doc->GoToParent();
  doc->AddChild("PopupSettings");
  doc->SetHexAttribute("color", int(m_balloonColor));
  doc->SetHexAttribute("bordercolor", int(m_borderColor));
  doc->SetIntAttribute("width", m_balloonWidth);
  doc->SetIntAttribute("height", m_balloonHeight);
  doc->SetFloatAttribute("fadingtime", m_fadingTime);
  doc->GoToParent();
  // One Popup element is written for each of the kinds 0 to 3, even one without pictures, so a
  // written file has four of them. Kind 4 is left out: ReadPopupElement reports it as no balloon
  // kind.
  for (int kind = 0; kind < 4; ++kind) {
    const SKindSettings& settings = m_kinds[size_t(kind)];
    doc->AddChild("Popup");
    doc->SetStringAttribute("kind", PopupKindToString(kind));
    doc->SetIntAttribute("marginH", settings.marginH);
    doc->SetIntAttribute("marginV", settings.marginV);
    doc->SetIntAttribute("tailOn", settings.tailOn);
    doc->SetHexAttribute("clientColor", int(settings.clientColor));
    const PopupPictureList& pictures = m_pictures[size_t(kind)];
    // The list index gives the attribute name. A kind without a tail has one picture fewer, so its
    // "tail" attribute is simply not written.
    for (size_t j = 0; j < pictures.size() && j < 9; ++j)
      doc->SetStringAttribute(kPictureAttributes[j], pictures[j].file);
    doc->GoToParent();
  }
  const auto writeFont = [doc](const char* element, const SFontSettings& font, bool subtitle) {
    doc->AddChild(element);
    doc->SetStringAttribute("fontfilename", font.pictureFile);
    doc->SetStringAttribute("datfilename", font.widthTableFile);
    doc->SetFloatAttribute("scale", font.scale);
    doc->SetHexAttribute("color", int(font.color));
    if (subtitle) doc->SetHexAttribute("backgroundColor", int(font.backgroundColor));
    doc->GoToParent();
  };
  writeFont("PopupFont", m_popupFont, false);
  writeFont("SubtitleFont", m_subtitleFont, true);
  doc->AddChild("SubtitleArea");
  doc->SetIntAttribute("x0", m_subtitleArea.left);
  doc->SetIntAttribute("y0", m_subtitleArea.top);
  doc->SetIntAttribute("x1", m_subtitleArea.right);
  doc->SetIntAttribute("y1", m_subtitleArea.bottom);
  doc->SetIntAttribute("lines", m_subtitleLines);
  doc->GoToParent();
}
