// The EXIF segment search, the block loaded by libexif and written again, the IFD 1
// thumbnail lookup and the thumbnail decoder. An input starting "Exif" is taken as an APP1
// payload directly; anything else as a JPEG file.
#include "FuzzStream.h"
#include "imaging/PictureCodecs.h"

#include <cstring>

namespace {

void ExercisePayload(const uint8_t* payload, size_t size)
{
    camlyn::FindExifThumbnail(payload, size);
    if (auto block = camlyn::ExifBlock::FromApp1Payload(payload, size)) {
        const std::vector<uint8_t> thumbnail = {0xFF, 0xD8, 0xFF, 0xD9};
        const std::vector<uint8_t> written = block->Serialise(thumbnail);
        camlyn::FindExifThumbnail(written.data(), written.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "Exif", 4) == 0) {
        ExercisePayload(data, size);
        return 0;
    }
    FuzzStream in(data, size);
    if (!in.file)
        return 0;
    camlyn::ExifSegment segment;
    if (camlyn::FindExifSegment(in.file, &segment))
        ExercisePayload(segment.payload.data(), segment.payload.size());
    camlyn::ReadJpegThumbnail(in.file);
    return 0;
}
