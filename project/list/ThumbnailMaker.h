#pragma once
// The thumbnail of one picture file as the picture list shows it: the JPEG's embedded EXIF
// thumbnail when it has one, else the picture itself (JPEGs decoded at a reduced size),
// fitted into the 80 x 60 box; with the picture's full size and the file's time and size.
// Pure; any thread (the loader thread calls it, so does the storyboard's refresh).

#include "imaging/DibImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace camlyn {

struct ThumbnailData {
    std::unique_ptr<CDibImage> thumbnail;   // null when the picture could not be read
    int width = 0;                          // full picture size
    int height = 0;
    int64_t lastWrite = 0;                  // ns since the epoch
    uint32_t fileSize = 0;
    bool ok() const { return thumbnail != nullptr; }
};

ThumbnailData MakeThumbnail(const std::string& path);
// The same from a picture already in memory (a capture just saved as `path`).
ThumbnailData MakeThumbnailFromPicture(const std::string& path, const CDibImage& picture);

// The file's modification time (ns since the epoch) and size; false when it cannot be read.
bool ReadFileStamp(const std::string& path, int64_t* lastWrite, uint32_t* fileSize);

} // namespace camlyn
