/*
 * Holds an EXIF APP1 payload as the raw bytes it accepted, and has libexif parse them again each
 * time the orientation is asked for or a rewritten block is wanted, so no libexif state outlives a
 * call. FindExifThumbnail does not use libexif: it walks the TIFF structure itself, from the IFD 0
 * link to IFD 1, and checks every read against the payload size. ApplyExifOrientation uses an
 * orientation value to turn or mirror a picture into a new one that carries a copy of the EXIF
 * block.
 */
#include "imaging/ExifBlock.h"

#include "imaging/DibImage.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cstdlib>
#include <cstring>

namespace camlyn {
namespace {

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kTiffStart = sizeof kExifHeader;

bool HasExifAndTiffHeader(const uint8_t* data, size_t size)
{
    // The payload must hold the six-byte "Exif" header and an eight-byte TIFF header. That header
    // is the byte order "II" or "MM", then 42 written in that order, then the IFD 0 offset, which
    // is read later.
    if (!data || size < kTiffStart + 8 || std::memcmp(data, kExifHeader, kTiffStart) != 0)
        return false;
    const uint8_t* tiff = data + kTiffStart;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        return tiff[2] == 42 && tiff[3] == 0;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        return tiff[2] == 0 && tiff[3] == 42;
    return false;
}

// libexif loads the block as it stands: no tags added or "corrected" behind our back.
ExifData* LoadWithLibexif(const std::vector<uint8_t>& payload)
{
    ExifData* ed = exif_data_new();
    if (!ed)
        return nullptr;
    exif_data_unset_option(ed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(ed, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_load_data(ed, payload.data(), unsigned(payload.size()));
    return ed;
}

class TiffReader {
public:
    // Offsets are relative to the start of the TIFF header, as in TIFF itself. Has adds in 64
    // bits, so a huge offset cannot wrap below the size. U16 and U32 do not check, so every read
    // is preceded by a Has call.
    TiffReader(const uint8_t* tiff, size_t size) : m_tiff(tiff), m_size(size), m_intel(tiff[0] == 'I') {}
    bool Has(uint64_t offset, uint64_t bytes) const { return offset + bytes <= m_size; }
    uint16_t U16(size_t at) const
    {
        return m_intel ? uint16_t(m_tiff[at] | m_tiff[at + 1] << 8)
                       : uint16_t(m_tiff[at] << 8 | m_tiff[at + 1]);
    }
    uint32_t U32(size_t at) const
    {
        return m_intel ? uint32_t(m_tiff[at]) | uint32_t(m_tiff[at + 1]) << 8 |
                             uint32_t(m_tiff[at + 2]) << 16 | uint32_t(m_tiff[at + 3]) << 24
                       : uint32_t(m_tiff[at]) << 24 | uint32_t(m_tiff[at + 1]) << 16 |
                             uint32_t(m_tiff[at + 2]) << 8 | uint32_t(m_tiff[at + 3]);
    }

private:
    const uint8_t* m_tiff;
    size_t m_size;
    bool m_intel;
};

} // namespace

std::unique_ptr<ExifBlock> ExifBlock::FromApp1Payload(const uint8_t* data, size_t size)
{
    if (!HasExifAndTiffHeader(data, size))
        return nullptr;
    std::vector<uint8_t> payload(data, data + size);
    ExifData* ed = LoadWithLibexif(payload);
    if (!ed)
        return nullptr;
    // A block is accepted only when libexif found at least one entry in some IFD, or found
    // thumbnail data; otherwise the result is null. The block keeps the input bytes as given, not
    // libexif's reading of them.
    bool any = false;
    for (int i = 0; i < EXIF_IFD_COUNT; ++i)
        any = any || (ed->ifd[i] && ed->ifd[i]->count > 0);
    any = any || ed->size > 0;
    exif_data_unref(ed);
    if (!any)
        return nullptr;
    return std::unique_ptr<ExifBlock>(new ExifBlock(std::move(payload)));
}

int ExifBlock::Orientation() const
{
    ExifData* ed = LoadWithLibexif(m_payload);
    if (!ed)
        return 1;
    int value = 1;
    if (ExifEntry* entry = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION))
        if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2)
            value = exif_get_short(entry->data, exif_data_get_byte_order(ed));
    exif_data_unref(ed);
    // A missing tag, a format other than SHORT, or a value outside 1-8 all give 1, upright.
    return value >= 1 && value <= 8 ? value : 1;
}

bool ExifBlock::IsIntel() const
{
    // 'I' marks little-endian TIFF data; a payload too short to hold the mark counts as not Intel.
    return m_payload.size() > kTiffStart && m_payload[kTiffStart] == 'I';
}

std::vector<uint8_t> ExifBlock::Serialise(const std::vector<uint8_t>& thumbnail) const
{
    ExifData* ed = LoadWithLibexif(m_payload);
    if (!ed)
        return {};
    // libexif's default allocator is malloc/free, so its thumbnail buffer can be swapped here.
    std::free(ed->data);
    // With an empty thumbnail, the rewritten block carries none.
    ed->data = nullptr;
    ed->size = 0;
    if (!thumbnail.empty()) {
        ed->data = static_cast<unsigned char*>(std::malloc(thumbnail.size()));
        if (!ed->data) {
            exif_data_unref(ed);
            return {};
        }
        std::memcpy(ed->data, thumbnail.data(), thumbnail.size());
        ed->size = unsigned(thumbnail.size());
    }
    // The pixels we write are upright; another viewer must not turn them again.
    if (ExifEntry* entry = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION))
        if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2)
            exif_set_short(entry->data, exif_data_get_byte_order(ed), 1);
    unsigned char* buffer = nullptr;
    unsigned int length = 0;
    exif_data_save_data(ed, &buffer, &length);
    exif_data_unref(ed);
    std::vector<uint8_t> out;
    // The result is empty when libexif saves nothing, or nothing beyond the six-byte header.
    if (buffer && length > kTiffStart)
        out.assign(buffer, buffer + length);
    std::free(buffer);
    return out;
}

ExifThumbnailRef FindExifThumbnail(const uint8_t* payload, size_t size)
{
    ExifThumbnailRef ref;
    if (!HasExifAndTiffHeader(payload, size))
        return ref;
    const uint8_t* tiff = payload + kTiffStart;
    const size_t tiffSize = size - kTiffStart;
    TiffReader r(tiff, tiffSize);
    uint32_t ifd0 = r.U32(4);
    if (!r.Has(ifd0, 2))
        return ref;
    uint16_t count0 = r.U16(ifd0);
    // An IFD is a 2-byte entry count, then 12-byte entries, then the 4-byte offset of the next
    // IFD. IFD 0 at offset 8 with 10 entries puts that link at 8+2+120 = 130.
    uint64_t next = uint64_t(ifd0) + 2 + uint64_t(count0) * 12;
    if (!r.Has(next, 4))
        return ref;
    uint32_t ifd1 = r.U32(size_t(next));
    // A zero link means there is no IFD 1; a link back to IFD 0 is refused.
    if (ifd1 == 0 || ifd1 == ifd0 || !r.Has(ifd1, 2))
        return ref;
    uint16_t count1 = r.U16(ifd1);
    for (uint32_t i = 0; i < count1; ++i) {
        uint64_t entry = uint64_t(ifd1) + 2 + uint64_t(i) * 12;
        if (!r.Has(entry, 12))
            break;
        uint16_t tag = r.U16(size_t(entry));
        uint16_t type = r.U16(size_t(entry) + 2);
        // LONG as the standard says; a SHORT value sits in the first two bytes.
        uint32_t value = type == 3 ? r.U16(size_t(entry) + 8) : r.U32(size_t(entry) + 8);
        // Tags 513 and 514 are the JPEG thumbnail offset and length. The offset is kept as stored,
        // relative to the TIFF header, and a later duplicate tag overwrites an earlier one.
        if (tag == 513)
            ref.offset = value;
        else if (tag == 514)
            ref.length = value;
    }
    // A result that does not count as present is cleared entirely, so no lone offset or length is
    // returned.
    if (!ref.present())
        ref = {};
    return ref;
}

std::unique_ptr<CDibImage> ApplyExifOrientation(std::unique_ptr<CDibImage> picture, int orientation)
{
    // Orientation 1 and out-of-range values hand back the same picture untouched.
    if (!picture || !picture->IsValid() || orientation < 2 || orientation > 8)
        return picture;
    const int w = picture->Width(), h = picture->Height(), step = picture->BytesPerPixel();
    // Orientations 5 to 8 swap the axes, so a 4 x 3 picture becomes 3 x 4.
    const bool sideways = orientation >= 5;
    const int rw = sideways ? h : w, rh = sideways ? w : h;
    auto result = std::make_unique<CDibImage>(picture->BitsPerPixel(), rw, rh);
    // On failure the input picture is released along with the call, and null is returned.
    if (!result->IsValid())
        return nullptr;
    // (x, y) and (sx, sy) are top-down: the tag says where the stored rows belong on screen.
    for (int y = 0; y < rh; ++y) {
        uint8_t* out = result->Row(rh - 1 - y);
        for (int x = 0; x < rw; ++x, out += step) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x, sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y, sy = x; break;
            // With orientation 6, w=4 and h=3, output (0,0) at the top left takes sx=0, sy=2, the
            // source's bottom-left pixel, so the picture turns a quarter clockwise.
            case 6: sx = y, sy = h - 1 - x; break;
            case 7: sx = w - 1 - y, sy = h - 1 - x; break;
            case 8: sx = w - 1 - y, sy = x; break;
            default: break;
            }
            // Row(h - 1 - sy) turns the top-down source row into memory order; all step bytes are
            // copied, including the fourth one at 32 bits.
            std::memcpy(out, picture->Row(h - 1 - sy) + size_t(sx) * step, size_t(step));
        }
    }
    // The EXIF block is copied to the result as it is; its orientation tag is not changed here.
    if (auto block = picture->GetExif())
        result->SetExif(block.get());
    return result;
}

} // namespace camlyn
