#pragma once
// The device-independent bitmap layout shared by the still filter's frame copy, its
// conversions and the BMP writer, and the frame subtypes the filter accepts.
// Plain data, no platform headers: the layout is little-endian, as the file format is.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace camlyn {

static_assert(std::endian::native == std::endian::little,
              "bitmap headers are read and written in the machine's byte order");

// BITMAPINFOHEADER, 40 bytes, no padding.
struct BitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0; // positive: bottom-up rows; negative: top-down rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

// Room for a 256-entry colour table; the three 16-bit masks use its first 12 bytes.
inline constexpr size_t kColourAreaBytes = 1024;
inline constexpr size_t kBitfieldMaskBytes = 12;

// Pixels per metre the filter stamps on its own bitmaps and files.
inline constexpr int32_t kSnapshotPelsPerMeter = 8000;

inline BitmapInfoHeader ReadBitmapInfoHeader(const uint8_t* bytes) {
  BitmapInfoHeader header;
  std::memcpy(&header, bytes, sizeof header);
  return header;
}

inline void WriteBitmapInfoHeader(const BitmapInfoHeader& header, uint8_t* bytes) {
  std::memcpy(bytes, &header, sizeof header);
}

// Bytes of one bitmap row: bit count × width, padded to 4 bytes.
constexpr uint64_t DibRowBytes(uint64_t bitCount, uint64_t width) {
  return ((bitCount * width + 31) / 32) * 4;
}

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// The frame formats of the filter's input, in the order of its input type list; None is
// the null subtype that closes the list (and the state of a filter that has seen no frame).
enum class FrameSubtype : uint8_t {
  Yuy2, Yuyv, Yunv, V422, Yvyu, Yv12, I420, Iyuv, Uyvy, Y422, Uynv, Vyuy, Yvu9,
  Rgb8, Rgb555, Rgb565, Rgb24, Rgb32, Argb32,
  None,
};
inline constexpr int kInputSubtypeCount = 20;

} // namespace camlyn
