/*
 * Tests the image and text helpers in SkinResources. RegionFromMask cuts out exactly black pixels
 * and RegionWithoutMagenta cuts out kSkinTransparent pixels. Tool tip text is taken after the last
 * line feed, with a fallback id used when the first text is empty. StretchAtSplit enlarges a
 * bitmap by repeating its row and column at a split point. Each test builds small solid-colour
 * images with the image helper and compares the result against QRegion or pixel values.
 */
#include "skin/ui/SkinResources.h"

#include <gtest/gtest.h>

using namespace camlyn;

namespace {

QImage image(int w, int h, QRgb fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

} // namespace

TEST(RegionFromMask, BlackLeftColumnIsCutOut)
{
    QImage mask = image(6, 4, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        mask.setPixel(0, y, 0xFF000000);
    // QRegion(1, 0, 5, 4) covers x 1 to 5 over all four rows, which is the whole 6 x 4 mask minus
    // column 0.
    EXPECT_EQ(RegionFromMask(mask), QRegion(1, 0, 5, 4));
}

TEST(RegionFromMask, RunsPerColumnAndNearBlack)
{
    QImage mask = image(5, 5, 0xFFFFFFFF);
    mask.setPixel(2, 1, 0xFF000000);
    mask.setPixel(2, 2, 0xFF000000);
    mask.setPixel(2, 4, 0xFF000000);
    mask.setPixel(4, 0, 0xFF000001); // not exactly black: kept
    // Column 2 loses rows 1 and 2 as one run and row 4 as another, while the near-black pixel at
    // (4, 0) stays in.
    const QRegion expected = QRegion(0, 0, 5, 5).subtracted(QRegion(2, 1, 1, 2)).subtracted(QRegion(2, 4, 1, 1));
    EXPECT_EQ(RegionFromMask(mask), expected);
    // An all-black mask and a null image both give an empty region.
    EXPECT_EQ(RegionFromMask(image(3, 3, 0xFF000000)), QRegion());
    EXPECT_EQ(RegionFromMask(QImage()), QRegion());
}

TEST(RegionWithoutMagenta, ShapedOutline)
{
    QImage img = image(4, 3, 0xFF202020);
    img.setPixel(0, 0, kSkinTransparent);
    img.setPixel(3, 2, kSkinTransparent);
    const QRegion expected = QRegion(0, 0, 4, 3).subtracted(QRegion(0, 0, 1, 1)).subtracted(QRegion(3, 2, 1, 1));
    EXPECT_EQ(RegionWithoutMagenta(img), expected);
}

TEST(ToolTips, TextAfterTheLastLineFeed)
{
    EXPECT_EQ(TipTextFromResource("Start the live picture\nStart camera"), "Start camera");
    EXPECT_EQ(TipTextFromResource("a\nb\nc"), "c");
    EXPECT_EQ(TipTextFromResource("Plain"), "Plain");
    EXPECT_EQ(TipTextFromResource(""), "");

    // Stands in for the string resources: id 33803 has text, 24 is the fallback text, and every
    // other id gives an empty string.
    auto lookup = [](int id) -> QString {
        switch (id) {
        case 33803: return "Status text\nAcquire";
        case 24: return "Fallback status\nStart camera";
        default: return {};
        }
    };
    EXPECT_EQ(SkinTipText(33803, 24, lookup), "Acquire");
    EXPECT_EQ(SkinTipText(33999, 24, lookup), "Start camera") << "empty command text uses the fallback";
    // With no command text and a fallback id of 0, the result is empty.
    EXPECT_EQ(SkinTipText(33999, 0, lookup), "");
}

TEST(StretchAtSplit, CornersStayEdgesRepeat)
{
    QImage src = image(4, 4, 0xFF000000);
    src.setPixel(0, 0, 0xFFFF0000);
    src.setPixel(3, 3, 0xFF00FF00);
    src.setPixel(2, 0, 0xFF0000FF); // the column through the split at the top
    // Growing 4 x 4 to 10 x 8 at split (2, 2) adds 6 columns and 4 rows. The top-left and
    // bottom-right corner pixels keep their colours.
    const QImage out = StretchAtSplit(src, QPoint(2, 2), QSize(10, 8));
    ASSERT_EQ(out.size(), QSize(10, 8));
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(9, 7), 0xFF00FF00u);
    // Column 2 is repeated to fill x 2 to 8, which is the original column plus 6 copies. The old
    // column 3 ends up at x 9.
    for (int x = 2; x <= 8; ++x)
        EXPECT_EQ(out.pixel(x, 0), 0xFF0000FFu) << x;
}
