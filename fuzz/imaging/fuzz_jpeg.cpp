// JPEG reader with the EXIF search, and the header-only size reader.
#include "FuzzStream.h"
#include "imaging/PictureCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStream in(data, size);
    if (!in.file)
        return 0;
    int w = 0, h = 0;
    camlyn::ReadJpegHeader(in.file, &w, &h);
    std::rewind(in.file);
    camlyn::ReadJpeg(in.file, camlyn::JpegExif::Attach);
    return 0;
}
