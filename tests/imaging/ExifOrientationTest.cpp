// Camera JPEGs whose EXIF Orientation is not 1 open upright, their thumbnails too, and
// every JPEG we write says Orientation 1 so that no viewer turns it a second time.

#include "imaging/PictureFiles.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace camlyn;
using namespace camlyn::test;

namespace {

// exif_intel.jpg with its Orientation entry (tag 0x0112, SHORT, 1 value) set to `value`.
std::string WithOrientation(int value)
{
    std::vector<uint8_t> bytes = ReadAll(DataFile("exif_intel.jpg"));
    // This is the little-endian form of the entry: tag 0x0112, type 3 (SHORT), count 1. The value
    // follows in bytes 8 and 9 of the entry, low byte first, so the search only matches an
    // Intel-order file.
    const uint8_t entry[] = {0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(entry), std::end(entry));
    EXPECT_NE(at, bytes.end());
    at[8] = uint8_t(value);
    at[9] = 0;
    const std::string path = TempPath("orientation-" + std::to_string(value) + ".jpg");
    WriteAll(path, bytes);
    return path;
}

// Where the upright picture's top-down pixel (x, y) is in the stored picture.
std::pair<int, int> StoredPixel(int orientation, int x, int y, int w, int h)
{
    // The stored picture is w x h. For orientation 6 and a 160 x 120 file, the upright picture is
    // 120 x 160, and its top-left (0, 0) comes from stored (0, 119), the bottom-left corner. Cases
    // 5 to 8 swap the roles of x and y.
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

} // namespace

TEST(ExifOrientationTest, PicturesAndThumbnailsOpenUpright)
{
    auto stored = LoadPicture(WithOrientation(1));
    auto storedThumb = LoadJpegThumbnail(WithOrientation(1));
    ASSERT_TRUE(stored && storedThumb);
    const int w = stored->Width(), h = stored->Height();
    // Unequal sides make a missed or wrong transpose show up in the width and height checks.
    ASSERT_NE(w, h);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string path = WithOrientation(orientation);
        auto upright = LoadPicture(path);
        ASSERT_TRUE(upright);
        // Orientations 5 to 8 turn the picture a quarter turn, so the loaded width is the stored
        // height.
        const bool sideways = orientation >= 5;
        ASSERT_EQ(upright->Width(), sideways ? h : w);
        ASSERT_EQ(upright->Height(), sideways ? w : h);
        EXPECT_TRUE(upright->HasExif());
        int wrong = 0;
        for (int y = 0; y < upright->Height(); ++y)
            for (int x = 0; x < upright->Width(); ++x) {
                auto [sx, sy] = StoredPixel(orientation, x, y, w, h);
                // Every pixel is counted rather than asserted, so one mismatch count reports the
                // whole picture.
                wrong += !(PixelAt(*upright, x, y) == PixelAt(*stored, sx, sy));
            }
        EXPECT_EQ(wrong, 0);
        auto thumb = LoadJpegThumbnail(path);
        ASSERT_TRUE(thumb);
        // The thumbnail must be turned the same way as the main picture.
        EXPECT_EQ(thumb->Width(), sideways ? storedThumb->Height() : storedThumb->Width());
    }
}

TEST(ExifOrientationTest, SavedJpegsSayOrientationOne)
{
    auto upright = LoadPicture(WithOrientation(6));
    ASSERT_TRUE(upright && upright->GetExif());
    // The loaded EXIF still says 6 even though the pixels are already upright. The saved file has
    // to correct that.
    EXPECT_EQ(upright->GetExif()->Orientation(), 6);
    const std::string out = TempPath("orientation-saved.jpg");
    ASSERT_TRUE(SavePicture(out, upright.get()));
    auto again = LoadPicture(out);
    ASSERT_TRUE(again && again->GetExif());
    // Saved JPEGs say 1, while the size stays the turned 120 x 160.
    EXPECT_EQ(again->GetExif()->Orientation(), 1);
    EXPECT_EQ(again->Width(), upright->Width());
    EXPECT_EQ(again->Height(), upright->Height());
}
