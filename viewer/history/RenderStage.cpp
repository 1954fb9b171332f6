// Rendering history positions, with exact fast paths for the identity and quarter turns.

#include "viewer/history/RenderStage.h"

#include "imaging/ExifBlock.h"
#include "viewer/ops/PictureOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace camlyn {

namespace {

MemoryProbe& Probe()
{
    // A function-local static set by SetMemoryProbe; when it holds a callable,
    // SystemAvailableBytes returns its figure instead of reading /proc/meminfo.
    static MemoryProbe probe;
    return probe;
}

bool NearZero(float value)
{
    return std::fabs(value) < 1e-6f;
}

// The axis-keeping product as a clockwise quarter-turn count and the scale after it.
struct AxisAligned {
    int quarterTurns = 0;
    double scaleX = 1, scaleY = 1;
};

// Accepts only products that keep the axes. With m[1] and m[2] near zero, a positive diagonal
// gives no turn and a negative one a half turn, so {-2, 0, 0, -2} gives 2 turns at scale 2 x 2.
// With m[0] and m[3] near zero, a positive m[2] and a negative m[1] give one clockwise quarter
// turn, and the opposite signs give three. Mixed signs are mirrors, and anything else goes to the
// general path.
bool SplitAxisAligned(const Matrix& matrix, AxisAligned* out)
{
    const auto& m = matrix.m;
    if (NearZero(m[1]) && NearZero(m[2])) {
        if (m[0] > 0 && m[3] > 0)
            *out = {0, m[0], m[3]};
        else if (m[0] < 0 && m[3] < 0)
            *out = {2, -m[0], -m[3]};
        else
            return false; // a mirror: no turn makes it
        return true;
    }
    if (NearZero(m[0]) && NearZero(m[3])) {
        // Turn by 90 is [[0, 1], [-1, 0]]; scaled afterwards by diag(sx, sy).
        if (m[2] > 0 && m[1] < 0)
            *out = {1, m[2], -m[1]};
        else if (m[2] < 0 && m[1] > 0)
            *out = {3, -m[2], m[1]};
        else
            return false;
        return true;
    }
    return false;
}

std::shared_ptr<const CDibImage> WithExif(std::unique_ptr<CDibImage> picture, const CDibImage* exif)
{
    if (picture && exif && !picture->HasExif())
        if (auto block = exif->GetExif())
            picture->SetExif(block.get());
    return std::shared_ptr<const CDibImage>(std::move(picture));
}

} // namespace

int64_t SystemAvailableBytes()
{
    if (Probe())
        return Probe()();
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    int64_t valueKiB = 0;
    std::string unit;
    // Each line is read as a key, a number and the rest of the line; "MemAvailable: 2048 kB" gives
    // 2,097,152 bytes, and parsing stops at the first line that does not fit this shape.
    while (meminfo >> key >> valueKiB) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:")
            return valueKiB * 1024;
    }
    return INT64_MAX; // no figure: leave the decision to the allocator
}

void SetMemoryProbe(MemoryProbe probe)
{
    Probe() = std::move(probe);
}

int64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Falls back to 4 GiB when sysconf gives no usable figure.
    return pages > 0 && pageSize > 0 ? int64_t(pages) * pageSize : int64_t(4) << 30;
}

bool ResultFits(int bitsPerPixel, int width, int height, int64_t extraBytes)
{
    if (width < 1 || height < 1 || width > kMaxEditSide || height > kMaxEditSide)
        return false;
    // Row bytes come from DibRowBytes, so row padding is counted; extraBytes lets a caller reserve
    // room for a picture it still holds.
    const int64_t bytes = int64_t(DibRowBytes(bitsPerPixel, width)) * height + extraBytes;
    return bytes <= SystemAvailableBytes();
}

bool RenderedSize(const CDibImage& base, const Matrix& matrix, int* width, int* height)
{
    const int w = base.Width(), h = base.Height();
    AxisAligned split;
    if (SplitAxisAligned(matrix, &split)) {
        const bool sideways = split.quarterTurns % 2 == 1;
        *width = int(std::round((sideways ? h : w) * split.scaleX));
        *height = int(std::round((sideways ? w : h) * split.scaleY));
        return true;
    }
    // A singular matrix has no rendering; otherwise MappedExtent gives the extent of the mapped
    // base, cut down to whole pixels.
    if (!InvertMatrix(matrix))
        return false;
    double extentX = 0, extentY = 0;
    MappedExtent(matrix, w, h, &extentX, &extentY);
    *width = int(extentX);
    *height = int(extentY);
    return true;
}

std::unique_ptr<CDibImage> QuarterTurnPicture(const CDibImage& picture, int quarterTurns, PictureError* error)
{
    // Normalises any count to 0..3, so -1 becomes 3 and 5 becomes 1.
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    const int w = picture.Width(), h = picture.Height(), step = picture.BytesPerPixel();
    const bool sideways = quarterTurns % 2 == 1;
    const int rw = sideways ? h : w, rh = sideways ? w : h;
    if (!IsAcceptablePictureSize(picture.BitsPerPixel(), rw, rh)) {
        if (error)
            *error = PictureError::InvalidArgument;
        return nullptr;
    }
    auto result = std::make_unique<CDibImage>(picture.BitsPerPixel(), rw, rh);
    if (!result->IsValid()) {
        if (error)
            *error = PictureError::OutOfMemory;
        return nullptr;
    }
    // Rows are bottom-up in memory; (x, y) below are memory coordinates of the result,
    // and (sx, sy) of the source, y up. A clockwise turn takes the source's left column
    // (bottom to top) to the result's top row (left to right). The walk goes in square
    // tiles so that the column-wise side of the copy stays in the cache.
    constexpr int kTile = 64;
    for (int ty = 0; ty < rh; ty += kTile) {
        const int yEnd = std::min(rh, ty + kTile);
        for (int tx = 0; tx < rw; tx += kTile) {
            const int xEnd = std::min(rw, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                uint8_t* out = result->Row(y) + size_t(tx) * step;
                int sx = tx, sy = y;
                switch (quarterTurns) {
                // Each result row starts at the source pixel that lands at (tx, y); for one turn
                // that is column w - 1 - y, row tx, and the walk then follows `next`.
                case 1: sx = w - 1 - y, sy = tx; break;
                case 2: sx = w - 1 - tx, sy = h - 1 - y; break;
                case 3: sx = y, sy = h - 1 - tx; break;
                default: break;
                }
                const uint8_t* in = picture.Row(sy) + ptrdiff_t(sx) * step;
                // One result pixel to the right is one source row up, one pixel left or one
                // row down.
                const ptrdiff_t next = quarterTurns == 1 ? ptrdiff_t(picture.RowBytes())
                                       : quarterTurns == 2 ? -ptrdiff_t(step)
                                       : quarterTurns == 3 ? -ptrdiff_t(picture.RowBytes())
                                                           : ptrdiff_t(step);
                // Four-byte pixels take a fixed-length copy; other depths copy `step` bytes per
                // pixel.
                if (step == 4) {
                    for (int x = tx; x < xEnd; ++x, out += 4, in += next)
                        std::memcpy(out, in, 4);
                } else {
                    for (int x = tx; x < xEnd; ++x, out += step, in += next)
                        std::memcpy(out, in, size_t(step));
                }
            }
        }
    }
    if (error)
        *error = PictureError::None;
    return result;
}

std::shared_ptr<const CDibImage> RenderStage(const std::shared_ptr<const CDibImage>& base, const Matrix& matrix,
                                             const CDibImage* exif, PictureError* error)
{
    if (!base || !base->IsValid()) {
        if (error)
            *error = PictureError::InvalidArgument;
        return nullptr;
    }
    int width = 0, height = 0;
    if (!RenderedSize(*base, matrix, &width, &height)) {
        if (error)
            *error = PictureError::InvalidArgument;
        return nullptr;
    }
    // The size check comes before any pixel work, so an oversize result fails as out of memory
    // without allocating.
    if (!ResultFits(base->BitsPerPixel(), width, height)) {
        if (error)
            *error = PictureError::OutOfMemory;
        return nullptr;
    }
    AxisAligned split;
    if (!SplitAxisAligned(matrix, &split))
        return WithExif(TransformPicture(base.get(), matrix, kWhite, error), exif);
    const bool sideways = split.quarterTurns % 2 == 1;
    // sameSize holds when the rendered size equals the turned base, that is, when the scale rounds
    // to 1 on both axes.
    const bool sameSize = (sideways ? base->Height() : base->Width()) == width &&
                          (sideways ? base->Width() : base->Height()) == height;
    if (split.quarterTurns == 0 && sameSize) {
        // Scale 1 reproduces the base's pixels exactly: share them.
        if (error)
            *error = PictureError::None;
        // The base's pixels are shared unless the exif picture has a block the base lacks; the
        // base is const and shared, so a copy takes the block instead.
        if (!exif || base->HasExif() || !exif->HasExif())
            return base;
        return WithExif(CopyPicture(base.get(), error), exif);
    }
    std::unique_ptr<CDibImage> turned;
    if (split.quarterTurns != 0) {
        turned = QuarterTurnPicture(*base, split.quarterTurns, error);
        // A turn at scale 1 needs no resampling; a failed turn returns null and keeps the error
        // that QuarterTurnPicture set.
        if (!turned || sameSize)
            return WithExif(std::move(turned), exif);
    }
    // Scaling works on the turned picture when there is one, so resampling meets the sides in
    // their final orientation.
    const CDibImage* source = turned ? turned.get() : base.get();
    auto resampled = ResamplePicture(source, width, height, error);
    return WithExif(std::move(resampled), exif);
}

} // namespace camlyn
