#include "stillfilter/convert/HeldFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace camlyn {

namespace {

// Formats whose height keeps its sign: the RGB ones, where a negative height marks a
// top-down source. YUV heights are always taken as positive.
bool KeepsHeightSign(FrameSubtype subtype) {
  switch (subtype) {
  case FrameSubtype::Rgb8:
  case FrameSubtype::Rgb555:
  case FrameSubtype::Rgb565:
  case FrameSubtype::Rgb24:
  case FrameSubtype::Rgb32:
  case FrameSubtype::Argb32:
    return true;
  default:
    return false;
  }
}

} // namespace

bool CHeldFrame::CopySample(const VideoSample& sample) {
  const BitmapInfoHeader& header = sample.header;
  // A sample shorter than its header says cannot be read whole: reading biSizeImage bytes
  // would run past its end.
  if (!sample.data || sample.length < header.biSizeImage) return false;
  const int64_t height = std::abs(int64_t(header.biHeight));
  if (height == 0 || header.biBitCount == 0) return false;

  const int64_t stridePixels = int64_t(sample.length) / height * 8 / header.biBitCount;
  const int64_t rectWidth = sample.sourceRectWidth != 0 ? sample.sourceRectWidth : header.biWidth;

  try {
    if (m_data.size() < sample.length) m_data.resize(sample.length);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(m_data.data(), sample.data, sample.length);
  m_length = sample.length;
  m_stridePixels = stridePixels;
  m_copyWidth = std::min(stridePixels, rectWidth);

  m_subtype = sample.subtype;
  m_header = header;
  if (!KeepsHeightSign(sample.subtype)) m_header.biHeight = int32_t(height);

  m_colours.fill(0);
  if (sample.colours) {
    size_t wanted = 0;
    if (sample.subtype == FrameSubtype::Rgb8) wanted = kColourAreaBytes;
    if (sample.subtype == FrameSubtype::Rgb555 || sample.subtype == FrameSubtype::Rgb565)
      wanted = kBitfieldMaskBytes;
    std::memcpy(m_colours.data(), sample.colours, std::min(wanted, sample.colourBytes));
  }
  return true;
}

void CHeldFrame::Clear() {
  m_subtype = FrameSubtype::None;
  m_header = {};
  m_colours.fill(0);
  m_length = 0;
  m_stridePixels = 0;
  m_copyWidth = 0;
}

} // namespace camlyn
