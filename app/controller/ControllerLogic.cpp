/*
 * Implements the window-free arithmetic. The counters read and write the settings store directly.
 * The zoom and text functions are pure, and ProgressState keeps only its two fields.
 */
#include "ControllerLogic.h"

#include "base/Settings.h"

#include <cstdio>
#include <ctime>

namespace camlyn {

CalendarDate TodayUtc()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

DailyCounters::DailyCounters(CalendarDate today)
    : m_image(ReadSettingInt(kSectionGeneral, kKeyImageId, 0) + 1),
      m_video(ReadSettingInt(kSectionGeneral, kKeyVideoId, 0) + 1),
      m_start(today)
{
    CalendarDate stored{ReadSettingInt(kSectionGeneral, kKeyYear, 0),
                        ReadSettingInt(kSectionGeneral, kKeyMonth, 0),
                        ReadSettingInt(kSectionGeneral, kKeyDay, 0)};
    // A stored Image ID of 7 on the same day gives 8 as the next number. Any other complete stored
    // date restarts both at 0 and is not rewritten here.
    if (stored.year != 0 && stored.month != 0 && stored.day != 0) {
        if (!(stored == m_start)) {
            m_image = 0;
            m_video = 0;
        }
    } else {
        storeDate(m_start);
    }
}

void DailyCounters::storeDate(CalendarDate now)
{
    m_start = now;
    WriteSettingInt(kSectionGeneral, kKeyYear, now.year);
    WriteSettingInt(kSectionGeneral, kKeyMonth, now.month);
    WriteSettingInt(kSectionGeneral, kKeyDay, now.day);
}

void DailyCounters::storeNumbers() const
{
    WriteSettingInt(kSectionGeneral, kKeyImageId, m_image);
    WriteSettingInt(kSectionGeneral, kKeyVideoId, m_video);
}

void DailyCounters::resetImageNumber()
{
    m_image = 0;
    WriteSettingInt(kSectionGeneral, kKeyImageId, 0);
}

void DailyCounters::resetVideoNumber()
{
    m_video = 0;
    WriteSettingInt(kSectionGeneral, kKeyVideoId, 0);
}

int ZoomPercent(int level)
{
    // Level 3 gives 300, level 0 gives 50, and level -6 gives 100/8 = 12 after integer division.
    return level >= 1 ? level * 100 : 100 / (2 - level);
}

int ZoomInLevel(int level)
{
    return ZoomInAllowed(level) ? level + 1 : level;
}

int ZoomOutLevel(int level)
{
    return level > kZoomMinLevel ? level - 1 : level;
}

std::string ZoomStatusText(int percent)
{
    return std::to_string(percent) + "%";
}

std::string RecordingStatusText(const std::string& label, int seconds)
{
    char buf[64];
    // 3725 seconds gives " 1:02:05"; the hours are not wrapped.
    std::snprintf(buf, sizeof buf, " %d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return label + buf;
}

std::string ProgressStatusText(const std::string& label, int dots, int percent)
{
    // Two dots beyond the first and 40 percent give the label followed by "... 40%".
    return label + std::string(static_cast<size_t>(1 + dots), '.') + " " + std::to_string(percent) + "%";
}

ProgressState::Update ProgressState::report(int remaining)
{
    Update u;
    if (m_total == 0) {
        if (remaining <= 0)
            return u;
        m_total = remaining;
    } else if (remaining <= 0) {
        m_total = 0;
        m_dots = 0;
        u.action = Action::Finished;
        return u;
    }
    u.action = Action::Show;
    // The first positive report fixes the total. With 5, reports of 5, 3 and 1 give 0, 40 and 100
    // percent, and a report of 0 finishes and resets for the next run; the dot count cycles from 0
    // to 4.
    u.percent = remaining <= 1 ? 100 : (m_total - remaining) * 100 / m_total;
    u.dots = m_dots;
    m_dots = (m_dots + 1) % 5;
    return u;
}

} // namespace camlyn
