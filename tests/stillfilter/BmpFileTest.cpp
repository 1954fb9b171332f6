// Writing the filter's bitmaps to BMP files.

#include "stillfilter/convert/BmpFile.h"
#include "stillfilter/convert/DibTypes.h"
#include "tests/support/FullDisk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace camlyn {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Copies four bytes at `at` in host byte order; the BMP checks below read them as little-endian
// values, and `at` + 4 must lie within the vector.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class BmpFileTest : public ::testing::Test {
protected:
  // The process id keeps parallel test processes apart; SetUp creates the folder and TearDown
  // deletes it with its contents, so each test starts empty, which the file count in the full-disk
  // test relies on.
  std::filesystem::path m_dir = std::filesystem::temp_directory_path() /
                                ("camlyn_bmp_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(m_dir); }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
};

// A block of `header`, `colourBytes` of colours and `pixelBytes` of pixels (value 0x5A).
std::vector<uint8_t> Block(BitmapInfoHeader header, size_t colourBytes, size_t pixelBytes) {
  // Every byte starts as 0x5A and the header then covers the first 40, so colours and pixels,
  // including the very last byte, stay 0x5A.
  std::vector<uint8_t> block(40 + colourBytes + pixelBytes, 0x5A);
  WriteBitmapInfoHeader(header, block.data());
  return block;
}

TEST_F(BmpFileTest, FileLayoutFollowsHeaderAndColours) {
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    uint32_t clrUsed;
    size_t colourBytes;
  };
  // Colour bytes: a full 8-bit palette is 256 × 4 = 1024, 16 colours used are 64, three bitfield
  // masks are 12, and the plain 16- and 24-bit layouts have none.
  const Case cases[] = {
      {"24-bit", 24, kBiRgb, 0, 0},
      {"8-bit palette", 8, kBiRgb, 0, 1024},
      {"8-bit, 16 colours used", 8, kBiRgb, 16, 64},
      {"16-bit bitfields", 16, kBiBitfields, 0, 12},
      {"16-bit plain", 16, kBiRgb, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapInfoHeader header;
    header.biWidth = 3;
    header.biHeight = 2;
    header.biBitCount = c.bits;
    header.biCompression = c.compression;
    header.biClrUsed = c.clrUsed;
    header.biSizeImage = 999; // recomputed
    // Example: 24 bits × 3 pixels is 9 bytes, padded to a 12-byte row, times 2 rows gives 24.
    const size_t image = DibRowBytes(c.bits, 3) * 2;
    std::vector<uint8_t> block = Block(header, c.colourBytes, image);
    const auto path = m_dir / "out.bmp";
    ASSERT_TRUE(WriteDibToBmpFile(block.data(), block.size(), path.string()));

    const std::vector<uint8_t> file = ReadFile(path);
    // A 14-byte file header comes before the 40-byte info header, colours and pixels.
    ASSERT_EQ(file.size(), 14 + 40 + c.colourBytes + image);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 6), 0u);
    // The pixel offset skips both headers and the colours; the full palette case gives 14 + 40 +
    // 1024 = 1078.
    EXPECT_EQ(Le32(file, 10), 14 + 40 + c.colourBytes);
    const BitmapInfoHeader written = ReadBitmapInfoHeader(file.data() + 14);
    EXPECT_EQ(written.biSizeImage, image);
    EXPECT_EQ(written.biXPelsPerMeter, 8000);
    EXPECT_EQ(written.biYPelsPerMeter, 8000);
    // A trailing 0x5A shows the pixels were copied through to the end.
    EXPECT_EQ(file.back(), 0x5A);
  }
}

TEST_F(BmpFileTest, RefusesBlocksItCannotWriteWhole) {
  const auto path = m_dir / "bad.bmp";
  EXPECT_FALSE(WriteDibToBmpFile(nullptr, 0, path.string()));
  EXPECT_FALSE(std::filesystem::exists(path));

  BitmapInfoHeader header;
  header.biWidth = 4;
  header.biHeight = 4;
  header.biBitCount = 24;
  // Four 24-bit pixels make 12-byte rows, so 4 rows need 48 bytes.
  std::vector<uint8_t> block = Block(header, 0, 48);

  // The previous snapshot at the same name survives every refusal.
  ASSERT_TRUE(WriteDibToBmpFile(block.data(), block.size(), path.string()));
  const std::vector<uint8_t> previous = ReadFile(path);

  // Not a 40-byte header.
  BitmapInfoHeader core = header;
  // After each refusal the earlier file must still match byte for byte.
  core.biSize = 12;
  WriteBitmapInfoHeader(core, block.data());
  EXPECT_FALSE(WriteDibToBmpFile(block.data(), block.size(), path.string()));
  EXPECT_EQ(ReadFile(path), previous);

  // A header that claims more pixels than the block holds.
  WriteBitmapInfoHeader(header, block.data());
  // The header still claims 48 pixel bytes, but only 47 are offered.
  EXPECT_FALSE(WriteDibToBmpFile(block.data(), block.size() - 1, path.string()));
  EXPECT_EQ(ReadFile(path), previous);

  // A missing folder is a failure, not something the writer creates.
  EXPECT_FALSE(WriteDibToBmpFile(block.data(), block.size(), (m_dir / "missing" / "x.bmp").string()));
}

TEST_F(BmpFileTest, FullDiskLeavesThePreviousSnapshot) {
  BitmapInfoHeader header;
  header.biWidth = 64;
  header.biHeight = 64;
  header.biBitCount = 24;
  // 64 × 3 = 192-byte rows need no padding, so the pixels are 12288 bytes.
  std::vector<uint8_t> small = Block(header, 0, 64 * 64 * 3);
  const auto path = m_dir / "Capture.bmp";
  ASSERT_TRUE(WriteDibToBmpFile(small.data(), small.size(), path.string()));
  const std::vector<uint8_t> previous = ReadFile(path);

  // A larger picture on a disk with room for only part of it.
  header.biWidth = 200;
  header.biHeight = 200;
  std::vector<uint8_t> large = Block(header, 0, 200 * 200 * 3);
  // The size limit equals the old file, far below the 200 × 200 picture's 120054 bytes, so the
  // write cannot finish; the optional must hold a value, and that value must be false.
  auto written = test::RunWithFileSizeLimit(previous.size(), [&] {
    return WriteDibToBmpFile(large.data(), large.size(), path.string());
  });
  ASSERT_TRUE(written.has_value());
  EXPECT_FALSE(*written);
  EXPECT_EQ(ReadFile(path), previous);
  size_t files = 0;
  // A leftover temporary file beside Capture.bmp would make this count 2.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir)) ++files;
  EXPECT_EQ(files, 1u) << "the half-written file must not stay behind";
}

} // namespace
} // namespace camlyn
