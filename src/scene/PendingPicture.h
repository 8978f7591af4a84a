#pragma once
// A picture file on its way to becoming a device texture: decoded on the decoding thread
// (vt::image::CPictureDecodes), made a texture on the thread that draws, which alone may use
// the device. The layers, the animation frames and the screens' pictures load through it.

#include <memory>
#include <string>
#include <vector>

#include "platform/DataLimits.h"

class CDeviceTexture;
class CRenderDevice;
namespace vt::image {
class CPendingDecode;
} // namespace vt::image

class CPendingPicture {
public:
  CPendingPicture();
  ~CPendingPicture();
  CPendingPicture(CPendingPicture&&) noexcept;
  CPendingPicture& operator=(CPendingPicture&&) noexcept;

  // Hands the file's bytes to the decoding thread; name names the picture in the log. A
  // picture whose header declares more than limit allows is refused at once instead: false,
  // why saying so. A picture refused, or found not to decode, is told as a file the game could
  // not use, with effect (what the player sees instead; empty: nothing said of it).
  bool Start(std::vector<uint8_t> bytes, const std::string& name,
             const vt::limits::SPictureLimit& limit, const std::string& effect = "",
             std::string* why = nullptr);
  // A picture started and not yet taken.
  bool IsPending() const { return m_decode != nullptr; }
  // Its size as its header declares it, while it is on its way (0 when it cannot be told).
  long long DeclaredWidth() const;
  long long DeclaredHeight() const;
  // Lets go of the picture: it is not decoded if it has not started.
  void Cancel();

  enum class EWait {
    Frame, // as a frame of play may wait (see CPictureDecodes::Await)
    Whole, // until the decode ends, within its deadline: the picture is needed now
  };
  // True once the picture has arrived, and then no longer pending: texture holds it, or null
  // when it could not be decoded or made a texture (logged naming the file; why holds the
  // reason). False while it is still decoding.
  bool Arrive(CRenderDevice* device, EWait wait, std::unique_ptr<CDeviceTexture>& texture,
              std::string* why = nullptr);

private:
  std::shared_ptr<vt::image::CPendingDecode> m_decode;
  size_t m_bytes = 0;   // the file's size, which tells an empty one
  std::string m_effect; // what the player sees when it cannot be used
};
