#include "capture/still/StillSaver.h"

#include "base/SystemInfo.h"
#include "capture/still/FramePicture.h"
#include "imaging/PictureFiles.h"

#include <cstdio>
#include <sys/stat.h>

namespace camlyn {

namespace {

// However many files already hold the next names, a save gives up after this many.
constexpr int kMaxNameAttempts = 100000;

bool NameExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string PictureName(int number, NameDate date, const std::string& extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "Image-%d_%04d-%02d-%02d.", number, date.year, date.month, date.day);
    return name + (extension.empty() ? std::string("jpg") : extension);
}

std::string ImageExtension(const std::string& format)
{
    if (format.empty() || format.find('/') != std::string::npos || GetPictureType("x." + format) == kPictureTypeNone)
        return "jpg";
    return format;
}

bool IsLowSpace(int64_t freeKiB, SaveKind kind)
{
    if (freeKiB < 0)
        return false;
    const int64_t rounded = freeKiB / 1024 * 1024;
    return rounded < (kind == SaveKind::Single ? kLowSpaceSingleKiB : kLowSpaceSeriesKiB);
}

CStillSaver::CStillSaver(std::string programFolder, NameDate date, std::atomic<int>& imageNumber)
    : m_rulers(std::move(programFolder)), m_date(date), m_number(imageNumber)
{
}

StillResult CStillSaver::Save(const StillRequest& request, SaveKind kind)
{
    std::unique_ptr<CDibImage> picture = PictureFromFrame(request.frame);
    StillResult result;
    if (!picture)
        return result;
    if (request.addRule)
        if (std::unique_ptr<CDibImage> stamped = m_rulers.Stamp(*picture))
            picture = std::move(stamped);
    result = Write(*picture, request, kind);
    if (result.status == StillResult::Status::Saved)
        result.picture = std::move(picture);
    return result;
}

StillResult CStillSaver::Write(const CDibImage& picture, const StillRequest& request, SaveKind kind)
{
    StillResult result;
    result.status = StillResult::Status::Failed;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        // Reserving the number first keeps two savers (or a reset number, or the files of
        // an earlier run) from ever meeting on one name.
        const int number = m_number.fetch_add(1);
        result.path = request.folder + "/" + PictureName(number, m_date, request.extension);
        if (NameExists(result.path))
            continue;
        bool nameTaken = false;
        if (SavePicture(result.path, &picture, OutputFile::Existing::Keep, &nameTaken)) {
            result.status = StillResult::Status::Saved;
            return result;
        }
        if (nameTaken)
            continue;
        // Hand the number back unless another save took a later one meanwhile.
        int next = number + 1;
        m_number.compare_exchange_strong(next, number);
        break;
    }
    result.lowSpace = IsLowSpace(GetFreeDiskKB(request.folder), kind);
    return result;
}

} // namespace camlyn
