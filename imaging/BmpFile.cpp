// BMP reading (the variants users meet: 1, 4, 8, 16, 24 and 32 bits; uncompressed,
// bit fields, RLE4 and RLE8; bottom-up and top-down; Windows and OS/2 headers) and the
// fixed 24-bit BMP writer.

#include "imaging/PictureCodecs.h"

#include <array>
#include <cstring>

namespace camlyn {
namespace {

// BMP compression codes; 6 is the variant whose bit-field masks include a fourth, alpha mask,
// which is read past and otherwise ignored.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// Little-endian field access; Le16 on the bytes 0x34, 0x12 gives 0x1234.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24); }
void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }

// One channel of a bit-field pixel, scaled to 0-255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // The shift is the position of the mask's lowest set bit, and max is the mask moved down by
    // it: 0x03E0 gives shift 5 and max 31. A zero mask returns early, because the loop would never
    // find a set bit, and it leaves max at 0.
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (!mask)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        max = mask >> shift;
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (!max)
            return 0;
        // The field is scaled in 64 bits: with max 31, a field value of 16 gives 16*255/31 = 131.
        // A channel with no mask always reads 0.
        return uint8_t(uint64_t((pixel & mask) >> shift) * 255 / max);
    }
};

// Everything the pixel readers need from the headers. The height is stored positive, and topDown
// keeps the sign the file gave it.
struct BmpInfo {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t pixelOffset = 0;
    Channel red, green, blue;
    std::array<uint8_t, 256 * 4> palette{}; // B,G,R,0; missing entries stay black
};

// fread may return fewer bytes at the end of the stream; any short read counts as failure.
bool ReadExact(FILE* file, void* out, size_t bytes)
{
    return std::fread(out, 1, bytes, file) == bytes;
}

// Reads the 14-byte file header, then the info header, whose first four bytes give its length: 12
// for the OS/2 core header, 40 to 124 for the Windows ones, and any other length is refused. Then
// come the masks, the palette and a check of depth against compression. On success the stream
// stands at the first pixel byte.
bool ReadHeaders(FILE* file, BmpInfo* info)
{
    uint8_t fileHeader[14];
    if (!ReadExact(file, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return false;
    info->pixelOffset = Le32(fileHeader + 10);
    uint8_t header[124] = {};
    if (!ReadExact(file, header, 4))
        return false;
    const uint32_t headerSize = Le32(header);
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || headerSize > sizeof header))
        return false;
    // The header buffer starts zeroed, so fields beyond a shorter header, for example the masks
    // after a 40-byte one, read as 0.
    if (!ReadExact(file, header + 4, headerSize - 4))
        return false;
    int64_t height;
    if (core) {
        info->width = Le16(header + 4);
        // The core header holds 16-bit sizes; its height is also taken as signed, so a negative
        // value means top-down here too.
        height = int16_t(Le16(header + 6));
        info->bitCount = Le16(header + 10);
    } else {
        info->width = int32_t(Le32(header + 4));
        height = int32_t(Le32(header + 8));
        info->bitCount = Le16(header + 14);
        info->compression = Le32(header + 16);
    }
    info->topDown = height < 0;
    // The height is held in 64 bits, so negating the smallest 32-bit value cannot overflow.
    if (height < 0)
        height = -height;
    if (height > kMaxPictureSide)
        return false;
    info->height = int(height);

    uint32_t masks[3] = {0, 0, 0};
    if (info->compression == kBiBitfields || info->compression == kBiAlphaBitfields) {
        // Headers of 52 bytes or more carry the masks at offset 40. A 40-byte header is followed
        // by three masks, or four for compression 6, and these must be consumed before the palette
        // that follows them.
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                masks[i] = Le32(header + 40 + 4 * i);
        } else {
            uint8_t extra[16];
            const size_t count = info->compression == kBiAlphaBitfields ? 16 : 12;
            if (!ReadExact(file, extra, count))
                return false;
            for (int i = 0; i < 3; ++i)
                masks[i] = Le32(extra + 4 * i);
        }
    } else if (info->bitCount == 16) {
        // Without bit fields, 16-bit pixels are 5-5-5, and 32-bit pixels are 8-8-8 with the top
        // byte unused.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (info->bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    info->red = Channel(masks[0]);
    info->green = Channel(masks[1]);
    info->blue = Channel(masks[2]);

    if (info->bitCount <= 8) {
        // The header's colour count, where 0 means all. A count above 2 to the bitCount is cut to
        // it, so 8 bits read at most 256 entries, which fit raw. Core palettes have 3-byte entries
        // and Windows ones 4.
        uint32_t colours = core ? 0 : Le32(header + 32);
        const uint32_t full = 1u << info->bitCount;
        if (colours == 0 || colours > full)
            colours = full;
        const size_t entry = core ? 3 : 4;
        uint8_t raw[256 * 4];
        if (!ReadExact(file, raw, colours * entry))
            return false;
        for (uint32_t i = 0; i < colours; ++i) {
            // Only blue, green and red are kept; the fourth byte of a Windows entry is replaced by
            // 0.
            std::memcpy(&info->palette[4 * i], raw + entry * i, 3);
            info->palette[4 * i + 3] = 0;
        }
    }
    const bool rle = info->compression == kBiRle8 || info->compression == kBiRle4;
    switch (info->compression) {
    case kBiRgb: if (info->bitCount != 1 && info->bitCount != 4 && info->bitCount != 8 &&
                     info->bitCount != 16 && info->bitCount != 24 && info->bitCount != 32) return false;
        break;
    case kBiRle8: if (info->bitCount != 8) return false; break;
    case kBiRle4: if (info->bitCount != 4) return false; break;
    case kBiBitfields:
    case kBiAlphaBitfields: if (info->bitCount != 16 && info->bitCount != 32) return false; break;
    default: return false;
    }
    if (rle && info->topDown)
        return false; // compressed bitmaps are bottom-up by definition
    // A pixel offset that points back into the headers or the palette is ignored and pixels are
    // read from here; a larger offset skips the gap by seeking.
    const long here = std::ftell(file);
    if (info->pixelOffset < uint32_t(here))
        info->pixelOffset = uint32_t(here);
    return std::fseek(file, long(info->pixelOffset), SEEK_SET) == 0;
}

// step is the destination's bytes per pixel; at 32 bits the fourth byte is set to 0, as CDibImage
// expects.
void StorePixel(uint8_t* out, int step, uint8_t b, uint8_t g, uint8_t r)
{
    out[0] = b;
    out[1] = g;
    out[2] = r;
    if (step == 4)
        out[3] = 0;
}

bool ReadUncompressed(FILE* file, const BmpInfo& info, CDibImage& pic)
{
    // File rows are padded to 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16.
    const size_t stride = ((size_t(info.width) * size_t(info.bitCount) + 31) / 32) * 4;
    std::vector<uint8_t> row(stride);
    const int step = pic.BytesPerPixel();
    for (int n = 0; n < info.height; ++n) {
        if (!ReadExact(file, row.data(), stride))
            return false;
        // Row 0 in memory is the bottom row, so the rows of a bottom-up file go in order, and
        // top-down files are flipped.
        uint8_t* out = pic.Row(info.topDown ? info.height - 1 - n : n);
        const uint8_t* in = row.data();
        for (int x = 0; x < info.width; ++x, out += step) {
            switch (info.bitCount) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / info.bitCount;
                const int shift = 8 - info.bitCount * (x % perByte + 1);
                // Indexes are packed most significant first: at 4 bits, x=0 takes shift 4 (the
                // high nibble), x=1 takes shift 0, and x=2 moves on to the next byte. The mask
                // keeps the index within the 256-entry palette.
                const int index = (in[x / perByte] >> shift) & ((1 << info.bitCount) - 1);
                const uint8_t* c = &info.palette[4 * index];
                StorePixel(out, step, c[0], c[1], c[2]);
                break;
            }
            case 16: {
                const uint32_t px = Le16(in + 2 * x);
                StorePixel(out, step, info.blue.Get(px), info.green.Get(px), info.red.Get(px));
                break;
            }
            case 24:
                // 24-bit source pixels are already in blue, green, red order.
                StorePixel(out, step, in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                break;
            case 32: {
                const uint32_t px = Le32(in + 4 * x);
                StorePixel(out, step, info.blue.Get(px), info.green.Get(px), info.red.Get(px));
                break;
            }
            }
        }
    }
    return true;
}

// RLE data: pairs (count, index) or escapes 0,0 end of line; 0,1 end of bitmap; 0,2,dx,dy
// move; 0,n then n literal indexes padded to a word. Pixels never written stay black.
bool ReadRle(FILE* file, const BmpInfo& info, CDibImage& pic)
{
    const bool four = info.compression == kBiRle4;
    const int step = pic.BytesPerPixel();
    int x = 0, y = 0;
    // put writes a palette colour only inside the picture but always advances x, so delta moves
    // and overlong runs drop pixels instead of writing out of bounds. y counts from the bottom,
    // which matches memory order for these bottom-up bitmaps.
    auto put = [&](int index) {
        if (x < info.width && y < info.height) {
            const uint8_t* c = &info.palette[4 * index];
            StorePixel(pic.Row(y) + size_t(x) * step, step, c[0], c[1], c[2]);
        }
        ++x;
    };
    for (;;) {
        int count = std::getc(file), value = std::getc(file);
        if (count == EOF || value == EOF)
            return false;
        if (count > 0) {
            // An encoded run stops at the right edge. In RLE4 it alternates the high and low
            // nibble: count 3 with value 0x12 gives 1, 2, 1.
            for (int i = 0; i < count && x < info.width; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        // End of line: moving past the last line ends the read successfully. Running out of data
        // before an end-of-bitmap escape is a failure.
        if (value == 0) {
            x = 0;
            if (++y >= info.height)
                return true;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            int dx = std::getc(file), dy = std::getc(file);
            if (dx == EOF || dy == EOF)
                return false;
            x += dx;
            y += dy;
            if (y >= info.height)
                return true;
        } else {
            // A literal run of value indexes. RLE4 packs two per byte, and the run is padded to an
            // even byte count: 5 indexes at 4 bits take 3 bytes and are read as 4. The longest
            // run, 255 bytes, pads to 256, the buffer's size.
            const int bytes = four ? (value + 1) / 2 : value;
            uint8_t literal[256];
            if (!ReadExact(file, literal, size_t((bytes + 1) & ~1)))
                return false;
            for (int i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 15) : literal[i]);
        }
    }
}

} // namespace

// Null for a null stream, a bad header, a size beyond the caps at display depth, a failed
// allocation or truncated pixels. The picture always has the display depth, whatever the file's
// depth, and pixels never written stay black from the zeroed buffer.
std::unique_ptr<CDibImage> ReadBmp(FILE* file)
{
    if (!file)
        return nullptr;
    BmpInfo info;
    if (!ReadHeaders(file, &info) || !IsAcceptablePictureSize(kDisplayBitsPerPixel, info.width, info.height))
        return nullptr;
    auto picture = std::make_unique<CDibImage>(info.width, info.height);
    if (!picture->IsValid())
        return nullptr;
    const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
    if (!(rle ? ReadRle(file, info, *picture) : ReadUncompressed(file, info, *picture)))
        return nullptr;
    return picture;
}

// Always 24 bits, uncompressed, bottom-up, image-size field 0; the first three bytes of
// every source pixel are copied.
bool WriteBmp(FILE* file, const CDibImage& picture)
{
    // Depths below 24 are refused because three bytes are copied from every pixel.
    if (!file || !picture.IsValid() || picture.BitsPerPixel() < 24)
        return false;
    const int width = picture.Width(), height = picture.Height();
    // Output rows are padded to 4: width 5 gives 15, so 16.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    const uint64_t fileSize = 54 + uint64_t(stride) * uint64_t(height);
    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    // File size at offset 2, pixel offset 54 at 10, header size 40 at 14, then width and a
    // positive height, so readers take the rows bottom-up as they sit in memory. Then 1 plane and
    // depth 24; compression and image size stay 0 from the zeroed header.
    Put32(header + 2, uint32_t(fileSize));
    Put32(header + 10, 54);
    Put32(header + 14, 40);
    Put32(header + 18, uint32_t(width));
    Put32(header + 22, uint32_t(height));
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return false;
    // The padding bytes stay 0, since each row only rewrites its first 3 * width bytes.
    std::vector<uint8_t> row(stride, 0);
    const int step = picture.BytesPerPixel();
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = picture.Row(y);
        for (int x = 0; x < width; ++x, in += step)
            std::memcpy(&row[3 * size_t(x)], in, 3);
        if (std::fwrite(row.data(), 1, stride, file) != stride)
            return false;
    }
    // ferror catches any stream error that the write counts did not show.
    return std::ferror(file) == 0;
}

} // namespace camlyn
