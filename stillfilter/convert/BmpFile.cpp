#include "stillfilter/convert/BmpFile.h"

#include "stillfilter/convert/DibTypes.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace camlyn {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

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

bool WriteDibToBmpFile(uint8_t* block, size_t blockBytes, const std::string& path) {
  if (!block) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (blockBytes < sizeof(BitmapInfoHeader)) return false;

  BitmapInfoHeader header = ReadBitmapInfoHeader(block);
  if (header.biSize != sizeof(BitmapInfoHeader)) return false;
  header.biXPelsPerMeter = kSnapshotPelsPerMeter;
  header.biYPelsPerMeter = kSnapshotPelsPerMeter;

  const uint64_t colours = ColourCount(header);
  uint64_t imageBytes = header.biSizeImage;
  if (header.biCompression != kBiRle8 && header.biCompression != kBiRle4) {
    const uint64_t width = uint64_t(std::abs(int64_t(header.biWidth)));
    const uint64_t height = uint64_t(std::abs(int64_t(header.biHeight)));
    imageBytes = DibRowBytes(header.biBitCount, width) * height;
    header.biSizeImage = uint32_t(imageBytes);
  }
  // A header that claims more than the block holds would make us read past its end.
  const uint64_t pixelOffset = 14 + header.biSize + colours * 4;
  const uint64_t dibBytes = header.biSize + colours * 4 + imageBytes;
  if (dibBytes > blockBytes || pixelOffset + imageBytes > UINT32_MAX) return false;
  WriteBitmapInfoHeader(header, block);

  uint8_t fileHeader[14] = {};
  PutLe16(fileHeader, 0x4D42); // "BM"
  PutLe32(fileHeader + 2, uint32_t(pixelOffset + imageBytes));
  PutLe32(fileHeader + 10, uint32_t(pixelOffset));
  if (std::fwrite(fileHeader, 1, sizeof fileHeader, file.get()) != sizeof fileHeader) return false;
  if (std::fwrite(block, 1, dibBytes, file.get()) != dibBytes) return false;
  return std::fclose(file.release()) == 0;
}

} // namespace camlyn
