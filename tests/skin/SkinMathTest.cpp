/*
 * Table-driven tests for the skin's slider and colour maths. They cover RotaryValue, which maps an
 * angle on an arc to a value for a given direction kind, and RotaryAngle, which gives the angle of
 * a point around a centre. They also cover SliderKind's family, orientation and angles, and
 * Lighten's blend toward white. Each case lists its input and expected result, and failures print
 * the input.
 */
#include "skin/model/SkinMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace camlyn;

TEST(RotarySlider, ClockwiseFrom180To0)
{
    // Kind 4 runs from 180 to 0 through the top over 0 to 100. 90 is half way, giving 50, and 135
    // is 45 of 180 degrees in, giving 25. Angles off the arc, such as 200, 270 and 300, give the
    // end values listed.
    struct Case { int angle; int value; } cases[] = {
        {180, 0}, {90, 50}, {0, 100}, {300, 100}, {200, 0}, {270, 100}, {135, 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotaryValue(4, 180, 0, 0, 100, c.angle), c.value) << "angle " << c.angle;
}

TEST(RotarySlider, AngleOfAPoint)
{
    // The centre is (50, 50), and y grows downward, so (50, 0), above the centre, is 90 degrees.
    // The centre itself gives 0. (25, 7) lies 25 left and 43 up, which is about 120.2 degrees and
    // truncates to 120.
    struct Case { int x, y, angle; } cases[] = {
        // Straight below is 360 - 90.0000000x, truncated to 269.
        {0, 50, 180}, {50, 0, 90}, {100, 50, 0}, {50, 100, 269}, {50, 50, 0}, {25, 7, 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotaryAngle(c.x, c.y, 50, 50), c.angle) << c.x << "," << c.y;
}

TEST(RotarySlider, OtherDirectionsAndDegenerateRanges)
{
    // Counter-clockwise from 0 to 180: 90 is half way.
    EXPECT_EQ(RotaryValue(5, 0, 180, 0, 100, 90), 50);
    EXPECT_EQ(RotaryValue(5, 0, 180, 0, 100, 180), 100);
    // Clockwise from 0 to 180 over the bottom: 270 is half way.
    EXPECT_EQ(RotaryValue(4, 0, 180, 0, 100, 270), 50);
    EXPECT_EQ(RotaryValue(4, 10, 10, 0, 100, 45), 0);   // no turn
    EXPECT_EQ(RotaryValue(4, 0, 360, 0, 100, 45), 0);   // a full turn would divide by zero
    EXPECT_EQ(RotaryValue(5, 360, 0, 0, 100, 45), 0);
    EXPECT_EQ(RotaryValue(4, 180, 0, 5, 5, 90), 5);     // empty range
}

TEST(SliderKinds, OrientationCodes)
{
    // Linear kinds use orientations 0 to 3, and rotary kinds use 4 and 5. The same orientation can
    // come from several kinds, and 16 is not a valid kind.
    struct Case { int kind; SliderFamily family; int orientation; } cases[] = {
        {0, SliderFamily::LinearFirst, 0}, {8, SliderFamily::LinearFirst, 0},
        {1, SliderFamily::LinearFirst, 3}, {11, SliderFamily::LinearFirst, 3},
        {9, SliderFamily::LinearFirst, 1}, {10, SliderFamily::LinearFirst, 2},
        {2, SliderFamily::LinearSecond, 0}, {15, SliderFamily::LinearSecond, 3},
        {13, SliderFamily::LinearSecond, 1}, {14, SliderFamily::LinearSecond, 2},
        {6, SliderFamily::Rotary, 4}, {17, SliderFamily::Rotary, 4}, {18, SliderFamily::Rotary, 5},
    };
    for (const auto& c : cases) {
        auto info = SliderKind(c.kind);
        ASSERT_TRUE(info) << c.kind;
        EXPECT_EQ(info->family, c.family) << c.kind;
        EXPECT_EQ(info->orientation, c.orientation) << c.kind;
    }
    EXPECT_FALSE(SliderKind(16));
    // Kind 7 carries its own begin and end angles, 270 and 90.
    EXPECT_EQ(SliderKind(7)->beginAngle, 270);
    EXPECT_EQ(SliderKind(7)->endAngle, 90);
}

TEST(Lighten, FactorsAndLimits)
{
    const SkinColor c = SkinRgb(0, 100, 255);
    // Each channel moves toward 255 by the factor: 0 + 0.5 * 255 = 127.5, which becomes 127, and
    // 100 + 0.5 * 155 = 177.5, which becomes 177. Blue is already 255.
    EXPECT_EQ(Lighten(c, 0.5), SkinRgb(127, 177, 255));
    EXPECT_EQ(Lighten(c, 1.0), SkinRgb(255, 255, 255));
    // Only factors above 0 and up to 1 change the colour. 0, 1.5 and -0.2 return it unchanged.
    EXPECT_EQ(Lighten(c, 0.0), c);
    EXPECT_EQ(Lighten(c, 1.5), c);
    EXPECT_EQ(Lighten(c, -0.2), c);
    EXPECT_EQ(Lighten(SkinRgb(10, 10, 10), 0.6), SkinRgb(157, 157, 157)); // trunc(147.0 + 10)
}
