#pragma once
// The 20 fixed frame sizes offered for recording, with their labels, in their fixed order.

#include <array>
#include <string_view>

namespace camlyn {

struct ResolutionEntry {
    int reserved = 0;   // always 0
    int width = 0;
    int height = 0;
    std::string_view label;
};

inline constexpr size_t kResolutionCount = 20;

// Process-wide, filled at compile time, never changed.
const std::array<ResolutionEntry, kResolutionCount>& ResolutionTable();

// The row for a stored index: clamped to the last row when beyond it, row 0 below 0.
const ResolutionEntry& ResolutionRow(int index);

} // namespace camlyn
