// PNG reader: colour types, bit depths, transparency, background and interlacing.
#include "FuzzStream.h"
#include "imaging/PictureCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStream in(data, size);
    if (in.file)
        camlyn::ReadPng(in.file);
    return 0;
}
