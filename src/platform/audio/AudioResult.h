#pragma once
// Result codes of the audio layer and the sound subsystem above it: the shared status type
// and codes of platform/Status.h, plus the audio-device codes. They live in vt::audio so they
// never collide with another layer's codes; sound code uses them qualified or through a
// using-declaration inside its own .cpp files.

#include "platform/Status.h"

namespace vt::audio {

using HRESULT = status::HRESULT;

inline constexpr HRESULT S_OK = status::S_OK;
inline constexpr HRESULT S_FALSE = status::S_FALSE;
inline constexpr HRESULT E_NOTIMPL = status::E_NOTIMPL;
inline constexpr HRESULT E_FAIL = status::E_FAIL;
inline constexpr HRESULT E_UNEXPECTED = status::E_UNEXPECTED;
inline constexpr HRESULT E_OUTOFMEMORY = status::E_OUTOFMEMORY;
inline constexpr HRESULT E_INVALIDARG = status::E_INVALIDARG;
inline constexpr HRESULT CO_E_NOTINITIALIZED = status::CO_E_NOTINITIALIZED;
// Audio-device codes.
inline constexpr HRESULT DS_NO_VIRTUALIZATION = 0x0878000A;
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
inline constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

constexpr bool Succeeded(HRESULT result) { return status::Succeeded(result); }
constexpr bool Failed(HRESULT result) { return status::Failed(result); }

} // namespace vt::audio
