// The vector conversion of packed 4:2:2 rows gives the scalar conversion's bytes exactly:
// every byte order, odd and even widths around the 16-pixel step, and the extremes of the
// integer formula (clipping at both ends).

#include "stillfilter/convert/PackedYuvRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace camlyn {
namespace {

TEST(PackedYuvRow, SameBytesAsScalar)
{
    const struct { const char* name; PackedOrder order; } orders[] = {
        {"YUY2", {0, 1, 2, 3}}, {"UYVY", {1, 0, 3, 2}}, {"VYUY", {1, 2, 3, 0}}, {"YVYU", {0, 3, 2, 1}},
    };
    const int widths[] = {1, 2, 3, 15, 16, 17, 31, 32, 33, 47, 641, 1921};
    std::mt19937 random(11);
    for (const auto& o : orders) {
        for (int width : widths) {
            for (int pattern = 0; pattern < 3; ++pattern) {
                std::vector<uint8_t> src(size_t(width + 1) / 2 * 4);
                for (size_t i = 0; i < src.size(); ++i)
                    src[i] = pattern == 0 ? uint8_t(random()) : pattern == 1 ? uint8_t(i % 4 == 0 ? 255 : 0)
                                                                           : uint8_t(i * 255 / src.size());
                std::vector<uint8_t> fast(size_t(width) * 3 + 8, 0xAB), slow(fast);
                ConvertPackedRow(src.data(), fast.data(), width, o.order);
                ConvertPackedRowScalar(src.data(), slow.data(), width, o.order);
                ASSERT_EQ(fast, slow) << o.name << " width " << width << " pattern " << pattern;
            }
        }
    }
}

TEST(PackedYuvRow, GreyAndExtremes)
{
    // Y = U = V = 128 is grey 130; full white and black clip.
    std::vector<uint8_t> src(64);
    for (size_t i = 0; i < src.size(); i += 4)
        src[i] = 128, src[i + 1] = 128, src[i + 2] = i < 32 ? 255 : 0, src[i + 3] = 128;
    std::vector<uint8_t> dst(32 * 3);
    ConvertPackedRow(src.data(), dst.data(), 32, PackedOrder{0, 1, 2, 3});
    EXPECT_EQ(dst[0], 130);
    EXPECT_EQ(dst[1], 130);
    EXPECT_EQ(dst[2], 130);
    EXPECT_EQ(dst[3], 255) << "Y 255 clips to white";
    EXPECT_EQ(dst[16 * 3 + 3], 0) << "Y 0 clips to black";
}

} // namespace
} // namespace camlyn
