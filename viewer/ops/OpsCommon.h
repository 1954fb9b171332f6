#pragma once
// Helpers shared by the operation files (not part of the public interface).

#include "imaging/CentredGrid.h"
#include "imaging/DibImage.h"
#include "viewer/ops/PictureOps.h"

#include <memory>

namespace camlyn::ops {

inline std::nullptr_t Fail(PictureError* error, PictureError reason)
{
    if (error)
        *error = reason;
    return nullptr;
}

inline bool Usable(const CDibImage* picture)
{
    return picture && picture->IsValid();
}

// A black picture of the source's depth, or null with the reason.
inline std::unique_ptr<CDibImage> NewPicture(int bitsPerPixel, int width, int height, PictureError* error)
{
    if (!IsAcceptablePictureSize(bitsPerPixel, width, height))
        return Fail(error, PictureError::InvalidArgument);
    auto result = std::make_unique<CDibImage>(bitsPerPixel, width, height);
    if (!result->IsValid())
        return Fail(error, PictureError::OutOfMemory);
    if (error)
        *error = PictureError::None;
    return result;
}

inline int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// The colour's bytes in pixel order: blue, green, red (0x00BBGGRR, so -1 is white).
inline void ColourBytes(ColourRef colour, uint8_t out[3])
{
    const uint32_t c = uint32_t(colour);
    out[0] = uint8_t(c >> 16);
    out[1] = uint8_t(c >> 8);
    out[2] = uint8_t(c);
}


} // namespace camlyn::ops
