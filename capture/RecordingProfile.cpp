/*
 * Maps a recording size and quality to a bit rate and frame rate through a table of size rows,
 * tried smallest first. Stored setting indices are turned into a frame rate or a recording size,
 * with a fallback for out-of-range input.
 */
#include "capture/RecordingProfile.h"

#include "base/ResolutionTable.h"

#include <algorithm>
#include <array>

namespace camlyn {

namespace {

struct ProfileRow {
    int maxWidth, maxHeight;      // 0: any size
    std::array<int, 3> bitRates;  // quality 0, 1, 2
    int fixedRate;                // 0: the requested rate
};

// Rows must stay in rising size order with the 0 row last, because the first row the size fits
// wins. E.g. 800x600 fails 640x480 and takes the 1024x768 row, so 15 fps.
constexpr std::array<ProfileRow, 6> kRows{{
    {160, 120, {96000, 128000, 256000}, 0},
    {320, 240, {512000, 768000, 1000000}, 0},
    {640, 480, {768000, 1200000, 2000000}, 0},
    {1024, 768, {1000000, 2000000, 2500000}, 15},
    {1280, 1024, {1000000, 2000000, 2800000}, 10},
    {0, 0, {1000000, 2500000, 3000000}, 10},
}};

} // namespace

RecordingProfile ChooseRecordingProfile(int width, int height, int framesPerSecond, int quality)
{
    const int q = std::clamp(quality, 0, 2);
    const ProfileRow* row = &kRows.back();
    for (const ProfileRow& r : kRows)
        if (r.maxWidth == 0 || (width <= r.maxWidth && height <= r.maxHeight)) {
            row = &r;
            break;
        }
    RecordingProfile p;
    p.width = width;
    p.height = height;
    // A non-positive requested rate counts as 30; avgTimePerFrame is 10000000 / fps in 100 ns
    // units, e.g. 333333 at 30 fps.
    p.framesPerSecond = row->fixedRate ? row->fixedRate : (framesPerSecond > 0 ? framesPerSecond : 30);
    p.videoBitRate = row->bitRates[static_cast<size_t>(q)];
    p.avgTimePerFrame = 10000000 / p.framesPerSecond;
    p.keyFrameSpacing = p.framesPerSecond;
    return p;
}

int RecordFramesPerSecond(int index)
{
    static constexpr std::array<int, 6> kRates{30, 25, 20, 15, 10, 5};
    return index >= 0 && index < static_cast<int>(kRates.size()) ? kRates[static_cast<size_t>(index)] : 30;
}

FrameSize RecordSizeForRow(int index)
{
    // ResolutionRow sends a negative index to row 0; a stored index that is out of range in
    // either direction means the largest size here.
    const int last = static_cast<int>(kResolutionCount) - 1;
    const ResolutionEntry& row = ResolutionRow(index < 0 || index > last ? last : index);
    return {row.width, row.height};
}

} // namespace camlyn
