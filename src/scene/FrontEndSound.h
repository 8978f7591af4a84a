#pragma once
// The one adapter of the sound front end's buffers to the handles the scene and the logic hand
// out (a talk's voice, a footstep, a logic sound): each holds one reference of the buffer for as
// long as its holder keeps the handle, and answers what its interface asks of the buffer.

#include <memory>
#include <utility>

#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"

template <class Handle> class CFrontEndSound : public Handle {
public:
  explicit CFrontEndSound(CRefPtr<CSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}
  // Whichever of these the handle's interface declares, it overrides.
  bool IsPlaying() const { return m_buffer && m_buffer->IsPlaying(); }
  void Stop() {
    if (m_buffer) m_buffer->Stop();
  }
  void SetVolume(int volume) {
    if (m_buffer) m_buffer->SetVolume(volume);
  }
  int GetLengthMs() const { return m_buffer ? int(m_buffer->GetLengthMs()) : 0; }

private:
  CRefPtr<CSoundBuffer> m_buffer;
};

// The handle of a buffer; empty when nothing plays.
template <class Handle> std::shared_ptr<Handle> FrontEndSound(CRefPtr<CSoundBuffer> buffer) {
  if (!buffer) return {};
  return std::make_shared<CFrontEndSound<Handle>>(std::move(buffer));
}
