#pragma once
// Saving one captured frame: frame bitmap → picture → ruler stamp (when asked) → a new,
// numbered and dated file in the photo folder. The single capture runs it on the UI thread,
// the series save worker on its own thread; both share one saver. Pure: no Qt, no GStreamer.

#include "capture/still/RulerStamp.h"
#include "imaging/DibImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace camlyn {

// The name date: the day the program started (UTC); it never changes while it runs.
struct NameDate {
    int year = 0, month = 0, day = 0;
};

// "Image-%d_%04d-%02d-%02d.%s"
std::string PictureName(int number, NameDate date, const std::string& extension);
// The "Image Format" setting as an extension: "jpg" when empty or not a format the picture
// files can write.
std::string ImageExtension(const std::string& format);

// Free space below these (KiB, measured and rounded down to whole MiB) makes a failed save
// a disk-full case.
inline constexpr int64_t kLowSpaceSingleKiB = 101377;
inline constexpr int64_t kLowSpaceSeriesKiB = 50177;

enum class SaveKind { Single, Series };

// One frame to save, with what the UI thread read for it.
struct StillRequest {
    std::vector<uint8_t> frame;   // packed DIB
    std::string folder;           // photo folder, without a trailing '/'
    std::string extension;        // from ImageExtension
    bool addRule = false;         // "Add Rule" = 1
};

struct StillResult {
    enum class Status { Saved, NoPicture, Failed };
    Status status = Status::NoPicture;
    std::string path;                     // the saved file, or the name that failed
    std::unique_ptr<CDibImage> picture;   // what was written (kept for the list's thumbnail)
    bool lowSpace = false;                // a failure with measurably little free space
};

class CStillSaver {
public:
    // `imageNumber` is the process-wide image number (shared with the program, which stores
    // it at exit). `programFolder` ends with '/' and holds Rule/.
    CStillSaver(std::string programFolder, NameDate date, std::atomic<int>& imageNumber);

    // Never replaces a file: a taken name moves on to the next number. A number is used up
    // only by a saved picture. The request is left as it was (a failed frame can be kept).
    // Thread-safe.
    StillResult Save(const StillRequest& request, SaveKind kind);

    NameDate Date() const { return m_date; }
    RulerCache& Rulers() { return m_rulers; }

private:
    StillResult Write(const CDibImage& picture, const StillRequest& request, SaveKind kind);

    RulerCache m_rulers;
    NameDate m_date;
    std::atomic<int>& m_number;
};

// The low-space test: `freeKiB` is GetFreeDiskKB's answer (-1: unknown, never low).
bool IsLowSpace(int64_t freeKiB, SaveKind kind);

} // namespace camlyn
