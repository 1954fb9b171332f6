// The live ruler: its state and mouse mapping, its drawing over real preview frames, the
// ruler commands, and the ruler pictures the build writes into the program folder.
#include "app/camera/RulerCommands.h"
#include "app/controller/CommandIds.h"
#include "base/ResolutionTable.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CaptureGraph.h"
#include "capture/RulerOverlay.h"
#include "capture/TestCamera.h"
#include "capture/ui/PreviewWidget.h"
#include "capture/ui/PreviewWindows.h"

#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <QtGui/QImageReader>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <map>

namespace camlyn {
namespace {

// The video rectangle is 640x480 at (80, 10). Positions are clamped to it and mapped to 0..1. For
// example, (20, 100) gives x 0 and y (100 - 10) / 480 = 0.1875, and (400, 250) gives (320/640,
// 240/480) = (0.5, 0.5).
TEST(RulerOverlay, MouseMapsThroughTheVideoRectangle)
{
    RulerOverlay ruler;
    ruler.Create();
    const VideoRect video{80, 10, 640, 480};
    EXPECT_FALSE(ruler.MouseAt(300, 300, video)) << "no tracking before the first show";
    ruler.Show(true);
    EXPECT_TRUE(ruler.Tracking());
    EXPECT_TRUE(ruler.MouseAt(20, 100, video));         // left of the video
    EXPECT_FLOAT_EQ(ruler.State().x, 0.0f);
    EXPECT_NEAR(ruler.State().y, 90.0f / 480, 1e-6);
    EXPECT_TRUE(ruler.MouseAt(400, 700, video));        // below it
    EXPECT_FLOAT_EQ(ruler.State().y, 1.0f);
    EXPECT_FLOAT_EQ(ruler.State().x, 0.5f);
    EXPECT_TRUE(ruler.MouseAt(400, 250, video));        // the centre
    // Less than 1 % in both directions: no move.
    EXPECT_FALSE(ruler.MouseAt(400 + 6, 250 + 4, video));
    EXPECT_FLOAT_EQ(ruler.State().x, 0.5f);
    EXPECT_FLOAT_EQ(ruler.State().y, 0.5f);
    // 7/640 is about 0.011, which passes the 1 % step.
    EXPECT_TRUE(ruler.MouseAt(400 + 7, 250, video));    // 7/640 > 1 %
    // Showing again re-centres.
    ruler.Show(false);
    EXPECT_FLOAT_EQ(ruler.State().x, 0.5f);
    EXPECT_FALSE(ruler.State().visible);
}

// Before Create, both calls fail. Afterwards only pictures 0 and 1 are accepted, and the refused
// selections leave picture 1 in place.
TEST(RulerOverlay, OnlyTwoPicturesAndOnlyOnceCreated)
{
    RulerOverlay ruler;
    EXPECT_EQ(ruler.SelectPicture(0), kHrFail);
    EXPECT_EQ(ruler.Move(0.2f, 0.2f), kHrFail);
    ruler.Create();
    EXPECT_EQ(ruler.SelectPicture(1), kHrOk);
    EXPECT_EQ(ruler.SelectPicture(2), kHrFail);
    EXPECT_EQ(ruler.SelectPicture(-1), kHrFail);
    EXPECT_EQ(ruler.State().picture, 1);
}

TEST(RulerPictures, EveryRecordingSizeHasARedRulerOfItsSize)
{
    // CAMLYN_PROGRAM_DIR is joined without a separator, so it must end with one.
    const std::string folder = std::string(CAMLYN_PROGRAM_DIR) + "Rule/";
    for (const ResolutionEntry& row : ResolutionTable()) {
        // For example, the 640x480 row is read from Rule/640_480.jpg.
        const QString path = QString::fromStdString(folder) + QString("%1_%2.jpg").arg(row.width).arg(row.height);
        QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(row.width, row.height)) << path.toStdString();
        // The centre lines are ink the stamp takes as its key (within 50 of pure red); the
        // corners are background it leaves alone.
        const QColor centre = image.pixelColor(row.width / 4, row.height / 2);
        EXPECT_TRUE(centre.red() > 205 && centre.green() < 50 && centre.blue() < 50)
            << path.toStdString() << " " << centre.name().toStdString();
        // The sample one eighth in from the corner, plus one pixel, must have green above 200,
        // which keeps it apart from the red key.
        const QColor corner = image.pixelColor(row.width / 8 + 1, row.height / 8 + 1);
        EXPECT_GT(corner.green(), 200) << path.toStdString();
    }
}

class RulerWidgetTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::App();
        ASSERT_TRUE(LoadResourceLibrary());
    }
    void SetUp() override
    {
        test::UseFreshSettings();
        SetTestCameraPresent(true);
        // The false argument enables no microphone; these tests need only the picture.
        EnableTestDevices({TestCameraSpec{}}, false);
    }
    void TearDown() override
    {
        m_engine.reset();
        m_owner.reset();
        DisableTestDevices();
    }
    // The preview size is written before Open so the engine picks it up. Waiting for three painted
    // frames ensures later grabs show a real camera frame.
    void Start(FrameSize preview)
    {
        WriteSettingInt(kSectionDevice, "Video Preview CX", preview.width);
        WriteSettingInt(kSectionDevice, "Video Preview CY", preview.height);
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(800, 600);
        m_owner->show();
        auto windows = std::make_unique<CPreviewWindows>(m_owner.get(), m_owner.get());
        m_windows = windows.get();
        m_engine = std::make_unique<CCaptureGraph>(m_owner.get(), std::move(windows), VideoRect{0, 0, 800, 520});
        ASSERT_EQ(m_engine->Open(), kHrOk);
        ASSERT_EQ(m_engine->Run(), kHrOk);
        PreviewWidget* widget = m_windows->PreviewWindow();
        ASSERT_TRUE(test::WaitFor([&] { return widget->FramesPainted() >= 3; }));
    }
    std::unique_ptr<QWidget> m_owner;
    CPreviewWindows* m_windows = nullptr;
    std::unique_ptr<CCaptureGraph> m_engine;
};

TEST_F(RulerWidgetTest, InkOverTheVideoWhiteLeavesItClippedToTheVideo)
{
    Start({640, 480});
    ASSERT_TRUE(m_engine->RulerAvailable());
    PreviewWidget* preview = m_windows->PreviewWindow();
    m_engine->ShowRuler(true);
    // Centred near the right edge: half the ruler lies beyond the video and must be cut.
    ASSERT_EQ(m_engine->MoveRuler(0.9f, 0.5f), kHrOk);
    // Stopping freezes the frame, so CurrentImage and the grab show the same picture.
    m_engine->Stop();   // one still frame to compare with
    preview->repaint();
    const QImage frame = preview->CurrentImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const VideoRect v = preview->VideoRectangle();
    const QImage video = shown.copy(v.left, v.top, v.width, v.height);
    // Scaling the last frame to the video rectangle gives what the widget would show without a
    // ruler. Both images are converted to RGB32 so their pixels compare directly.
    const QImage expected = frame.scaled(v.width, v.height);
    int ink = 0, changed = 0;
    for (int y = 0; y < video.height(); ++y)
        for (int x = 0; x < video.width(); ++x) {
            const QRgb got = video.pixel(x, y);
            // Untouched pixels match the scaled frame exactly. Any other pixel must be the ink
            // colour 0x20, 0x20, 0x20.
            if (got == expected.pixel(x, y))
                continue;
            ++changed;
            if (qRed(got) == 0x20 && qGreen(got) == 0x20 && qBlue(got) == 0x20)
                ++ink;
        }
    EXPECT_GT(ink, 500);
    EXPECT_EQ(changed, ink) << "every changed pixel is ruler ink: the white stays transparent";
    // The horizontal line starts at the ruler's left edge and runs to the video's edge.
    const int lineY = v.height / 2;
    // Five pixels left of the ruler's centre at nine tenths of the width must lie on its
    // horizontal line.
    EXPECT_EQ(video.pixel(v.width * 9 / 10 - 5, lineY), qRgb(0x20, 0x20, 0x20));
    // Nothing is drawn outside the video rectangle.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = v.left + v.width; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

// Records the controls the ruler commands enable.
struct Host : CameraModeHost, RecordingHost {
    CameraModeFlags flags;
    CCaptureGraph* engine = nullptr;
    std::map<int, bool> enabled, shown;
    RulerCommands* ruler = nullptr;
    CameraModeFlags& Flags() override { return flags; }
    CCaptureGraph* Engine() override { return engine; }
    QWidget* OwnerWindow() override { return nullptr; }
    void ShowImageView(bool) override {}
    void RedrawPreviewArea() override {}
    void SetStatusZoom() override {}
    void SetStatusPreviewText() override {}
    void UpdateEnables() override {}
    void ShowControl(int id, bool visible) override { shown[id] = visible; }
    // This forwards to the commands object, so ruler must be set before the first command.
    void UpdateRulerZoomButtons() override { ruler->UpdateZoomButtons(); }
    void StopSeriesWorker() override {}
    void ToggleSeries() override {}
    void ToggleVideo() override {}
    void StopRecordingOfLostCamera() override {}
    void KillRecordingTimer() override {}
    void CloseSlideShow() override {}
    DailyCounters& Counters() override { std::abort(); }
    void SetStatusRecording() override {}
    void SetRecordSeconds(int) override {}
    void EnableControl(int id, bool on) override { enabled[id] = on; }
    void HideRuler() override {}
    void OpenFolder(const QString&) override {}
};

TEST_F(RulerWidgetTest, ToggleAndZoomStepsOnALargePreview)
{
    Start({640, 480});
    Host host;
    RulerCommands commands(host, host);
    host.ruler = &commands;
    host.engine = m_engine.get();
    host.flags.previewOn = true;
    // While the ruler is off, HandleCommand returns false for zoom-in.
    EXPECT_FALSE(commands.HandleCommand(kCmdZoomIn)) << "without the ruler, zoom is the picture's";
    ASSERT_TRUE(commands.HandleCommand(kCmdRule));
    EXPECT_TRUE(host.flags.rulerOn);
    EXPECT_TRUE(m_engine->Ruler().State().visible);
    // With the ruler on, the Rule control is hidden and MyRule shown. At picture 0 on a 640x480
    // preview, only zoom-in is enabled.
    EXPECT_FALSE(host.shown.at(kCmdRule));
    EXPECT_TRUE(host.shown.at(kCmdMyRule));
    EXPECT_TRUE(host.enabled.at(kCmdZoomIn));
    EXPECT_FALSE(host.enabled.at(kCmdZoomOut));
    ASSERT_TRUE(commands.HandleCommand(kCmdZoomIn));
    EXPECT_EQ(m_engine->Ruler().State().picture, 1);
    EXPECT_FALSE(host.enabled.at(kCmdZoomIn));
    EXPECT_TRUE(host.enabled.at(kCmdZoomOut));
    // Stepping past picture 1 is refused, so both the step and the picture stay at 1.
    commands.Step(1);   // beyond the second picture: refused
    EXPECT_EQ(commands.CurrentStep(), 1);
    EXPECT_EQ(m_engine->Ruler().State().picture, 1);
    ASSERT_TRUE(commands.HandleCommand(kCmdZoomOut));
    EXPECT_EQ(m_engine->Ruler().State().picture, 0);
    // MyRule turns the ruler off and disables both zoom controls.
    ASSERT_TRUE(commands.HandleCommand(kCmdMyRule));
    EXPECT_FALSE(host.flags.rulerOn);
    EXPECT_FALSE(m_engine->Ruler().State().visible);
    EXPECT_FALSE(host.enabled.at(kCmdZoomIn));
    EXPECT_FALSE(host.enabled.at(kCmdZoomOut));
}

TEST_F(RulerWidgetTest, SmallPreviewKeepsBothZoomButtonsOff)
{
    // On a 320x240 preview the ruler still turns on, but neither zoom control is enabled.
    Start({320, 240});
    Host host;
    RulerCommands commands(host, host);
    host.ruler = &commands;
    host.engine = m_engine.get();
    host.flags.previewOn = true;
    ASSERT_TRUE(commands.HandleCommand(kCmdRule));
    EXPECT_TRUE(host.flags.rulerOn);
    EXPECT_FALSE(host.enabled.at(kCmdZoomIn));
    EXPECT_FALSE(host.enabled.at(kCmdZoomOut));
}

TEST_F(RulerWidgetTest, WithoutTheWidgetRendererTheCommandsDoNothing)
{
    // The legacy renderer's models (at a large preview) draw into a native window.
    WriteSettingString(kSectionDevice, "Selected VID", "05b9");
    WriteSettingString(kSectionDevice, "Selected PID", "1550");
    TestCameraSpec legacy;
    legacy.vendorId = "05b9";
    legacy.productId = "1550";
    legacy.sizes = {{640, 480}, {2592, 1944}};
    legacy.mjpeg = false;
    EnableTestDevices({legacy}, false);
    WriteSettingInt(kSectionDevice, "Video Preview CX", 2592);
    WriteSettingInt(kSectionDevice, "Video Preview CY", 1944);
    m_owner = std::make_unique<QWidget>();
    auto windows = std::make_unique<CPreviewWindows>(m_owner.get(), m_owner.get());
    // Only Open is called, with no Run, since the test checks availability and not drawing.
    m_engine = std::make_unique<CCaptureGraph>(m_owner.get(), std::move(windows), VideoRect{0, 0, 800, 520});
    ASSERT_EQ(m_engine->Open(), kHrOk);
    ASSERT_FALSE(m_engine->UsesWidgetRenderer());
    Host host;
    RulerCommands commands(host, host);
    host.ruler = &commands;
    host.engine = m_engine.get();
    host.flags.previewOn = true;
    EXPECT_FALSE(m_engine->RulerAvailable());
    // The return value is not checked. What matters is that rulerOn stays false and no control was
    // shown or hidden.
    commands.HandleCommand(kCmdRule);
    EXPECT_FALSE(host.flags.rulerOn);
    EXPECT_TRUE(host.shown.empty());
}

} // namespace
} // namespace camlyn
