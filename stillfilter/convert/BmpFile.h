#pragma once
// Writing a packed device-independent bitmap (as the still filter hands it out) to a BMP
// file. Pure C++; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camlyn {

// The bytes of a BMP file holding `block` (a 40-byte header, colours, pixels; `blockBytes`
// long). The header in `block` is updated on the way: both pixels-per-metre become 8000 and,
// unless the bitmap is RLE-compressed, biSizeImage is recomputed from width, height and
// bit count. Nullopt for a null block, a header that is not 40 bytes or a block shorter
// than the header says.
std::optional<std::vector<uint8_t>> BuildBmpFile(uint8_t* block, size_t blockBytes);

// Writes BuildBmpFile's bytes to `path`. False when the block is refused, the file cannot
// be created or not every byte reached the disk; a file already at `path` is then left as
// it was (the new file replaces it only when complete).
bool WriteDibToBmpFile(uint8_t* block, size_t blockBytes, const std::string& path);

} // namespace camlyn
