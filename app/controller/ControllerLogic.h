#pragma once
// The controller's arithmetic that needs no window: the daily picture and video numbers,
// zoom levels, the status-field texts and the progress state. Used on the UI thread.

#include <atomic>
#include <string>

namespace camlyn {

struct CalendarDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const CalendarDate&) const = default;
};

// Today's date in UTC.
CalendarDate TodayUtc();

// The running numbers of still pictures and videos, kept per day in the settings store.
// The image number may be taken from any thread; everything else is UI thread only.
class DailyCounters {
public:
    // Reads "Image ID"/"Video ID" (+1) and the stored date: a different stored day starts
    // both at 0; a stored date with a zero field is replaced by `today`.
    explicit DailyCounters(CalendarDate today);

    int imageNumber() const { return m_image; }
    int videoNumber() const { return m_video; }
    int takeImageNumber() { return m_image.fetch_add(1); }
    // The image number itself: still capture and the series save worker reserve numbers
    // from it on their own threads, so no increment is lost.
    std::atomic<int>& imageCounter() { return m_image; }
    int takeVideoNumber() { return m_video++; }
    const CalendarDate& startDate() const { return m_start; }

    // The preferences' resets: the stored value and the running number start again at 0.
    void resetImageNumber();
    void resetVideoNumber();

    // On close: `now` becomes the start date and is stored as "Year", "Month", "Day".
    void storeDate(CalendarDate now);
    // On destruction: the current numbers are stored as "Image ID" and "Video ID".
    void storeNumbers() const;

private:
    std::atomic<int> m_image{0};
    int m_video = 0;
    CalendarDate m_start;
};

// Zoom levels of the image view: n >= 1 is n x 100 %, n <= 0 is 100 / (2 - n) %.
inline constexpr int kZoomMaxLevel = 8;
inline constexpr int kZoomMinLevel = -6;
int ZoomPercent(int level);
// The next level, or the same level when at the limit (the caller beeps then).
int ZoomInLevel(int level);
int ZoomOutLevel(int level);
inline bool ZoomInAllowed(int level) { return level < kZoomMaxLevel; }
inline bool ZoomOutAllowed(int level) { return level >= kZoomMinLevel + 1; }

// Status-field texts.
std::string ZoomStatusText(int percent);                              // "100%"
std::string RecordingStatusText(const std::string& label, int seconds); // "Recording 0:01:05"
std::string ProgressStatusText(const std::string& label, int dots, int percent); // "Working.. 40%"

// Progress of a long operation, reported as the count of steps remaining.
class ProgressState {
public:
    enum class Action { Nothing, Finished, Show };
    struct Update {
        Action action = Action::Nothing;
        int percent = 0;
        int dots = 0;   // dots to draw beyond the first one
    };
    Update report(int remaining);
    int total() const { return m_total; }

private:
    int m_total = 0;
    int m_dots = 0;
};

} // namespace camlyn
