// Picture operations: the colour arithmetic, crop, merge, matrices, transform, resample.

#include "viewer/ops/PictureOps.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

namespace camlyn {
namespace {

using namespace test;

// Every pixel gets the colour c; the lambda ignores its coordinates. For an 8-bit picture
// MakePicture stores only c.b, so the grey level is the blue byte.
std::unique_ptr<CDibImage> Solid(Bgr c, int bpp = 32, int w = 3, int h = 2)
{
    return MakePicture(bpp, w, h, [c](int, int) { return c; });
}

// Red, green, blue of the top-left pixel after op on a picture filled with (r, g, b).
template <typename Op>
Bgr Apply(Op op, uint8_t r, uint8_t g, uint8_t b)
{
    // Bgr stores blue first, so the arguments are reversed here. The solid picture is a temporary
    // that is destroyed at the end of this statement, so only the returned picture is read
    // afterwards.
    auto out = op(Solid(Bgr{b, g, r}).get());
    // EXPECT rather than ASSERT, so a null result still returns a default-constructed Bgr and the
    // caller's message names the failing case.
    EXPECT_NE(out, nullptr);
    return out ? PixelAt(*out, 0, 0) : Bgr{};
}

// Table-driven checks of Brightness, Contrast, Hue and Saturation. Each row gives an input and an
// expected output in red, green, blue order. Traced examples: brightness +100 turns 10 into 110
// and clamps 200 and 250 at 255. +300 gives the same result as +100, so the amount is held at 100.
// Contrast 100 sends 74 to 0, 76 to 255 and leaves 75 at 125.
TEST(ColourOpsTest, ValuesOfTheAdjustments)
{
    // The generic lambdas in the table convert to this std::function, with auto deduced as const
    // CDibImage.
    const struct {
        const char* name;
        std::function<std::unique_ptr<CDibImage>(const CDibImage*)> op;
        uint8_t r, g, b;   // input
        uint8_t er, eg, eb; // expected
    } cases[] = {
        {"brightness +100", [](auto* p) { return Brightness(p, 100); }, 10, 200, 250, 110, 255, 255},
        {"brightness +300 clamps", [](auto* p) { return Brightness(p, 300); }, 10, 200, 250, 110, 255, 255},
        {"brightness -100", [](auto* p) { return Brightness(p, -100); }, 50, 60, 70, 0, 0, 0},
        {"contrast 0 is grey 125", [](auto* p) { return Contrast(p, 0); }, 3, 128, 255, 125, 125, 125},
        {"contrast 60", [](auto* p) { return Contrast(p, 60); }, 115, 0, 255, 125, 0, 255},
        {"contrast 100 thresholds at 75", [](auto* p) { return Contrast(p, 100); }, 74, 76, 75, 0, 255, 125},
        {"hue +180 of red", [](auto* p) { return Hue(p, 180); }, 255, 0, 0, 0, 254, 255},
        {"hue on grey", [](auto* p) { return Hue(p, 90); }, 77, 77, 77, 77, 77, 77},
        {"saturation -100 of red", [](auto* p) { return Saturation(p, -100); }, 255, 0, 0, 86, 84, 84},
        {"saturation +100 on grey", [](auto* p) { return Saturation(p, 100); }, 90, 90, 90, 90, 90, 90},
        {"saturation +100", [](auto* p) { return Saturation(p, 100); }, 200, 150, 150, 200, 72, 72},
    };
    // Each case runs on a fresh 3x2 solid picture, and only the top-left pixel is compared.
    for (const auto& c : cases) {
        const Bgr got = Apply(c.op, c.r, c.g, c.b);
        // The expected values are given as r, g, b but Bgr is built as b, g, r, hence the reversed
        // braces.
        EXPECT_EQ(got, (Bgr{c.eb, c.eg, c.er}))
            << c.name << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

// The neutral amounts are contrast 50 and zero for the other three. Each must give a
// byte-identical copy of a 32-bit gradient.
TEST(ColourOpsTest, NeutralValuesCopyAndFourthByteStaysZero)
{
    auto pic = Gradient(32, 9, 5);
    // The initializer_list holds const unique_ptrs, so auto& binds as const, and all four results
    // live until the loop ends.
    for (auto& out : {Contrast(pic.get(), 50), Brightness(pic.get(), 0), Hue(pic.get(), 0), Saturation(pic.get(), 0)}) {
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(SameBytes(*pic, *out));
    }
    // Bytes 3, 7, 11 and so on are the fourth byte of each 32-bit pixel. A real brightness change
    // must not write into them. The stride of 4 assumes 32-bit rows without padding bytes.
    auto bright = Brightness(pic.get(), 40);
    for (size_t i = 3; i < bright->ImageBytes(); i += 4)
        ASSERT_EQ(bright->GetBits()[i], 0);
}

TEST(ColourOpsTest, HueWrapsBy359)
{
    int h, s, v;
    // s and v of this colour are reused below, so the expected pixels differ from the input only
    // in hue.
    RgbToHsv(255, 22, 0, &h, &s, &v);
    ASSERT_EQ(h, 5);
    int r, g, b;
    HsvToRgb(354, s, v, &r, &g, &b); // 5 - 10 + 359
    // The expected pixel is rebuilt through HsvToRgb with the same s and v. Hue must therefore
    // round-trip through these two conversions.
    EXPECT_EQ(Apply([](auto* p) { return Hue(p, -10); }, 255, 22, 0), (Bgr{uint8_t(b), uint8_t(g), uint8_t(r)}));
    HsvToRgb(5 + 356 - 359, s, v, &r, &g, &b); // clamped to +180 first: 5 + 180 = 185, no wrap
    HsvToRgb(185, s, v, &r, &g, &b);
    EXPECT_EQ(Apply([](auto* p) { return Hue(p, 356); }, 255, 22, 0), (Bgr{uint8_t(b), uint8_t(g), uint8_t(r)}));
}

// h is in degrees 0 to 359, while s and v are on a 0 to 255 scale. Worked case (200, 100, 50): v =
// max = 200; s = (200 - 50) * 255 / 200 = 191.25, truncated to 191; h = 60 * (100 - 50) / 150 =
// 20. Grey gives h = 0 and s = 0. (255, 0, 1) lands just below 360, at 359.
TEST(ColourOpsTest, HsvConversionTable)
{
    const struct {
        int r, g, b, h, s, v;
    } cases[] = {{255, 0, 0, 0, 255, 255},   {0, 255, 0, 120, 255, 255}, {0, 0, 255, 240, 255, 255},
                 {255, 0, 1, 359, 255, 255}, {10, 10, 10, 0, 0, 10},     {200, 100, 50, 20, 191, 200}};
    for (const auto& c : cases) {
        int h, s, v;
        RgbToHsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(v, c.v);
    }
    int r, g, b;
    // The reverse conversion is checked on pure green, 120 degrees at full s and v.
    HsvToRgb(120, 255, 255, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
}

// A grey 8-bit picture is still accepted by Brightness: its single byte goes from 100 to 120. Hue,
// Saturation and MergePictures refuse 8-bit input. The optional error argument starts at None, so
// InvalidArgument shows that it was written.
TEST(ColourOpsTest, EightBitPicturesAndBadInput)
{
    auto grey = Solid(Bgr{100, 100, 100}, 8);
    auto brighter = Brightness(grey.get(), 20);
    ASSERT_NE(brighter, nullptr);
    EXPECT_EQ(brighter->GetBits()[0], 120);
    PictureError error = PictureError::None;
    EXPECT_EQ(Hue(grey.get(), 10, &error), nullptr);
    EXPECT_EQ(error, PictureError::InvalidArgument);
    EXPECT_EQ(Saturation(grey.get(), 10), nullptr);
    EXPECT_EQ(MergePictures(grey.get(), grey.get(), 0, 0, kWhite), nullptr);
    // This picture comes from the two-argument constructor with zeros. Contrast must return null
    // for it, and Brightness must return null for a null pointer rather than dereference it.
    CDibImage invalid(0, 0);
    EXPECT_EQ(Contrast(&invalid, 60), nullptr);
    EXPECT_EQ(Brightness(nullptr, 1), nullptr);
}

// The rectangle is left, top, right, bottom with right and bottom exclusive. It is accepted only
// when it is non-empty and lies inside the 10x6 picture. {3, 3, 3, 5} has zero width and {4, 5, 6,
// 4} has bottom above top, so both are rejected. {9, 5, 10, 6} is the single bottom-right pixel.
// Any negative coordinate, or an edge past 10 or 6, fails.
TEST(CropTest, BoundsAndPixels)
{
    auto pic = Gradient(24, 10, 6);
    const struct {
        PictureRect rect;
        bool ok;
    } cases[] = {{{0, 0, 10, 6}, true},  {{0, 0, 11, 6}, false}, {{0, 0, 10, 7}, false}, {{-1, 0, 5, 5}, false},
                 {{3, 3, 3, 5}, false},  {{4, 5, 6, 4}, false},  {{9, 5, 10, 6}, true}, {{2, 1, 7, 4}, true}};
    for (const auto& c : cases) {
        auto out = CropPicture(pic.get(), c.rect);
        ASSERT_EQ(out != nullptr, c.ok) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
        if (!out)
            continue;
        // The output size is right minus left by bottom minus top, e.g. {2, 1, 7, 4} gives 5x3.
        ASSERT_EQ(out->Width(), c.rect.right - c.rect.left);
        ASSERT_EQ(out->Height(), c.rect.bottom - c.rect.top);
        for (int y = 0; y < out->Height(); ++y)
            for (int x = 0; x < out->Width(); ++x)
                ASSERT_EQ(PixelAt(*out, x, y), PixelAt(*pic, c.rect.left + x, c.rect.top + y));
    }
    // Cropping the whole 24-bit picture must reproduce its bytes, row padding included.
    EXPECT_TRUE(SameBytes(*CropPicture(pic.get(), {0, 0, 10, 6}), *pic));
}

// The canvas is the union of both pictures. With the overlay at x = -20, the base shifts right by
// 20, giving x from -20 to 200, which is 220 wide. The overlay's y = 10 extends the height to 110.
// Pixels covered by neither picture take the fill colour. The result is 32-bit here, although the
// overlay is 24-bit.
TEST(MergeTest, NegativeOffsetMovesTheBase)
{
    auto base = Solid(Bgr{0, 0, 200}, 32, 200, 100);
    auto overlay = Solid(Bgr{0, 200, 0}, 24, 100, 100);
    auto out = MergePictures(base.get(), overlay.get(), -20, 10, kWhite);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Width(), 220);
    EXPECT_EQ(out->Height(), 110);
    EXPECT_EQ(out->BitsPerPixel(), 32);
    const Bgr white{255, 255, 255}, red{0, 0, 200}, green{0, 200, 0};
    EXPECT_EQ(PixelAt(*out, 0, 0), white);    // above the overlay, left of the base
    EXPECT_EQ(PixelAt(*out, 19, 9), white);
    EXPECT_EQ(PixelAt(*out, 20, 0), red);     // base moved 20 to the right
    EXPECT_EQ(PixelAt(*out, 219, 99), red);
    EXPECT_EQ(PixelAt(*out, 0, 10), green);   // overlay at (0, 10)
    EXPECT_EQ(PixelAt(*out, 99, 109), green); // overlay wins over the base
    EXPECT_EQ(PixelAt(*out, 100, 109), white); // below the base, right of the overlay
    EXPECT_EQ(PixelAt(*out, 150, 50), red);
    // The overlay spans x 150 to 250, past the base's right edge at 200, so the width is 250.
    // Columns 210 to 249 are overlay only.
    auto fill = MergePictures(base.get(), overlay.get(), 150, 0, 0x00102030);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Width(), 250);
    EXPECT_EQ(PixelAt(*fill, 210, 0), green);
    EXPECT_EQ(PixelAt(*fill, 249, 0), green);
    // A 10x10 overlay at (195, 95) makes a 205x105 canvas. Pixel (0, 104) is below the base and
    // left of the overlay, so it shows the fill. The fill 0x00102030 comes out as red 0x30, green
    // 0x20 and blue 0x10.
    auto under = MergePictures(base.get(), Solid(Bgr{1, 2, 3}, 32, 10, 10).get(), 195, 95, 0x00102030);
    EXPECT_EQ(PixelAt(*under, 0, 104), (Bgr{0x10, 0x20, 0x30}));
}

TEST(MatrixTest, RotationScaleMultiplyInvert)
{
    // The layout is m = {cos, -sin, sin, cos}, row-major. Exact equality for multiples of 90 (450
    // and -360 included) means these angles must yield exact zeros and ones, with no
    // floating-point residue.
    EXPECT_EQ(RotationMatrix(90).m, (std::array<float, 4>{0, -1, 1, 0}));
    EXPECT_EQ(RotationMatrix(450).m, (std::array<float, 4>{0, -1, 1, 0}));
    EXPECT_EQ(RotationMatrix(180).m, (std::array<float, 4>{-1, 0, 0, -1}));
    EXPECT_EQ(RotationMatrix(270).m, (std::array<float, 4>{0, 1, -1, 0}));
    EXPECT_EQ(RotationMatrix(-360).m, (std::array<float, 4>{1, 0, 0, 1}));
    const Matrix r30 = RotationMatrix(30);
    EXPECT_NEAR(r30.m[0], 0.8660254, 1e-6);
    EXPECT_NEAR(r30.m[1], -0.5, 1e-6);
    EXPECT_NEAR(r30.m[2], 0.5, 1e-6);
    // The factors are width 200 / 100 = 2 and height 25 / 50 = 0.5. A zero or negative size yields
    // no matrix.
    const auto scale = ScaleMatrix(100, 50, 200, 25);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->m, (std::array<float, 4>{2, 0, 0, 0.5f}));
    EXPECT_FALSE(ScaleMatrix(0, 50, 200, 25));
    EXPECT_FALSE(ScaleMatrix(100, 50, 200, -1));
    // First the scale, then the rotation by 90: x is doubled and then turned downwards.
    const Matrix both = MultiplyMatrix(*scale, RotationMatrix(90));
    // Row-major product: [[2, 0], [0, 0.5]] times [[0, -1], [1, 0]] gives [[0, -2], [0.5, 0]].
    EXPECT_EQ(both.m, (std::array<float, 4>{0, -2, 0.5f, 0}));
    // The determinant is 0 * 0 - (-2 * 0.5) = 1, so the inverse {0, 2, -0.5, 0} is exact.
    // Multiplying gives the identity with no rounding.
    const auto inverse = InvertMatrix(both);
    ASSERT_TRUE(inverse);
    const Matrix identity = MultiplyMatrix(both, *inverse);
    EXPECT_EQ(identity.m, (std::array<float, 4>{1, 0, 0, 1}));
    // {1, 2, 2, 4} has determinant 0. {1e-4, 0, 0, 1e-3} has a non-zero determinant of 1e-7, yet
    // it is also refused, so near-singular matrices count as not invertible.
    EXPECT_FALSE(InvertMatrix(Matrix{{1, 2, 2, 4}}));
    EXPECT_FALSE(InvertMatrix(Matrix{{1e-4f, 0, 0, 1e-3f}}));
}

TEST(TransformTest, RotationSizesAndWhiteCorners)
{
    auto pic = Solid(Bgr{0, 0, 0}, 24, 400, 300);
    // A quarter turn of 400x300 swaps the sides.
    auto quarter = TransformPicture(pic.get(), RotationMatrix(90), kWhite);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->Width(), 300);
    EXPECT_EQ(quarter->Height(), 400);
    // The 45-degree bounding box is (400 + 300) * cos 45 = 494.97, about 495 on each side. The
    // four corners lie outside the turned rectangle and get the fill, while the centre stays
    // black.
    auto diagonal = TransformPicture(pic.get(), RotationMatrix(45), kWhite);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_NEAR(diagonal->Width(), 495, 1);
    EXPECT_NEAR(diagonal->Height(), 495, 1);
    const Bgr white{255, 255, 255}, black{0, 0, 0};
    const int w = diagonal->Width(), h = diagonal->Height();
    EXPECT_EQ(PixelAt(*diagonal, 0, 0), white);
    EXPECT_EQ(PixelAt(*diagonal, w - 1, 0), white);
    EXPECT_EQ(PixelAt(*diagonal, 0, h - 1), white);
    EXPECT_EQ(PixelAt(*diagonal, w - 1, h - 1), white);
    EXPECT_EQ(PixelAt(*diagonal, w / 2, h / 2), black);
    // {1, 1, 1, 1} is singular, so TransformPicture returns null instead of a picture.
    EXPECT_EQ(TransformPicture(pic.get(), Matrix{{1, 1, 1, 1}}, kWhite), nullptr);
}

// The sizes include odd widths, which need row padding at 24 bits, and a one-pixel-wide strip.
// Four quarter turns, or two half turns, must give the original bytes exactly, so right-angle
// turns may not interpolate.
TEST(TransformTest, ClockwiseQuarterTurnAndFourTurnsGiveTheOriginal)
{
    for (int bpp : {24, 32})
        for (auto [w, h] : {std::pair{6, 4}, std::pair{5, 3}, std::pair{1, 7}}) {
            SCOPED_TRACE(std::to_string(bpp) + " " + std::to_string(w) + "x" + std::to_string(h));
            auto pic = Gradient(bpp, w, h);
            auto turned = TransformPicture(pic.get(), RotationMatrix(90), kWhite);
            ASSERT_NE(turned, nullptr);
            ASSERT_EQ(turned->Width(), h);
            // Clockwise on screen: the top-left pixel goes to the top-right corner.
            EXPECT_EQ(PixelAt(*turned, h - 1, 0), PixelAt(*pic, 0, 0));
            // A copy is taken so that the loop can replace current without releasing the test's
            // own picture.
            std::unique_ptr<CDibImage> current = CopyPicture(pic.get());
            for (int i = 0; i < 4; ++i)
                current = TransformPicture(current.get(), RotationMatrix(90), kWhite);
            ASSERT_NE(current, nullptr);
            EXPECT_TRUE(SameBytes(*current, *pic));
            auto half = TransformPicture(TransformPicture(pic.get(), RotationMatrix(180), kWhite).get(),
                                         RotationMatrix(180), kWhite);
            EXPECT_TRUE(SameBytes(*half, *pic));
        }
}

TEST(ResampleTest, AveragesWhenShrinkingAndInterpolatesWhenGrowing)
{
    // One row of four pixels: 0, 100, 200, 40 in every colour byte.
    const uint8_t values[4] = {0, 100, 200, 40};
    auto row = MakePicture(32, 4, 1, [&](int x, int) { return Bgr{values[x], values[x], values[x]}; });
    auto half = ResamplePicture(row.get(), 2, 1);
    ASSERT_NE(half, nullptr);
    // k = 2: index 0 covers [-1, 1] -> pixel 0 (clamped, weight 1) and pixel 1 weight 0;
    // index 1 covers [1, 3] -> pixels 1 and 2 weight 1, pixel 3 weight 0.
    EXPECT_EQ(PixelAt(*half, 0, 0).b, 0);
    EXPECT_EQ(PixelAt(*half, 1, 0).b, 150);
    // Growing 4 to 8 samples at x / 2: 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5. Interpolating gives 0, 50,
    // 100, 150, 200, 120, 40. The last sample lies past pixel 3, so it is clamped to 40.
    auto grown = ResamplePicture(row.get(), 8, 1);
    ASSERT_NE(grown, nullptr);
    const uint8_t want[8] = {0, 50, 100, 150, 200, 120, 40, 40};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(*grown, x, 0).b, want[x]) << x;
    for (size_t i = 3; i < grown->ImageBytes(); i += 4)
        EXPECT_EQ(grown->GetBits()[i], 0);
    auto pic = Gradient(24, 7, 5);
    // Resampling to the same size must copy the bytes unchanged. A zero width returns null.
    EXPECT_TRUE(SameBytes(*ResamplePicture(pic.get(), 7, 5), *pic));
    EXPECT_EQ(ResamplePicture(pic.get(), 0, 5), nullptr);
}

TEST(TransformTest, PureScaleGoesThroughTheResamplerWithoutExif)
{
    auto pic = Gradient(32, 40, 30);
    // A minimal APP1 payload that ExifBlock::FromApp1Payload accepts, used only to give the
    // picture Exif data.
    const uint8_t payload[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                               0x12, 1, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    auto exif = ExifBlock::FromApp1Payload(payload, sizeof payload);
    ASSERT_NE(exif, nullptr);
    pic->SetExif(exif.get());
    // 40x30 to 21x15 is a pure scale, so the output has exactly the requested size. The scaled
    // picture loses its Exif data, while rotation, copy, crop and colour changes keep it.
    auto scaled = TransformPicture(pic.get(), *ScaleMatrix(40, 30, 21, 15), kWhite);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width(), 21);
    EXPECT_EQ(scaled->Height(), 15);
    EXPECT_FALSE(scaled->HasExif());
    EXPECT_TRUE(TransformPicture(pic.get(), RotationMatrix(90), kWhite)->HasExif());
    EXPECT_TRUE(CopyPicture(pic.get())->HasExif());
    EXPECT_TRUE(CropPicture(pic.get(), {1, 1, 5, 5})->HasExif());
    EXPECT_TRUE(Saturation(pic.get(), 30)->HasExif());
}

} // namespace
} // namespace camlyn
