#pragma once
// Turns a frame bitmap (a packed bottom-up DIB: 40-byte header, colour table or masks where
// the format has them, then the rows) into a CDibImage. The header alone says what the
// block holds; a block too short for what its header claims is refused, never read past.
// Pure; any thread.

#include "imaging/DibImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace camlyn {

// The picture of an uncompressed 8-, 24- or 32-bit frame (32-bit masks are accepted as the
// plain B, G, R, X layout they describe). Null for any other format, a header that does not
// fit the block, or a refused size. A top-down frame (negative height) is turned upright.
std::unique_ptr<CDibImage> PictureFromFrame(const std::vector<uint8_t>& frame);

} // namespace camlyn
