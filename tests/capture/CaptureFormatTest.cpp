// The capture format choice on caps written by hand: no pipeline, no settings file.
#include "capture/CaptureFormat.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

namespace camlyn {
namespace {

// Three caps structures separated by semicolons: fixed-rate raw YUY2 at 640x480, raw YUY2 at
// 1280x720 with a frame-rate range, and MJPEG at 1280x720. The first row therefore checks two
// things. At the tallest size, raw wins over MJPEG. A range yields 30/1, because 30 lies inside
// [5/1, 60/1].
constexpr const char* kWebcam =
    "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1;"
    "video/x-raw,format=YUY2,width=1280,height=720,framerate=[5/1,60/1];"
    "image/jpeg,width=1280,height=720,framerate=30/1";

// Serialises the chosen caps so that a row can compare plain text. Null caps become "none", which
// matches the rows' marker. gst_caps_to_string returns a newly allocated string, so it is copied
// into the std::string before g_free releases it.
std::string Describe(const CaptureFormatChoice& choice)
{
    if (!choice.caps)
        return "none";
    gchar* text = gst_caps_to_string(choice.caps.get());
    std::string out = text;
    g_free(text);
    return out;
}

TEST(ChooseCaptureFormat, SizesSubtypesAndFrameRates)
{
    struct Row {
        const char* name;
        const char* offered;
        FrameSize stored;
        FormatPass pass;
        FrameSize size;
        const char* caps;   // "none" when nothing fits
        bool storeRecordSize;
    };
    // All rows share these sizes and the start size 640x480. The result size still depends on the
    // offered caps. For example, the "MJPEG only" row offers only 640x480 and gets 640x480 even
    // though 1280x720 is listed here.
    const std::vector<FrameSize> allSizes = {{640, 480}, {1280, 720}};
    const Row rows[] = {
        {"nothing stored: the tallest size, raw before MJPEG, 30 fps from the range", kWebcam, {0, 0},
         FormatPass::First, {1280, 720}, "video/x-raw, format=(string)YUY2, width=(int)1280, height=(int)720, framerate=(fraction)30/1", true},
        {"a stored size the system offers", kWebcam, {640, 480}, FormatPass::First, {640, 480},
         "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, framerate=(fraction)30/1", false},
        {"a stored size nobody offers", kWebcam, {1000, 1000}, FormatPass::First, {1280, 720},
         "video/x-raw, format=(string)YUY2, width=(int)1280, height=(int)720, framerate=(fraction)30/1", false},
        {"only sizes below the start size: nothing at the start size", "video/x-raw,format=YUY2,width=320,height=240;video/x-raw,format=BGR,width=320,height=240",
         {0, 0}, FormatPass::First, {640, 480}, "none", true},
        {"MJPEG only", "image/jpeg,width=640,height=480,framerate=[1/1,25/1]", {0, 0}, FormatPass::First,
         {640, 480}, "image/jpeg, width=(int)640, height=(int)480, framerate=(fraction)25/1", true},
        {"the retry pass has no MJPEG", "image/jpeg,width=640,height=480,framerate=30/1", {0, 0},
         FormatPass::Retry, {640, 480}, "none", true},
        {"the retry pass takes RGB32 before YUY2",
         "video/x-raw,format=YUY2,width=640,height=480;video/x-raw,format=BGRx,width=640,height=480", {0, 0},
         FormatPass::Retry, {640, 480}, "video/x-raw, format=(string)BGRx, width=(int)640, height=(int)480", true},
        {"BGR before YUY2 at the preview size",
         "video/x-raw,format=YUY2,width=640,height=480;video/x-raw,format=BGR,width=640,height=480", {0, 0},
         FormatPass::First, {640, 480}, "video/x-raw, format=(string)BGR, width=(int)640, height=(int)480", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // gst_caps_from_string gives null for text it cannot parse. The ASSERT ends the test
        // before a null would reach ChooseCaptureFormat.
        CapsRef offered(gst_caps_from_string(row.offered));
        ASSERT_TRUE(offered);
        const CaptureFormatChoice choice = ChooseCaptureFormat(offered.get(), row.stored, allSizes, {640, 480}, row.pass);
        EXPECT_EQ(choice.size, row.size);
        EXPECT_EQ(Describe(choice), row.caps);
        // In the table, storeRecordSize is expected true exactly for the rows whose stored size is
        // {0, 0}. It is false for both the offered and the unoffered stored size.
        EXPECT_EQ(choice.storeRecordSize, row.storeRecordSize);
    }
    // Nothing offered at all: the start size stays and no format is chosen.
    const CaptureFormatChoice none = ChooseCaptureFormat(nullptr, {0, 0}, allSizes, {640, 480}, FormatPass::First);
    EXPECT_EQ(none.size, (FrameSize{640, 480}));
    EXPECT_FALSE(none.caps);
}

} // namespace
} // namespace camlyn

// This file supplies its own main because gst_init must run before any caps are parsed. It runs
// ahead of InitGoogleTest, which removes its own flags from argc/argv.
int main(int argc, char** argv)
{
    gst_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
