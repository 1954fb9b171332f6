// Damaged, truncated, empty, huge and misnamed files: every reader gives null (or false)
// and allocates nothing big.

#include "imaging/PictureFiles.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

namespace camlyn {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

// Writes `v` big-endian at `at`, most significant byte first; for example, 160 becomes 00 00 00
// A0. It does no bounds check, so `at + 3` must lie inside `b`.
void Put32Be(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, which is the checksum PNG chunks carry.
// `0u - (c & 1)` is all ones when the low bit is set and zero otherwise, so the XOR with the
// polynomial is applied without a branch.
uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The file with its SOF0 frame size replaced.
Bytes JpegWithSize(Bytes jpeg, uint16_t width, uint16_t height)
{
    // Starting at 2 skips the start-of-image marker. `i + 9 < size` keeps bytes i+5 to i+8
    // readable. Only the first SOF0 or SOF2 marker found is patched.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // In an SOF segment the marker (2 bytes), length (2) and precision (1) come first, so
            // the height sits at i+5 and the width at i+7, both big-endian.
            jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
            break;
        }
    return jpeg;
}

// After the 8-byte signature come the IHDR length (8), the type (12), the width (16), the height
// (20) and 13 data bytes in all. Its CRC therefore sits at 29.
Bytes PngWithSize(Bytes png, uint32_t width, uint32_t height)
{
    Put32Be(png, 16, width);
    Put32Be(png, 20, height);
    // The CRC is recomputed so that the patched size is not refused as a checksum error. The test
    // then reaches the size checks it means to exercise.
    Put32Be(png, 29, Crc32(&png[12], 17)); // IHDR type + data
    return png;
}

// Patches the width at offset 18 and the height at offset 22 of the info header, little-endian. A
// negative height is kept as its two's complement, marking a top-down file.
Bytes BmpWithSize(Bytes bmp, int32_t width, int32_t height)
{
    for (int i = 0; i < 4; ++i) {
        bmp[18 + size_t(i)] = uint8_t(uint32_t(width) >> (8 * i));
        bmp[22 + size_t(i)] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return bmp;
}

TEST(DamagedFilesTest, EveryReaderRefusesWithoutCrashing)
{
    const Bytes jpeg = ReadAll(DataFile("exif_intel.jpg"));
    const Bytes plainJpeg = ReadAll(DataFile("jpeg_grey.jpg"));
    const Bytes png = ReadAll(DataFile("png_interlaced.png"));
    const Bytes bmp = ReadAll(DataFile("bmp_24bit.bmp"));
    // The first 200 bytes end inside the EXIF segment, so the file cuts off partway through it.
    Bytes exifCut(jpeg.begin(), jpeg.begin() + 200); // ends inside APP1
    Bytes thumbnailOutside = jpeg;
    // IFD 1's tag 513 (offset) is the second entry there; point it past the file's end.
    for (size_t i = 12; i + 12 < 400; ++i)
        if (thumbnailOutside[i] == 0x01 && thumbnailOutside[i + 1] == 0x02 && thumbnailOutside[i + 2] == 4) {
            // Rewrites the little-endian LONG value of that entry to 0x00FFFFF0 (16777200). This
            // lies far past the end of a small test file. The `break` patches only the first
            // match.
            thumbnailOutside[i + 8] = 0xF0, thumbnailOutside[i + 9] = 0xFF, thumbnailOutside[i + 10] = 0xFF;
            thumbnailOutside[i + 11] = 0;
            break;
        }
    // Every case must make LoadPicture return null. The sizes test caps the readers: 65000 and
    // 100000 exceed a single side, 29000 x 29000 stays within the side cap but not the pixel cap,
    // and 8000 x 6000 claims rows the data cannot supply. The misnamed cases put one format's
    // bytes under another format's extension.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty.jpg", {}},
        {"empty.png", {}},
        {"empty.bmp", {}},
        {"garbage.jpg", Bytes(300, 0x5A)},
        {"garbage.bmp", Bytes{'B', 'M', 1, 2, 3}},
        {"truncated.jpg", ReadAll(DataFile("jpeg_truncated.jpg"))},
        {"header-only.jpg", Bytes(jpeg.begin(), jpeg.begin() + 700)},
        {"exif-cut.jpg", exifCut},
        {"truncated.png", Bytes(png.begin(), png.begin() + long(png.size() / 2))},
        {"truncated.bmp", Bytes(bmp.begin(), bmp.end() - 10)},
        {"wide.jpg", JpegWithSize(plainJpeg, 65000, 2)},
        {"huge.jpg", JpegWithSize(plainJpeg, 29000, 29000)},
        {"big-truncated.jpg", JpegWithSize(plainJpeg, 8000, 6000)},
        {"wide.png", PngWithSize(png, 100000, 1)},
        {"huge.png", PngWithSize(png, 29000, 29000)},
        {"wide.bmp", BmpWithSize(bmp, 40000, 3)},
        {"huge.bmp", BmpWithSize(bmp, 29000, -29000)},
        {"zero.bmp", BmpWithSize(bmp, 0, 3)},
        {"png-named.jpg", png},
        {"jpeg-named.png", jpeg},
        {"jpeg-named.bmp", jpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        WriteAll(path, c.bytes);
        EXPECT_EQ(LoadPicture(path), nullptr);
    }
    // Header-level readers of the JPEG ones.
    int w = 0, h = 0;
    // Rewritten under the same name, so the header readers below do not depend on what the loop
    // left behind.
    WriteAll(TempPath("exif-cut.jpg"), exifCut);
    EXPECT_EQ(LoadJpegThumbnail(TempPath("exif-cut.jpg")), nullptr);
    EXPECT_FALSE(ReadJpegSize(TempPath("empty.jpg"), &w, &h));
    EXPECT_FALSE(ReadJpegSize(TempPath("garbage.jpg"), &w, &h));
    WriteAll(TempPath("thumb-outside.jpg"), thumbnailOutside);
    EXPECT_EQ(LoadJpegThumbnail(TempPath("thumb-outside.jpg")), nullptr);
    // A thumbnail offset pointing outside the file only loses the thumbnail; the main image still
    // loads.
    EXPECT_NE(LoadPicture(TempPath("thumb-outside.jpg")), nullptr); // the main image is intact
    EXPECT_EQ(LoadPicture(TempPath("missing.jpg")), nullptr);
    EXPECT_EQ(LoadPicture(std::string(CAMLYN_TEST_DATA) + "imaging.png"), nullptr);
}

TEST(DamagedFilesTest, JpegMissingOnlyItsEndMarkerStillReads)
{
    Bytes jpeg = ReadAll(DataFile("jpeg_grey.jpg"));
    jpeg.resize(jpeg.size() - 2);
    WriteAll(TempPath("no-eoi.jpg"), jpeg);
    auto pic = LoadPicture(TempPath("no-eoi.jpg"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), 160);
}

// The cases pin the caps. A side of 30000 is allowed and 30001 is not. A zero or negative size
// fails. 16 bits per pixel is refused while 8 and 24 are accepted.
TEST(DibImageTest, SizesOverTheCapsMakeInvalidPictures)
{
    const struct {
        int bpp, w, h;
        bool valid;
    } cases[] = {{32, 1, 1, true},           {24, 30000, 1, true},     {32, 30001, 1, false}, {32, 0, 5, false},
                 {32, 5, -1, false},         {16, 4, 4, false},        {8, 3, 3, true},
                 {32, 20000, 20000, false}}; // within the side cap, over the pixel cap
    for (const auto& c : cases) {
        CDibImage pic(c.bpp, c.w, c.h);
        EXPECT_EQ(pic.IsValid(), c.valid) << c.bpp << " " << c.w << "x" << c.h;
        BitmapHeader header;
        EXPECT_EQ(pic.GetBitmapHeader(&header), c.valid);
        if (c.valid) {
            // Rows are padded to four bytes. For 8 bpp and width 3, that is (3 + 3) & ~3 = 4; for
            // 24 bpp and width 30000, it is 90000.
            EXPECT_EQ(header.rowBytes, (c.w * c.bpp / 8 + 3) & ~3);
            EXPECT_EQ(header.planes, 1);
            EXPECT_EQ(header.type, 0);
            EXPECT_EQ(header.bits, nullptr);
        }
    }
    // The two-argument constructor gives 32 bits per pixel.
    CDibImage display(3, 2);
    EXPECT_EQ(display.BitsPerPixel(), 32);
    auto* buffer = static_cast<uint8_t*>(std::malloc(3 * 2 * 4));
    // The buffer passed in becomes the pixels without a copy. At 3 pixels x 4 bytes, the 12-byte
    // rows need no padding.
    CDibImage adopted(3, 2, buffer);
    EXPECT_EQ(adopted.GetBits(), buffer);
    EXPECT_EQ(adopted.RowBytes(), 12);
}

TEST(DibImageTest, ExifIsCopiedNotShared)
{
    const Bytes jpeg = ReadAll(DataFile("exif_intel.jpg"));
    auto pic = LoadPicture(DataFile("exif_intel.jpg"));
    ASSERT_NE(pic, nullptr);
    auto copy = pic->GetExif();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsIntel());
    // The payload starts at offset 6, after the start-of-image marker, the APP1 marker and the
    // length, so its first bytes are "Exif\0\0".
    EXPECT_EQ(copy->Payload(), Bytes(jpeg.begin() + 6, jpeg.begin() + 6 + copy->Payload().size()));
    CDibImage other(2, 2);
    EXPECT_TRUE(other.SetExif(copy.get()));
    // Dropping the source after SetExif shows that `other` holds its own copy.
    copy.reset();
    EXPECT_TRUE(other.HasExif());
    // A null block is refused and also clears any EXIF already held.
    EXPECT_FALSE(other.SetExif(nullptr));
    EXPECT_FALSE(other.HasExif());
}

} // namespace
} // namespace camlyn
