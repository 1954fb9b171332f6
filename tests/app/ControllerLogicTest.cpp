/*
 * Tests the controller's logic that needs no window. It covers which enable-table column a set of
 * mode flags selects, the daily image and video counters kept in the settings file, the zoom level
 * steps and their percentages, the status line texts, and the progress reporter's percent and
 * dots. The counter tests point CAMLYN_SETTINGS_FILE at a file in a per-process temporary
 * directory and delete that file before each test, so every counter test starts with no stored
 * date or numbers.
 */
#include "app/controller/CommandIds.h"
#include "app/controller/ControllerLogic.h"
#include "app/controller/ControllerTables.h"
#include "base/Settings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace camlyn;

namespace {

// Finds the command's row and returns its flag for one column. A command with no row records a
// test failure and reads as disabled, so a missing row cannot quietly satisfy an EXPECT_FALSE.
bool enabledIn(int command, EnableColumn column)
{
    for (const auto& row : EnableTable())
        if (row.command == command)
            return row.enabled[static_cast<size_t>(column)];
    ADD_FAILURE() << "no row for " << command;
    return false;
}

TEST(EnableTable, ColumnsFollowTheModes)
{
    // The row counts are pinned, so adding or dropping a row fails here until the test is updated.
    EXPECT_EQ(ButtonTable().size(), 43u);
    EXPECT_EQ(EnableTable().size(), 34u);
    // Each case pairs mode flags with the column ChooseEnableColumn must pick and the expected
    // onlyDisableZeros. The cases show the precedence: series over recording over preview over
    // loader over picture. Only the loader without a picture gives a partial choice.
    struct Row { const char* name; ModeFlags flags; EnableColumn column; bool partial; };
    const Row rows[] = {
        {"picture", {true, false, false, false, false}, EnableColumn::Picture, false},
        {"nothing", {false, false, false, false, false}, EnableColumn::NoPicture, false},
        {"loader, picture", {true, true, false, false, false}, EnableColumn::Thumbnails, false},
        {"loader, no picture", {false, true, false, false, false}, EnableColumn::Thumbnails, true},
        {"preview beats loader", {true, true, true, false, false}, EnableColumn::Live, false},
        {"recording beats preview", {false, false, true, true, false}, EnableColumn::Recording, false},
        {"series beats all", {true, true, true, true, true}, EnableColumn::Series, false},
    };
    for (const Row& r : rows) {
        ColumnChoice c = ChooseEnableColumn(r.flags);
        EXPECT_EQ(c.column, r.column) << r.name;
        EXPECT_EQ(c.onlyDisableZeros, r.partial) << r.name;
    }
    // A few rows that show each column's meaning.
    EXPECT_TRUE(enabledIn(kCmdCapture, EnableColumn::Live));
    EXPECT_FALSE(enabledIn(kCmdCapture, EnableColumn::Picture));
    EXPECT_TRUE(enabledIn(kCmdMyVideo, EnableColumn::Recording));
    EXPECT_FALSE(enabledIn(kCmdAcquire, EnableColumn::Recording));
    EXPECT_TRUE(enabledIn(kCmdMyMultiCapture, EnableColumn::Series));
    EXPECT_TRUE(enabledIn(kCmdTool, EnableColumn::Series));
    EXPECT_FALSE(enabledIn(kCmdTarnell, EnableColumn::Series));
    EXPECT_TRUE(enabledIn(kCmdExport, EnableColumn::Thumbnails));
    EXPECT_FALSE(enabledIn(kCmdRemove, EnableColumn::Thumbnails));
    // Undo and Redo are disabled in all six columns, whatever the mode.
    for (int cmd : {kCmdUndo, kCmdRedo})
        for (size_t col = 0; col < 6; ++col)
            EXPECT_FALSE(enabledIn(cmd, static_cast<EnableColumn>(col)));
}

class CountersTest : public ::testing::Test {
protected:
    // Runs once, before any counter reads settings, so every test in the suite works on this one
    // file.
    static void SetUpTestSuite()
    {
        path = test::ProcessTempDir("camlyn-counters") / "Camlyn.tes";
        ::setenv("CAMLYN_SETTINGS_FILE", path.c_str(), 1);
    }
    // Removing the file gives each test settings with no stored date and no stored numbers.
    void SetUp() override { std::filesystem::remove(path); }
    static void TearDownTestSuite() { std::filesystem::remove(path); }
    static inline std::filesystem::path path;
};

TEST_F(CountersTest, SameDayContinuesNewDayStartsAtZero)
{
    const CalendarDate day{2026, 12, 12}, next{2026, 12, 13};
    {
        DailyCounters first(day);   // no stored date: today is written, numbers from 0 + 1
        EXPECT_EQ(first.imageNumber(), 1);
        EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyYear, 0), 2026);
        EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyDay, 0), 12);
        // Starting from image number 1, the test expects two image takes to leave 3 in the stored
        // image id. A same-day reload then continues one higher, at 4, and the video number
        // reloads as 3.
        first.takeImageNumber();
        first.takeImageNumber();
        first.takeVideoNumber();
        first.storeDate(day);
        first.storeNumbers();
    }
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyImageId, -1), 3);
    DailyCounters sameDay(day);
    EXPECT_EQ(sameDay.imageNumber(), 4) << "stored 3 continues one higher";
    EXPECT_EQ(sameDay.videoNumber(), 3);
    // A different date restarts both counters at 0 instead of continuing from the stored numbers.
    DailyCounters newDay(next);
    EXPECT_EQ(newDay.imageNumber(), 0);
    EXPECT_EQ(newDay.videoNumber(), 0);
}

// A stored date with a zero month is treated as no date. Today's date is written over it, while
// the stored image id 7 is kept and continues at 8.
TEST_F(CountersTest, ZeroDateFieldIsReplacedAndNumbersKept)
{
    WriteSettingInt(kSectionGeneral, kKeyImageId, 7);
    WriteSettingInt(kSectionGeneral, kKeyYear, 2020);
    WriteSettingInt(kSectionGeneral, kKeyMonth, 0);
    WriteSettingInt(kSectionGeneral, kKeyDay, 5);
    DailyCounters c({2026, 12, 12});
    EXPECT_EQ(c.imageNumber(), 8);
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyYear, 0), 2026);
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyMonth, 0), 12);
    // resetImageNumber zeroes both the counter and the stored image id at once, with no
    // storeNumbers call.
    c.resetImageNumber();
    EXPECT_EQ(c.imageNumber(), 0);
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyImageId, -1), 0);
}

// Each loop starts at level 1 and collects the percentage of the next level until the limit.
// Reduction percentages are 100 divided by a whole number and truncated, so 100/3 gives 33, 100/6
// gives 16 and 100/8 gives 12.
TEST(Zoom, LevelsPercentagesAndLimits)
{
    std::vector<int> in, out;
    for (int level = 1; ZoomInAllowed(level); level = ZoomInLevel(level))
        in.push_back(ZoomPercent(ZoomInLevel(level)));
    for (int level = 1; level > kZoomMinLevel; level = ZoomOutLevel(level))
        out.push_back(ZoomPercent(ZoomOutLevel(level)));
    EXPECT_EQ(in, (std::vector<int>{200, 300, 400, 500, 600, 700, 800}));
    EXPECT_EQ(out, (std::vector<int>{50, 33, 25, 20, 16, 14, 12}));
    EXPECT_EQ(ZoomInLevel(8), 8) << "at the limit the level stays (the controller beeps)";
    EXPECT_EQ(ZoomOutLevel(-6), -6);
    EXPECT_TRUE(ZoomOutAllowed(-5));
    EXPECT_FALSE(ZoomOutAllowed(-6));
}

// 3725 seconds is 1 hour, 2 minutes and 5 seconds, which shows as 1:02:05 with zero-padded minutes
// and seconds.
TEST(StatusText, Formats)
{
    EXPECT_EQ(ZoomStatusText(12), "12%");
    EXPECT_EQ(RecordingStatusText("Recording", 3725), "Recording 1:02:05");
    EXPECT_EQ(ProgressStatusText("Working", 2, 40), "Working... 40%");
}

// A report of 0 before any work does nothing. The first non-zero report shows 0 percent and no
// dots. Reaching 0 remaining gives Finished with percent and dots at 0, and sets the total back to
// 0.
TEST(Progress, PercentagesDotsAndReset)
{
    ProgressState p;
    EXPECT_EQ(p.report(0).action, ProgressState::Action::Nothing);
    struct Step { int remaining; ProgressState::Action action; int percent; int dots; };
    const Step steps[] = {
        {4, ProgressState::Action::Show, 0, 0},   {3, ProgressState::Action::Show, 25, 1},
        {2, ProgressState::Action::Show, 50, 2},  {1, ProgressState::Action::Show, 100, 3},
        {0, ProgressState::Action::Finished, 0, 0},
    };
    for (const Step& s : steps) {
        auto u = p.report(s.remaining);
        EXPECT_EQ(u.action, s.action) << s.remaining;
        EXPECT_EQ(u.percent, s.percent) << s.remaining;
        EXPECT_EQ(u.dots, s.dots) << s.remaining;
    }
    EXPECT_EQ(p.total(), 0);
    // Dots wrap after five reports.
    ProgressState q;
    int last = -1;
    // Seven reports, from 100 down to 94, give dots 0 to 6 wrapped at 5, so the seventh report
    // shows 1.
    for (int r = 100; r > 93; --r)
        last = q.report(r).dots;
    EXPECT_EQ(last, 6 % 5);
}

} // namespace
