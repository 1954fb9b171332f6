// Recording: the profile table, and real recordings from the test camera and microphone,
// checked with ffprobe.
#include "capture/CameraMessages.h"
#include "capture/CaptureGraph.h"
#include "capture/RecordingProfile.h"
#include "capture/TestCamera.h"
#include "capture/ui/PreviewWidget.h"
#include "capture/ui/PreviewWindows.h"

#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace camlyn {
namespace {

// Each row is a requested width, height, frame rate and quality, followed by the bit rate and
// frame rate the profile must choose. The last check matches 10,000,000 / 15 = 666666.67,
// truncated to 666666.
TEST(RecordingProfile, SizeAndQualityChooseRateAndBitRate)
{
    struct Case { int w, h, fps, quality, bitRate, rate; };
    // In this table the two largest sizes always get 10 fps. 1024x768 and 800x600 get 15 fps
    // whether 30 or 5 was asked. The smaller sizes keep the rate that was asked.
    const Case cases[] = {
        {1280, 1024, 30, 1, 2000000, 10},   // large: fixed rate whatever was asked
        {640, 480, 15, 0, 768000, 15},
        {176, 144, 25, 2, 1000000, 25},     // 176 > 160: the 320x240 row
        {160, 120, 5, 1, 128000, 5},
        {1024, 768, 30, 2, 2500000, 15},
        {1920, 1080, 30, 1, 2500000, 10},
        {640, 480, 30, -3, 768000, 30},     // quality below 0 counts as 0
        {640, 480, 30, 7, 2000000, 30},
        {800, 600, 5, 2, 2500000, 15},
    };
    for (const Case& c : cases) {
        const RecordingProfile p = ChooseRecordingProfile(c.w, c.h, c.fps, c.quality);
        EXPECT_EQ(p.videoBitRate, c.bitRate) << c.w << "x" << c.h << " q" << c.quality;
        EXPECT_EQ(p.framesPerSecond, c.rate) << c.w << "x" << c.h;
        // A key frame spacing equal to the rate is one key frame per second of video.
        EXPECT_EQ(p.keyFrameSpacing, c.rate);
    }
    EXPECT_EQ(ChooseRecordingProfile(640, 480, 15, 0).avgTimePerFrame, 666666);
}

TEST(RecordingProfile, StoredIndexesOfRateAndSize)
{
    // Stored indexes 0 to 5 step the rate down from 30 by 5. Indexes on either side of that range
    // fall back to 30.
    const int rates[] = {30, 25, 20, 15, 10, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RecordFramesPerSecond(i), rates[i]);
    EXPECT_EQ(RecordFramesPerSecond(-1), 30);
    EXPECT_EQ(RecordFramesPerSecond(6), 30);
    EXPECT_EQ(RecordSizeForRow(5), (FrameSize{800, 600}));
    // Both -1 and the indexes from 19 up give the largest size, 3840x2400.
    for (int index : {-1, 19, 20, 25})
        EXPECT_EQ(RecordSizeForRow(index), (FrameSize{3840, 2400})) << index;
}

// What ffprobe reads of a file: per stream type its frame count and duration.
struct StreamInfo { int frames = 0; double duration = 0; int width = 0, height = 0; double lastPts = 0; };
// ok is true only when at least one stream line was parsed. streams is keyed by ffprobe's
// codec_type, such as "video" or "audio".
struct FileInfo {
    bool ok = false;
    double duration = 0;
    std::map<std::string, StreamInfo> streams;
};

// Collects the command's standard output. If the exit status is not zero, the result is emptied,
// so a failed ffprobe reads as no streams and a duration of 0.
std::string Run(const std::string& cmd)
{
    std::string out;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        char buffer[512];
        // Each fgets call reads at most 511 characters. Longer lines come back in pieces that are
        // appended in order, so nothing is lost.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (pclose(pipe) != 0)
            out.clear();
    }
    return out;
}

// "key=value|key=value" of one ffprobe line.
std::map<std::string, std::string> Fields(const std::string& line)
{
    // Items without '=' are dropped, and a repeated key keeps its last value. For example,
    // "codec_type=video|width=320" gives codec_type=video and width=320.
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find('|', at);
        if (end == std::string::npos)
            end = line.size();
        const std::string item = line.substr(at, end - at);
        if (const size_t eq = item.find('='); eq != std::string::npos)
            fields[item.substr(0, eq)] = item.substr(eq + 1);
        // Stepping past the separator ends the loop once end has reached the line's size.
        at = end + 1;
    }
    return fields;
}

// Runs ffprobe three times: once for the per-stream lines, once for the video packet times, and
// once for the container duration.
FileInfo Probe(const QString& file)
{
    FileInfo info;
    const std::string quoted = "'" + file.toStdString() + "'";
    // -count_frames makes ffprobe read the whole stream to fill nb_read_frames. compact with p=0
    // prints one "key=value|..." line per stream.
    const std::string streams = Run("ffprobe -v error -count_frames -show_entries "
                                    "stream=codec_type,nb_read_frames,duration,width,height "
                                    "-of compact=p=0 " + quoted);
    size_t at = 0;
    while (at < streams.size()) {
        size_t end = streams.find('\n', at);
        if (end == std::string::npos)
            end = streams.size();
        auto f = Fields(streams.substr(at, end - at));
        at = end + 1;
        // Lines without a codec_type, such as the empty text after the final newline, are skipped.
        // A second stream of the same type would overwrite the first.
        if (f["codec_type"].empty())
            continue;
        StreamInfo& s = info.streams[f["codec_type"]];
        // A missing field parses as 0 through atoi and atof.
        s.frames = std::atoi(f["nb_read_frames"].c_str());
        s.duration = std::atof(f["duration"].c_str());
        s.width = std::atoi(f["width"].c_str());
        s.height = std::atoi(f["height"].c_str());
    }
    // The header's stream duration may run past the last frame; the frames' own times tell
    // whether any are missing.
    if (info.streams.count("video")) {
        const std::string times = Run("ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 " + quoted);
        // Starting the search two characters from the end skips the final newline, so the match is
        // the newline before the last line. For "0.000000\n0.066667\n" the last time read is
        // 0.066667. With a single line there is no match, and the whole text is parsed.
        const size_t last = times.find_last_of('\n', times.size() >= 2 ? times.size() - 2 : 0);
        info.streams["video"].lastPts = std::atof(times.substr(last == std::string::npos ? 0 : last + 1).c_str());
    }
    info.duration = std::atof(Run("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted).c_str());
    // ok depends on the stream query alone; the container duration is not checked.
    info.ok = !info.streams.empty();
    return info;
}

class RecordingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::App(); }

    void SetUp() override
    {
        // Settings are emptied before anything is written, so the preview size below lands in this
        // process's own file on top of the defaults.
        test::UseFreshSettings();
        SetTestCameraPresent(true);
        // The true argument supplies a microphone. The test that passes false expects NoAudio.
        EnableTestDevices({TestCameraSpec{}}, true);
        WriteSettingInt(kSectionDevice, "Video Preview CX", 640);
        WriteSettingInt(kSectionDevice, "Video Preview CY", 480);
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(800, 600);
        m_owner->show();
        // The filter sees every event sent to the controller and counts device-lost and
        // recording-failed messages. It returns false, so the controller still receives them.
        m_controller.installEventFilter(&m_messages);
        // Setting CAMLYN_KEEP_TEST_FILES keeps the recordings for inspection after the run.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("CAMLYN_KEEP_TEST_FILES"));
    }

    void TearDown() override
    {
        // The engine, which owns the preview windows, goes before the owner widget those windows
        // were created under.
        m_engine.reset();
        m_owner.reset();
        // The camera is restored because the unplug test leaves it absent.
        SetTestCameraPresent(true);
        DisableTestDevices();
    }

    // Ownership of the windows passes to the engine, and a raw pointer is kept for counting
    // painted frames. Open and Run are only EXPECTed, so the engine is returned even when they
    // fail.
    CCaptureGraph& StartPreview()
    {
        auto windows = std::make_unique<CPreviewWindows>(m_owner.get(), &m_controller);
        m_windows = windows.get();
        m_engine = std::make_unique<CCaptureGraph>(&m_controller, std::move(windows), VideoRect{0, 0, 640, 480});
        EXPECT_EQ(m_engine->Open(), kHrOk);
        EXPECT_EQ(m_engine->Run(), kHrOk);
        return *m_engine;
    }

    int PaintedFrames() const
    {
        return static_cast<int>(m_windows->PreviewWindow()->FramesPainted());
    }

    // Counts the controller messages the engine posts.
    struct MessageCounter : QObject {
        std::map<int, int> seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            const int type = static_cast<int>(event->type());
            if (type == kMsgDeviceLost || type == kMsgRecordingFailed)
                ++seen[type];
            return false;
        }
    };

    QString File(const char* name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QObject m_controller;
    MessageCounter m_messages;
    test::MessageBoxAnswerer m_answerer;
    std::unique_ptr<QWidget> m_owner;
    CPreviewWindows* m_windows = nullptr;
    std::unique_ptr<CCaptureGraph> m_engine;
};

TEST_F(RecordingTest, RecordingHasPictureAndSoundAndThePreviewRunsOn)
{
    CCaptureGraph& engine = StartPreview();
    ASSERT_FALSE(engine.NoAudio());
    // A recording that starts well into the preview still starts at 0:00.
    test::WaitFor([] { return false; }, 1500);
    const QString file = File("Video-1.wmv");
    // The recording is 320x240 at 15 fps with quality 2.
    ASSERT_TRUE(engine.StartRecording(file.toStdString(), 320, 240, 15, 2));
    EXPECT_TRUE(engine.IsRecording());
    const int paintedAtStart = PaintedFrames();
    test::WaitFor([] { return false; }, 6000);
    // More than 60 new frames in the 6 s wait means the preview painted over 10 frames a second
    // while recording.
    EXPECT_GT(PaintedFrames(), paintedAtStart + 60) << "the preview must run on while recording";
    EXPECT_TRUE(engine.StopRecording());
    EXPECT_FALSE(engine.IsRecording());
    EXPECT_TRUE(engine.IsRunning());
    const int paintedAtStop = PaintedFrames();
    EXPECT_TRUE(test::WaitFor([&] { return PaintedFrames() > paintedAtStop + 5; }));

    const FileInfo info = Probe(file);
    ASSERT_TRUE(info.ok);
    ASSERT_EQ(info.streams.count("video"), 1u);
    ASSERT_EQ(info.streams.count("audio"), 1u);
    const StreamInfo& video = info.streams.at("video");
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    // The container duration must match the 6 s between start and stop to within 0.6 s.
    EXPECT_NEAR(info.duration, 6.0, 0.6);
    // At 15 fps the frames sit at 0, 1/15, ... up to lastPts, so a file without gaps has lastPts *
    // 15 + 1 frames. For example, lastPts 5.933 gives 90 frames.
    EXPECT_NEAR(video.frames, video.lastPts * 15 + 1, 1.0);
    EXPECT_NEAR(info.streams.at("audio").duration, video.duration, 0.2);

    // The writer can be used again in the same run.
    const QString second = File("Video-2.wmv");
    // A different size and quality is used to check that the writer is set up again from scratch.
    ASSERT_TRUE(engine.StartRecording(second.toStdString(), 640, 480, 30, 1));
    test::WaitFor([] { return false; }, 1500);
    EXPECT_TRUE(engine.StopRecording());
    EXPECT_TRUE(Probe(second).ok);
}

TEST_F(RecordingTest, WithoutMicrophoneTheVideoHasNoSound)
{
    // This replaces the devices enabled in SetUp with the same camera and no microphone.
    EnableTestDevices({TestCameraSpec{}}, false);
    CCaptureGraph& engine = StartPreview();
    ASSERT_TRUE(engine.NoAudio());
    const QString file = File("silent.wmv");
    ASSERT_TRUE(engine.StartRecording(file.toStdString(), 320, 240, 10, 0));
    test::WaitFor([] { return false; }, 2500);
    EXPECT_TRUE(engine.StopRecording());
    const FileInfo info = Probe(file);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.streams.count("audio"), 0u);
    ASSERT_EQ(info.streams.count("video"), 1u);
    EXPECT_NEAR(info.streams.at("video").frames, info.streams.at("video").lastPts * 10 + 1, 1.0);
    // Ten frames a second over the 2.5 s wait is about 25 frames.
    EXPECT_NEAR(info.streams.at("video").frames, 25, 4);
}

TEST_F(RecordingTest, StartIsRefusedWithoutFileOrPreview)
{
    auto windows = std::make_unique<CPreviewWindows>(m_owner.get(), &m_controller);
    m_windows = windows.get();
    m_engine = std::make_unique<CCaptureGraph>(&m_controller, std::move(windows), VideoRect{0, 0, 640, 480});
    ASSERT_EQ(m_engine->Open(), kHrOk);
    // After Open but before Run, the preview is not running, so the start is refused.
    EXPECT_FALSE(m_engine->StartRecording(File("a.wmv").toStdString(), 320, 240, 15, 2));
    ASSERT_EQ(m_engine->Run(), kHrOk);
    // An empty file name is refused even while the preview runs.
    EXPECT_FALSE(m_engine->StartRecording("", 320, 240, 15, 2));
    // A folder that does not exist: refused, nothing left recording, the preview runs on.
    EXPECT_FALSE(m_engine->StartRecording(File("no/such/folder/a.wmv").toStdString(), 320, 240, 15, 2));
    EXPECT_FALSE(m_engine->IsRecording());
    EXPECT_TRUE(m_engine->IsRunning());
    const int painted = PaintedFrames();
    EXPECT_TRUE(test::WaitFor([&] { return PaintedFrames() > painted + 5; }));
}

TEST_F(RecordingTest, UnpluggedCameraEndsPictureAndSoundTogether)
{
    CCaptureGraph& engine = StartPreview();
    const QString file = File("unplugged.wmv");
    ASSERT_TRUE(engine.StartRecording(file.toStdString(), 320, 240, 15, 2));
    test::WaitFor([] { return false; }, 3000);
    // The unplug comes after 3 s of recording, which is the video duration checked below.
    SetTestCameraPresent(false);
    ASSERT_TRUE(test::WaitFor([&] { return m_messages.seen[kMsgDeviceLost] == 1; }));
    // The controller gets to it a while later; the sound has ended already.
    test::WaitFor([] { return false; }, 1000);
    engine.StopRecording();
    const FileInfo info = Probe(file);
    ASSERT_TRUE(info.ok);
    ASSERT_EQ(info.streams.count("audio"), 1u);
    const double video = info.streams.at("video").duration;
    EXPECT_NEAR(video, 3.0, 0.6);
    // The tight margin shows the sound stopped with the camera. If it had stopped at StopRecording
    // a second later, the audio would run about 1 s longer.
    EXPECT_NEAR(info.streams.at("audio").duration, video, 0.1);
    // A lost camera is reported as device-lost only, never as a recording failure.
    EXPECT_EQ(m_messages.seen[kMsgRecordingFailed], 0);
}

TEST_F(RecordingTest, WriteFailureStopsOnlyTheRecording)
{
    CCaptureGraph& engine = StartPreview();
    // The program ignores SIGXFSZ; a write beyond the limit then fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // This limits the size of any file this process writes to 300 KiB, so a 640x480 recording soon
    // hits it.
    limited.rlim_cur = 300 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString file = File("limited.wmv");
    ASSERT_TRUE(engine.StartRecording(file.toStdString(), 640, 480, 30, 2));
    const bool failed = test::WaitFor([&] { return m_messages.seen[kMsgRecordingFailed] == 1; }, 8000);
    // The limit is restored before the assert, so a failure here cannot leave it in force for
    // later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(engine.RecordingFailed());
    // The camera was not stopped by the writer's error.
    const int painted = PaintedFrames();
    EXPECT_TRUE(test::WaitFor([&] { return PaintedFrames() > painted + 10; }));
    EXPECT_EQ(m_messages.seen[kMsgDeviceLost], 0);
    // After the writer failed, StopRecording reports false.
    EXPECT_FALSE(engine.StopRecording());
    EXPECT_TRUE(engine.IsRunning());
    const FileInfo info = Probe(file);
    ASSERT_EQ(info.streams.count("video"), 1u);
    // The frames written before the limit are still readable.
    EXPECT_GT(info.streams.at("video").frames, 10);
}

} // namespace
} // namespace camlyn
