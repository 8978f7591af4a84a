// The narrator's device objects: the two fonts and the balloon pictures, read from the
// popups folder on disk.

#include <algorithm>

#include "gui/Narrator.h"
#include "gui/NarratorLog.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

namespace {

using narrator_log::kErrorPriority;
using narrator_log::kSubLog;
constexpr int kOk = 0, kFail = -1;
// A balloon picture is a small tile; anything bigger is not one.
constexpr size_t kMaxBalloonBytes = 16u * 1024u * 1024u;
// What the game does without a balloon picture.
const char* const kNotShown = "balloons of that kind are not shown";

} // namespace

void CNarrator::MakeFont(SFontSettings& settings, const char* which) {
  settings.font.reset();
  if (settings.pictureFile.empty()) return;
  const std::filesystem::path table =
      settings.widthTableFile.empty() ? std::filesystem::path() : InFolder(settings.widthTableFile);
  settings.font = std::make_unique<CBitmapFont>(m_device, InFolder(settings.pictureFile), table);
  if (!settings.font->HasTexture())
    VT_LOG(kSubLog, kErrorPriority, "CNarrator::InitDeviceObjects",
           "%s: the %s picture \"%s\" does not load: its text is not shown", m_fileName.c_str(),
           which, settings.pictureFile.c_str());
}

void CNarrator::LoadPictures(int& result) {
  vt::fs::CReaderScope scope("the picture decoder");
  for (PopupPictureList& pictures : m_pictures)
    for (SPopupPicture& picture : pictures) {
      size_t size = 0;
      std::string reason;
      const std::string path = InFolder(picture.file).string();
      auto bytes = vt::fs::ReadWholeFileBuffer(path, 0, kMaxBalloonBytes, size, &reason);
      if (!bytes) vt::log::TellUnreadableFile(path, vt::log::ReadFailure(reason, kNotShown));
      picture.texture = bytes ? m_device->CreateTextureFromMemory(
                                    reinterpret_cast<const uint8_t*>(bytes.get()), size, path,
                                    vt::limits::ScreenPicture(), kNotShown)
                              : nullptr;
      if (!picture.texture) {
        VT_LOG(
            kSubLog, kErrorPriority, "CNarrator::InitDeviceObjects",
            "%s: balloon picture \"%s\" of %s does not load: balloons of that kind are not shown",
            m_fileName.c_str(), picture.file.c_str(), PopupKindToString(picture.kind).c_str());
        result = kFail;
        continue;
      }
      picture.width = picture.texture->Width();
      picture.height = picture.texture->Height();
    }
}

int CNarrator::InitDeviceObjects(CRenderDevice* device) {
  DeleteDeviceObjects();
  if (!device) return kFail;
  m_device = device;
  // The fonts come first and whatever the pictures do: the message box and the save screen
  // draw with the subtitle font.
  MakeFont(m_popupFont, "popup font");
  MakeFont(m_subtitleFont, "subtitle font");
  int result = m_popupFont.font && m_subtitleFont.font ? kOk : kFail;
  LoadPictures(result);
  // Subtitles made while there was no font are wrapped now.
  for (const auto& popup : m_popups)
    if (popup->kind == 4 && popup->Lines().empty())
      popup->WrapIntoPages(popup->Text(), m_subtitleFont.font.get(), popup->rect,
                           m_subtitleFont.scale);
  return result;
}

int CNarrator::DeleteDeviceObjects() {
  m_device = nullptr;
  // The popups live on with their ids and text; balloons are laid out again once the device
  // objects are back, so a speaker's id never comes to name another popup.
  for (const auto& popup : m_popups) {
    popup->ForgetPictures();
    if (popup->kind != 4) {
      popup->ForgetLayout();
      popup->needsLayout = true;
    }
  }
  for (PopupPictureList& pictures : m_pictures)
    for (SPopupPicture& picture : pictures) picture.texture.reset();
  m_popupFont.font.reset();
  m_subtitleFont.font.reset();
  return kOk;
}

const CBitmapFont& CNarrator::GetSubtitleFont() const {
  static const CBitmapFont empty(nullptr, std::unique_ptr<CDeviceTexture>());
  return m_subtitleFont.font ? *m_subtitleFont.font : empty;
}

const CBitmapFont& CNarrator::GetPopupFont() const {
  static const CBitmapFont empty(nullptr, std::unique_ptr<CDeviceTexture>());
  return m_popupFont.font ? *m_popupFont.font : empty;
}
