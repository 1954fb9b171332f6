/*
 * Turns a packed bitmap block into the bytes of a BMP file and writes them to disk. BuildBmpFile
 * reads the block's header, stamps its resolution and image size, checks the sizes the header
 * claims against the block, writes the header back, then puts the 14-byte file header in front of
 * a copy of the block. WriteDibToBmpFile passes those bytes to OutputFile and commits them.
 */
#include "stillfilter/convert/BmpFile.h"

#include "stillfilter/convert/DibTypes.h"

#include "base/OutputFile.h"

#include <cstdlib>
#include <cstring>

namespace camlyn {

namespace {

// Entries of 4 bytes between header and pixels: biClrUsed when set, else a full palette for 1, 4
// and 8 bits, or 3 for the 16-bit bitfield masks (12 bytes); other depths have none.
uint64_t ColourCount(const BitmapInfoHeader& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  switch (header.biBitCount) {
  case 1: return 2;
  case 4: return 16;
  case 8: return 256;
  case 16: return header.biCompression == kBiBitfields ? 3 : 0;
  default: return 0;
  }
}

void PutLe16(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

} // namespace

std::optional<std::vector<uint8_t>> BuildBmpFile(uint8_t* block, size_t blockBytes) {
  if (!block || blockBytes < sizeof(BitmapInfoHeader)) return std::nullopt;

  BitmapInfoHeader header = ReadBitmapInfoHeader(block);
  if (header.biSize != sizeof(BitmapInfoHeader)) return std::nullopt;
  header.biXPelsPerMeter = kSnapshotPelsPerMeter;
  header.biYPelsPerMeter = kSnapshotPelsPerMeter;

  const uint64_t colours = ColourCount(header);
  uint64_t imageBytes = header.biSizeImage;
  // RLE sizes cannot be derived from the dimensions, so their biSizeImage is kept. Example: 24
  // bits, width 3, height 2 gives rows of ((72 + 31) / 32) × 4 = 12 bytes, so 24 bytes.
  if (header.biCompression != kBiRle8 && header.biCompression != kBiRle4) {
    const uint64_t width = uint64_t(std::abs(int64_t(header.biWidth)));
    const uint64_t height = uint64_t(std::abs(int64_t(header.biHeight)));
    imageBytes = DibRowBytes(header.biBitCount, width) * height;
    header.biSizeImage = uint32_t(imageBytes);
  }
  // A header that claims more than the block holds would make us read past its end.
  const uint64_t pixelOffset = 14 + header.biSize + colours * 4;
  const uint64_t dibBytes = header.biSize + colours * 4 + imageBytes;
  // Example: 8 bits with 256 colours puts pixels at 14 + 40 + 1024 = 1078. The total must fit the
  // 32-bit size field of the file header.
  if (dibBytes > blockBytes || pixelOffset + imageBytes > UINT32_MAX) return std::nullopt;
  // The block is changed only once every check has passed, so a refused block stays as it was.
  WriteBitmapInfoHeader(header, block);

  // Value-initialised, so the reserved bytes 6 to 9 of the file header stay zero.
  std::vector<uint8_t> file(14 + dibBytes);
  PutLe16(file.data(), 0x4D42); // "BM"
  PutLe32(file.data() + 2, uint32_t(pixelOffset + imageBytes));
  PutLe32(file.data() + 10, uint32_t(pixelOffset));
  std::memcpy(file.data() + 14, block, dibBytes);
  return file;
}

bool WriteDibToBmpFile(uint8_t* block, size_t blockBytes, const std::string& path) {
  const auto bytes = BuildBmpFile(block, blockBytes);
  if (!bytes) return false;
  // Never truncate the previous snapshot first: a full disk would leave a broken file.
  OutputFile file(path);
  // Commit runs only after Write succeeded.
  return file.Write(bytes->data(), bytes->size()) && file.Commit();
}

} // namespace camlyn
