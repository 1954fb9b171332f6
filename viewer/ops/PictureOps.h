#pragma once
// The pixel operations of the editor. Each takes pictures and returns a new picture of the
// source's depth (the caller owns it); sources are never changed. Null for a null or
// invalid picture, a refused argument, or when the result cannot be allocated; the reason
// goes to *error when given, and the program shows the out-of-memory message (31023) for
// PictureError::OutOfMemory. Only blue, green and red are computed; the fourth byte of
// 32-bit pictures stays 0. No state is shared, so any thread may call them.

#include "imaging/DibImage.h"
#include "viewer/ops/Matrix.h"

#include <cstdint>
#include <memory>

namespace camlyn {

// Top-down pixel coordinates of a picture; right and bottom are exclusive.
struct PictureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Windows colour value 0x00BBGGRR; -1 is white.
using ColourRef = int32_t;
inline constexpr ColourRef kWhite = -1;

// Exact copy: header, pixels and EXIF block.
std::unique_ptr<CDibImage> CopyPicture(const CDibImage* picture, PictureError* error = nullptr);
// The rectangle's pixels; null unless 0 <= left < right <= width and 0 <= top < bottom <= height.
std::unique_ptr<CDibImage> CropPicture(const CDibImage* picture, const PictureRect& rect,
                                       PictureError* error = nullptr);
// A canvas holding the base and the overlay placed at (dx, dy) (top-down pixels; a negative
// offset moves the base instead); overlay pixels win, the rest is the fill colour.
std::unique_ptr<CDibImage> MergePictures(const CDibImage* base, const CDibImage* overlay, int dx, int dy,
                                         ColourRef fill, PictureError* error = nullptr);

// value -100..100 added to every colour byte.
std::unique_ptr<CDibImage> Brightness(const CDibImage* picture, int value, PictureError* error = nullptr);
// value 0..100; 50 leaves the picture unchanged, 0 gives flat grey 125.
std::unique_ptr<CDibImage> Contrast(const CDibImage* picture, int value, PictureError* error = nullptr);
// value -180..180 degrees added to the hue of every non-grey pixel.
std::unique_ptr<CDibImage> Hue(const CDibImage* picture, int value, PictureError* error = nullptr);
// value -100..100: towards the pixel's mean below 0, more HSV saturation above.
std::unique_ptr<CDibImage> Saturation(const CDibImage* picture, int value, PictureError* error = nullptr);

// Integer HSV: h in degrees 0..359, s and v in 0..255.
void RgbToHsv(int r, int g, int b, int* h, int* s, int* v);
void HsvToRgb(int h, int s, int v, int* r, int* g, int* b);

// The picture mapped through the matrix on a canvas holding all of it; uncovered pixels get
// the background colour. A pure enlargement or reduction goes to ResamplePicture.
std::unique_ptr<CDibImage> TransformPicture(const CDibImage* picture, const Matrix& matrix,
                                            ColourRef background, PictureError* error = nullptr);
// Interpolating resize to width x height (both >= 1): area average where an axis shrinks,
// linear where it grows. The result carries no EXIF block.
std::unique_ptr<CDibImage> ResamplePicture(const CDibImage* picture, int width, int height,
                                           PictureError* error = nullptr);

} // namespace camlyn
