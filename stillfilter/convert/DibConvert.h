#pragma once
// Turns the held frame into a packed device-independent bitmap: the 40-byte header, the
// colour table or masks where the format has them, then bottom-up rows padded to 4 bytes.
// Integer arithmetic only. Pure functions; any thread.

#include "stillfilter/convert/HeldFrame.h"

#include <cstdint>
#include <vector>

namespace camlyn {

enum class ConvertStatus {
  Converted,     // `dib` holds the bitmap
  Unconvertible, // the frame's subtype has no conversion (or there is no frame yet)
  Failed,        // the frame's numbers do not describe its bytes, or memory ran out
};

// Builds the bitmap of `frame` into `dib` (replacing its contents). `dib` is left empty
// unless the result is Converted.
ConvertStatus ConvertHeldFrame(const CHeldFrame& frame, std::vector<uint8_t>& dib);

// The studio-range BT.601 integer conversion of one pixel, written as B, G, R.
inline void YuvToBgr(int y, int u, int v, uint8_t* bgr) {
  const int c = 298 * y - 4768 + 128;
  const int d = u - 128;
  const int e = v - 128;
  auto clip = [](int x) { return uint8_t(x < 0 ? 0 : (x > 255 ? 255 : x)); };
  bgr[0] = clip((c + 516 * d) >> 8);
  bgr[1] = clip((c - 100 * d - 208 * e) >> 8);
  bgr[2] = clip((c + 409 * e) >> 8);
}

} // namespace camlyn
