#include "project/list/ThumbnailMaker.h"

#include "imaging/PictureFiles.h"

#include <sys/stat.h>

namespace camlyn {
namespace {

// Scales `source` into the thumbnail box whose shape the aspect of aspectWidth x
// aspectHeight decides.
std::unique_ptr<CDibImage> FitIntoBox(const CDibImage& source, int aspectWidth, int aspectHeight)
{
    const ThumbnailSize box = FitThumbnailSize(aspectWidth, aspectHeight);
    if (box.width <= 0 || box.height <= 0)
        return nullptr;
    auto thumb = ScalePicture(&source, box.width, box.height);
    return thumb && thumb->IsValid() ? std::move(thumb) : nullptr;
}

} // namespace

bool ReadFileStamp(const std::string& path, int64_t* lastWrite, uint32_t* fileSize)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    *lastWrite = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    *fileSize = static_cast<uint32_t>(st.st_size);
    return true;
}

ThumbnailData MakeThumbnail(const std::string& path)
{
    ThumbnailData out;
    std::unique_ptr<CDibImage> source;
    bool reduced = false;
    if (GetPictureType(path) == kPictureTypeJpeg) {
        source = LoadJpegThumbnail(path);
        if (source && !(source->IsValid() && ReadJpegSize(path, &out.width, &out.height)))
            source.reset();
        if (!source) {
            // No embedded thumbnail: a reduced decode that still covers the box, with the
            // size taken from the header so that it stays exact.
            int w = 0, h = 0;
            source = LoadJpegReduced(path, kThumbnailWidth, kThumbnailHeight, &w, &h);
            out.width = w;
            out.height = h;
            reduced = true;
        }
    } else {
        source = LoadPicture(path);
        if (source) {
            out.width = source->Width();
            out.height = source->Height();
        }
    }
    if (!source || !source->IsValid())
        return {};
    // A reduced decode rounds its size up; the box follows the full picture's shape, so the
    // thumbnail is the one a full decode would give.
    out.thumbnail = reduced ? FitIntoBox(*source, out.width, out.height)
                            : FitIntoBox(*source, source->Width(), source->Height());
    if (!out.thumbnail || !ReadFileStamp(path, &out.lastWrite, &out.fileSize))
        return {};
    return out;
}

ThumbnailData MakeThumbnailFromPicture(const std::string& path, const CDibImage& picture)
{
    ThumbnailData out;
    if (!picture.IsValid())
        return out;
    out.width = picture.Width();
    out.height = picture.Height();
    out.thumbnail = FitIntoBox(picture, picture.Width(), picture.Height());
    if (!out.thumbnail || !ReadFileStamp(path, &out.lastWrite, &out.fileSize))
        return {};
    return out;
}

} // namespace camlyn
