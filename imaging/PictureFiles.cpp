/*
 * Chooses a picture's format from the extension of its path, opens the file and hands the stdio
 * stream to the codecs of PictureCodecs.h. Saving writes through an OutputFile and commits it only
 * after the encoder succeeds, so an existing picture is replaced only by a complete file. Also
 * fits thumbnail boxes to an aspect ratio and scales pictures by nearest source pixel, using one
 * column map for all rows.
 */
#include "imaging/PictureFiles.h"

#include "imaging/CentredGrid.h"
#include "base/OutputFile.h"
#include "imaging/PictureCodecs.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace camlyn {
namespace {

// Closes the stream on every path.
struct InputFile {
    // An empty path yields a null stream without calling fopen; the readers then receive null.
    explicit InputFile(const std::string& path) : file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb")) {}
    ~InputFile()
    {
        if (file)
            std::fclose(file);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    FILE* file;
};

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // Only the prefix is compared, so "photo.JPG" gives JPEG and "a.pngx" still counts as PNG.
    return text.size() >= n && strncasecmp(text.data(), prefix, n) == 0;
}

// The extension is the part of the file name from its last dot on.
std::string Extension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "dir.v2/photo" has no extension.
    if (dot == std::string::npos || dot < nameStart)
        return {};
    return path.substr(dot);
}

bool IsWritableDepth(const CDibImage* picture)
{
    return picture && picture->IsValid() && (picture->BitsPerPixel() == 24 || picture->BitsPerPixel() == 32);
}


} // namespace

int GetPictureType(const std::string& path)
{
    const std::string ext = Extension(path);
    if (StartsWithNoCase(ext, ".bmp"))
        return kPictureTypeBmp;
    if (StartsWithNoCase(ext, ".jpg") || StartsWithNoCase(ext, ".jpeg"))
        return kPictureTypeJpeg;
    if (StartsWithNoCase(ext, ".png"))
        return kPictureTypePng;
    return kPictureTypeNone;
}

int BitmapResourceNumber(const std::string& name)
{
    // Names are compared whole and without regard to case, so a path with a directory never
    // matches; names not listed give 0.
    static constexpr struct {
        const char* name;
        int number;
    } kTable[] = {{"SC.bmp", 112}, {"Span.bmp", 108}, {"TB.bmp", 113}, {"TBN.bmp", 119}, {"TBS.bmp", 123}};
    for (const auto& row : kTable)
        if (strcasecmp(name.c_str(), row.name) == 0)
            return row.number;
    return 0;
}

std::unique_ptr<CDibImage> LoadPicture(const std::string& path, const BitmapResourceLoader* resources)
{
    switch (GetPictureType(path)) {
    case kPictureTypeBmp: {
        // With a loader, BMPs come only from it: an unlisted name or an empty loader gives null
        // and the disk is never read.
        if (resources) {
            const int number = BitmapResourceNumber(path);
            if (number == 0 || !*resources)
                return nullptr;
            auto picture = (*resources)(number);
            return picture && picture->IsValid() ? std::move(picture) : nullptr;
        }
        InputFile in(path);
        return ReadBmp(in.file);
    }
    case kPictureTypeJpeg: {
        InputFile in(path);
        return ReadJpeg(in.file, JpegExif::Attach);
    }
    case kPictureTypePng: {
        InputFile in(path);
        return ReadPng(in.file);
    }
    default:
        return nullptr;
    }
}

bool SavePicture(const std::string& path, const CDibImage* picture)
{
    return SavePicture(path, picture, OutputFile::Existing::Replace, nullptr);
}

bool SavePicture(const std::string& path, const CDibImage* picture, OutputFile::Existing existing,
                 bool* nameTaken)
{
    if (nameTaken)
        *nameTaken = false;
    const int type = GetPictureType(path);
    // Unknown extensions and depths other than 24 or 32 bits are rejected before any temporary
    // file is created.
    if (type == kPictureTypeNone || !IsWritableDepth(picture))
        return false;
    OutputFile out(path);
    if (!out.Stream())
        return false;
    bool written = false;
    if (type == kPictureTypeJpeg)
        written = WriteJpeg(out.Stream(), *picture, 100);
    else
        written = type == kPictureTypeBmp ? WriteBmp(out.Stream(), *picture) : WritePng(out.Stream(), *picture);
    // Returning without Commit lets the OutputFile destructor delete the temporary file, leaving
    // any file at path untouched.
    if (!written)
        return false;
    if (out.Commit(existing))
        return true;
    // nameTaken becomes true only when Keep was asked for and the failed commit left errno at
    // EEXIST.
    if (nameTaken)
        *nameTaken = existing == OutputFile::Existing::Keep && errno == EEXIST;
    return false;
}

bool SaveJpeg(const std::string& path, const CDibImage* picture, int quality)
{
    if (GetPictureType(path) != kPictureTypeJpeg || !IsWritableDepth(picture))
        return false;
    OutputFile out(path);
    if (!out.Stream())
        return false;
    // Commit runs only after WriteJpeg succeeds, thanks to short-circuit evaluation.
    return WriteJpeg(out.Stream(), *picture, quality) && out.Commit();
}

std::unique_ptr<CDibImage> LoadJpegThumbnail(const std::string& path)
{
    if (GetPictureType(path) != kPictureTypeJpeg)
        return nullptr;
    InputFile in(path);
    return in.file ? ReadJpegThumbnail(in.file) : nullptr;
}

JpegThumbnailLocation FindJpegThumbnail(const std::string& path)
{
    JpegThumbnailLocation location;
    if (GetPictureType(path) != kPictureTypeJpeg)
        return location;
    InputFile in(path);
    if (in.file)
        location.fileOffset = FindThumbnailOffset(in.file, &location.length);
    // The length is reset so a missing thumbnail always reads as offset 0 and length 0.
    if (location.fileOffset == 0)
        location.length = 0;
    return location;
}

std::unique_ptr<CDibImage> LoadJpegReduced(const std::string& path, int minWidth, int minHeight,
                                           int* fullWidth, int* fullHeight)
{
    if (GetPictureType(path) != kPictureTypeJpeg)
        return nullptr;
    InputFile in(path);
    return in.file ? ReadJpegReduced(in.file, minWidth, minHeight, fullWidth, fullHeight) : nullptr;
}

bool ReadJpegSize(const std::string& path, int* width, int* height)
{
    if (GetPictureType(path) != kPictureTypeJpeg)
        return false;
    InputFile in(path);
    return in.file && ReadJpegHeader(in.file, width, height);
}

ThumbnailSize FitThumbnailSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const double r = double(width) / double(height);
    // The float constant lies just above 4/3, so 4000x3000 (r about 1.3333333) takes the
    // height-bound branch, while 6000x3000 (r = 2) gets the full thumbnail width and a height of
    // that width divided by 2, truncated.
    if (r > double(1.3333334f))
        return {kThumbnailWidth, int(kThumbnailWidth / r)};
    return {int(r * kThumbnailHeight), kThumbnailHeight};
}

std::unique_ptr<CDibImage> ScalePicture(const CDibImage* picture, int width, int height, PictureError* error)
{
    // The lambda stores the code only when the caller passed a pointer, and its null result
    // becomes an empty unique_ptr.
    auto fail = [error](PictureError e) {
        if (error)
            *error = e;
        return nullptr;
    };
    if (!picture || !picture->IsValid() || width <= 0 || height <= 0)
        return fail(PictureError::InvalidArgument);
    // The requested size is checked against the caps before allocating, at the source's depth.
    if (!IsAcceptablePictureSize(picture->BitsPerPixel(), width, height))
        return fail(PictureError::InvalidArgument);
    auto result = std::make_unique<CDibImage>(picture->BitsPerPixel(), width, height);
    if (!result->IsValid())
        return fail(PictureError::OutOfMemory);
    const int w = picture->Width(), h = picture->Height();
    const double sx = double(width) / w, sy = double(height) / h;
    // The source column for each output column is computed once and reused for every row.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        columns[size_t(i)] = CentredSourceIndex(CentredCoordinate(i, width) / sx, w);
    // Whole pixels of the source's width are copied, so the result keeps the source's depth; a
    // negative row or column index leaves that output pixel as the new picture was created.
    const int step = picture->BytesPerPixel();
    for (int j = 0; j < height; ++j) {
        const int v = CentredSourceIndex(CentredCoordinate(j, height) / sy, h);
        if (v < 0)
            continue;
        const uint8_t* in = picture->Row(v);
        uint8_t* out = result->Row(j);
        for (int i = 0; i < width; ++i, out += step)
            if (columns[size_t(i)] >= 0)
                std::memcpy(out, in + size_t(columns[size_t(i)]) * step, size_t(step));
    }
    // The error code is reset to None only on success.
    if (error)
        *error = PictureError::None;
    return result;
}

} // namespace camlyn
