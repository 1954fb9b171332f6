// BMP reader: every header variant, palettes, bit fields and RLE data.
#include "FuzzStream.h"
#include "imaging/PictureCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStream in(data, size);
    if (in.file)
        camlyn::ReadBmp(in.file);
    return 0;
}
