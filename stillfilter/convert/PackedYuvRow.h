#pragma once
// One row of packed 4:2:2 YUV (two pixels in four bytes) to 24-bit B, G, R with the
// studio-range BT.601 integer conversion. Every still picture and series frame passes
// through it, so it works on 8 pixels at a time where the machine has SSSE3;
// the results are the scalar code's to the bit. Pure; any thread.

#include <cstdint>

namespace camlyn {

// Byte positions inside one 4-byte group of two pixels.
struct PackedOrder {
    int y0, u, y1, v;
};

// `width` pixels from `src` (reading (width + 1) / 2 groups) to `dst` (3 × width bytes).
void ConvertPackedRow(const uint8_t* src, uint8_t* dst, int64_t width, PackedOrder order);
// The plain per-pixel form, the reference of the one above.
void ConvertPackedRowScalar(const uint8_t* src, uint8_t* dst, int64_t width, PackedOrder order);

} // namespace camlyn
