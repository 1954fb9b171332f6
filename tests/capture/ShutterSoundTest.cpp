// The shutter sound the build renders into the program folder, and its player.

#include "capture/ShutterSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace camlyn {
namespace {

// Copies with memcpy rather than casting, so an unaligned offset into the byte buffer is read
// correctly.
uint32_t Le32(const std::vector<char>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

uint16_t Le16(const std::vector<char>& b, size_t at)
{
    uint16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}

TEST(ShutterSound, ProgramFolderHoldsShortMonoPcm)
{
    // CAMLYN_PROGRAM_DIR is a string literal prefix that the compiler joins with "Image.wav".
    std::ifstream in(CAMLYN_PROGRAM_DIR "Image.wav", std::ios::binary);
    ASSERT_TRUE(in) << "the build renders Image.wav";
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    // 44 bytes is the canonical WAV header: a 12-byte RIFF header, a 24-byte fmt chunk and an
    // 8-byte data chunk header.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    EXPECT_EQ(std::string(&b[8], 8), "WAVEfmt ");
    // The RIFF size field counts everything after its first 8 bytes.
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    // Offsets 20, 22 and 34 are the fmt chunk's audio format, channel count and bits per sample.
    EXPECT_EQ(Le16(b, 20), 1) << "PCM";
    EXPECT_EQ(Le16(b, 22), 1) << "mono";
    EXPECT_EQ(Le16(b, 34), 16) << "16-bit";
    // Duration is the data size at offset 40 divided by the byte rate. With 44100 Hz it is 13230 /
    // (44100 * 2) = 0.15 s, and the test accepts 0.12 to 0.18 s.
    const double seconds = double(Le32(b, 40)) / (Le32(b, 24) * 2.0);
    EXPECT_NEAR(seconds, 0.15, 0.03);
    // Not silence: some sample reaches a quarter of full scale.
    int peak = 0;
    // Samples are read from offset 44, right after the canonical header. The i + 1 bound skips any
    // odd trailing byte.
    for (size_t i = 44; i + 1 < b.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, &b[i], 2);
        peak = std::max(peak, std::abs(int(s)));
    }
    // 8192 is a quarter of the 16-bit full scale of 32768.
    EXPECT_GT(peak, 8192);
}

TEST(ShutterSound, MissingFileStaysSilent)
{
    // A nonexistent path: Play must report failure and nothing may be playing afterwards.
    ShutterSound sound("/nonexistent/Image.wav");
    EXPECT_FALSE(sound.Play());
    EXPECT_FALSE(sound.Playing());
}

} // namespace
} // namespace camlyn
