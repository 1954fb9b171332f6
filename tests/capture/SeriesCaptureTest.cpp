// Series capture driven by direct timer ticks: frames made in code go through the real save
// worker into a temporary photo folder; the test plays the controller and answers the
// questions about pictures that could not be saved.

#include "app/camera/PictureCapture.h"
#include "app/controller/ControllerLogic.h"
#include "base/Settings.h"
#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace camlyn {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> GreyFrame(int width, int height)
{
    // Rows are padded to a multiple of 4 bytes. For width 64 this gives (24 * 64 + 31) / 32 * 4 =
    // 192 bytes, which is exactly 64 * 3.
    const size_t row = size_t((24 * width + 31) / 32 * 4);
    // The whole buffer starts as mid-grey 0x80, and the header fields are then written over its
    // first 40 bytes.
    std::vector<uint8_t> dib(40 + row * size_t(height), 0x80);
    const uint32_t header[] = {40, uint32_t(width), uint32_t(height)};
    // Header size 40, width and height go to offsets 0, 4 and 8. A positive height means the rows
    // are stored bottom-up.
    std::memcpy(dib.data(), header, sizeof header);
    const uint16_t planesBits[] = {1, 24};
    std::memcpy(&dib[12], planesBits, sizeof planesBits);
    // Bytes 16 to 39 would otherwise keep the 0x80 fill, so they are zeroed. They hold
    // compression, image size, resolution and colour counts.
    std::memset(&dib[16], 0, 24);
    return dib;
}

// Acts as both the capture host and the prompter, and records every callback in public members
// that the tests inspect afterwards.
class SeriesHost : public PictureCaptureHost, public CapturePrompter {
public:
    CameraModeFlags& Flags() override { return flags; }
    std::vector<uint8_t> GrabFrame() override
    {
        // With frames false the camera has nothing to give. CaptureOnlyWhileReady expects no save
        // and no failure report in that case.
        if (!frames)
            return {};
        return GreyFrame(frameWidth, frameHeight);
    }
    void PictureSaved(const std::string& path, const CDibImage* picture) override
    {
        saved.push_back(path);
        withPicture.push_back(picture != nullptr);
        // Records the ready flag at the moment of saving. CaptureOnlyWhileReady expects it to be
        // false here and true again afterwards.
        readyWhileSaving = flags.captureReady;
    }
    void ReportProgress(int remaining) override
    {
        // Every remaining count is kept, and Drained waits for the last one to be 0. Only updates
        // whose action is Show add a percent.
        reports.push_back(remaining);
        ProgressState::Update u = progress.report(remaining);
        if (u.action == ProgressState::Action::Show)
            percents.push_back(u.percent);
    }
    void UpdateEnables() override {}
    QWidget* OwnerWindow() override { return nullptr; }

    // Only the path is kept, so the tests can count how many failure messages were shown. The
    // lowSpace flag is ignored.
    void tellSaveFailed(const std::string& path, bool lowSpace) override { failures.push_back(path); }
    HeldChoice askHeld(int count) override
    {
        heldAsked.push_back(count);
        // Keeps the count of held frames it was asked about. The answer comes from onHeld, or is
        // Discard when no test has set it.
        return onHeld ? onHeld() : HeldChoice::Discard;
    }
    // Returns an empty string unless a test has set otherFolder.
    std::string chooseFolder() override { return otherFolder; }

    CameraModeFlags flags;
    bool frames = true;
    int frameWidth = 64, frameHeight = 48;
    std::vector<std::string> saved;
    std::vector<bool> withPicture;
    bool readyWhileSaving = true;
    std::vector<int> reports, percents, heldAsked;
    std::vector<std::string> failures;
    ProgressState progress;
    std::function<HeldChoice()> onHeld;
    std::string otherFolder;
};

class SeriesCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        test::UseFreshSettings();
        // The folder name joins the process id and the test name, so concurrent runs and different
        // tests never share a folder. Leftovers are removed first.
        m_root = fs::temp_directory_path() /
                 ("camlyn-series-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        Photos(m_root / "photos");
        // The capture shares m_number and m_host with the test. The fixed date 2025-01-02 appears
        // in every file name it writes.
        m_capture = std::make_unique<PictureCapture>(m_host, m_number, NameDate{2025, 1, 2});
        m_capture->SetPrompter(&m_host);
    }
    void TearDown() override
    {
        // The capture is destroyed first, then the folder it saved into is removed.
        m_capture.reset();
        fs::remove_all(m_root);
    }
    void Photos(const fs::path& folder) { WriteSettingString(kSectionDevice, "Photo Path", folder.string()); }
    static void Setting(const char* key, int value) { WriteSettingInt(kSectionDevice, key, value); }
    size_t FilesIn(const fs::path& folder) const
    {
        // Returns 0 both for a missing path and for a path that is a regular file, as in the
        // blocked-folder tests.
        return fs::is_directory(folder) ? size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator())) : 0;
    }
    // Waits up to 20 s for the host to hear a remaining count of 0, which is how each test knows
    // the save queue emptied.
    bool Drained() { return test::WaitFor([&] { return m_host.reports.size() > 0 && m_host.reports.back() == 0; }, 20000); }

    fs::path m_root;
    // Starts at 1, so the first picture is Image-1. One successful capture moves it to 2.
    std::atomic<int> m_number{1};
    SeriesHost m_host;
    std::unique_ptr<PictureCapture> m_capture;
};

TEST(SeriesInterval, DurationIndexTable)
{
    // Valid indices 0 to 7 map to this table. Any other index, tested with -1, 8, 9 and 1000,
    // falls back to 1000 ms.
    const int expected[] = {1000, 2000, 3000, 5000, 10000, 15000, 30000, 60000};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SeriesIntervalMs(i), expected[i]) << i;
    for (int odd : {-1, 8, 9, 1000})
        EXPECT_EQ(SeriesIntervalMs(odd), 1000) << odd;
}

TEST_F(SeriesCaptureTest, CaptureOnlyWhileReady)
{
    // A png format setting makes the saved name end in .png instead of the default jpg.
    WriteSettingString(kSectionDevice, "Image Format", "png");
    m_capture->Capture();
    ASSERT_EQ(m_host.saved, std::vector<std::string>{(m_root / "photos" / "Image-1_2025-01-02.png").string()});
    EXPECT_EQ(m_host.withPicture, std::vector<bool>{true}) << "the list makes the thumbnail from it";
    EXPECT_FALSE(m_host.readyWhileSaving) << "captureReady is cleared while the capture runs";
    EXPECT_TRUE(m_host.flags.captureReady);
    EXPECT_EQ(m_number.load(), 2);

    // While captureReady is false a capture is refused outright, and the saved list stays at one
    // entry.
    m_host.flags.captureReady = false;
    m_capture->Capture();
    EXPECT_EQ(m_host.saved.size(), 1u);
    m_host.flags.captureReady = true;
    m_host.frames = false;
    m_capture->Capture();
    EXPECT_EQ(m_host.saved.size(), 1u);
    EXPECT_TRUE(m_host.failures.empty()) << "no frame ends the capture silently";
}

TEST_F(SeriesCaptureTest, CountThreeEndsOnTheFourthTick)
{
    Setting("Multi Images Count", 3);
    // Duration index 9 is out of range, so the interval becomes 1000 ms, as the next lines
    // confirm.
    Setting("Multi Images Duration", 9);
    m_capture->ToggleSeries();
    ASSERT_TRUE(m_host.flags.seriesOn);
    EXPECT_TRUE(m_capture->TimerRunning());
    EXPECT_EQ(m_capture->SeriesIntervalMsNow(), 1000);
    m_host.frames = false;
    m_capture->Tick();   // no frame: skipped, not counted
    m_host.frames = true;
    // Three counted ticks save Image-1 to Image-3. The fourth tick reaches the count of 3 and ends
    // the series, so m_number ends at 4.
    for (int tick = 1; tick <= 3; ++tick) {
        m_capture->Tick();
        EXPECT_TRUE(m_host.flags.seriesOn) << tick;
    }
    m_capture->Tick();
    EXPECT_FALSE(m_host.flags.seriesOn);
    EXPECT_FALSE(m_capture->TimerRunning());
    ASSERT_TRUE(Drained());
    ASSERT_TRUE(test::WaitFor([&] { return m_host.saved.size() == 3; }));
    EXPECT_EQ(FilesIn(m_root / "photos"), 3u);
    EXPECT_EQ(m_number.load(), 4);
    // No format setting was written, so the default extension is jpg.
    EXPECT_TRUE(fs::exists(m_root / "photos" / "Image-1_2025-01-02.jpg"));
}

TEST_F(SeriesCaptureTest, NegativeCountNeverEndsItself)
{
    // A count of -1 never ends the series by itself: all 12 ticks are counted and only the toggle
    // stops it.
    Setting("Multi Images Count", -1);
    m_capture->ToggleSeries();
    for (int tick = 0; tick < 12; ++tick)
        m_capture->Tick();
    EXPECT_TRUE(m_host.flags.seriesOn);
    EXPECT_EQ(m_capture->SeriesDone(), 12);
    m_capture->ToggleSeries();
    EXPECT_FALSE(m_host.flags.seriesOn);
    ASSERT_TRUE(Drained());
    ASSERT_TRUE(test::WaitFor([&] { return m_host.saved.size() == 12; }));
}

TEST_F(SeriesCaptureTest, StopWithFiveQueuedSavesAllWithProgress)
{
    // With a count of 0, five ticks do not end the series; the toggle stops it.
    Setting("Multi Images Count", 0);
    // Large frames make encoding slow enough for the queue to fill.
    m_host.frameWidth = 1600;   // slow enough to encode that the queue fills
    m_host.frameHeight = 1200;
    m_capture->ToggleSeries();
    for (int tick = 0; tick < 5; ++tick)
        m_capture->Tick();
    m_capture->ToggleSeries();
    ASSERT_TRUE(Drained());
    ASSERT_TRUE(test::WaitFor([&] { return m_host.saved.size() == 5; }));
    EXPECT_EQ(FilesIn(m_root / "photos"), 5u);
    ASSERT_FALSE(m_host.percents.empty()) << "the drain was reported";
    EXPECT_EQ(m_host.percents.back(), 100);
    // While draining, the reported percents must never fall, and the last one must be 100.
    for (size_t i = 1; i < m_host.percents.size(); ++i)
        EXPECT_GE(m_host.percents[i], m_host.percents[i - 1]);
    EXPECT_EQ(m_host.reports.back(), 0);
}

TEST_F(SeriesCaptureTest, NewSeriesWhileDrainingLosesNothing)
{
    Setting("Multi Images Count", 0);
    m_host.frameWidth = 1280;
    m_host.frameHeight = 960;
    m_capture->ToggleSeries();
    for (int tick = 0; tick < 4; ++tick)
        m_capture->Tick();
    m_capture->ToggleSeries();
    // A second toggle right after the stop starts a new series while the first one is still
    // saving. All 4 + 3 = 7 pictures must arrive.
    m_capture->ToggleSeries();   // at once again, while the first series drains
    for (int tick = 0; tick < 3; ++tick)
        m_capture->Tick();
    m_capture->ToggleSeries();
    ASSERT_TRUE(Drained());
    ASSERT_TRUE(test::WaitFor([&] { return m_host.saved.size() == 7; }));
    EXPECT_EQ(FilesIn(m_root / "photos"), 7u);
}

TEST_F(SeriesCaptureTest, FolderTakenByAFileHoldsFramesUntilRetry)
{
    const fs::path blocked = m_root / "blocked";
    // A regular file sits where the photo folder should be, so every save into it fails.
    std::ofstream(blocked) << "not a folder";
    Photos(blocked);
    Setting("Multi Images Count", 3);
    // The retry callback deletes the blocking file before answering Retry, so the retried saves
    // can create the folder.
    m_host.onHeld = [&] {
        fs::remove(blocked);   // the user clears the way, then retries
        return CapturePrompter::HeldChoice::Retry;
    };
    m_capture->ToggleSeries();
    for (int tick = 0; tick < 4; ++tick)
        m_capture->Tick();
    ASSERT_TRUE(test::WaitFor([&] { return m_host.saved.size() == 3; }, 20000));
    // All three failed frames are held and asked about once as a group. After the retry all three
    // are saved and none stay held.
    EXPECT_EQ(m_host.heldAsked, std::vector<int>{3});
    EXPECT_EQ(m_host.failures.size(), 1u) << "one box for the run of failures";
    EXPECT_EQ(FilesIn(blocked), 3u);
    EXPECT_EQ(m_capture->Queue()->HeldCount(), 0);
}

TEST_F(SeriesCaptureTest, HeldFramesSaveElsewhereAndCloseAsks)
{
    const fs::path blocked = m_root / "blocked";
    std::ofstream(blocked) << "not a folder";
    Photos(blocked);
    Setting("Multi Images Count", 2);
    m_capture->ToggleSeries();
    m_capture->Tick();
    m_capture->Tick();
    // The first two ticks fail and are held. The third tick reaches the limit of 2, and the
    // SaveElsewhere answer moves both held frames to otherFolder.
    m_host.onHeld = [] { return CapturePrompter::HeldChoice::SaveElsewhere; };
    m_host.otherFolder = (m_root / "elsewhere").string();
    fs::create_directories(m_host.otherFolder);
    m_capture->Tick();   // the limit: the series ends
    ASSERT_TRUE(test::WaitFor([&] { return m_host.saved.size() == 2; }, 20000));
    EXPECT_EQ(FilesIn(m_host.otherFolder), 2u);

    // Closing with a failed frame asks, and waits for the worker first.
    m_host.onHeld = [] { return CapturePrompter::HeldChoice::Discard; };
    // The blocked path is still a file, so this single tick's frame fails and is held. CloseCheck
    // then asks about exactly that one frame.
    Setting("Multi Images Count", 0);
    m_capture->ToggleSeries();
    m_capture->Tick();
    m_host.heldAsked.clear();
    // With a Discard answer, CloseCheck returns true and the series is off afterwards.
    EXPECT_TRUE(m_capture->CloseCheck());
    EXPECT_EQ(m_host.heldAsked, std::vector<int>{1});
    EXPECT_FALSE(m_host.flags.seriesOn);
}

} // namespace
} // namespace camlyn
