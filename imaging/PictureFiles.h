#pragma once
// The picture-file layer: which files are pictures, reading BMP, JPEG (with its EXIF block)
// and PNG into a CDibImage, writing a CDibImage back, the EXIF thumbnail of camera JPEGs,
// and the nearest-neighbour scaler for thumbnails. Every function keeps its state on the
// stack, so the user-interface thread and the thumbnail loader may call them at once.
// Failures are null or false; nothing is shown to the user and no exception escapes.

#include "base/OutputFile.h"
#include "imaging/DibImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace camlyn {

// Values of GetPictureType.
inline constexpr int kPictureTypeNone = -1;
inline constexpr int kPictureTypeBmp = 0;
inline constexpr int kPictureTypeJpeg = 1;
inline constexpr int kPictureTypePng = 5;

// The picture type named by a path's extension (compared case-insensitively on its
// leading bytes, so ".bmpx" is still BMP); kPictureTypeNone for anything else.
int GetPictureType(const std::string& path);

// Loads a bitmap resource by number, for the few pictures that live in the resource
// library; returns null when it has none.
using BitmapResourceLoader = std::function<std::unique_ptr<CDibImage>(int resourceNumber)>;
// The resource number of a bitmap name ("SC.bmp" 112, "Span.bmp" 108, "TB.bmp" 113,
// "TBN.bmp" 119, "TBS.bmp" 123, compared case-insensitively as a whole); 0 for others.
int BitmapResourceNumber(const std::string& name);

// Reads a picture (32 bits per pixel). With `resources`, a BMP name is looked up in the
// resource table instead of on disk. Null on any failure; the caller owns the result.
std::unique_ptr<CDibImage> LoadPicture(const std::string& path,
                                       const BitmapResourceLoader* resources = nullptr);
// Writes a 24- or 32-bit picture in the format of the path's extension (JPEG at quality
// 100). The file is replaced only when the whole picture was written. False on failure.
bool SavePicture(const std::string& path, const CDibImage* picture);
// The same, choosing what happens to a file already at `path`. With Existing::Keep the
// picture never replaces one: the save fails and *nameTaken (when given) is true, so the
// caller can pick another name.
bool SavePicture(const std::string& path, const CDibImage* picture, OutputFile::Existing existing,
                 bool* nameTaken);
// The JPEG writer with an explicit quality (clamped to 0-100). A picture that carries an
// EXIF block gets it back in APP1, with a new 80 x 60 box thumbnail when room allows.
bool SaveJpeg(const std::string& path, const CDibImage* picture, int quality);

// The thumbnail embedded in a JPEG's EXIF block, decoded; null when there is none.
std::unique_ptr<CDibImage> LoadJpegThumbnail(const std::string& path);
// Where that thumbnail lies in the file (offset 0 when there is none).
struct JpegThumbnailLocation {
    int64_t fileOffset = 0;
    uint32_t length = 0;
};
JpegThumbnailLocation FindJpegThumbnail(const std::string& path);
// Reads only the JPEG header. False when the file is no readable JPEG.
bool ReadJpegSize(const std::string& path, int* width, int* height);

// A JPEG decoded at the smallest libjpeg reduction that still covers minWidth x minHeight
// (for thumbnails: far less work than a full decode); the picture's full size goes to
// *fullWidth and *fullHeight. Null when the file is no readable JPEG.
std::unique_ptr<CDibImage> LoadJpegReduced(const std::string& path, int minWidth, int minHeight,
                                           int* fullWidth, int* fullHeight);

// Nearest-neighbour scaling to exactly width x height, keeping the source's depth. Null
// (with the reason in *error when given) for a bad source or size or when memory runs out.
std::unique_ptr<CDibImage> ScalePicture(const CDibImage* picture, int width, int height,
                                        PictureError* error = nullptr);

// The thumbnail box: 80 x 60, aspect threshold 1.3333334.
inline constexpr int kThumbnailWidth = 80;
inline constexpr int kThumbnailHeight = 60;
struct ThumbnailSize {
    int width = 0;
    int height = 0;
};
ThumbnailSize FitThumbnailSize(int width, int height);

} // namespace camlyn
