#pragma once
// Result codes of the capture engine, HRESULT-style: negative is a failure.

#include <cstdint>

namespace camlyn {

using HResult = std::int32_t;

inline constexpr HResult kHrOk = 0;
inline constexpr HResult kHrFail = static_cast<HResult>(0x80004005u);            // E_FAIL
inline constexpr HResult kHrNoInterface = static_cast<HResult>(0x80004002u);     // E_NOINTERFACE
inline constexpr HResult kHrUnexpected = static_cast<HResult>(0x8000FFFFu);      // E_UNEXPECTED
inline constexpr HResult kHrNoCamera = static_cast<HResult>(0x8000FFF0u);
inline constexpr HResult kHrNoCameraFilter = static_cast<HResult>(0x8000FFF1u);
inline constexpr HResult kHrNoStillFilter = static_cast<HResult>(0x8000FFF3u);
inline constexpr HResult kHrGraphInitFailed = static_cast<HResult>(0x8000FFE8u);

inline constexpr bool Succeeded(HResult hr) { return hr >= 0; }
inline constexpr bool Failed(HResult hr) { return hr < 0; }

// Resource string of the message "the camera cannot be started".
inline constexpr int kStrCameraCannotStart = 31049;

} // namespace camlyn
