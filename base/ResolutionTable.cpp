/*
 * Serves the 20 recording frame sizes from one table built at compile time, and maps a stored
 * index onto a row of it.
 */
#include "ResolutionTable.h"

namespace camlyn {

// The table is a function-local static constexpr object, so it lives for the whole run and the
// returned reference stays valid.
const std::array<ResolutionEntry, kResolutionCount>& ResolutionTable()
{
    // Row 13 really is 1900 wide and stands after 1920 x 1080; stored indices rely on it.
    static constexpr std::array<ResolutionEntry, kResolutionCount> table{{
        {0, 160, 120, "160 x 120 (SQVGA)"},
        {0, 176, 144, "176 x 144 (QCIF)"},
        {0, 320, 240, "320 x 240 (Quarter-VGA)"},
        {0, 352, 288, "352 x 288 (CIF)"},
        {0, 640, 480, "640 x 480 (VGA)"},
        {0, 800, 600, "800 x 600 (SVGA)"},
        {0, 1024, 768, "1024 x 768 (XGA)"},
        {0, 1280, 768, "1280 x 768 (XGA-W)"},
        {0, 1280, 960, "1280 x 960 (Quad-VGA)"},
        {0, 1280, 1024, "1280 x 1024 (SXGA)"},
        {0, 1600, 1024, "1600 x 1024 (SXGA-W)"},
        {0, 1600, 1200, "1600 x 1200 (Ultra-VGA)"},
        {0, 1920, 1080, "1920 x 1080 (HDTV)"},
        {0, 1900, 1200, "1900 x 1200 (UXGA)"},
        {0, 1920, 1200, "1920 x 1200 (UXGA-W)"},
        {0, 2048, 1536, "2048 x 1536 (QXGA)"},
        {0, 2560, 2048, "2560 x 2048 (QSXGA)"},
        {0, 2592, 1944, "2592 x 1944 (QSXGA)"},
        {0, 3200, 2400, "3200 x 2400 (QUXGA)"},
        {0, 3840, 2400, "3840 x 2400 (QUXGA-W)"},
    }};
    return table;
}

const ResolutionEntry& ResolutionRow(int index)
{
    // Indices out of range are clamped, not rejected: 25 gives row 19 (3840 x 2400) and -1 gives
    // row 0 (160 x 120).
    if (index < 0)
        index = 0;
    if (index >= static_cast<int>(kResolutionCount))
        index = kResolutionCount - 1;
    return ResolutionTable()[static_cast<size_t>(index)];
}

} // namespace camlyn
