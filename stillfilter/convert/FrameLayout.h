#pragma once
// How a frame of each subtype is laid out in one contiguous buffer, the way the held frame
// and its conversions expect it: a first plane of `stride` bytes per row (the packed pixels
// or the luma), then for planar formats two chroma planes of stride/2 (4:2:0) or stride/4
// (4:1:0) bytes per row, starting at stride × height and stride × height × 5/4 (17/16).
// The stream may arrive with other row strides or plane offsets; PackFramePlanes rewrites
// such a frame into this layout. Pure functions; any thread.

#include "stillfilter/convert/DibTypes.h"

#include <cstddef>
#include <cstdint>

namespace camlyn {

struct FrameLayout {
  bool valid = false; // false: the size does not fit the subtype (odd chroma rows, zero)
  int planes = 0;
  size_t offset[3] = {};
  size_t stride[3] = {};
  size_t rows[3] = {};
  size_t size = 0; // bytes of the whole frame
};

// One plane of an incoming frame: where its first row starts and how far apart rows are.
struct PlaneView {
  const uint8_t* data = nullptr;
  size_t stride = 0;
};

// The layout of a `width` × `height` frame. Planar 4:2:0 needs an even height and 4:1:0 a
// height divisible by 4, so that every chroma row serves whole rows of luma.
FrameLayout LayoutForFrame(FrameSubtype subtype, int width, int height);

// The header a frame of this layout carries: bit count and compression of the subtype,
// biSizeImage = layout size, and for RGB subtypes a negative height (rows top-down, as
// the stream delivers them).
BitmapInfoHeader HeaderForFrame(FrameSubtype subtype, int width, int height,
                                const FrameLayout& layout);

// True when `planes` (in layout order: first plane, first chroma, second chroma) already
// sit at the layout's offsets from planes[0] with its strides.
bool PlanesMatchLayout(const FrameLayout& layout, const PlaneView* planes);

// Copies each plane row by row into `out` (layout.size bytes); bytes beyond a source row
// are zero. The caller guarantees that every plane holds layout.rows[p] rows.
void PackFramePlanes(const FrameLayout& layout, const PlaneView* planes, uint8_t* out);

} // namespace camlyn
