#pragma once
// CHeldFrame: the still filter's private copy of one video frame, kept so that a snapshot
// can be answered while the stream is paused or after the sample it came from is gone.
// Not thread-safe: the filter guards it with its own lock.

#include "stillfilter/convert/DibTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace camlyn {

// One incoming frame as the filter sees it: its format and a view of its bytes.
struct VideoSample {
  FrameSubtype subtype = FrameSubtype::None;
  BitmapInfoHeader header;
  int32_t sourceRectWidth = 0; // right − left of the source rectangle; 0 when it is empty
  // The colour table (RGB8, 1024 bytes) or the three masks (RGB555/RGB565, 12 bytes).
  const uint8_t* colours = nullptr;
  size_t colourBytes = 0;
  const uint8_t* data = nullptr;
  size_t length = 0; // readable bytes at `data`
};

class CHeldFrame {
public:
  // Copies `sample` into the frame. Returns false, leaving the frame as it was, when the
  // sample cannot be read whole: no data, a zero height or bit count, or fewer readable
  // bytes than its header's image size.
  bool CopySample(const VideoSample& sample);
  void Clear();

  bool IsEmpty() const { return m_subtype == FrameSubtype::None; }
  FrameSubtype Subtype() const { return m_subtype; }
  const BitmapInfoHeader& Header() const { return m_header; }
  const std::array<uint8_t, kColourAreaBytes>& Colours() const { return m_colours; }
  std::span<const uint8_t> Data() const { return {m_data.data(), m_length}; }
  // Sample length ÷ |height| × 8 ÷ bit count.
  int64_t StridePixels() const { return m_stridePixels; }
  // The smaller of the stride in pixels and the source rectangle's width (biWidth when
  // the rectangle is empty).
  int64_t CopyWidth() const { return m_copyWidth; }

private:
  FrameSubtype m_subtype = FrameSubtype::None;
  BitmapInfoHeader m_header;
  std::array<uint8_t, kColourAreaBytes> m_colours{};
  std::vector<uint8_t> m_data; // reused while the frame size stays the same
  size_t m_length = 0;
  int64_t m_stridePixels = 0;
  int64_t m_copyWidth = 0;
};

} // namespace camlyn
