// Picture files: type detection, thumbnails, BMP/JPEG/PNG reading and writing, EXIF.

#include "imaging/PictureFiles.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include <jpeglib.h>

namespace camlyn {
namespace {

using namespace test;

TEST(PictureTypeTest, ExtensionNamesTheType)
{
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"photo.JPG", kPictureTypeJpeg}, {"photo.jpeg", kPictureTypeJpeg}, {"photo.Png", kPictureTypePng},
        {"x.BMP", kPictureTypeBmp},      {"dir/x.bmpx", kPictureTypeBmp},  {"x.pngs", kPictureTypePng},
        {"x.tif", kPictureTypeNone},     {"x.tga", kPictureTypeNone},      {"x.gif", kPictureTypeNone},
        {"README", kPictureTypeNone},    {"", kPictureTypeNone},           {"a.jpg/README", kPictureTypeNone},
        {"x.jp", kPictureTypeNone},      {"x.jpe", kPictureTypeNone},
    };
    // The cases fix the rules. Case is ignored. An extension that begins with bmp or png still
    // counts, but "jp" and "jpe" do not. Only the last path component is looked at, so
    // "a.jpg/README" has no type.
    for (const auto& c : cases)
        EXPECT_EQ(GetPictureType(c.path), c.type) << c.path;
}

TEST(PictureTypeTest, OtherExtensionsAreNotReadEvenWhenTheContentIsAPicture)
{
    // The type comes from the name alone: JPEG bytes under ".tif" are not read, and ".gif" cannot
    // be written.
    const std::string path = TempPath("real-jpeg.tif");
    WriteAll(path, ReadAll(DataFile("exif_intel.jpg")));
    EXPECT_EQ(LoadPicture(path), nullptr);
    EXPECT_EQ(LoadJpegThumbnail(path), nullptr);
    EXPECT_FALSE(SavePicture(TempPath("out.gif"), Gradient(32, 4, 4).get()));
}

TEST(ThumbnailBoxTest, FitsTheEightyBySixtyBox)
{
    const struct {
        int w, h, tw, th;
    } cases[] = {{4000, 3000, 80, 60}, {3000, 4000, 45, 60}, {1000, 100, 80, 8},
                 {640, 480, 80, 60},   {1, 1, 60, 60},       {100, 1000, 6, 60}};
    for (const auto& c : cases) {
        ThumbnailSize t = FitThumbnailSize(c.w, c.h);
        EXPECT_EQ(t.width, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(t.height, c.th) << c.w << "x" << c.h;
    }
}

// The colours of the files made by tests/data/imaging/make_files.py, pattern (x + 2y)
// mod n; the two-colour (1-bit) file is black and white.
Bgr PatternColour(int x, int y, int colours)
{
    static const uint8_t rgb[16][3] = {{0, 0, 0},     {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                                       {255, 255, 0}, {0, 255, 255},   {255, 0, 255},   {255, 255, 255},
                                       {128, 0, 0},   {0, 128, 0},     {0, 0, 128},     {128, 128, 0},
                                       {0, 128, 128}, {128, 0, 128},   {128, 128, 128}, {64, 192, 32}};
    // With 16 colours, x = 3 and y = 1 give index 5. The table is RGB and is returned reversed
    // into Bgr order.
    const int index = (x + 2 * y) % colours;
    // In the two-colour case index 1 takes the white entry instead of the table's second colour.
    const uint8_t* c = colours == 2 && index == 1 ? rgb[7] : rgb[index];
    return {c[2], c[1], c[0]};
}

TEST(BmpReadTest, ReadsTheVariantsUsersMeet)
{
    const struct {
        const char* file;
        int colours;
        int tolerance; // 5-bit channels lose the low bits
    } cases[] = {{"bmp_1bit.bmp", 2, 0},    {"bmp_4bit.bmp", 16, 0}, {"bmp_8bit.bmp", 16, 0},
                 {"bmp_rle4.bmp", 16, 0},   {"bmp_rle8.bmp", 16, 0}, {"bmp_555.bmp", 16, 8},
                 {"bmp_565.bmp", 16, 8},    {"bmp_24bit.bmp", 16, 0}, {"bmp_32bit.bmp", 16, 0},
                 {"bmp_topdown.bmp", 16, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto pic = LoadPicture(DataFile(c.file));
        ASSERT_NE(pic, nullptr);
        ASSERT_EQ(pic->Width(), 5);
        ASSERT_EQ(pic->Height(), 3);
        // Every variant, including palette, RLE and 16-bit files, is widened to 32 bits per pixel.
        EXPECT_EQ(pic->BitsPerPixel(), 32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const Bgr want = PatternColour(x, y, c.colours), got = PixelAt(*pic, x, y);
                EXPECT_NEAR(got.b, want.b, c.tolerance) << x << "," << y;
                EXPECT_NEAR(got.g, want.g, c.tolerance) << x << "," << y;
                EXPECT_NEAR(got.r, want.r, c.tolerance) << x << "," << y;
                // Row numbers count stored rows bottom-up, so top-down y is row 2 - y. The unused
                // fourth byte must be zero.
                EXPECT_EQ(pic->Row(2 - y)[4 * x + 3], 0);
            }
    }
}

// Reads a little-endian 32-bit value.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

TEST(BmpWriteTest, AlwaysTwentyFourBitsBottomUpWithPaddedRows)
{
    for (int bpp : {24, 32}) {
        SCOPED_TRACE(bpp);
        auto pic = MakePicture(bpp, 3, 2, [](int x, int y) { return Bgr{uint8_t(x), uint8_t(y), uint8_t(9)}; });
        const std::string path = TempPath("layout.bmp");
        ASSERT_TRUE(SavePicture(path, pic.get()));
        const std::vector<uint8_t> f = ReadAll(path);
        // Three 24-bit pixels take 9 bytes, padded to 12, for two rows after the 54-byte headers.
        // A 32-bit source gives the same layout.
        ASSERT_EQ(f.size(), 54u + 2 * 12);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(Le32(&f[2]), f.size());
        EXPECT_EQ(Le32(&f[6]), 0u);  // reserved
        EXPECT_EQ(Le32(&f[10]), 54u); // pixel offset
        EXPECT_EQ(Le32(&f[14]), 40u);
        EXPECT_EQ(Le32(&f[18]), 3u);
        EXPECT_EQ(Le32(&f[22]), 2u); // positive: bottom-up
        EXPECT_EQ(f[26] | f[27] << 8, 1);
        EXPECT_EQ(f[28] | f[29] << 8, 24);
        // Compression, image size, resolution and colour counts are all written as zero.
        for (int at = 30; at < 54; at += 4)
            EXPECT_EQ(Le32(&f[size_t(at)]), 0u) << "info header field at " << at;
        // Bottom row (y = 1) first: B,G,R per pixel, then three zero bytes of padding.
        const std::vector<uint8_t> rows(f.begin() + 54, f.end());
        // Pixel (x, 1) is B = x, G = 1, R = 9, followed by the three padding bytes. Then row y = 0
        // comes with G = 0.
        const std::vector<uint8_t> want = {0, 1, 9, 1, 1, 9, 2, 1, 9, 0, 0, 0, 0, 0, 9, 1, 0, 9, 2, 0, 9, 0, 0, 0};
        EXPECT_EQ(rows, want);
    }
}

TEST(BmpWriteTest, RoundTripIsExact)
{
    // Widths 1, 5 and 8 give 24-bit rows of 3, 15 and 24 bytes: two of them padded, one not.
    for (int width : {1, 5, 8}) {
        auto pic = Gradient(32, width, 7);
        const std::string path = TempPath("roundtrip.bmp");
        ASSERT_TRUE(SavePicture(path, pic.get()));
        auto back = LoadPicture(path);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(SameBytes(*pic, *back)) << width;
    }
}

TEST(JpegReadTest, ColourJpegIsBottomUpWithZeroFourthBytes)
{
    auto pic = LoadPicture(DataFile("exif_intel.jpg"));
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->Width(), 160);
    ASSERT_EQ(pic->Height(), 120);
    ASSERT_EQ(pic->BitsPerPixel(), 32);
    // Every fourth byte is zero for JPEG pixels as well.
    for (size_t i = 3; i < pic->ImageBytes(); i += 4)
        ASSERT_EQ(pic->GetBits()[i], 0) << i;
    // The source gradient: red grows to the right, green downwards, blue 128.
    const Bgr topRight = PixelAt(*pic, 159, 0), bottomLeft = PixelAt(*pic, 0, 119);
    EXPECT_GT(topRight.r, 230);
    EXPECT_LT(topRight.g, 25);
    EXPECT_LT(bottomLeft.r, 25);
    EXPECT_GT(bottomLeft.g, 230);
    EXPECT_NEAR(bottomLeft.b, 128, 6);
    int w = 0, h = 0;
    // ReadJpegSize reads only the header, which must agree with the decoded size.
    EXPECT_TRUE(ReadJpegSize(DataFile("exif_intel.jpg"), &w, &h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
}

TEST(JpegReadTest, GreyJpegHasEqualColourBytes)
{
    auto pic = LoadPicture(DataFile("jpeg_grey.jpg"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), 160);
    for (int y = 0; y < pic->Height(); ++y)
        for (int x = 0; x < pic->Width(); ++x) {
            const uint8_t* p = pic->Row(y) + 4 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 0) << x << "," << y;
        }
    // The grey gradient brightens from the top-left to the bottom-right.
    EXPECT_GT(PixelAt(*pic, 159, 119).b, PixelAt(*pic, 0, 0).b);
}

TEST(JpegReadTest, CmykJpegKeepsItsSizeAndStaysBlack)
{
    auto pic = LoadPicture(DataFile("jpeg_cmyk.jpg"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), 160);
    EXPECT_EQ(pic->Height(), 120);
    // A CMYK file loads at its full size with every byte zero, rather than failing.
    EXPECT_TRUE(std::all_of(pic->GetBits(), pic->GetBits() + pic->ImageBytes(), [](uint8_t b) { return b == 0; }));
}

TEST(ExifTest, FindsTheBlockAndThumbnailBehindStartOfImageOnly)
{
    const struct {
        const char* file;
        bool exif;
    } cases[] = {{"exif_intel.jpg", true}, {"exif_motorola.jpg", true}, {"exif_after_comment.jpg", false},
                 {"jpeg_grey.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto pic = LoadPicture(DataFile(c.file));
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->HasExif(), c.exif);
        auto thumb = LoadJpegThumbnail(DataFile(c.file));
        EXPECT_EQ(thumb != nullptr, c.exif);
        if (thumb) {
            EXPECT_EQ(thumb->Width(), 80);
            EXPECT_EQ(thumb->Height(), 60);
            // A thumbnail carries no EXIF of its own.
            EXPECT_FALSE(thumb->HasExif());
        }
    }
}

TEST(ExifTest, ThumbnailsLoadOnManyThreadsAtOnce)
{
    // The thumbnail offset belongs to each call: two files with different offsets, read in
    // parallel, must each give their own thumbnail.
    const std::string files[2] = {DataFile("exif_intel.jpg"), DataFile("exif_motorola.jpg")};
    // Both files must hold thumbnails with identical pixels, since each load is compared with the
    // Intel file's thumbnail.
    auto reference = LoadJpegThumbnail(files[0]);
    ASSERT_NE(reference, nullptr);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // `(t + i) % 2` alternates files within a thread and offsets the threads, so both
                // files are read at the same time.
                auto thumb = LoadJpegThumbnail(files[(t + i) % 2]);
                if (!thumb || !SameBytes(*thumb, *reference))
                    ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

// Reads a big-endian 16-bit value, as JPEG segment lengths are stored.
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Decodes a whole JPEG file with libjpeg alone, as any other program would read it.
bool DecodeWithLibjpeg(const std::vector<uint8_t>& file, int* width, int* height, std::vector<uint8_t>* rgb)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // libjpeg's standard error manager ends the process on a fatal error. Only damage that
    // produces warnings reaches the return value.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *width = int(cinfo.output_width);
    *height = int(cinfo.output_height);
    rgb->resize(size_t(*width) * *height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are written top-down and tightly packed, 3 bytes per pixel.
        JSAMPROW row = rgb->data() + size_t(cinfo.output_scanline) * *width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    // A clean decode means no warnings. Corrupt or cut data shows up here rather than as a failure
    // of the calls above.
    const bool clean = err.num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    return clean;
}

TEST(JpegWriteTest, ExifJpegSavedAgainCarriesBlockAndNewThumbnail)
{
    for (const char* name : {"exif_intel.jpg", "exif_motorola.jpg"}) {
        SCOPED_TRACE(name);
        auto pic = LoadPicture(DataFile(name));
        ASSERT_NE(pic, nullptr);
        const std::string path = TempPath("saved-exif.jpg");
        ASSERT_TRUE(SavePicture(path, pic.get()));
        const std::vector<uint8_t> f = ReadAll(path);
        ASSERT_GT(f.size(), 100u);
        // APP1 comes right after the start of image, ahead of any JFIF APP0.
        EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE1}));
        // The segment length counts its own two bytes and starts at offset 4. APP1 therefore ends
        // at 4 + length.
        const size_t app1End = 4 + Be16(&f[4]);
        EXPECT_EQ(std::memcmp(&f[6], "Exif\0\0", 6), 0);

        // IFD 1 names the thumbnail: it lies inside APP1, ends exactly where APP1 ends,
        // and its length entry equals its size (start of image to end of image).
        JpegThumbnailLocation where = FindJpegThumbnail(path);
        ASSERT_GT(where.fileOffset, 12);
        EXPECT_EQ(f[size_t(where.fileOffset)], 0xFF);
        EXPECT_EQ(f[size_t(where.fileOffset) + 1], 0xD8);
        const size_t thumbEnd = size_t(where.fileOffset) + where.length;
        EXPECT_EQ(thumbEnd, app1End);
        EXPECT_EQ(f[thumbEnd - 2], 0xFF);
        EXPECT_EQ(f[thumbEnd - 1], 0xD9);
        auto thumb = LoadJpegThumbnail(path);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->Width(), 80);
        EXPECT_EQ(thumb->Height(), 60);

        // The original block came along (its Make entry), and a plain decoder reads the
        // main image after APP1.
        const std::string block(f.begin() + 6, f.begin() + long(where.fileOffset));
        EXPECT_NE(block.find("Camlyn Test"), std::string::npos);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(DecodeWithLibjpeg(f, &w, &h, &rgb));
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 120);
        const Bgr original = PixelAt(*pic, 100, 30);
        // The decoded buffer is top-down RGB: pixel (100, 30) starts at (30 * 160 + 100) * 3.
        const uint8_t* decoded = &rgb[(30 * 160 + 100) * 3];
        EXPECT_NEAR(decoded[0], original.r, 3);
        EXPECT_NEAR(decoded[1], original.g, 3);
        EXPECT_NEAR(decoded[2], original.b, 3);
        auto again = LoadPicture(path);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->HasExif());
    }
}

// An EXIF payload whose IFD 0 holds one ImageDescription of `textBytes` bytes.
std::vector<uint8_t> ExifWithDescription(size_t textBytes)
{
    // "Exif\0\0" is followed by a little-endian TIFF header ("II", 42) and IFD 0 at TIFF offset 8.
    // Offsets count from the 'I', not from the start of the payload.
    std::vector<uint8_t> p = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](uint16_t v) { p.push_back(uint8_t(v)), p.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v)), put16(uint16_t(v >> 16)); };
    put16(1);
    put16(0x010E);
    put16(2);
    put32(uint32_t(textBytes));
    // The text follows the IFD: 8 header bytes, a 2-byte entry count, one 12-byte entry and the
    // 4-byte next-IFD link make offset 26.
    put32(8 + 2 + 12 + 4);
    put32(0);
    // `textBytes` includes the closing zero, so textBytes - 1 letters are written.
    for (size_t i = 0; i + 1 < textBytes; ++i)
        p.push_back(uint8_t('a' + i % 26));
    p.push_back(0);
    return p;
}

TEST(JpegWriteTest, ExifThatWouldOverflowApp1IsShortenedNotCorrupted)
{
    const struct {
        size_t textBytes;
        bool thumbnail;
        bool exif; // (a block too large for APP1 even alone cannot come from libexif)
    } cases[] = {{1000, true, true}, {60000, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textBytes);
        // Noise makes the thumbnail large enough to matter next to the block.
        auto pic = MakePicture(32, 400, 300, [](int x, int y) {
            return Bgr{uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(x + y * 3)};
        });
        const std::vector<uint8_t> payload = ExifWithDescription(c.textBytes);
        auto block = ExifBlock::FromApp1Payload(payload.data(), payload.size());
        ASSERT_NE(block, nullptr);
        pic->SetExif(block.get());
        const std::string path = TempPath("big-exif.jpg");
        ASSERT_TRUE(SavePicture(path, pic.get()));
        const std::vector<uint8_t> f = ReadAll(path);
        // Byte 3 is 0xE1 only when an APP1 follows the start of image.
        EXPECT_EQ(f[3] == 0xE1, c.exif);
        EXPECT_EQ(FindJpegThumbnail(path).fileOffset != 0, c.thumbnail);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(DecodeWithLibjpeg(f, &w, &h, &rgb));
        EXPECT_EQ(w, 400);
        auto back = LoadPicture(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->HasExif(), c.exif);
    }
}

TEST(JpegWriteTest, PlainPictureRoundTripsCloselyAtAnyClampedQuality)
{
    // 33 x 17 is not a multiple of the 8-pixel blocks, so the edge blocks are exercised too.
    auto pic = Gradient(24, 33, 17);
    const std::string path = TempPath("plain.jpg");
    ASSERT_TRUE(SavePicture(path, pic.get()));
    const std::vector<uint8_t> f = ReadAll(path);
    // 0xE0 is APP0. A picture without EXIF gets the plain stream.
    EXPECT_EQ(f[3], 0xE0); // plain libjpeg stream: JFIF first
    auto back = LoadPicture(path);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->HasExif());
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            const Bgr a = PixelAt(*pic, x, y), b = PixelAt(*back, x, y);
            ASSERT_NEAR(a.r, b.r, 8);
            ASSERT_NEAR(a.g, b.g, 8);
            ASSERT_NEAR(a.b, b.b, 8);
        }
    const size_t best = f.size();
    // The same size as the default save shows that 250 is clamped to the quality SavePicture uses.
    ASSERT_TRUE(SaveJpeg(path, pic.get(), 250));
    EXPECT_EQ(ReadAll(path).size(), best);
    // A smaller file shows that -3 is clamped to a lower quality rather than refused.
    ASSERT_TRUE(SaveJpeg(path, pic.get(), -3));
    EXPECT_LT(ReadAll(path).size(), best);
}

TEST(PngReadTest, TransparencyIsCompositedUnlessPixelsAreThirtyTwoBits)
{
    const struct {
        const char* file;
        Bgr transparent; // pixel (1, 0)
        Bgr opaque;      // pixel (0, 0)
    } cases[] = {
        {"png_palette_trns.png", {192, 192, 192}, {0, 0, 255}},
        {"png_palette_trns_bkgd.png", {0, 0, 255}, {0, 0, 255}},
        {"png_grey_alpha.png", {192, 192, 192}, {50, 50, 50}},
        {"png_grey_alpha_bkgd.png", {64, 64, 64}, {50, 50, 50}},
        {"png_rgba.png", {30, 20, 10}, {0, 0, 255}}, // 8-bit RGBA only loses its alpha
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto pic = LoadPicture(DataFile(c.file));
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->Width(), 4);
        EXPECT_EQ(pic->Height(), 2);
        const Bgr t = PixelAt(*pic, 1, 0), o = PixelAt(*pic, 0, 0);
        EXPECT_EQ(t, c.transparent) << int(t.b) << " " << int(t.g) << " " << int(t.r);
        EXPECT_NEAR(o.b, c.opaque.b, 1);
        EXPECT_NEAR(o.g, c.opaque.g, 1);
        EXPECT_NEAR(o.r, c.opaque.r, 1);
    }
}

TEST(PngReadTest, InterlacedFileGivesEveryPixel)
{
    auto pic = LoadPicture(DataFile("png_interlaced.png"));
    ASSERT_NE(pic, nullptr);
    // All 15 pixels must come through the seven interlace passes.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(*pic, x, y), PatternColour(x, y, 16)) << x << "," << y;
}

TEST(PngWriteTest, RoundTripKeepsColours)
{
    for (int bpp : {24, 32}) {
        auto pic = Gradient(bpp, 7, 5);
        const std::string path = TempPath("roundtrip.png");
        ASSERT_TRUE(SavePicture(path, pic.get()));
        auto back = LoadPicture(path);
        ASSERT_NE(back, nullptr);
        // Both depths are written and read back as 32 bits per pixel.
        EXPECT_EQ(back->BitsPerPixel(), 32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(PixelAt(*back, x, y), PixelAt(*pic, x, y));
    }
}

TEST(SaveTest, RefusedPicturesAndPathsFailWithoutTouchingTheOldFile)
{
    const std::string path = TempPath("keep.png");
    auto good = Gradient(32, 4, 4);
    ASSERT_TRUE(SavePicture(path, good.get()));
    const std::vector<uint8_t> before = ReadAll(path);
    CDibImage invalid(0, 0);
    auto grey = Gradient(8, 4, 4);
    // Null, invalid and 8-bit pictures are all refused before the existing file is opened, so its
    // bytes stay the same.
    EXPECT_FALSE(SavePicture(path, nullptr));
    EXPECT_FALSE(SavePicture(path, &invalid));
    EXPECT_FALSE(SavePicture(path, grey.get()));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(SavePicture(TempPath("no-such-folder/x.bmp"), good.get()));
    // SaveJpeg refuses a path that does not name a JPEG.
    EXPECT_FALSE(SaveJpeg(TempPath("x.png"), good.get(), 90));
    // Nothing but the saved files is left behind in the folder.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += e.path().string().find(".~") != std::string::npos;
    EXPECT_EQ(files, 0u);
}

TEST(ScaleTest, NearestNeighbourKeepsDepthAndIdentity)
{
    for (int bpp : {24, 32})
        for (int size : {1, 5, 6}) {
            // Heights of size + 2 make the picture non-square. Scaling to the same size must
            // return identical bytes at either depth.
            auto pic = Gradient(bpp, size, size + 2);
            auto same = ScalePicture(pic.get(), size, size + 2);
            ASSERT_NE(same, nullptr);
            EXPECT_TRUE(SameBytes(*pic, *same)) << bpp << " " << size;
        }
    auto two = MakePicture(32, 2, 2, [](int x, int y) { return Bgr{uint8_t(x), uint8_t(y), 5}; });
    auto four = ScalePicture(two.get(), 4, 4);
    ASSERT_NE(four, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(*four, x, y), (Bgr{uint8_t(x / 2), uint8_t(y / 2), 5}));
    PictureError error = PictureError::None;
    // A zero target size fails and reports InvalidArgument. A null source fails too.
    EXPECT_EQ(ScalePicture(two.get(), 0, 4, &error), nullptr);
    EXPECT_EQ(error, PictureError::InvalidArgument);
    EXPECT_EQ(ScalePicture(nullptr, 4, 4), nullptr);
}

TEST(ResourceBitmapTest, NamesMapToResourceNumbers)
{
    std::vector<int> asked;
    // The loader is asked only for names that map to a resource number.
    BitmapResourceLoader loader = [&](int number) {
        asked.push_back(number);
        return Gradient(32, 2, 2);
    };
    EXPECT_NE(LoadPicture("sc.BMP", &loader), nullptr);
    EXPECT_NE(LoadPicture("TBN.bmp", &loader), nullptr);
    // Names are matched case-insensitively. An unknown name gives null without calling the loader,
    // so `asked` holds only two numbers.
    EXPECT_EQ(LoadPicture("Other.bmp", &loader), nullptr);
    EXPECT_EQ(asked, (std::vector<int>{112, 119}));
    EXPECT_EQ(BitmapResourceNumber("Span.bmp"), 108);
    EXPECT_EQ(BitmapResourceNumber("TB.bmp"), 113);
    EXPECT_EQ(BitmapResourceNumber("TBS.bmp"), 123);
}

} // namespace
} // namespace camlyn
