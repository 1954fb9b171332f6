/*
 * Gives the contiguous layout a frame of each subtype takes, the bitmap header that goes with it,
 * and the means to check or rewrite incoming planes into that layout. FormatOf supplies bit count,
 * compression (a FourCC for YUV) and whether the subtype is RGB; LayoutForFrame and HeaderForFrame
 * both use it, and the header's image size is taken from the layout. PlanesMatchLayout and
 * PackFramePlanes both read a layout from LayoutForFrame; the first tests planes in place, the
 * second copies them.
 */
#include "stillfilter/convert/FrameLayout.h"

#include <algorithm>
#include <cstring>

namespace camlyn {

namespace {

// Example: RoundUp(5, 4) is 8.
size_t RoundUp(size_t value, size_t step) { return (value + step - 1) / step * step; }

struct SubtypeFormat {
  uint16_t bitCount;
  uint32_t compression;
  bool rgb;
};

SubtypeFormat FormatOf(FrameSubtype subtype) {
  switch (subtype) {
  case FrameSubtype::Yuy2: return {16, MakeFourCC('Y', 'U', 'Y', '2'), false};
  case FrameSubtype::Yuyv: return {16, MakeFourCC('Y', 'U', 'Y', 'V'), false};
  case FrameSubtype::Yunv: return {16, MakeFourCC('Y', 'U', 'N', 'V'), false};
  case FrameSubtype::V422: return {16, MakeFourCC('V', '4', '2', '2'), false};
  case FrameSubtype::Yvyu: return {16, MakeFourCC('Y', 'V', 'Y', 'U'), false};
  case FrameSubtype::Uyvy: return {16, MakeFourCC('U', 'Y', 'V', 'Y'), false};
  case FrameSubtype::Y422: return {16, MakeFourCC('Y', '4', '2', '2'), false};
  case FrameSubtype::Uynv: return {16, MakeFourCC('U', 'Y', 'N', 'V'), false};
  case FrameSubtype::Vyuy: return {16, MakeFourCC('V', 'Y', 'U', 'Y'), false};
  case FrameSubtype::Yv12: return {12, MakeFourCC('Y', 'V', '1', '2'), false};
  case FrameSubtype::I420: return {12, MakeFourCC('I', '4', '2', '0'), false};
  case FrameSubtype::Iyuv: return {12, MakeFourCC('I', 'Y', 'U', 'V'), false};
  case FrameSubtype::Yvu9: return {9, MakeFourCC('Y', 'V', 'U', '9'), false};
  case FrameSubtype::Rgb8: return {8, kBiRgb, true};
  case FrameSubtype::Rgb555: return {16, kBiRgb, true};
  case FrameSubtype::Rgb565: return {16, kBiBitfields, true};
  case FrameSubtype::Rgb24: return {24, kBiRgb, true};
  case FrameSubtype::Rgb32: return {32, kBiRgb, true};
  case FrameSubtype::Argb32: return {32, kBiRgb, true};
  case FrameSubtype::None: break;
  }
  // None yields zeros; LayoutForFrame turns None away before asking.
  return {0, 0, false};
}

} // namespace

FrameLayout LayoutForFrame(FrameSubtype subtype, int width, int height) {
  FrameLayout layout;
  if (width <= 0 || height <= 0 || subtype == FrameSubtype::None) return layout;
  const size_t w = size_t(width);
  const size_t h = size_t(height);
  const SubtypeFormat format = FormatOf(subtype);

  size_t block = 0; // chroma block of planar formats
  if (subtype == FrameSubtype::Yv12 || subtype == FrameSubtype::I420 || subtype == FrameSubtype::Iyuv)
    block = 2;
  if (subtype == FrameSubtype::Yvu9) block = 4;

  if (block == 0) {
    // Packed 4:2:2 rows hold whole pixel pairs; RGB rows are padded to 4 bytes.
    const size_t rowBytes = format.rgb ? size_t(DibRowBytes(format.bitCount, w)) : RoundUp(RoundUp(w, 2) * 2, 4);
    layout.planes = 1;
    layout.stride[0] = rowBytes;
    layout.rows[0] = h;
    layout.size = rowBytes * h;
  } else {
    // An unfit height returns the layout with valid still false.
    if (h % block != 0) return layout;
    // 4:1:0 rounds to 8 so that stride × height × 9/8 divides evenly by the height.
    const size_t stride = RoundUp(w, block == 2 ? 4 : 8);
    layout.planes = 3;
    layout.stride[0] = stride;
    layout.rows[0] = h;
    layout.offset[1] = stride * h;
    layout.offset[2] = block == 2 ? stride * h * 5 / 4 : stride * h * 17 / 16;
    for (int p = 1; p < 3; ++p) {
      layout.stride[p] = stride / block;
      layout.rows[p] = h / block;
    }
    // The frame ends with the last row of the second chroma plane.
    layout.size = layout.offset[2] + layout.stride[2] * layout.rows[2];
  }
  layout.valid = true;
  return layout;
}

BitmapInfoHeader HeaderForFrame(FrameSubtype subtype, int width, int height,
                                const FrameLayout& layout) {
  const SubtypeFormat format = FormatOf(subtype);
  BitmapInfoHeader header;
  header.biWidth = width;
  header.biHeight = format.rgb ? -height : height;
  header.biBitCount = format.bitCount;
  header.biCompression = format.compression;
  header.biSizeImage = uint32_t(layout.size);
  return header;
}

bool PlanesMatchLayout(const FrameLayout& layout, const PlaneView* planes) {
  for (int p = 0; p < layout.planes; ++p) {
    // Plane 0 meets its zero offset trivially, so for it only the stride is compared.
    if (planes[p].data != planes[0].data + layout.offset[p] || planes[p].stride != layout.stride[p])
      return false;
  }
  // An invalid layout has no planes, so the loop does nothing and false comes from valid.
  return layout.valid;
}

void PackFramePlanes(const FrameLayout& layout, const PlaneView* planes, uint8_t* out) {
  for (int p = 0; p < layout.planes; ++p) {
    // A wider source row is cut to the layout stride; a narrower one leaves the rest of the row
    // zeroed by the memset below.
    const size_t copy = std::min(planes[p].stride, layout.stride[p]);
    for (size_t row = 0; row < layout.rows[p]; ++row) {
      uint8_t* d = out + layout.offset[p] + row * layout.stride[p];
      std::memcpy(d, planes[p].data + row * planes[p].stride, copy);
      std::memset(d + copy, 0, layout.stride[p] - copy);
    }
  }
}

} // namespace camlyn
