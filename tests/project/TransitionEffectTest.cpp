// Every effect at the sizes and progress values that break row arithmetic: exact pictures
// at both ends, every destination pixel written with its fourth byte 0, and a real change
// halfway.

#include "project/effects/TransitionEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace camlyn {
namespace {

// Test picture with 4 bytes per pixel, stored top-down in one vector, every byte starting at fill.
struct Frame {
    int width, height;
    std::vector<uint8_t> bytes;
    Frame(int w, int h, uint8_t fill) : width(w), height(h), bytes(size_t(w) * h * 4, fill) {}
    // Top-down planes; `bottomUp` hands the last row and a negative stride, as a CDibImage does.
    ConstPixelPlane in(bool bottomUp) const
    {
        // A bottom-up plane starts at row height - 1 and steps back one row per stride, so its row
        // 0 is the last stored row.
        const ptrdiff_t stride = ptrdiff_t(width) * 4;
        return bottomUp ? ConstPixelPlane{bytes.data() + (height - 1) * stride, -stride}
                        : ConstPixelPlane{bytes.data(), stride};
    }
    PixelPlane out(bool bottomUp)
    {
        const ptrdiff_t stride = ptrdiff_t(width) * 4;
        return bottomUp ? PixelPlane{bytes.data() + (height - 1) * stride, -stride} : PixelPlane{bytes.data(), stride};
    }
};

// Byte 0 of pixels with different seeds always differs, by 101 times the seed difference mod 256,
// which is nonzero for seeds 1 to 4; every fourth byte is 0.
Frame Pattern(int w, int h, int seed)
{
    Frame f(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &f.bytes[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 3 + seed * 101);
            p[1] = uint8_t(y * 5 + seed * 37);
            p[2] = uint8_t(x + y + seed * 59);
            p[3] = 0;
        }
    return f;
}

bool FourthBytesZero(const Frame& f)
{
    // Checks bytes 3, 7, 11 and so on: the fourth byte of each pixel.
    for (size_t i = 3; i < f.bytes.size(); i += 4)
        if (f.bytes[i] != 0)
            return false;
    return true;
}

struct Size {
    int w, h;
};

// Each destination starts filled with 0xAB, so any pixel an effect leaves unwritten keeps a
// nonzero fourth byte. Progress 0, below 0 and NaN must give the from picture byte for byte; 1 and
// above must give the to picture. Each size is checked in both row orders.
TEST(TransitionEffectTest, EndsAreExactAndEveryPixelIsWritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double progress;
        bool wantTo;
    };
    const Case ends[] = {{0.0, false}, {1.0, true}, {-1.0, false}, {2.0, true}, {nan, false}};
    for (Size size : {Size{1, 1}, Size{3, 2}, Size{1920, 1080}}) {
        const Frame from = Pattern(size.w, size.h, 1), to = Pattern(size.w, size.h, 2);
        for (int index = 0; index < kTransitionEffectCount; ++index) {
            auto effect = CreateTransitionEffect(index);
            ASSERT_TRUE(effect) << index;
            for (bool bottomUp : {false, true}) {
                SCOPED_TRACE(std::string(effect->Name()) + " #" + std::to_string(index) + " " +
                             std::to_string(size.w) + "x" + std::to_string(size.h) + (bottomUp ? " bottom-up" : ""));
                for (const Case& c : ends) {
                    Frame dest(size.w, size.h, 0xAB);
                    effect->Render(from.in(bottomUp), to.in(bottomUp), size.w, size.h, c.progress, dest.out(bottomUp));
                    // Input and output use the same row order, so equal vectors mean equal
                    // pictures.
                    EXPECT_TRUE(dest.bytes == (c.wantTo ? to.bytes : from.bytes)) << "progress " << c.progress;
                }
                for (double p : {0.001, 0.25, 0.5, 0.75, 0.999}) {
                    Frame dest(size.w, size.h, 0xAB);
                    effect->Render(from.in(bottomUp), to.in(bottomUp), size.w, size.h, p, dest.out(bottomUp));
                    EXPECT_TRUE(FourthBytesZero(dest)) << "progress " << p;
                }
            }
        }
    }
}

// Halfway through, a full-size frame is neither picture, and the twenty effects differ.
TEST(TransitionEffectTest, HalfwayFramesAreRealAndDistinct)
{
    const int w = 320, h = 240;
    const Frame from = Pattern(w, h, 1), to = Pattern(w, h, 2);
    // The set grows only for a frame no earlier effect produced, so its size equals the effect
    // count only if all halfway frames differ.
    std::set<std::vector<uint8_t>> frames;
    for (int index = 0; index < kTransitionEffectCount; ++index) {
        auto effect = CreateTransitionEffect(index);
        Frame dest(w, h, 0);
        effect->Render(from.in(false), to.in(false), w, h, 0.4, dest.out(false));
        EXPECT_NE(dest.bytes, from.bytes) << effect->Name() << " #" << index;
        EXPECT_NE(dest.bytes, to.bytes) << effect->Name() << " #" << index;
        frames.insert(dest.bytes);
    }
    EXPECT_EQ(frames.size(), size_t(kTransitionEffectCount));
}

// A bottom-up picture handed as its last row with a negative stride renders the same screen
// as the same picture stored top-down.
TEST(TransitionEffectTest, BottomUpSourcesGiveTheSameFrame)
{
    const int w = 37, h = 23;
    const Frame from = Pattern(w, h, 3), to = Pattern(w, h, 4);
    auto flipped = [&](const Frame& f) {
        Frame out(w, h, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(&out.bytes[size_t(h - 1 - y) * w * 4], &f.bytes[size_t(y) * w * 4], size_t(w) * 4);
        return out;
    };
    const Frame fromUp = flipped(from), toUp = flipped(to);
    for (int index = 0; index < kTransitionEffectCount; ++index) {
        auto effect = CreateTransitionEffect(index);
        Frame plain(w, h, 0), viaBottomUp(w, h, 0);
        effect->Render(from.in(false), to.in(false), w, h, 0.37, plain.out(false));
        // Output is top-down in both calls, so only the order of the input rows differs.
        effect->Render(fromUp.in(true), toUp.in(true), w, h, 0.37, viaBottomUp.out(false));
        EXPECT_EQ(plain.bytes, viaBottomUp.bytes) << effect->Name() << " #" << index;
    }
}

TEST(TransitionEffectTest, OnlyTwentyEffects)
{
    // Indices outside 0 to kTransitionEffectCount - 1 give no effect.
    EXPECT_FALSE(CreateTransitionEffect(-1));
    EXPECT_FALSE(CreateTransitionEffect(kTransitionEffectCount));
}

} // namespace
} // namespace camlyn
