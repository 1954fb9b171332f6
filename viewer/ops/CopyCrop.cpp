// Copy, crop and merge.

#include "viewer/ops/OpsCommon.h"

#include "imaging/ExifBlock.h"

#include <algorithm>
#include <cstring>

namespace camlyn {
using namespace ops;

// One copy of ImageBytes covers the whole pixel block, padding and fourth bytes included, since
// the result has the source's depth and size.
std::unique_ptr<CDibImage> CopyPicture(const CDibImage* picture, PictureError* error)
{
    if (!Usable(picture))
        return Fail(error, PictureError::InvalidArgument);
    auto result = NewPicture(picture->BitsPerPixel(), picture->Width(), picture->Height(), error);
    if (!result)
        return nullptr;
    std::memcpy(result->GetBits(), picture->GetBits(), picture->ImageBytes());
    if (auto exif = picture->GetExif())
        result->SetExif(exif.get());
    return result;
}

std::unique_ptr<CDibImage> CropPicture(const CDibImage* picture, const PictureRect& rect, PictureError* error)
{
    if (!Usable(picture))
        return Fail(error, PictureError::InvalidArgument);
    const int w = picture->Width(), h = picture->Height();
    // An empty rectangle is refused as well as one past the edges, so the result is at least 1 ×
    // 1.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > w || rect.bottom > h)
        return Fail(error, PictureError::InvalidArgument);
    const int cw = rect.right - rect.left, ch = rect.bottom - rect.top;
    auto result = NewPicture(picture->BitsPerPixel(), cw, ch, error);
    if (!result)
        return nullptr;
    const size_t step = size_t(picture->BytesPerPixel());
    // Result row r (top-down) comes from source row top + r (top-down).
    for (int r = 0; r < ch; ++r)
        std::memcpy(result->Row(ch - 1 - r), picture->Row(h - 1 - (rect.top + r)) + size_t(rect.left) * step,
                    size_t(cw) * step);
    if (auto exif = picture->GetExif())
        result->SetExif(exif.get());
    return result;
}

std::unique_ptr<CDibImage> MergePictures(const CDibImage* base, const CDibImage* overlay, int dx, int dy,
                                         ColourRef fill, PictureError* error)
{
    // Only 24- and 32-bit pictures are merged, as the fill and the copies work on three bytes per
    // pixel. The two may differ in depth because each keeps its own step.
    if (!Usable(base) || !Usable(overlay) || base->BitsPerPixel() == 8 || overlay->BitsPerPixel() == 8)
        return Fail(error, PictureError::InvalidArgument);
    // A negative offset moves the base by its size instead; the canvas bounds both.
    const int64_t baseX = dx < 0 ? -int64_t(dx) : 0, baseY = dy < 0 ? -int64_t(dy) : 0;
    const int64_t overX = dx < 0 ? 0 : dx, overY = dy < 0 ? 0 : dy;
    // For a 100 × 80 base and a 50 × 50 overlay at dx -20, dy 10: the base moves to x 20, the
    // overlay stays at x 0 and drops to y 10, giving a 120 × 80 canvas.
    const int64_t width64 = std::max(baseX + base->Width(), overX + overlay->Width());
    const int64_t height64 = std::max(baseY + base->Height(), overY + overlay->Height());
    // The sizes are checked as 64-bit values before narrowing to int.
    if (width64 > kMaxPictureSide || height64 > kMaxPictureSide)
        return Fail(error, PictureError::InvalidArgument);
    const int width = int(width64), height = int(height64);
    auto result = NewPicture(base->BitsPerPixel(), width, height, error);
    if (!result)
        return nullptr;
    uint8_t colour[3];
    ColourBytes(fill, colour);
    const int step = result->BytesPerPixel();
    const int baseStep = base->BytesPerPixel(), overStep = overlay->BytesPerPixel();
    auto copySpan = [](uint8_t* out, int outStep, const uint8_t* in, int inStep, int count) {
        for (int i = 0; i < count; ++i, out += outStep, in += inStep)
            std::memcpy(out, in, 3);
    };
    // Each row is filled first, then the base is copied, then the overlay, so the overlay wins
    // where they overlap.
    for (int r = 0; r < height; ++r) { // r counts top-down
        uint8_t* out = result->Row(height - 1 - r);
        for (int x = 0; x < width; ++x)
            std::memcpy(out + size_t(x) * step, colour, 3);
        const int64_t br = r - baseY;
        if (br >= 0 && br < base->Height())
            copySpan(out + size_t(baseX) * step, step, base->Row(base->Height() - 1 - int(br)), baseStep,
                     base->Width());
        const int64_t orow = r - overY;
        if (orow >= 0 && orow < overlay->Height())
            copySpan(out + size_t(overX) * step, step, overlay->Row(overlay->Height() - 1 - int(orow)), overStep,
                     overlay->Width());
    }
    // Only the base's EXIF block is carried over.
    if (auto exif = base->GetExif())
        result->SetExif(exif.get());
    return result;
}

} // namespace camlyn
