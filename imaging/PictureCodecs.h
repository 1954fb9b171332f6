#pragma once
// The readers and writers on open stdio streams, below the path-based functions of
// PictureFiles.h. Used by those functions, the fuzz targets (which read from memory
// through fmemopen) and the benchmarks. None closes the stream it is given.

#include "imaging/DibImage.h"
#include "imaging/ExifBlock.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace camlyn {

std::unique_ptr<CDibImage> ReadBmp(FILE* file);
bool WriteBmp(FILE* file, const CDibImage& picture);

enum class JpegExif { Ignore, Attach };
// Decodes the JPEG stream at the stream's position. With Attach the stream is afterwards
// searched from its start for an EXIF block, which the picture then carries.
std::unique_ptr<CDibImage> ReadJpeg(FILE* file, JpegExif exif);
bool ReadJpegHeader(FILE* file, int* width, int* height);
// A decode reduced by 1/2, 1/4 or 1/8 where the result still covers minWidth x minHeight;
// the full size goes to *fullWidth, *fullHeight. No EXIF block is attached.
std::unique_ptr<CDibImage> ReadJpegReduced(FILE* file, int minWidth, int minHeight,
                                           int* fullWidth, int* fullHeight);
bool WriteJpeg(FILE* file, const CDibImage& picture, int quality);
// A complete baseline JPEG of a 24- or 32-bit picture in memory; empty on failure.
std::vector<uint8_t> EncodeJpeg(const CDibImage& picture, int quality);

// The EXIF segment of a JPEG stream, searched from the start: runs of 0xFF and the start
// of image are skipped, APP0 segments are stepped over, an APP1 segment is taken; anything
// else ends the search. tiffOffset is the file offset of the TIFF header.
struct ExifSegment {
    std::vector<uint8_t> payload;
    int64_t tiffOffset = 0;
};
bool FindExifSegment(FILE* file, ExifSegment* segment);
// The embedded thumbnail's file offset and length; offset 0 when there is none.
int64_t FindThumbnailOffset(FILE* file, uint32_t* length);
std::unique_ptr<CDibImage> ReadJpegThumbnail(FILE* file);

std::unique_ptr<CDibImage> ReadPng(FILE* file);
bool WritePng(FILE* file, const CDibImage& picture);

} // namespace camlyn
