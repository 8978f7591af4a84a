#pragma once
// Result codes of the audio layer and the sound subsystem above it: the shared status type
// and codes of platform/Status.h, plus the audio-device codes. They live in vt::audio so they
// never collide with another layer's codes; sound code uses them qualified or through a
// using-declaration inside its own .cpp files.

#include "platform/Status.h"

namespace vt::audio {

using status::CO_E_NOTINITIALIZED;
using status::E_FAIL;
using status::E_INVALIDARG;
using status::E_NOTIMPL;
using status::E_OUTOFMEMORY;
using status::E_UNEXPECTED;
using status::Failed;
using status::HRESULT;
using status::S_FALSE;
using status::S_OK;
using status::Succeeded;

// Audio-device codes.
inline constexpr HRESULT DS_NO_VIRTUALIZATION = 0x0878000A;
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
inline constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

} // namespace vt::audio
