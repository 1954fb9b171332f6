#pragma once
// Writing a packed device-independent bitmap (as the still filter hands it out) to a BMP
// file. Pure C++; any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace camlyn {

// Writes `block` (a 40-byte header, colours, pixels; `blockBytes` long) to `path` as a BMP
// file. The header in `block` is updated on the way: both pixels-per-metre become 8000 and,
// unless the bitmap is RLE-compressed, biSizeImage is recomputed from width, height and
// bit count. Returns false for a null block, when the file cannot be created, when the
// header is not 40 bytes or the block is shorter than the header says (the created file
// is then left empty), or when not every byte reached the file.
bool WriteDibToBmpFile(uint8_t* block, size_t blockBytes, const std::string& path);

} // namespace camlyn
