#pragma once
// Rendering a history position: a base picture transformed by a matrix. Also the checks
// every edit makes before it allocates its result: the picture caps and the memory the
// system still has, because Linux overcommits and would otherwise kill the program with
// every unsaved edit instead of refusing one.

#include "imaging/DibImage.h"
#include "viewer/ops/Matrix.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace camlyn {

// Edited pictures larger than this on either side are refused as out of memory.
inline constexpr int kMaxEditSide = 15000;

// Bytes the system can still give us without swapping (MemAvailable); tests replace it.
using MemoryProbe = std::function<int64_t()>;
int64_t SystemAvailableBytes();
void SetMemoryProbe(MemoryProbe probe); // an empty probe restores the system's
int64_t PhysicalMemoryBytes();

// True when a picture of this size may be made: within kMaxEditSide and, with
// `extraBytes` still to be held beside it, within the available memory.
bool ResultFits(int bitsPerPixel, int width, int height, int64_t extraBytes = 0);

// The size `RenderStage` gives for `base` and `matrix`; false for a singular matrix.
bool RenderedSize(const CDibImage& base, const Matrix& matrix, int* width, int* height);

// The base transformed by the matrix on white. The identity is the base itself (shared);
// products that keep the axes (entries within 1e-6 of 0 count as 0) are an exact quarter
// turn followed by the interpolating resampler; anything else is the nearest-neighbour
// mapping. The result carries `exif`'s block when given. Null with *error on failure.
std::shared_ptr<const CDibImage> RenderStage(const std::shared_ptr<const CDibImage>& base, const Matrix& matrix,
                                             const CDibImage* exif, PictureError* error);

// The picture turned clockwise on screen by quarterTurns × 90 degrees, pixel for pixel.
std::unique_ptr<CDibImage> QuarterTurnPicture(const CDibImage& picture, int quarterTurns, PictureError* error);

} // namespace camlyn
