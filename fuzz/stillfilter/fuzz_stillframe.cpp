// Fuzzes the still filter's frame copy, conversions and BMP writer with arbitrary headers,
// sizes and strides. Two modes, chosen by the first byte:
//  - raw: a header taken from the input over the rest of the input as frame data; every
//    outcome is allowed except reading outside the data;
//  - laid out: a frame of a fuzzed subtype and (small, odd) size packed into the held
//    layout from planes with fuzzed strides; such a frame must always convert.

#include "stillfilter/convert/BmpFile.h"
#include "stillfilter/convert/DibConvert.h"
#include "stillfilter/convert/FrameLayout.h"
#include "stillfilter/convert/HeldFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace camlyn;

namespace {

template <typename T>
T Take(const uint8_t*& data, size_t& size) {
  T value{};
  const size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

void FuzzRaw(const uint8_t* data, size_t size) {
  VideoSample sample;
  sample.subtype = FrameSubtype(Take<uint8_t>(data, size) % (kInputSubtypeCount));
  sample.header.biWidth = Take<int16_t>(data, size);
  sample.header.biHeight = Take<int16_t>(data, size);
  sample.header.biBitCount = Take<uint8_t>(data, size);
  sample.header.biCompression = Take<uint8_t>(data, size) % 4;
  sample.header.biSizeImage = Take<uint16_t>(data, size);
  sample.header.biClrUsed = Take<uint8_t>(data, size);
  sample.sourceRectWidth = Take<int16_t>(data, size);
  std::vector<uint8_t> colours(kColourAreaBytes, 0x11);
  sample.colours = colours.data();
  sample.colourBytes = colours.size();
  std::vector<uint8_t> frameData(data, data + size); // own block, so ASan sees its end
  sample.data = frameData.data();
  sample.length = frameData.size();

  CHeldFrame frame;
  if (!frame.CopySample(sample)) return;
  std::vector<uint8_t> dib;
  if (ConvertHeldFrame(frame, dib) != ConvertStatus::Converted) return;
  const BitmapInfoHeader header = ReadBitmapInfoHeader(dib.data());
  if (header.biSizeImage > dib.size()) std::abort();
  // The file's own size field must match the bytes built.
  if (const auto bmp = BuildBmpFile(dib.data(), dib.size())) {
    const uint32_t declared = uint32_t((*bmp)[2]) | uint32_t((*bmp)[3]) << 8 | uint32_t((*bmp)[4]) << 16 |
                              uint32_t((*bmp)[5]) << 24;
    if (declared != bmp->size()) std::abort();
  }
}

void FuzzLaidOut(const uint8_t* data, size_t size) {
  const auto subtype = FrameSubtype(Take<uint8_t>(data, size) % (kInputSubtypeCount - 1));
  const int width = 1 + Take<uint8_t>(data, size) % 70;
  const int height = 1 + Take<uint8_t>(data, size) % 70;
  const FrameLayout layout = LayoutForFrame(subtype, width, height);
  if (!layout.valid) return;

  // Each plane in its own block with a stride of the layout's plus a fuzzed margin.
  std::vector<std::vector<uint8_t>> blocks(layout.planes);
  PlaneView planes[3];
  for (int p = 0; p < layout.planes; ++p) {
    const size_t stride = layout.stride[p] + Take<uint8_t>(data, size) % 9;
    blocks[p].resize(stride * layout.rows[p]);
    for (size_t i = 0; i < blocks[p].size(); ++i) blocks[p][i] = size ? data[i % size] : uint8_t(i);
    planes[p] = {blocks[p].data(), stride};
  }
  std::vector<uint8_t> packed(layout.size);
  PackFramePlanes(layout, planes, packed.data());

  VideoSample sample;
  sample.subtype = subtype;
  sample.header = HeaderForFrame(subtype, width, height, layout);
  sample.sourceRectWidth = width;
  sample.data = packed.data();
  sample.length = packed.size();
  CHeldFrame frame;
  std::vector<uint8_t> dib;
  if (!frame.CopySample(sample) || frame.CopyWidth() != width ||
      ConvertHeldFrame(frame, dib) != ConvertStatus::Converted)
    std::abort(); // a frame in the held layout must always give its bitmap
  const BitmapInfoHeader header = ReadBitmapInfoHeader(dib.data());
  if (header.biHeight != height) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    FuzzLaidOut(data + 1, size - 1);
  else
    FuzzRaw(data + 1, size - 1);
  return 0;
}
