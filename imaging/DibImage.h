#pragma once
// CDibImage: the one in-memory picture every part of the program passes around. It owns a
// bottom-up pixel buffer (blue, green, red and, at 32 bits, a fourth byte that stays 0) and
// optionally the EXIF block of the JPEG it was read from. One holder owns a picture; the
// class holds no shared state, so pictures may be made and used on any thread (the
// thumbnail loader reads pictures on its own thread).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/ExifBlock.h"

namespace camlyn {

// The header keeps the layout of the Windows BITMAP record, so code that hands pictures to
// other libraries can rely on it: type 0, rowBytes padded to 4, one plane, bits always null
// (the pixels are held separately).
struct BitmapHeader {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 0;
    void* bits = nullptr;
};

// Why an operation that returns a picture gave none. The program shows the out-of-memory
// message (string 31023) for OutOfMemory; the libraries themselves show nothing.
enum class PictureError { None, InvalidArgument, OutOfMemory };

// Pictures larger than this are refused by every reader and constructor: 30000 pixels per
// side and 150 megapixels in all (a 32-bit picture of 600 MB). A damaged or hostile file
// can then never make us allocate gigabytes. Fuzzing builds use a smaller total so that
// the fuzzer's memory limit stays meaningful.
inline constexpr int kMaxPictureSide = 30000;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int64_t kMaxPicturePixels = 1'000'000;
#else
inline constexpr int64_t kMaxPicturePixels = 150'000'000;
#endif

// New pictures made without an explicit depth get the display depth, which this build
// fixes at 32 bits per pixel.
inline constexpr int kDisplayBitsPerPixel = 32;

// True when width x height at this depth is within the caps above (depth 8, 24 or 32).
bool IsAcceptablePictureSize(int bitsPerPixel, int width, int height);
// Bytes per row: width * bytes per pixel rounded up to a multiple of 4.
int32_t DibRowBytes(int bitsPerPixel, int width);

class CDibImage {
public:
    // A black picture at the display depth.
    CDibImage(int width, int height);
    // A black picture of an explicit depth (8, 24 or 32).
    CDibImage(int bitsPerPixel, int width, int height);
    // Adopts a malloc'd buffer of 32-bit pixels (rowBytes = width * 4); freed with free().
    CDibImage(int width, int height, uint8_t* buffer);
    // Adopts a malloc'd buffer of the given depth (rows padded to 4); freed with free().
    CDibImage(int bitsPerPixel, uint8_t* buffer, int width, int height);
    // A picture that fails to allocate, or gets a refused size or depth, is invalid (and an
    // adopted buffer is freed at once).
    virtual ~CDibImage();

    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Copies the seven header fields; false if the picture is invalid.
    bool GetBitmapHeader(BitmapHeader* out) const;
    uint8_t* GetBits() { return m_pixels; }
    const uint8_t* GetBits() const { return m_pixels; }
    bool IsValid() const { return m_pixels != nullptr; }

    int Width() const { return m_header.width; }
    int Height() const { return m_header.height; }
    int RowBytes() const { return m_header.rowBytes; }
    int BitsPerPixel() const { return m_header.bitsPerPixel; }
    int BytesPerPixel() const { return m_header.bitsPerPixel / 8; }
    size_t ImageBytes() const { return size_t(m_header.rowBytes) * size_t(m_header.height); }
    // Row y counted in memory order (0 is the bottom row of the picture).
    uint8_t* Row(int y) { return m_pixels + size_t(y) * size_t(m_header.rowBytes); }
    const uint8_t* Row(int y) const { return m_pixels + size_t(y) * size_t(m_header.rowBytes); }

    // Stores a deep copy of the block; a null block clears the stored one and returns false.
    bool SetExif(const ExifBlock* block);
    // A deep copy of the stored block, or null.
    std::unique_ptr<ExifBlock> GetExif() const;
    bool HasExif() const { return m_exif != nullptr; }

private:
    void Allocate(int bitsPerPixel, int width, int height, uint8_t* adopted);

    BitmapHeader m_header;
    uint8_t* m_pixels = nullptr; // malloc'd; freed with free()
    std::unique_ptr<ExifBlock> m_exif;
};

} // namespace camlyn
