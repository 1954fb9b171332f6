// Still capture without a camera: frame bitmaps built in code become files in a temporary
// photo folder, with their names, numbers, ruler stamps and failures.

#include "capture/still/FramePicture.h"
#include "capture/still/RulerStamp.h"
#include "capture/still/StillSaver.h"
#include "imaging/PictureFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace camlyn {
namespace {

namespace fs = std::filesystem;

// Field order follows the byte order in which a DIB stores each pixel: blue, green, red.
struct Bgr {
    uint8_t b, g, r;
};

// A packed bottom-up DIB of bpp bits whose pixel at (x, y), y from the top, is fn(x, y).
std::vector<uint8_t> MakeFrame(int bpp, int width, int height, const std::function<Bgr(int, int)>& fn)
{
    // Row stride is padded to 4 bytes. For bpp 32 and width 5 it is (160 + 31) / 32 * 4 = 20
    // bytes.
    const size_t row = size_t((bpp * width + 31) / 32 * 4);
    std::vector<uint8_t> dib(40 + row * size_t(height), 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&dib[at], &v, 4); };
    put32(0, 40);
    put32(4, uint32_t(width));
    put32(8, uint32_t(height));
    const uint16_t planes = 1, bits = uint16_t(bpp);
    std::memcpy(&dib[12], &planes, 2);
    std::memcpy(&dib[14], &bits, 2);
    // Offset 20 is the image size field, here row * height.
    put32(20, uint32_t(row * size_t(height)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Flips y from top-down into the bottom-up row index. Only the first three bytes of
            // each pixel are set, so a 32-bit pixel keeps a zero fourth byte.
            uint8_t* p = &dib[40 + row * size_t(height - 1 - y) + size_t(x * bpp / 8)];
            const Bgr c = fn(x, y);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return dib;
}

Bgr PixelAt(const CDibImage& pic, int x, int y)
{
    // Maps y from the top through Height() - 1 - y, the same flip MakeFrame uses, so frame and
    // picture coordinates match.
    const uint8_t* p = pic.Row(pic.Height() - 1 - y) + x * pic.BytesPerPixel();
    return {p[0], p[1], p[2]};
}

class StillSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("camlyn-still-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        // The program folder gets a Rule subfolder, which is where WriteRuler puts ruler files.
        fs::create_directories(m_root / "program" / "Rule");
        fs::create_directories(m_root / "photos");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Ends in a slash because callers append "Rule/" and a name directly.
    std::string Program() const { return (m_root / "program").string() + "/"; }
    std::string Photos() const { return (m_root / "photos").string(); }

    // A ruler file of w x h whose left half is near-key ink (30, 40, 210), whose right half
    // is a colour just outside the tolerance (60, 0, 255); 16-pixel blocks keep JPEG exact
    // enough.
    void WriteRuler(const std::string& name, int width, int height)
    {
        auto ruler = std::make_unique<CDibImage>(24, width, height);
        // The bands are vertical, split at width / 2, so row order does not matter here.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = ruler->Row(y) + x * 3;
                const bool ink = x < width / 2;
                p[0] = ink ? 30 : 60, p[1] = ink ? 40 : 0, p[2] = ink ? 210 : 255;
            }
        ASSERT_TRUE(SavePicture(Program() + "Rule/" + name, ruler.get()));
    }

    StillRequest Request(std::vector<uint8_t> frame, std::string ext = "jpg", bool addRule = false)
    {
        // Fields in order are frame, folder, extension and the Add Rule flag; the folder is always
        // the test's photos folder.
        return StillRequest{std::move(frame), Photos(), std::move(ext), addRule};
    }

    static std::vector<uint8_t> Grey(int width, int height, int bpp = 24)
    {
        return MakeFrame(bpp, width, height, [](int, int) { return Bgr{128, 128, 128}; });
    }

    fs::path m_root;
    // Starts at 7, so the first save tries Image-7.
    std::atomic<int> m_number{7};
    NameDate m_date{2024, 3, 5};
};

TEST(PictureNaming, NamesAndExtensions)
{
    // The extension keeps its case, and an empty one becomes jpg. Date parts are zero-padded to
    // two digits.
    EXPECT_EQ(PictureName(7, {2024, 3, 5}, "JPG"), "Image-7_2024-03-05.JPG");
    EXPECT_EQ(PictureName(12, {2031, 11, 30}, ""), "Image-12_2031-11-30.jpg");
    // Only jpg, bmp and png are accepted, in any case as given. Anything else, including a
    // path-like string, becomes jpg.
    const struct { const char* format; const char* ext; } rows[] = {
        {"", "jpg"}, {"JPG", "JPG"}, {"BMP", "BMP"}, {"png", "png"},
        {"tif", "jpg"}, {"gif", "jpg"}, {"../x.png", "jpg"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ImageExtension(row.format), row.ext) << row.format;
}

TEST(PictureNaming, LowSpaceOnlyWhenMeasured)
{
    // Space is in KiB, and -1 means unmeasured, which never counts as low.
    EXPECT_FALSE(IsLowSpace(-1, SaveKind::Single)) << "unknown space is not low";
    EXPECT_TRUE(IsLowSpace(0, SaveKind::Single));
    EXPECT_TRUE(IsLowSpace(101376, SaveKind::Single));
    // Low space is judged in whole MiB: 102399 / 1024 is 99 MiB, i.e. 101376 KiB, below the
    // single-picture limit of 100 MiB (102400). A series uses 50 MiB (51200).
    EXPECT_TRUE(IsLowSpace(102399, SaveKind::Single)) << "rounded down to 101376";
    EXPECT_FALSE(IsLowSpace(102400, SaveKind::Single));
    EXPECT_TRUE(IsLowSpace(50176, SaveKind::Series));
    EXPECT_FALSE(IsLowSpace(51200, SaveKind::Series));
}

TEST_F(StillSaverTest, SavesUnderTheNextNumberAndKeepsExistingFiles)
{
    CStillSaver saver(Program(), m_date, m_number);
    // A file of an earlier run (or a reset number) holds number 7: it must survive.
    const std::string taken = Photos() + "/Image-7_2024-03-05.jpg";
    std::ofstream(taken) << "earlier picture";

    // ImageExtension("tif") gives jpg, which is why the saved path ends in .jpg.
    StillResult r = saver.Save(Request(Grey(64, 48), ImageExtension("tif")), SaveKind::Single);
    ASSERT_EQ(r.status, StillResult::Status::Saved);
    EXPECT_EQ(r.path, Photos() + "/Image-8_2024-03-05.jpg");
    EXPECT_EQ(m_number.load(), 9);
    ASSERT_TRUE(r.picture);
    auto back = LoadPicture(r.path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 64);
    std::ifstream in(taken);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "earlier picture");
}

TEST_F(StillSaverTest, TwoThreadsNeverShareANumber)
{
    CStillSaver saver(Program(), m_date, m_number);
    std::vector<std::string> paths[2];
    auto work = [&](int t) {
        for (int i = 0; i < 10; ++i) {
            StillResult r = saver.Save(Request(Grey(32, 24), "png"), SaveKind::Series);
            if (r.status == StillResult::Status::Saved)
                paths[t].push_back(r.path);
        }
    };
    // Two threads save 10 pictures each into one folder with one counter.
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    std::set<std::string> all(paths[0].begin(), paths[0].end());
    all.insert(paths[1].begin(), paths[1].end());
    // 20 distinct paths and a counter moved from 7 to 27 show that each number was taken exactly
    // once.
    EXPECT_EQ(all.size(), 20u);
    EXPECT_EQ(m_number.load(), 27);
    EXPECT_EQ(std::distance(fs::directory_iterator(Photos()), fs::directory_iterator()), 20);
}

TEST_F(StillSaverTest, FrameHeaderDecidesAndShortFramesAreRefused)
{
    // The header's own size counts, not the preview's; a colour table is skipped.
    std::vector<uint8_t> frame = MakeFrame(32, 5, 3, [](int x, int y) { return Bgr{uint8_t(x), uint8_t(y), 9}; });
    // A 32-bit 5 x 3 frame: the bit count is read from the frame's header. Pixel (4, 2) carries x
    // = 4 in blue and y = 2 in green.
    auto pic = PictureFromFrame(frame);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width(), 5);
    EXPECT_EQ(pic->Height(), 3);
    EXPECT_EQ(PixelAt(*pic, 4, 2).b, 4);
    EXPECT_EQ(PixelAt(*pic, 4, 2).g, 2);

    // A 640 x 480 frame one byte short of its rows is refused. So are a header with no rows and 39
    // bytes, which is less than the 40-byte header.
    std::vector<uint8_t> short24 = Grey(640, 480);
    short24.resize(short24.size() - 1);
    EXPECT_FALSE(PictureFromFrame(short24));
    std::vector<uint8_t> headerOnly(short24.begin(), short24.begin() + 40);
    EXPECT_FALSE(PictureFromFrame(headerOnly));
    EXPECT_FALSE(PictureFromFrame(std::vector<uint8_t>(39, 0)));

    // An 8-bit frame: 256 colours follow the header, then the rows.
    std::vector<uint8_t> eight(40 + 1024 + 4 * 2, 0);
    // The 32-bit frame's header is reused, and only bit count, width and height are overwritten.
    std::memcpy(eight.data(), frame.data(), 40);
    const uint16_t bits8 = 8;
    std::memcpy(&eight[14], &bits8, 2);
    const int32_t w4 = 4, h2 = 2;
    std::memcpy(&eight[4], &w4, 4);
    std::memcpy(&eight[8], &h2, 4);
    // The first pixel byte after the table is marked with 77, and GetBits()[0] returning it proves
    // the table was skipped.
    eight[40 + 1024] = 77;
    auto p8 = PictureFromFrame(eight);
    ASSERT_TRUE(p8);
    EXPECT_EQ(p8->GetBits()[0], 77);
    eight.pop_back();
    EXPECT_FALSE(PictureFromFrame(eight)) << "the table leaves too few bytes for the rows";

    CStillSaver saver(Program(), m_date, m_number);
    // A refused frame gives NoPicture and takes no number, so the counter stays at 7.
    EXPECT_EQ(saver.Save(Request(short24), SaveKind::Single).status, StillResult::Status::NoPicture);
    EXPECT_EQ(m_number.load(), 7);
}

TEST_F(StillSaverTest, RulerInkTurnsRedAndOtherPixelsStay)
{
    // The ruler's name matches the picture size. Saving as bmp keeps the checked pixels exact.
    WriteRuler("640_480.jpg", 640, 480);
    CStillSaver saver(Program(), m_date, m_number);
    StillResult r = saver.Save(Request(Grey(640, 480), "bmp", true), SaveKind::Single);
    ASSERT_EQ(r.status, StillResult::Status::Saved);
    auto back = LoadPicture(r.path);
    ASSERT_TRUE(back);
    // x = 100 lies in the ruler's ink half and must come out pure red (0, 0, 255 as b, g, r). x =
    // 500 lies in the off-key half and must stay grey.
    const Bgr ink = PixelAt(*back, 100, 200), kept = PixelAt(*back, 500, 200);
    EXPECT_EQ((std::array<int, 3>{ink.b, ink.g, ink.r}), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ((std::array<int, 3>{kept.b, kept.g, kept.r}), (std::array<int, 3>{128, 128, 128}));

    // Without "Add Rule" nothing is stamped.
    r = saver.Save(Request(Grey(640, 480), "bmp", false), SaveKind::Single);
    back = LoadPicture(r.path);
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelAt(*back, 100, 200).r, 128);
}

TEST_F(StillSaverTest, SmallPicturesAndMisfitRulersStayUnstamped)
{
    // A 320 x 240 picture gets no stamp even with a matching ruler. The 800_600 file is really 640
    // x 480, so the 800 x 600 picture is not stamped either.
    WriteRuler("320_240.jpg", 320, 240);
    WriteRuler("800_600.jpg", 640, 480);   // named for another size than it has
    CStillSaver saver(Program(), m_date, m_number);
    for (auto [w, h] : {std::pair{320, 240}, std::pair{800, 600}}) {
        StillResult r = saver.Save(Request(Grey(w, h), "bmp", true), SaveKind::Single);
        ASSERT_EQ(r.status, StillResult::Status::Saved) << w;
        auto back = LoadPicture(r.path);
        ASSERT_TRUE(back);
        EXPECT_EQ(PixelAt(*back, 10, 10).r, 128) << w << " x " << h;
    }
    // 8-bit pictures carry no ruler.
    auto eight = std::make_unique<CDibImage>(8, 640, 480);
    auto ruler = std::make_unique<CDibImage>(24, 640, 480);
    // StampRuler returns nothing for an 8-bit picture.
    EXPECT_FALSE(StampRuler(*eight, *ruler));
}

TEST_F(StillSaverTest, StampKeepsTheExifBlock)
{
    auto photo = LoadPicture(CAMLYN_TEST_DATA "imaging/exif_intel.jpg");
    ASSERT_TRUE(photo && photo->HasExif());
    // An all-zero ruler is enough, since only the Exif block is checked, which must come through
    // byte for byte.
    auto ruler = std::make_unique<CDibImage>(24, photo->Width(), photo->Height());
    auto stamped = StampRuler(*photo, *ruler);
    ASSERT_TRUE(stamped);
    EXPECT_TRUE(stamped->HasExif());
    EXPECT_EQ(stamped->GetExif()->Payload(), photo->GetExif()->Payload());
}

TEST_F(StillSaverTest, FailedSaveKeepsTheNumber)
{
    CStillSaver saver(Program(), m_date, m_number);
    StillRequest request = Request(Grey(16, 16));
    request.folder = Photos() + "/not-a-folder";
    // A regular file at the folder path makes the write fail.
    std::ofstream(request.folder) << "a file";
    StillResult r = saver.Save(request, SaveKind::Single);
    EXPECT_EQ(r.status, StillResult::Status::Failed);
    // A failed save still reports the path it tried, number 7, but leaves the counter unchanged.
    EXPECT_EQ(r.path, request.folder + "/Image-7_2024-03-05.jpg");
    EXPECT_FALSE(r.lowSpace) << "plenty of space: the message names the path instead";
    EXPECT_EQ(m_number.load(), 7);
    // The request is passed by lvalue, so the frame bytes remain in it after Save.
    EXPECT_FALSE(request.frame.empty()) << "the frame stays with the caller";
}

} // namespace
} // namespace camlyn
