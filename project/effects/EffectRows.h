#pragma once
// Row helpers shared by the effects: copies of pixel runs between planes.

#include "project/effects/TransitionEffect.h"

#include <algorithm>
#include <cstring>

namespace camlyn::effects {

// A 32-bit pixel that may alias the byte buffers it is read from.
typedef uint32_t __attribute__((may_alias)) Pixel32;

inline int ClampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Pixels [x0, x1) of row `srcY` of src into row `dstY` of dest at the same columns.
inline void CopyRun(const ConstPixelPlane& src, int srcY, const PixelPlane& dest, int dstY, int x0, int x1)
{
    if (x1 > x0)
        std::memcpy(dest.row(dstY) + size_t(x0) * kBytesPerPixel, src.row(srcY) + size_t(x0) * kBytesPerPixel,
                    size_t(x1 - x0) * kBytesPerPixel);
}

// Pixels [srcX, srcX + count) of src row srcY to dest row dstY starting at dstX.
inline void MoveRun(const ConstPixelPlane& src, int srcY, int srcX, const PixelPlane& dest, int dstY, int dstX,
                    int count)
{
    if (count > 0)
        std::memcpy(dest.row(dstY) + size_t(dstX) * kBytesPerPixel, src.row(srcY) + size_t(srcX) * kBytesPerPixel,
                    size_t(count) * kBytesPerPixel);
}

// Row y: `to` on [x0, x1), `from` elsewhere.
inline void SplitRow(const ConstPixelPlane& from, const ConstPixelPlane& to, const PixelPlane& dest, int y,
                     int width, int x0, int x1)
{
    x0 = ClampInt(x0, 0, width);
    x1 = ClampInt(x1, x0, width);
    CopyRun(from, y, dest, y, 0, x0);
    CopyRun(to, y, dest, y, x0, x1);
    CopyRun(from, y, dest, y, x1, width);
}

} // namespace camlyn::effects
