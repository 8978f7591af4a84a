#include "scene/PendingPicture.h"

#include <utility>

#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/PictureDecodes.h"
#include "platform/log/Loging.h"

CPendingPicture::CPendingPicture() = default;
CPendingPicture::~CPendingPicture() = default;
CPendingPicture::CPendingPicture(CPendingPicture&&) noexcept = default;
CPendingPicture& CPendingPicture::operator=(CPendingPicture&&) noexcept = default;

void CPendingPicture::Start(std::vector<uint8_t> bytes, const std::string& name,
                            const vt::limits::SPictureLimit& limit) {
  m_decode = vt::image::CPictureDecodes::Instance().Start(std::move(bytes), name, limit);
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
    if (!reason.empty())
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CRenderDevice::CreateTextureFromMemory",
             "Picture \"%s\": %s", name.c_str(), reason.c_str());
    reason.clear();
    if (device != nullptr) texture = device->CreateTexture(decode->TakeImage());
    if (!texture && device != nullptr) reason = device->LastError();
  } else {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CRenderDevice::CreateTextureFromMemory",
           "Could not decode picture \"%s\": %s", name.c_str(), reason.c_str());
  }
  if (why != nullptr) *why = reason;
  return true;
}
