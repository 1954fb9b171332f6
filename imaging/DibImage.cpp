#include "imaging/DibImage.h"

#include "imaging/ExifBlock.h"

#include <cstdlib>
#include <new>

namespace camlyn {

int32_t DibRowBytes(int bitsPerPixel, int width)
{
    // Width times bytes per pixel, computed in 64 bits and rounded up to a multiple of 4: at 24
    // bits a width of 5 gives 15, so 16; at 8 bits a width of 5 gives 8.
    return int32_t((int64_t(width) * (bitsPerPixel / 8) + 3) & ~int64_t(3));
}

bool IsAcceptablePictureSize(int bitsPerPixel, int width, int height)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    // The product is taken in 64 bits, so 30000 x 30000 is compared without overflow.
    return int64_t(width) * int64_t(height) <= kMaxPicturePixels;
}

CDibImage::CDibImage(int width, int height)
{
    Allocate(kDisplayBitsPerPixel, width, height, nullptr);
}

CDibImage::CDibImage(int bitsPerPixel, int width, int height)
{
    Allocate(bitsPerPixel, width, height, nullptr);
}

CDibImage::CDibImage(int width, int height, uint8_t* buffer)
{
    Allocate(32, width, height, buffer);
}

CDibImage::CDibImage(int bitsPerPixel, uint8_t* buffer, int width, int height)
{
    Allocate(bitsPerPixel, width, height, buffer);
}

CDibImage::~CDibImage()
{
    std::free(m_pixels);
}

void CDibImage::Allocate(int bitsPerPixel, int width, int height, uint8_t* adopted)
{
    // An adopted buffer belongs to the picture from the call on, so it is freed here on refusal;
    // the header stays zeroed, and Width and Height read 0.
    if (!IsAcceptablePictureSize(bitsPerPixel, width, height)) {
        std::free(adopted);
        return;
    }
    m_header.width = width;
    m_header.height = height;
    m_header.bitsPerPixel = uint16_t(bitsPerPixel);
    m_header.rowBytes = DibRowBytes(bitsPerPixel, width);
    if (adopted) {
        m_pixels = adopted;
        return;
    }
    // calloc: large pictures come straight from zeroed pages, so black costs nothing.
    m_pixels = static_cast<uint8_t*>(std::calloc(size_t(m_header.rowBytes), size_t(height)));
}

bool CDibImage::GetBitmapHeader(BitmapHeader* out) const
{
    if (!IsValid() || !out)
        return false;
    *out = m_header;
    // The copy never points at the pixels; they are reached only through GetBits.
    out->bits = nullptr;
    return true;
}

bool CDibImage::SetExif(const ExifBlock* block)
{
    if (!block) {
        m_exif.reset();
        return false;
    }
    m_exif = std::make_unique<ExifBlock>(*block);
    return true;
}

std::unique_ptr<ExifBlock> CDibImage::GetExif() const
{
    if (!m_exif)
        return nullptr;
    return std::make_unique<ExifBlock>(*m_exif);
}

} // namespace camlyn
