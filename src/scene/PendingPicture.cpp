#include "scene/PendingPicture.h"

#include <utility>

#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PictureDecodes.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

CPendingPicture::CPendingPicture() = default;
CPendingPicture::~CPendingPicture() = default;
CPendingPicture::CPendingPicture(CPendingPicture&&) noexcept = default;
CPendingPicture& CPendingPicture::operator=(CPendingPicture&&) noexcept = default;

namespace {

// The device's own words for a picture refused by its declared size, which the log's readers
// look for.
void SayNotDecoded(const std::string& name, const std::string& reason) {
  VT_LOG(nullptr, ERROR_LOG_LEVEL, "CRenderDevice::CreateTextureFromMemory",
         "Could not decode picture \"%s\": %s", name.c_str(), reason.c_str());
}

// The one line of a picture the game could not use, as the decoder says it of a file.
void TellUnusable(const std::string& name, size_t bytes, const std::string& reason,
                  const std::string& effect) {
  vt::log::TellUnreadableFile(name, ImageDecoder::UnusableReason(bytes, reason) +
                                        (effect.empty() ? "" : "; " + effect));
}

} // namespace

bool CPendingPicture::Start(std::vector<uint8_t> bytes, const std::string& name,
                            const vt::limits::SPictureLimit& limit, const std::string& effect,
                            std::string* why) {
  m_decode.reset();
  m_bytes = bytes.size();
  m_effect = effect;
  long long width = 0, height = 0;
  // Past the kind's limit (the decoder itself says why a picture past every limit is refused).
  if (ImageDecoder::PictureSize(bytes.data(), bytes.size(), width, height) &&
      ImageDecoder::SizeAllowed(width, height) &&
      !ImageDecoder::SizeAllowed(width, height, limit)) {
    const std::string reason = ImageDecoder::TooLargeText(width, height, limit);
    SayNotDecoded(name, reason);
    TellUnusable(name, m_bytes, reason, effect);
    if (why != nullptr) *why = reason;
    return false;
  }
  m_decode = vt::image::CPictureDecodes::Instance().Start(std::move(bytes), name, limit);
  return true;
}

long long CPendingPicture::DeclaredWidth() const {
  return m_decode ? m_decode->DeclaredWidth() : 0;
}

long long CPendingPicture::DeclaredHeight() const {
  return m_decode ? m_decode->DeclaredHeight() : 0;
}

void CPendingPicture::Cancel() { m_decode.reset(); }

bool CPendingPicture::Arrive(CRenderDevice* device, EWait wait,
                             std::unique_ptr<CDeviceTexture>& texture, std::string* why) {
  texture.reset();
  if (!m_decode) return true;
  vt::image::CPictureDecodes& decodes = vt::image::CPictureDecodes::Instance();
  if (wait == EWait::Frame ? !decodes.Await(*m_decode) : !decodes.AwaitWhole(*m_decode))
    return false;
  const std::shared_ptr<vt::image::CPendingDecode> decode = std::exchange(m_decode, nullptr);
  const std::string& name = decode->Name();
  std::string reason = decode->Error();
  if (decode->Decoded()) {
    // Said as the device says it of a picture it decodes itself.
    if (!reason.empty()) TellUnusable(name, m_bytes, reason, "");
    reason.clear();
    if (device != nullptr) texture = device->CreateTexture(decode->TakeImage());
    if (!texture && device != nullptr) reason = device->LastError();
  } else {
    TellUnusable(name, m_bytes, reason, m_effect);
  }
  if (why != nullptr) *why = reason;
  return true;
}
