/*
 * Turns a decoded picture into a screen-ready one: FitToScreen works out the shown size, and
 * PrepareForScreen scales the picture to that size when it differs and centres the result on the
 * blank canvas.
 */
#include "project/playback/PlaybackGeometry.h"

#include "imaging/PictureFiles.h"
#include "viewer/ops/PictureOps.h"

#include <algorithm>

namespace camlyn {

FittedSize FitToScreen(int width, int height, int cx, int cy)
{
    // A picture no larger than the screen on both sides keeps its size, so nothing is ever
    // enlarged.
    if (width <= cx && height <= cy)
        return {width, height};
    const float r = float(width) / float(height);
    const float screen = float(cx) / float(cy);
    FittedSize size;
    // Example: 1600 x 1200 on 1280 x 1024 gives r 1.333, above 1.25, so the width fills: 1280 x
    // int(1280 / 1.333) = 1280 x 960.
    if (r > screen) {
        const float h = float(cx) / r;
        size = {cx, int(h)};
    } else {
        const float w = r * float(cy);
        size = {int(w), cy};
    }
    size.width = std::clamp(size.width, 1, cx);
    size.height = std::clamp(size.height, 1, cy);
    return size;
}

std::unique_ptr<CDibImage> PrepareForScreen(const CDibImage& picture, const CDibImage& blankCanvas)
{
    if (!picture.IsValid() || !blankCanvas.IsValid())
        return nullptr;
    const int cx = blankCanvas.Width(), cy = blankCanvas.Height();
    const FittedSize size = FitToScreen(picture.Width(), picture.Height(), cx, cy);
    std::unique_ptr<CDibImage> scaled;
    const CDibImage* fitted = &picture;
    if (size.width != picture.Width() || size.height != picture.Height()) {
        scaled = ScalePicture(&picture, size.width, size.height);
        if (!scaled)
            return nullptr;
        fitted = scaled.get();
    }
    // A 32-bit picture covering the whole canvas needs no merge; the scaled result is handed on,
    // or the const input is copied.
    if (fitted->Width() >= cx && fitted->Height() >= cy && fitted->BitsPerPixel() == 32)
        return scaled ? std::move(scaled) : CopyPicture(fitted);
    return MergePictures(&blankCanvas, fitted, (cx - fitted->Width()) / 2, (cy - fitted->Height()) / 2, 0);
}

} // namespace camlyn
