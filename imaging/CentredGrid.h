#pragma once
// The pixel grid both scaling and free transforms sample on: coordinates symmetric about the
// picture's centre, so that mirrored and quarter-turned pictures keep every pixel.

#include <cmath>

namespace camlyn {

// The centre-symmetric coordinate of index i on an axis of n pixels: i - n/2 below the
// centre and i + 1 - n/2 from it on, so 0 is skipped.
inline double CentredCoordinate(int i, int n)
{
    const double half = n / 2.0;
    return i < half ? i - half : i + 1 - half;
}

// The source index for centred coordinate c: nearest integer (halves away from zero) of
// c + n/2, less one from the centre on; -1 when it falls outside.
inline int CentredSourceIndex(double c, int n)
{
    const double half = n / 2.0;
    long u = std::lround(c + half);
    if (u >= half)
        --u;
    return u >= 0 && u < n ? int(u) : -1;
}

} // namespace camlyn
