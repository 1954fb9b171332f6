#include "capture/CaptureGeometry.h"

#include <gtest/gtest.h>

namespace camlyn {
namespace {

TEST(CaptureGeometry, AspectReduction)
{
    struct Row {
        FrameSize preview;
        AspectRatio ratio;
    };
    const Row rows[] = {
        {{640, 480}, {4, 3}},     {{1280, 1024}, {4, 3}},   // 1.25 is within 0.125 of 4:3
        {{1920, 1080}, {16, 9}},  {{320, 240}, {4, 3}},
        {{800, 800}, {1, 1}},     {{720, 480}, {8, 5}},   // 1.5: 4:3 is 0.167 off, 8:5 0.1
        {{0, 480}, {0, 0}},       {{640, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.preview.width << "x" << row.preview.height);
        EXPECT_EQ(ReduceAspect(row.preview), row.ratio);
    }
}

TEST(CaptureGeometry, LayoutSizeUsesTheRatioOrThePreviewSize)
{
    EXPECT_EQ(VideoSizeForLayout({1280, 1024}, {4, 3}), (FrameSize{1365, 1024}));
    EXPECT_EQ(VideoSizeForLayout({640, 480}, {0, 0}), (FrameSize{640, 480}));
    EXPECT_EQ(VideoSizeForLayout({0, -5}, {0, 0}), (FrameSize{1, 1}));
    EXPECT_EQ(VideoSizeForLayout({5, 1}, {1, 9}), (FrameSize{1, 1}));   // at least 1 wide
}

TEST(CaptureGeometry, FitRule)
{
    struct Row {
        FrameSize video, area, fitted;
    };
    const Row rows[] = {
        {{640, 480}, {800, 480}, {640, 480}},     // wider area: height limits
        {{640, 480}, {640, 600}, {640, 480}},     // taller area: width limits
        {{640, 480}, {320, 240}, {320, 240}},     // scaled down
        {{1920, 1080}, {640, 480}, {640, 360}},
        {{4, 3}, {1001, 1000}, {1001, 750}},      // integer arithmetic truncates
        {{640, 480}, {0, 0}, {0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FitSize(row.video, row.area), row.fitted)
            << row.area.width << "x" << row.area.height;
}

TEST(CaptureGeometry, WidgetVideoIsTopAlignedAndCentredHorizontally)
{
    // A preview area wider than the video: centred horizontally, at the top.
    EXPECT_EQ(PlaceTopCentred({0, 0, 800, 480}, {640, 480}), (VideoRect{80, 0, 640, 480}));
    // Taller than the video: stays at the top, not centred vertically.
    EXPECT_EQ(PlaceTopCentred({0, 0, 640, 600}, {640, 480}), (VideoRect{0, 0, 640, 480}));
    // Never left of the area's own left edge.
    EXPECT_EQ(PlaceTopCentred({100, 20, 640, 600}, {640, 480}), (VideoRect{100, 20, 640, 480}));
}

TEST(CaptureGeometry, LegacyRendererIsCentredBothWays)
{
    EXPECT_EQ(PlaceCentred({800, 480}, {640, 480}), (VideoRect{80, 0, 640, 480}));
    EXPECT_EQ(PlaceCentred({640, 600}, {640, 480}), (VideoRect{0, 60, 640, 480}));
}

TEST(CaptureGeometry, FullScreenLetterbox)
{
    // 4:3 picture on a 16:9 screen: pillar boxes.
    EXPECT_EQ(FullScreenLetterbox({1920, 1080}, {640, 480}), (VideoRect{240, 0, 1440, 1080}));
    // 16:9 picture on a 4:3 screen: letter boxes.
    EXPECT_EQ(FullScreenLetterbox({1024, 768}, {1920, 1080}), (VideoRect{0, 96, 1024, 576}));
    // Same aspect: the whole screen.
    EXPECT_EQ(FullScreenLetterbox({1024, 768}, {640, 480}), (VideoRect{0, 0, 1024, 768}));
}

} // namespace
} // namespace camlyn
