#pragma once
// "camlyntestpoolsrc": a test source that hands out buffers the way a V4L2 camera does,
// from a pool of a fixed number of buffers; taking a buffer waits until one comes back.
// Properties: driver-buffers (buffers the "driver" needs), honour-downstream (add the
// buffers downstream asks for in the allocation query), pool-size (read-only, the size it
// chose). Frames are 64 × 48 YUY2; frame n has luma PoolSourceLuma(n), chroma 128.

#include <cstdint>

namespace camlyn {

void RegisterPoolSource();
inline uint8_t PoolSourceLuma(uint64_t frame) { return uint8_t(16 + frame % 200); }

} // namespace camlyn
