// The frame-to-bitmap conversions of the still filter, driven through the held frame the
// way the element drives them.

#include "stillfilter/convert/DibConvert.h"
#include "stillfilter/convert/FrameLayout.h"
#include "stillfilter/convert/HeldFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace camlyn {
namespace {

struct Dib {
  BitmapInfoHeader header;
  std::vector<uint8_t> colours;
  std::vector<uint8_t> pixels;
  uint64_t rowBytes = 0;
  // B, G, R of pixel (x, y) counted from the top of the picture.
  const uint8_t* At(int x, int y) const {
    const int fromBottom = header.biHeight - 1 - y;
    return pixels.data() + fromBottom * rowBytes + x * (header.biBitCount / 8);
  }
};

Dib Parse(const std::vector<uint8_t>& block, size_t colourBytes) {
  Dib dib;
  dib.header = ReadBitmapInfoHeader(block.data());
  dib.colours.assign(block.begin() + 40, block.begin() + 40 + colourBytes);
  dib.pixels.assign(block.begin() + 40 + colourBytes, block.end());
  dib.rowBytes = DibRowBytes(dib.header.biBitCount, dib.header.biWidth);
  return dib;
}

// A frame in the held-frame layout, filled by `pixel(plane, x, y)` for every byte.
template <typename Fill>
CHeldFrame MakeFrame(FrameSubtype subtype, int width, int height, Fill fill,
                     const std::vector<uint8_t>& colours = {}) {
  const FrameLayout layout = LayoutForFrame(subtype, width, height);
  EXPECT_TRUE(layout.valid);
  std::vector<uint8_t> data(layout.size);
  for (int p = 0; p < layout.planes; ++p)
    for (size_t row = 0; row < layout.rows[p]; ++row)
      for (size_t x = 0; x < layout.stride[p]; ++x)
        data[layout.offset[p] + row * layout.stride[p] + x] = fill(p, int(x), int(row));
  VideoSample sample;
  sample.subtype = subtype;
  sample.header = HeaderForFrame(subtype, width, height, layout);
  sample.sourceRectWidth = width;
  sample.data = data.data();
  sample.length = data.size();
  sample.colours = colours.empty() ? nullptr : colours.data();
  sample.colourBytes = colours.size();
  CHeldFrame frame;
  EXPECT_TRUE(frame.CopySample(sample));
  return frame;
}

Dib Convert(const CHeldFrame& frame, size_t colourBytes = 0) {
  std::vector<uint8_t> block;
  EXPECT_EQ(ConvertHeldFrame(frame, block), ConvertStatus::Converted);
  return block.empty() ? Dib{} : Parse(block, colourBytes);
}

TEST(DibConvertTest, GreyYuy2GivesUprightGrey24BitBitmap) {
  // Y = U = V = 128 everywhere but the first source row, whose luma is 235.
  const CHeldFrame frame = MakeFrame(FrameSubtype::Yuy2, 640, 480, [](int, int x, int y) {
    return uint8_t(x % 2 == 0 && y == 0 ? 235 : 128);
  });
  const Dib dib = Convert(frame);
  EXPECT_EQ(dib.header.biWidth, 640);
  EXPECT_EQ(dib.header.biHeight, 480);
  EXPECT_EQ(dib.header.biBitCount, 24);
  EXPECT_EQ(dib.header.biCompression, kBiRgb);
  EXPECT_EQ(dib.header.biXPelsPerMeter, 8000);
  EXPECT_EQ(dib.pixels.size(), 640u * 3 * 480);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(dib.At(5, 479)[c], 130);
    EXPECT_EQ(dib.At(639, 1)[c], 130);
    EXPECT_EQ(dib.At(0, 0)[c], 255); // the first source row is the top output row
  }
}

// Each layout places a distinct chroma at one pixel; the rest is neutral grey.
struct ChromaCase {
  const char* name;
  FrameSubtype subtype;
  // Bytes of a frame where pixel pair (2, 1) (packed) or chroma block at (2, 1) carries
  // U = 200 and V = 60, Y = 128 everywhere.
  uint8_t (*fill)(int plane, int x, int y);
  int block;  // pixels per chroma sample, across and down
  bool packed;
};

template <int Y0, int U, int Y1, int V>
uint8_t Packed(int, int x, int y) {
  const int group = x / 4;
  const int pos = x % 4;
  const bool marked = group == 2 && y == 1;
  if (pos == Y0 || pos == Y1) return 128;
  if (pos == U) return marked ? 200 : 128;
  return marked ? 60 : 128;
}

template <bool VFirst, int Block>
uint8_t Planar(int plane, int x, int y) {
  if (plane == 0) return 128;
  const bool marked = x == 2 && y == 1;
  const bool isU = (plane == 1) != VFirst;
  return marked ? (isU ? 200 : 60) : 128;
}

TEST(DibConvertTest, EveryYuvLayoutLandsItsChromaOnTheRightPixels) {
  const ChromaCase cases[] = {
      {"YUY2", FrameSubtype::Yuy2, Packed<0, 1, 2, 3>, 2, true},
      {"YUYV", FrameSubtype::Yuyv, Packed<0, 1, 2, 3>, 2, true},
      {"YUNV", FrameSubtype::Yunv, Packed<0, 1, 2, 3>, 2, true},
      {"V422", FrameSubtype::V422, Packed<0, 1, 2, 3>, 2, true},
      {"UYVY", FrameSubtype::Uyvy, Packed<1, 0, 3, 2>, 2, true},
      {"Y422", FrameSubtype::Y422, Packed<1, 0, 3, 2>, 2, true},
      {"UYNV", FrameSubtype::Uynv, Packed<1, 0, 3, 2>, 2, true},
      {"VYUY", FrameSubtype::Vyuy, Packed<1, 2, 3, 0>, 2, true},
      {"YVYU", FrameSubtype::Yvyu, Packed<0, 3, 2, 1>, 2, true},
      {"I420", FrameSubtype::I420, Planar<false, 2>, 2, false},
      {"IYUV", FrameSubtype::Iyuv, Planar<false, 2>, 2, false},
      {"YV12", FrameSubtype::Yv12, Planar<true, 2>, 2, false},
      {"YVU9", FrameSubtype::Yvu9, Planar<true, 4>, 4, false},
  };
  uint8_t marked[3];
  YuvToBgr(128, 200, 60, marked);
  for (const ChromaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool packed = c.packed;
    const Dib dib = Convert(MakeFrame(c.subtype, 24, 16, c.fill));
    ASSERT_EQ(dib.header.biWidth, 24);
    // Packed: the pair of pixels 4 and 5 on row 1. Planar: the block at (2, 1).
    const int x0 = packed ? 4 : 2 * c.block, y0 = packed ? 1 : c.block;
    const int w = packed ? 2 : c.block, h = packed ? 1 : c.block;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
        ASSERT_EQ(dib.At(x, y)[0], inside ? marked[0] : 130) << x << "," << y;
        ASSERT_EQ(dib.At(x, y)[2], inside ? marked[2] : 130) << x << "," << y;
      }
  }
}

TEST(DibConvertTest, OddWidthPackedAndPlanarPadRowsAndKeepTheLastPixel) {
  for (FrameSubtype subtype : {FrameSubtype::Yuy2, FrameSubtype::I420}) {
    const Dib dib = Convert(MakeFrame(subtype, 5, 2, [](int, int, int) { return uint8_t(128); }));
    EXPECT_EQ(dib.header.biWidth, 5);
    EXPECT_EQ(dib.rowBytes, 16u);
    EXPECT_EQ(dib.pixels.size(), 32u);
    EXPECT_EQ(dib.At(4, 0)[1], 130);
    EXPECT_EQ(dib.pixels[15], 0); // padding stays zero
  }
}

TEST(DibConvertTest, TopDownRgb24GivesUprightBottomUpBitmap) {
  // Row y of the top-down source holds the value y in every byte; 3 pixels make rows of 9
  // bytes padded to 12.
  const CHeldFrame frame = MakeFrame(FrameSubtype::Rgb24, 3, 4, [](int, int, int y) { return uint8_t(y); });
  const Dib dib = Convert(frame);
  EXPECT_EQ(dib.header.biHeight, 4); // bottom-up
  EXPECT_EQ(dib.header.biSizeImage, 48u);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(dib.At(2, y)[0], y);
}

TEST(DibConvertTest, RgbFormatsCarryTheirPaletteOrMasks) {
  std::vector<uint8_t> palette(1024);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7);
  const Dib rgb8 = Convert(MakeFrame(FrameSubtype::Rgb8, 4, 2, [](int, int x, int) { return uint8_t(x); }, palette), 1024);
  EXPECT_EQ(rgb8.header.biBitCount, 8);
  EXPECT_EQ(rgb8.colours, palette);
  EXPECT_EQ(rgb8.pixels[3], 3);

  const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  std::vector<uint8_t> maskBytes(12);
  std::memcpy(maskBytes.data(), masks, 12);
  const Dib rgb565 = Convert(MakeFrame(FrameSubtype::Rgb565, 2, 2, [](int, int, int) { return uint8_t(1); }, maskBytes), 12);
  EXPECT_EQ(rgb565.header.biCompression, kBiBitfields);
  EXPECT_EQ(rgb565.colours, maskBytes);
  EXPECT_EQ(rgb565.pixels.size(), 8u);

  // RGB555 is the plain 16-bit layout: no masks follow its header.
  std::vector<uint8_t> block;
  ASSERT_EQ(ConvertHeldFrame(MakeFrame(FrameSubtype::Rgb555, 2, 2, [](int, int, int) { return uint8_t(1); }, maskBytes), block),
            ConvertStatus::Converted);
  EXPECT_EQ(block.size(), 40u + 8);
}

TEST(DibConvertTest, Argb32BecomesTwentyFourBits) {
  // Pixel bytes B, G, R, A = x, 10 + x, 20 + x, 255.
  const CHeldFrame frame = MakeFrame(FrameSubtype::Argb32, 3, 2, [](int, int b, int) {
    const int x = b / 4;
    const int c = b % 4;
    return uint8_t(c == 3 ? 255 : 10 * c + x);
  });
  const Dib dib = Convert(frame);
  EXPECT_EQ(dib.header.biBitCount, 24);
  EXPECT_EQ(dib.header.biSize, 40u);
  EXPECT_EQ(dib.header.biCompression, kBiRgb);
  EXPECT_EQ(dib.rowBytes, 12u);
  EXPECT_EQ(dib.At(2, 1)[0], 2);
  EXPECT_EQ(dib.At(2, 1)[1], 12);
  EXPECT_EQ(dib.At(2, 1)[2], 22);
}

TEST(DibConvertTest, RefusesFramesItCannotReadWhole) {
  CHeldFrame frame;
  std::vector<uint8_t> block;
  EXPECT_EQ(ConvertHeldFrame(frame, block), ConvertStatus::Unconvertible); // never saw a frame

  // A sample shorter than its header's image size is refused and the frame kept.
  std::vector<uint8_t> data(100);
  VideoSample sample;
  sample.subtype = FrameSubtype::Yuy2;
  sample.header = HeaderForFrame(FrameSubtype::Yuy2, 640, 480, LayoutForFrame(FrameSubtype::Yuy2, 640, 480));
  sample.data = data.data();
  sample.length = data.size();
  EXPECT_FALSE(frame.CopySample(sample));
  EXPECT_TRUE(frame.IsEmpty());

  // The copy width follows the sample's length even when the source rectangle is wider.
  sample.header.biSizeImage = 0;
  sample.header.biHeight = 10;
  sample.sourceRectWidth = 1000;
  sample.length = 40; // 2 pixels a row by the stride rule
  ASSERT_TRUE(frame.CopySample(sample));
  EXPECT_EQ(frame.CopyWidth(), 2);
  EXPECT_EQ(ConvertHeldFrame(frame, block), ConvertStatus::Converted);

  // RGB rows are spaced by biWidth: a header far wider than the data is refused, not read.
  sample.subtype = FrameSubtype::Rgb24;
  sample.header.biBitCount = 24;
  sample.header.biWidth = 1000;
  ASSERT_TRUE(frame.CopySample(sample));
  EXPECT_EQ(ConvertHeldFrame(frame, block), ConvertStatus::Failed);
  EXPECT_TRUE(block.empty());
}

TEST(DibConvertTest, RepackedPlanesMatchTheHeldLayout) {
  // A 6 × 4 I420 frame whose planes sit apart with wide rows (16 bytes of luma, 12 of
  // chroma), rewritten into the held layout (8 and 4 bytes, planes back to back).
  const int width = 6, height = 4;
  const FrameLayout layout = LayoutForFrame(FrameSubtype::I420, width, height);
  ASSERT_EQ(layout.stride[0], 8u);
  std::vector<uint8_t> y(16 * height, 128), u(12 * 2, 128), v(12 * 2, 128);
  u[12 + 2] = 200; // chroma block (2, 1)
  v[12 + 2] = 60;
  const PlaneView planes[3] = {{y.data(), 16}, {u.data(), 12}, {v.data(), 12}};
  EXPECT_FALSE(PlanesMatchLayout(layout, planes));
  std::vector<uint8_t> packed(layout.size);
  PackFramePlanes(layout, planes, packed.data());
  VideoSample sample;
  sample.subtype = FrameSubtype::I420;
  sample.header = HeaderForFrame(FrameSubtype::I420, width, height, layout);
  sample.sourceRectWidth = width;
  sample.data = packed.data();
  sample.length = packed.size();
  CHeldFrame frame;
  ASSERT_TRUE(frame.CopySample(sample));
  EXPECT_EQ(frame.StridePixels(), 8);
  EXPECT_EQ(frame.CopyWidth(), 6);
  const Dib dib = Convert(frame);
  uint8_t marked[3];
  YuvToBgr(128, 200, 60, marked);
  EXPECT_EQ(dib.At(5, 3)[0], marked[0]);
  EXPECT_EQ(dib.At(3, 3)[0], 130);
}

} // namespace
} // namespace camlyn
