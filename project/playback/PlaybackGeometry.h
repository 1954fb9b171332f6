#pragma once
// How a picture is fitted onto the slide-show screen: never enlarged, shrunk to fit keeping
// its aspect ratio (worked out in single precision, which is what makes a 4:3 picture fill
// a 1280-pixel screen exactly 960 rows high), then centred on a black screen-size canvas.

#include "imaging/DibImage.h"

#include <memory>

namespace camlyn {

struct FittedSize {
    int width = 0;
    int height = 0;
};

// The size a width x height picture is shown at on a cx x cy screen; each side >= 1, so an
// extreme aspect ratio still gives a visible line.
FittedSize FitToScreen(int width, int height, int cx, int cy);

// The picture fitted and centred on a copy of `blankCanvas` (black, the screen's size).
// Null when the picture or the canvas is unusable or memory runs out.
std::unique_ptr<CDibImage> PrepareForScreen(const CDibImage& picture, const CDibImage& blankCanvas);

} // namespace camlyn
