#pragma once
// ExifBlock: the EXIF data of a JPEG file (the APP1 payload: "Exif", two zero bytes and the
// TIFF structure with IFD 0, IFD 1 and the EXIF, GPS and Interoperability directories).
// A plain value: copying it copies every byte, so pictures on different threads never
// share one. libexif stays inside the library; this class only keeps the bytes it accepted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace camlyn {

class ExifBlock {
public:
    // Checks the "Exif\0\0" + TIFF header and loads the block with libexif; null when the
    // data is not EXIF or libexif finds no directory in it.
    static std::unique_ptr<ExifBlock> FromApp1Payload(const uint8_t* data, size_t size);

    const std::vector<uint8_t>& Payload() const { return m_payload; }
    // Byte order of the TIFF structure: "II" (Intel) or "MM" (Motorola).
    bool IsIntel() const;

    // The Orientation tag of IFD 0 (1 to 8); 1 when it is missing or out of range.
    int Orientation() const;

    // The APP1 payload for saving: the block re-serialised by libexif with `thumbnail`
    // (a complete JPEG stream, may be empty) placed after the directories and described by
    // IFD 1's tags 513 (offset) and 514 (length). Pictures are always written upright, so
    // an Orientation tag is written as 1. Empty when libexif fails.
    std::vector<uint8_t> Serialise(const std::vector<uint8_t>& thumbnail) const;

private:
    explicit ExifBlock(std::vector<uint8_t> payload) : m_payload(std::move(payload)) {}
    std::vector<uint8_t> m_payload;
};

// Where IFD 1 of an APP1 payload puts the thumbnail: the values of tags 513 and 514, both
// measured from the TIFF header (payload offset 6). Zero when either tag is missing or 0.
struct ExifThumbnailRef {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present() const { return offset != 0 && length != 0; }
};
ExifThumbnailRef FindExifThumbnail(const uint8_t* payload, size_t size);

// The picture as it should be seen for an EXIF Orientation value (2 to 8 mirror and turn
// it; anything else returns it as it is). Keeps depth and EXIF block; null when memory runs
// out (the source is then lost with it, as the caller hands it over).
class CDibImage;
std::unique_ptr<CDibImage> ApplyExifOrientation(std::unique_ptr<CDibImage> picture, int orientation);

} // namespace camlyn
