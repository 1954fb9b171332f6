// The Video command on a real engine with the test camera: press filter, 3 s rule, file
// names and numbers, the low-disk watch, failed starts and the unfiltered end.
#include "app/camera/CameraModes.h"
#include "app/camera/VideoRecorder.h"
#include "app/controller/ControllerLogic.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CaptureGraph.h"
#include "capture/TestCamera.h"
#include "capture/ui/PreviewWindows.h"

#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace camlyn {
namespace {

// A real widget that serves as both hosts and owns the engine, the camera modes and the recorder.
// Time and free space come from injected callbacks, so the tests control both.
class Controller : public QWidget, public CameraModeHost, public RecordingHost {
public:
    // The counters' date, 2026-03-07, appears in every video name that Name() builds.
    Controller() : counters(CalendarDate{2026, 3, 7})
    {
        auto windows = std::make_unique<CPreviewWindows>(this, this);
        engine = std::make_unique<CCaptureGraph>(this, std::move(windows), VideoRect{0, 0, 640, 480});
        modes = std::make_unique<CameraModes>(*this);
        video = std::make_unique<VideoRecorder>(*this, *this);
        // The recorder reads time from `now`, which PressAt sets. Free space is freeKiB, where -1
        // means unmeasured.
        video->SetClock([this] { return now; });
        video->SetFreeDisk([this](const std::string&) { return freeKiB; });
    }
    ~Controller() override
    {
        // The recorder goes first, then the modes, then the engine.
        video.reset();
        modes.reset();
        engine.reset();
    }

    CameraModeFlags& Flags() override { return flags; }
    CCaptureGraph* Engine() override { return engine.get(); }
    QWidget* OwnerWindow() override { return this; }
    void ShowImageView(bool) override {}
    void RedrawPreviewArea() override {}
    void SetStatusZoom() override { status = "zoom"; }
    void SetStatusPreviewText() override { status = "preview"; }
    void UpdateEnables() override {}
    void ShowControl(int, bool) override {}
    void UpdateRulerZoomButtons() override {}
    void StopSeriesWorker() override {}
    void ToggleSeries() override { flags.seriesOn = !flags.seriesOn; }
    void ToggleVideo() override { video->Toggle(); }
    void StopRecordingOfLostCamera() override { video->End(); }
    void KillRecordingTimer() override {}
    void CloseSlideShow() override {}
    void EndRecording() override { video->End(); }

    DailyCounters& Counters() override { return counters; }
    // The seconds count is post-incremented, so the first status after a start reads "recording
    // 0". A test can set seconds to pick the next number shown.
    void SetStatusRecording() override { status = QString("recording %1").arg(seconds++); }
    void SetRecordSeconds(int s) override { seconds = s; }
    void EnableControl(int id, bool enabled) override { enables[id] = enabled; }
    void HideRuler() override { flags.rulerOn = false; }
    void OpenFolder(const QString& folder) override { opened << folder; }

    // Presses Video at `atMs` on the injected clock.
    void PressAt(qint64 atMs)
    {
        now = atMs;
        video->Toggle();
    }

    CameraModeFlags flags;
    DailyCounters counters;
    QString status;
    int seconds = 0;
    std::map<int, bool> enables;
    QStringList opened;
    // Reports a lost recording with message 31131 naming the file, which the unplug test expects
    // to see exactly once.
    bool ReportLostRecording() override
    {
        ShowMessage(31131, this, {video->File()});
        return true;
    }

    qint64 now = 0;
    int freeKiB = -1;
    std::unique_ptr<CCaptureGraph> engine;
    std::unique_ptr<CameraModes> modes;
    std::unique_ptr<VideoRecorder> video;

protected:
    bool event(QEvent* e) override
    {
        // Each event is offered to the modes first, then to the recorder; anything neither takes
        // goes to QWidget.
        if ((modes && modes->HandleMessage(e)) || (video && video->HandleMessage(e)))
            return true;
        return QWidget::event(e);
    }
};

class VideoRecorderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::App();
        LoadResourceLibrary();
    }

    void SetUp() override
    {
        test::UseFreshSettings();
        SetTestCameraPresent(true);
        EnableTestDevices({TestCameraSpec{}}, true);
        WriteSettingInt(kSectionDevice, "Video Preview CX", 320);
        WriteSettingInt(kSectionDevice, "Video Preview CY", 240);
        WriteSettingString(kSectionDevice, "Video Path", m_dir.path().toStdString());
        // Index 2 selects 320 x 240 and index 3 selects 15 fps.
        WriteSettingInt(kSectionDevice, "Video Record Resolution", 2);   // 320 x 240
        WriteSettingInt(kSectionDevice, "Video Record FPS", 3);          // 15
        // Resets the first-press state, so the first press of each test is taken unfiltered.
        VideoRecorder::ResetFirstPress();
        c = std::make_unique<Controller>();
        c->resize(800, 600);
        c->show();
        // The engine must open and the preview must run before any Video press.
        ASSERT_EQ(c->engine->Open(), kHrOk);
        c->modes->Acquire();
        ASSERT_TRUE(c->flags.previewOn);
    }

    void TearDown() override
    {
        c.reset();
        DisableTestDevices();
    }

    QString Name(int number) const { return m_dir.filePath(QString("Video-%1_2026-03-07.wmv").arg(number)); }

    QTemporaryDir m_dir;
    test::MessageBoxAnswerer m_answerer;
    std::unique_ptr<Controller> c;
};

TEST_F(VideoRecorderTest, PressFilterAndTheThreeSecondRule)
{
    const int first = c->counters.videoNumber();
    // Every press, taken or ignored, starts a new 3 s window measured from that press.
    c->PressAt(100000);                      // the run's first press is always taken
    ASSERT_TRUE(c->flags.recordingOn);
    EXPECT_TRUE(c->video->TimerRunning());
    EXPECT_EQ(c->status, "recording 0");
    EXPECT_FALSE(c->enables.at(kCmdAcquire));
    EXPECT_TRUE(c->engine->IsRecording());
    EXPECT_EQ(c->video->File(), Name(first));
    c->PressAt(102000);                      // 2 s after the previous press: ignored
    c->PressAt(104500);                      // 2.5 s after the ignored one: ignored too
    EXPECT_TRUE(c->flags.recordingOn);
    // 107500 is exactly 3 s after the ignored press at 104500, so it passes the filter. The
    // recording has run 7.5 s, so the stop is taken.
    c->PressAt(107500);                      // 3 s after that press: taken, and past 3 s
    EXPECT_FALSE(c->flags.recordingOn);
    EXPECT_FALSE(c->video->TimerRunning());
    EXPECT_FALSE(c->engine->IsRecording());
    EXPECT_TRUE(c->engine->IsRunning());
    EXPECT_EQ(c->status, "preview");
    // A normal stop opens the video folder once.
    EXPECT_EQ(c->opened, QStringList{m_dir.path()});
    EXPECT_TRUE(c->enables.at(kCmdAcquire));
    EXPECT_TRUE(QFile::exists(Name(first)));

    // The next start takes the next number; a stop exactly 3 s after it is not taken.
    c->PressAt(120000);
    ASSERT_TRUE(c->flags.recordingOn);
    EXPECT_EQ(c->video->File(), Name(first + 1));
    // 123000 passes the press filter, but the recording has run only 3 s since 120000, not more,
    // so it keeps going.
    c->PressAt(123000);
    EXPECT_TRUE(c->flags.recordingOn);
    // 126001 is 3001 ms after the last press and 6001 ms into the recording, so it stops. Two
    // recordings leave the counter at first + 2.
    c->PressAt(126001);
    EXPECT_FALSE(c->flags.recordingOn);
    EXPECT_EQ(c->counters.videoNumber(), first + 2);
}

TEST_F(VideoRecorderTest, AnExistingFileIsNeverOverwritten)
{
    const int number = c->counters.videoNumber();
    QFile taken(Name(number));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("earlier video");
    taken.close();
    // The existing file takes up `number`, so recording goes to number + 1. The press at 5000
    // comes 4 s later and stops it.
    c->PressAt(1000);
    ASSERT_TRUE(c->flags.recordingOn);
    EXPECT_EQ(c->video->File(), Name(number + 1));
    c->PressAt(5000);
    QFile earlier(Name(number));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier video");
    EXPECT_EQ(c->counters.videoNumber(), number + 2);
}

TEST_F(VideoRecorderTest, LowDiskTickStopsBelowOneHundredMebibytes)
{
    struct Case { int freeKiB; bool stops; };
    // Free space is in KiB: -1 is unmeasured and 102400 is exactly 100 MiB, so neither stops the
    // recording. 0, 1 and 102399 do.
    const Case cases[] = {{-1, false}, {0, true}, {1, true}, {102399, true}, {102400, false}};
    qint64 t = 10000;
    for (const Case& k : cases) {
        // Each start uses unmeasured space so the start itself is never affected. t advances by 10
        // s so every start passes the press filter.
        c->freeKiB = -1;
        c->PressAt(t);
        ASSERT_TRUE(c->flags.recordingOn) << k.freeKiB;
        m_answerer.Clear();
        c->opened.clear();
        c->freeKiB = k.freeKiB;
        // Setting 5 makes a recording that continues show "recording 5" after the tick.
        c->seconds = 5;
        c->video->Tick();
        EXPECT_EQ(!c->flags.recordingOn, k.stops) << k.freeKiB;
        if (k.stops) {
            EXPECT_FALSE(c->engine->IsRecording());
            EXPECT_EQ(c->status, "preview");
            EXPECT_EQ(c->opened.size(), 1);
            ASSERT_TRUE(test::WaitFor([&] { return !m_answerer.Texts().isEmpty(); }));
            // The low-disk message must name the recording's file.
            EXPECT_TRUE(m_answerer.Texts()[0].contains(c->video->File())) << m_answerer.Texts()[0].toStdString();
        } else {
            EXPECT_EQ(c->status, "recording 5");
            // End stops the recording directly, without the press rules, ready for the next case.
            c->video->End();
        }
        t += 10000;
    }
}

TEST_F(VideoRecorderTest, AFailedStartUndoesEverythingAndTakesNoNumber)
{
    // A file where the video folder should be: nothing can be written there.
    const QString blocked = m_dir.filePath("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A regular file set as the video path makes the start fail.
    WriteSettingString(kSectionDevice, "Video Path", blocked.toStdString());
    const int number = c->counters.videoNumber();
    c->PressAt(1000);
    EXPECT_FALSE(c->flags.recordingOn);
    EXPECT_FALSE(c->video->TimerRunning());
    EXPECT_EQ(c->status, "preview");
    // A failed start takes no number, and the preview keeps running. The message is resource text
    // 31132 filled with the file name.
    EXPECT_EQ(c->counters.videoNumber(), number);
    EXPECT_TRUE(c->engine->IsRunning());
    ASSERT_TRUE(test::WaitFor([&] { return !m_answerer.Texts().isEmpty(); }));
    EXPECT_EQ(m_answerer.Texts()[0], FormatResText(ResString(31132), {c->video->File()}));
}

TEST_F(VideoRecorderTest, StopRequestEndsTheRecordingFirstEvenWithinThreeSeconds)
{
    c->PressAt(1000);
    ASSERT_TRUE(c->flags.recordingOn);
    const QString file = c->video->File();
    // A predicate that is always false turns WaitFor into a 1500 ms wait while the recording runs.
    test::WaitFor([] { return false; }, 1500);
    // 1 s after the start a Video press would be filtered, but StopCameraActivity still ends both
    // the recording and the preview, and opens no folder.
    c->now = 2000;   // within 3 s: a Video press would be ignored, a stop request is not
    c->modes->StopCameraActivity();
    EXPECT_FALSE(c->flags.recordingOn);
    EXPECT_FALSE(c->flags.previewOn);
    EXPECT_FALSE(c->video->TimerRunning());
    EXPECT_TRUE(c->opened.isEmpty());
    const QString probe = "ffprobe -v error -count_frames -select_streams v -show_entries "
                          "stream=nb_read_frames -of csv=p=0 '" + file + "'";
    // ffprobe counts the decoded video frames. pclose returning 0 means it exited cleanly. Over 10
    // frames fits 1.5 s at 15 fps.
    FILE* pipe = popen(probe.toLocal8Bit().constData(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    fgets(line, sizeof line, pipe);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_GT(std::atoi(line), 10) << "the file must be finished and playable";
}

TEST_F(VideoRecorderTest, UnpluggedCameraSaysWhereTheRecordingWasSaved)
{
    c->PressAt(1000);
    ASSERT_TRUE(c->flags.recordingOn);
    const QString file = c->video->File();
    test::WaitFor([] { return false; }, 2000);
    // Unplugging after 2 s of recording must end it with exactly one 31131 message naming the
    // file, open no folder and stop the preview.
    SetTestCameraPresent(false);
    ASSERT_TRUE(test::WaitFor([&] { return !c->flags.recordingOn && !m_answerer.Texts().isEmpty(); }));
    EXPECT_EQ(m_answerer.Texts(), QStringList{FormatResText(ResString(31131), {file})});
    EXPECT_FALSE(c->flags.previewOn);
    EXPECT_FALSE(c->video->TimerRunning());
    EXPECT_TRUE(c->opened.isEmpty());
    EXPECT_FALSE(c->engine->IsRecording());
    const QString probe = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file + "'";
    FILE* pipe = popen(probe.toLocal8Bit().constData(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    fgets(line, sizeof line, pipe);
    EXPECT_EQ(pclose(pipe), 0);
    // The file's duration must match the 2 s recorded, within 0.7 s.
    EXPECT_NEAR(std::atof(line), 2.0, 0.7);
}

} // namespace
} // namespace camlyn
