/*
 * Turns the held frame into a bottom-up packed bitmap, choosing a converter by the frame's
 * subtype: RGB formats are copied at their own depth, ARGB32 is cut to 24 bits, and packed 4:2:2
 * and planar 4:2:0 or 4:1:0 YUV become 24-bit BGR. Each converter bounds its dimensions, checks
 * that every byte it will read lies inside the frame's data, and only then allocates, writes the
 * header and fills the rows. Every Failed return comes before allocation or from Allocate itself,
 * which clears the vector, so the bitmap is left empty unless conversion succeeded.
 */
#include "stillfilter/convert/DibConvert.h"

#include "stillfilter/convert/PackedYuvRow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace camlyn {

namespace {

// Beyond this a frame is not a camera picture but a damaged header; refusing it keeps
// every size below in range of 64-bit arithmetic.
constexpr int64_t kMaxDimension = 1 << 16;

// Subtypes that share one converter.
enum class Layout { Rgb, Argb32, Packed, Planar420, Planar410, None };

Layout LayoutOf(FrameSubtype subtype) {
  switch (subtype) {
  case FrameSubtype::Rgb8:
  case FrameSubtype::Rgb555:
  case FrameSubtype::Rgb565:
  case FrameSubtype::Rgb24:
  case FrameSubtype::Rgb32:
    return Layout::Rgb;
  case FrameSubtype::Argb32:
    return Layout::Argb32;
  case FrameSubtype::Yuy2:
  case FrameSubtype::Yuyv:
  case FrameSubtype::Yunv:
  case FrameSubtype::V422:
  case FrameSubtype::Uyvy:
  case FrameSubtype::Y422:
  case FrameSubtype::Uynv:
  case FrameSubtype::Vyuy:
  case FrameSubtype::Yvyu:
    return Layout::Packed;
  case FrameSubtype::Yv12:
  case FrameSubtype::I420:
  case FrameSubtype::Iyuv:
    return Layout::Planar420;
  case FrameSubtype::Yvu9:
    return Layout::Planar410;
  case FrameSubtype::None:
    break;
  }
  return Layout::None;
}

// Byte positions of Y0, U, Y1 and V inside each 4-byte pixel pair; for example UYVY keeps U at
// byte 0 and the first luma at byte 1.
PackedOrder PackedOrderOf(FrameSubtype subtype) {
  switch (subtype) {
  case FrameSubtype::Uyvy:
  case FrameSubtype::Y422:
  case FrameSubtype::Uynv:
    return {1, 0, 3, 2};
  case FrameSubtype::Vyuy:
    return {1, 2, 3, 0};
  case FrameSubtype::Yvyu:
    return {0, 3, 2, 1};
  default: // YUY2, YUYV, YUNV, V422
    return {0, 1, 2, 3};
  }
}

inline uint8_t Clip8(int x) { return uint8_t(x < 0 ? 0 : (x > 255 ? 255 : x)); }

// Zero-filling leaves the row padding zero; catching bad_alloc turns an oversized claim into
// Failed with an empty vector instead of an exception.
bool Allocate(std::vector<uint8_t>& dib, uint64_t bytes) {
  try {
    dib.assign(bytes, 0);
    return true;
  } catch (const std::bad_alloc&) {
    dib.clear();
    return false;
  }
}

// Output header of the YUV conversions: 24-bit, uncompressed, 8000 pixels per metre.
BitmapInfoHeader Bgr24Header(int64_t width, int64_t height) {
  // Other fields keep their defaults (biSize 40, one plane, no colours); the positive height marks
  // bottom-up rows. Example: width 5 gives rows of (120 + 31) / 32 × 4 = 16 bytes.
  BitmapInfoHeader header;
  header.biWidth = int32_t(width);
  header.biHeight = int32_t(height);
  header.biBitCount = 24;
  header.biCompression = kBiRgb;
  header.biSizeImage = uint32_t(DibRowBytes(24, width) * height);
  header.biXPelsPerMeter = kSnapshotPelsPerMeter;
  header.biYPelsPerMeter = kSnapshotPelsPerMeter;
  return header;
}

// RGB rows at the native bit depth; a top-down source is turned upside down on the way.
ConvertStatus ConvertRgb(const CHeldFrame& frame, std::vector<uint8_t>& dib) {
  const BitmapInfoHeader& held = frame.Header();
  const uint16_t bits = held.biBitCount;
  const int64_t width = frame.CopyWidth();
  const int64_t height = std::abs(int64_t(held.biHeight));
  // The copied width may be narrower than the stored width, so both are bounded.
  if (bits == 0 || bits > 32 || width <= 0 || held.biWidth <= 0 || width > kMaxDimension ||
      held.biWidth > kMaxDimension || height > kMaxDimension)
    return ConvertStatus::Failed;

  // RGB8 copies the whole 1024-byte table area whatever biClrUsed says; 16-bit formats copy the
  // three masks only with bitfield compression.
  size_t colourBytes = 0;
  if (frame.Subtype() == FrameSubtype::Rgb8) colourBytes = kColourAreaBytes;
  if ((frame.Subtype() == FrameSubtype::Rgb555 || frame.Subtype() == FrameSubtype::Rgb565) &&
      held.biCompression == kBiBitfields)
    colourBytes = kBitfieldMaskBytes;

  // Example: 8 bits, biWidth 10, copy width 6 gives outRow 8 and srcStride 12, so rows must be
  // copied one by one.
  const uint64_t outRow = DibRowBytes(bits, width);
  const uint64_t srcStride = DibRowBytes(bits, held.biWidth);
  const bool topDown = held.biHeight < 0;
  const bool rowByRow = topDown || outRow < srcStride;
  // The last source row is read only for outRow bytes, so it need not be a full stride; with
  // height 3 above that is 2 × 12 + 8 = 32 bytes.
  const uint64_t needed = rowByRow ? (height - 1) * srcStride + outRow : outRow * height;
  const auto src = frame.Data();
  if (needed > src.size()) return ConvertStatus::Failed;

  // Starting from the held header keeps bit count, compression and colour counts; width, height
  // and image size are replaced for the copied area.
  BitmapInfoHeader header = held;
  header.biWidth = int32_t(width);
  header.biHeight = int32_t(height);
  header.biSizeImage = uint32_t(outRow * height);
  if (!Allocate(dib, sizeof header + colourBytes + outRow * height)) return ConvertStatus::Failed;
  WriteBitmapInfoHeader(header, dib.data());
  std::memcpy(dib.data() + sizeof header, frame.Colours().data(), colourBytes);
  uint8_t* out = dib.data() + sizeof header + colourBytes;

  // Output row 0 is the bottom row, so a top-down source is read from its last row upwards.
  if (topDown) {
    for (int64_t row = 0; row < height; ++row)
      std::memcpy(out + row * outRow, src.data() + (height - 1 - row) * srcStride, outRow);
  } else if (rowByRow) {
    for (int64_t row = 0; row < height; ++row)
      std::memcpy(out + row * outRow, src.data() + row * srcStride, outRow);
  } else {
    // Rows of equal size in bottom-up order form one contiguous block.
    std::memcpy(out, src.data(), outRow * height);
  }
  return ConvertStatus::Converted;
}

// 32-bit B,G,R,A rows at the full width, reduced to 24 bits by dropping the fourth byte.
ConvertStatus ConvertArgb32(const CHeldFrame& frame, std::vector<uint8_t>& dib) {
  const BitmapInfoHeader& held = frame.Header();
  // The full stored width is used here, not the copy width, with source rows of 4 bytes per pixel
  // and no padding.
  const int64_t width = held.biWidth;
  const int64_t height = std::abs(int64_t(held.biHeight));
  if (width <= 0 || width > kMaxDimension || height > kMaxDimension) return ConvertStatus::Failed;
  const uint64_t srcStride = uint64_t(width) * 4;
  const auto src = frame.Data();
  if (height * srcStride > src.size()) return ConvertStatus::Failed;

  BitmapInfoHeader header;
  header.biWidth = int32_t(width);
  header.biHeight = int32_t(height);
  header.biBitCount = 24;
  header.biCompression = kBiRgb;
  header.biClrImportant = 0;
  // Unlike the YUV paths, resolution and colour count come from the source header.
  header.biXPelsPerMeter = held.biXPelsPerMeter;
  header.biYPelsPerMeter = held.biYPelsPerMeter;
  header.biClrUsed = held.biClrUsed;
  const uint64_t outRow = DibRowBytes(24, width);
  header.biSizeImage = uint32_t(outRow * height);
  if (!Allocate(dib, sizeof header + outRow * height)) return ConvertStatus::Failed;
  WriteBitmapInfoHeader(header, dib.data());
  uint8_t* out = dib.data() + sizeof header;

  const bool topDown = held.biHeight < 0;
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* s = src.data() + (topDown ? height - 1 - row : row) * srcStride;
    uint8_t* d = out + row * outRow;
    // The fourth byte of each source pixel is dropped.
    for (int64_t x = 0; x < width; ++x, s += 4, d += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  return ConvertStatus::Converted;
}

ConvertStatus ConvertPacked(const CHeldFrame& frame, std::vector<uint8_t>& dib) {
  const int64_t width = frame.CopyWidth();
  const int64_t height = std::abs(int64_t(frame.Header().biHeight));
  // Each source row is StridePixels × 2 bytes, as these formats carry 16 bits per pixel.
  const int64_t stride = frame.StridePixels();
  if (width <= 0 || width > kMaxDimension || height > kMaxDimension || stride > 4 * kMaxDimension)
    return ConvertStatus::Failed;
  const uint64_t srcRow = uint64_t(stride) * 2;
  // The chroma pair of the last (even) pixel of an odd width is read whole.
  const uint64_t pairs = (uint64_t(width) + 1) / 2;
  const auto src = frame.Data();
  // Example: width 5 reads 3 pairs, 12 bytes, of the last row.
  if ((height - 1) * srcRow + pairs * 4 > src.size()) return ConvertStatus::Failed;

  const BitmapInfoHeader header = Bgr24Header(width, height);
  const uint64_t outRow = DibRowBytes(24, width);
  if (!Allocate(dib, sizeof header + outRow * height)) return ConvertStatus::Failed;
  WriteBitmapInfoHeader(header, dib.data());
  uint8_t* out = dib.data() + sizeof header;

  const PackedOrder order = PackedOrderOf(frame.Subtype());
  // Rows are flipped whatever the header's sign: source row 0 becomes the top (last) output row.
  for (int64_t i = 0; i < height; ++i)
    ConvertPackedRow(src.data() + (height - 1 - i) * srcRow, out + i * outRow, width, order);
  return ConvertStatus::Converted;
}

// Planar YUV: a luma plane of `stride` bytes per row, then two chroma planes, each chroma
// sample covering a `block` × `block` square (2 for 4:2:0, 4 for 4:1:0).
ConvertStatus ConvertPlanar(const CHeldFrame& frame, std::vector<uint8_t>& dib, int block) {
  const int64_t width = frame.CopyWidth();
  const int64_t height = std::abs(int64_t(frame.Header().biHeight));
  const int64_t stride = frame.StridePixels();
  if (width <= 0 || width > kMaxDimension || height > kMaxDimension || stride > 4 * kMaxDimension)
    return ConvertStatus::Failed;
  const uint64_t lumaBytes = uint64_t(stride) * height;
  const uint64_t first = lumaBytes;
  // The first chroma plane holds a quarter (4:2:0) or a sixteenth (4:1:0) of the luma bytes.
  // Example: stride 8, height 4, block 2 puts the planes at 32 and 40.
  const uint64_t second = block == 2 ? lumaBytes * 5 / 4 : lumaBytes * 17 / 16;
  const uint64_t chromaRow = uint64_t(stride) / block;
  // Offset of the last chroma sample read, relative to its plane; with stride 8, height 4, width
  // 8, block 2 that is 1 × 4 + 3 = 7, so byte 47 must exist.
  const uint64_t lastChroma = uint64_t(height - 1) / block * chromaRow + uint64_t(width - 1) / block;
  const auto src = frame.Data();
  // The last luma row must hold width bytes; each chroma check uses >= because the last sample's
  // own byte must lie inside the data.
  if ((height - 1) * stride + width > int64_t(src.size()) || first + lastChroma >= src.size() ||
      second + lastChroma >= src.size())
    return ConvertStatus::Failed;

  // YV12 and YVU9 store V before U.
  const bool vFirst = frame.Subtype() == FrameSubtype::Yv12 || frame.Subtype() == FrameSubtype::Yvu9;
  const uint8_t* uPlane = src.data() + (vFirst ? second : first);
  const uint8_t* vPlane = src.data() + (vFirst ? first : second);

  const BitmapInfoHeader header = Bgr24Header(width, height);
  const uint64_t outRow = DibRowBytes(24, width);
  if (!Allocate(dib, sizeof header + outRow * height)) return ConvertStatus::Failed;
  WriteBitmapInfoHeader(header, dib.data());
  uint8_t* out = dib.data() + sizeof header;

  for (int64_t i = 0; i < height; ++i) {
    const int64_t srcRow = height - 1 - i;
    const uint8_t* y = src.data() + srcRow * stride;
    // Each chroma row serves block rows of luma and each chroma sample block pixels.
    const uint8_t* u = uPlane + srcRow / block * chromaRow;
    const uint8_t* v = vPlane + srcRow / block * chromaRow;
    uint8_t* d = out + i * outRow;
    for (int64_t x = 0; x < width; ++x, d += 3) YuvToBgr(y[x], u[x / block], v[x / block], d);
  }
  return ConvertStatus::Converted;
}

} // namespace

ConvertStatus ConvertHeldFrame(const CHeldFrame& frame, std::vector<uint8_t>& dib) {
  // Cleared first, so no earlier bitmap survives any return.
  dib.clear();
  // No frame yet is Unconvertible rather than Failed.
  if (frame.IsEmpty()) return ConvertStatus::Unconvertible;
  // Every converter computes height − 1, so a zero height is refused before dispatch.
  if (std::abs(int64_t(frame.Header().biHeight)) == 0) return ConvertStatus::Failed;
  switch (LayoutOf(frame.Subtype())) {
  case Layout::Rgb:
    return ConvertRgb(frame, dib);
  case Layout::Argb32:
    return ConvertArgb32(frame, dib);
  case Layout::Packed:
    return ConvertPacked(frame, dib);
  case Layout::Planar420:
    return ConvertPlanar(frame, dib, 2);
  case Layout::Planar410:
    return ConvertPlanar(frame, dib, 4);
  case Layout::None:
    break;
  }
  return ConvertStatus::Unconvertible;
}

} // namespace camlyn
