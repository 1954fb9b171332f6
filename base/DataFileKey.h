#pragma once
// The integrity key of protected data files (the skin description): a section "[initKey]"
// whose key "initKey" holds "KEY" + 8 hex digits of a checksum + 8 decimal digits of the
// file's length. The checksum covers the file with those 16 digits blanked to zero bytes
// (16 bytes in 8-bit text, 32 in UTF-16LE).

#include <cstddef>
#include <cstdint>
#include <string>

namespace camlyn {

inline constexpr size_t kDataFileMinBytes = 129;
inline constexpr size_t kDataFileMaxBytes = 65534;

uint16_t DataFileCrc16(const uint8_t* data, size_t length, uint16_t polynomial);
uint32_t DataFileChecksum(size_t length, const uint8_t* data);

// True when the stored key matches the file. After every run that read a non-zero length
// the value read is written back unchanged (which leaves the file's bytes as they are).
bool CheckDataFileKey(const std::string& path);

// Computes and writes a valid key into the file in place. The file must already hold an
// "[initKey]" section with an "initKey=KEY" + 16 characters value (any digits), 8-bit or
// UTF-16LE. Returns false with a reason in *error on failure.
bool StampDataFileKey(const std::string& path, std::string* error = nullptr);

} // namespace camlyn
