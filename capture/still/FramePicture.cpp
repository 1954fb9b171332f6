/*
 * Converts a packed DIB in a byte vector into a CDibImage after checking its BITMAPINFOHEADER
 * fields against the block length. Fields are read with memcpy at fixed offsets in host byte
 * order, so alignment does not matter. It reads the header, works out how many table or mask bytes
 * come before the rows, checks that every row fits, then copies the rows directly or in reverse
 * for a top-down frame.
 */
#include "capture/still/FramePicture.h"

#include <cstring>

namespace camlyn {

namespace {

// This is the size of BITMAPINFOHEADER and the smallest header accepted; codes 0 and 3 are BI_RGB
// and BI_BITFIELDS.
constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;

uint32_t Read32(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

uint16_t Read16(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

} // namespace

std::unique_ptr<CDibImage> PictureFromFrame(const std::vector<uint8_t>& frame)
{
    if (frame.size() < kHeaderBytes)
        return nullptr;
    const uint8_t* block = frame.data();
    const uint32_t headerSize = Read32(block);
    const int32_t width = static_cast<int32_t>(Read32(block + 4));
    const int32_t rawHeight = static_cast<int32_t>(Read32(block + 8));
    const uint16_t bitCount = Read16(block + 14);
    const uint32_t compression = Read32(block + 16);
    const uint32_t coloursUsed = Read32(block + 32);
    // INT32_MIN is refused because negating it would overflow. A header longer than the block is
    // refused before the table is looked for.
    if (headerSize < kHeaderBytes || headerSize > frame.size() || width <= 0 || rawHeight == 0 ||
        rawHeight == INT32_MIN)
        return nullptr;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (!IsAcceptablePictureSize(bitCount, width, height))
        return nullptr;

    // What stands between the header and the rows.
    uint64_t tableBytes = 0;
    // An 8-bit table has coloursUsed entries, or 256 when that is 0 or too large, at 4 bytes each;
    // 16 colours gives 64 bytes.
    if (bitCount == 8 && compression == kCompressionRgb)
        tableBytes = uint64_t(coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed) * 4;
    else if (bitCount == 32 && compression == kCompressionBitfields)
        tableBytes = headerSize == kHeaderBytes ? 12 : 0;   // a larger header holds the masks
    else if ((bitCount != 24 && bitCount != 32) || compression != kCompressionRgb)
        return nullptr;

    // All sizes are 64-bit, so row bytes times height cannot wrap before the length check. A
    // 40-byte header with a 256-entry table puts the rows at offset 1064.
    const uint64_t rowBytes = uint64_t(DibRowBytes(bitCount, width));
    const uint64_t offset = uint64_t(headerSize) + tableBytes;
    if (offset + rowBytes * uint64_t(height) > frame.size())
        return nullptr;

    auto picture = std::make_unique<CDibImage>(bitCount, width, height);
    if (!picture->IsValid())
        return nullptr;
    const uint8_t* rows = block + offset;
    if (rawHeight > 0) {
        std::memcpy(picture->GetBits(), rows, rowBytes * uint64_t(height));
    } else {
        // Stored row y goes to Row(height - 1 - y), reversing the order; with height 3, rows 0, 1
        // and 2 go to 2, 1 and 0.
        for (int y = 0; y < height; ++y)
            std::memcpy(picture->Row(height - 1 - y), rows + rowBytes * uint64_t(y), rowBytes);
    }
    return picture;
}

} // namespace camlyn
