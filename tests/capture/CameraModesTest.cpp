// The camera modes with a real engine, the test camera and the real windows (offscreen):
// Acquire, device lost, full screen, stop camera activity, suspend, the property dialog.
#include "app/camera/CameraModes.h"
#include "app/camera/SuspendWatcher.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CameraMessages.h"
#include "capture/CaptureGraph.h"
#include "capture/TestCamera.h"
#include "capture/ui/DevicePropertyDialog.h"
#include "capture/ui/FullScreenCloseButton.h"
#include "capture/ui/PreviewWidget.h"
#include "capture/ui/PreviewWindows.h"

#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace camlyn {
namespace {

// The controller as the camera modes see it: its window, flags and engine, recording what
// the modes ask of it. Messages posted to it go to the modes, as in the program.
class TestController : public QWidget, public CameraModeHost {
public:
    // Builds the same layout the modes expect: a 640 x 480 image view at (10, 10), and a capture
    // graph whose video rectangle matches it.
    TestController()
    {
        resize(800, 600);
        imageView.setParent(this);
        imageView.setGeometry(10, 10, 640, 480);
        // The graph takes ownership of the preview windows; tests reach them again through
        // Presenter().
        auto windows = std::make_unique<CPreviewWindows>(this, this);
        engine = std::make_unique<CCaptureGraph>(this, std::move(windows), VideoRect{10, 10, 640, 480});
        // The modes are created last, so Engine() already returns the graph when they receive this
        // host.
        modes = std::make_unique<CameraModes>(*this);
    }
    ~TestController() override
    {
        // Modes are destroyed before the engine, and both before the window and image view go.
        // event() checks modes for null, so later events fall through to QWidget.
        modes.reset();
        engine.reset();
    }

    CameraModeFlags& Flags() override { return flags; }
    CCaptureGraph* Engine() override { return engine.get(); }
    QWidget* OwnerWindow() override { return this; }
    void ShowImageView(bool visible) override { imageView.setVisible(visible); }
    void RedrawPreviewArea() override { update(); }
    // The two status overrides store different strings, so a test can tell which one the modes
    // called last.
    void SetStatusZoom() override { status = "100%"; }
    void SetStatusPreviewText() override { status = ResString(31066); }
    void UpdateEnables() override { ++enableUpdates; }
    void ShowControl(int commandId, bool visible) override { shown[commandId] = visible; }
    void UpdateRulerZoomButtons() override {}
    void StopSeriesWorker() override { ++seriesWorkerStops; }
    // Toggling the flags stands in for the real series and recording, so tests can see a stop as
    // the flag turning false.
    void ToggleSeries() override { flags.seriesOn = !flags.seriesOn; }
    void ToggleVideo() override { flags.recordingOn = !flags.recordingOn; }
    void StopRecordingOfLostCamera() override {}
    void KillRecordingTimer() override {}
    void CloseSlideShow() override {}

    // Presenter() is the CPreviewWindows handed to the graph; the reference cast throws if it is
    // anything else.
    PreviewWidget* Preview() { return dynamic_cast<CPreviewWindows&>(engine->Presenter()).PreviewWindow(); }
    QWidget* FullScreenWindow() { return dynamic_cast<CPreviewWindows&>(engine->Presenter()).FullScreenWindow(); }

    CameraModeFlags flags;
    QWidget imageView;
    QString status;
    int enableUpdates = 0;
    int seriesWorkerStops = 0;
    std::map<int, bool> shown;
    std::unique_ptr<CCaptureGraph> engine;
    std::unique_ptr<CameraModes> modes;

protected:
    bool event(QEvent* e) override
    {
        // Every event goes to the modes first, so messages the engine posts reach them as they
        // would in the program.
        if (modes && modes->HandleMessage(e))
            return true;
        return QWidget::event(e);
    }
};

class CameraModesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The application object and resource library are set up once for the whole suite, before
        // any window is built.
        test::App();
        ASSERT_TRUE(LoadResourceLibrary());
    }

    void SetUp() override
    {
        // Each test starts with fresh settings and one present test camera. Preview size is stored
        // as 640 x 480 to match the controller's rectangle.
        test::UseFreshSettings();
        SetTestCameraPresent(true);
        EnableTestDevices({TestCameraSpec{}}, true);
        WriteSettingInt(kSectionDevice, kKeyPreviewCx, 640);
        WriteSettingInt(kSectionDevice, kKeyPreviewCy, 480);
        controller = std::make_unique<TestController>();
        controller->show();
        // The graph must open before any test issues a command.
        ASSERT_EQ(controller->engine->Open(), kHrOk);
    }

    void TearDown() override
    {
        // The controller and its graph are destroyed before the test devices are disabled. The
        // camera is marked present again for the next test.
        controller.reset();
        SetTestCameraPresent(true);
        DisableTestDevices();
    }

    void AcquireAndSeeFrames()
    {
        // The acquire command toggles the preview. Three more painted frames prove that frames
        // flow, not just that the flag is set.
        controller->modes->HandleCommand(kCmdAcquire);
        ASSERT_TRUE(controller->flags.previewOn);
        const quint64 before = controller->Preview()->FramesPainted();
        ASSERT_TRUE(test::WaitFor([&] { return controller->Preview()->FramesPainted() >= before + 3; }));
    }

    std::unique_ptr<TestController> controller;
    // Collects the texts and captions of message boxes instead of showing them, so tests can count
    // them.
    test::MessageBoxAnswerer answerer;
};

TEST_F(CameraModesTest, AcquireTogglesThePreview)
{
    AcquireAndSeeFrames();
    // Starting the preview hides the image view and shows the ruler control rather than the other
    // ruler command.
    EXPECT_FALSE(controller->imageView.isVisible());
    EXPECT_EQ(controller->status, ResString(31066));
    EXPECT_TRUE(controller->shown[kCmdRule]);
    EXPECT_FALSE(controller->shown[kCmdMyRule]);

    controller->modes->HandleCommand(kCmdMyAcquire);
    EXPECT_FALSE(controller->flags.previewOn);
    EXPECT_FALSE(controller->engine->IsRunning());
    EXPECT_TRUE(controller->imageView.isVisible());
    EXPECT_EQ(controller->status, "100%");
    // An ordinary stop shows no message box.
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

TEST_F(CameraModesTest, DeviceLostWhilePreviewingAndTheNextAcquireRebuilds)
{
    AcquireAndSeeFrames();
    // Kept alive, so that a new camera element cannot reuse its address.
    GstRef<GstElement> cameraBefore(GST_ELEMENT(gst_object_ref(controller->engine->CameraElement())));
    SetTestCameraPresent(false);
    // The engine posts 1330 to the controller, which hands it to the modes.
    ASSERT_TRUE(test::WaitFor([&] { return !controller->flags.previewOn; }));
    EXPECT_FALSE(controller->engine->IsRunning());
    EXPECT_TRUE(controller->engine->DeviceLost());
    // The lost camera element is removed from the graph, not just stopped.
    EXPECT_EQ(controller->engine->CameraElement(), nullptr);   // taken out of the graph
    EXPECT_TRUE(controller->imageView.isVisible());
    EXPECT_FALSE(controller->Preview()->isVisible());
    // The device-changed setting becomes "TRUE", so the next Acquire builds a new graph.
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeyDeviceChanged), "TRUE");
    EXPECT_GE(controller->seriesWorkerStops, 1);
    // Exactly one message is shown for the loss, under the program's caption.
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_EQ(answerer.Texts()[0], ResString(31049));
    EXPECT_EQ(answerer.Captions()[0], "Solvex Camlyn");

    // Still unplugged: Acquire cannot rebuild and says so.
    answerer.Clear();
    controller->modes->Acquire();
    EXPECT_FALSE(controller->flags.previewOn);
    // While unplugged, each Acquire adds one message again.
    EXPECT_EQ(answerer.Texts().size(), 1);

    // Plugged in again: the next Acquire rebuilds rather than re-running the old graph.
    SetTestCameraPresent(true);
    answerer.Clear();
    AcquireAndSeeFrames();
    EXPECT_NE(controller->engine->CameraElement(), nullptr);
    // A different element shows a rebuild; holding the old reference keeps its address from being
    // reused.
    EXPECT_NE(controller->engine->CameraElement(), cameraBefore.get());
    EXPECT_FALSE(controller->engine->DeviceLost());
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeyDeviceChanged), "FALSE");
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

TEST_F(CameraModesTest, ChangedCameraIsTakenByTheNextAcquire)
{
    // Two cameras on the system; the first is chosen while nothing is stored.
    controller.reset();
    TestCameraSpec second;
    second.name = "Second Test Camera";
    second.vendorId = "b0b0";
    second.productId = "0002";
    EnableTestDevices({TestCameraSpec{}, second}, true);
    controller = std::make_unique<TestController>();
    controller->show();
    ASSERT_EQ(controller->engine->Open(), kHrOk);
    AcquireAndSeeFrames();
    ASSERT_NE(controller->engine->Devices().Current(), nullptr);
    // With nothing stored, the first camera, the default spec, is chosen.
    EXPECT_EQ(controller->engine->Devices().Current()->vid, "7e57");
    GstRef<GstElement> cameraBefore(GST_ELEMENT(gst_object_ref(controller->engine->CameraElement())));
    controller->modes->HandleCommand(kCmdMyAcquire);
    ASSERT_FALSE(controller->flags.previewOn);

    // What the options dialog stores when the user picks the other camera.
    WriteSettingString(kSectionDevice, kKeySelectedVid, "B0B0");
    WriteSettingString(kSectionDevice, kKeySelectedPid, "0002");
    // Only this flag asks the next Acquire to rebuild; without it the graph stays as it is.
    WriteSettingString(kSectionDevice, kKeyDeviceChanged, kValueTrue);
    AcquireAndSeeFrames();
    ASSERT_NE(controller->engine->Devices().Current(), nullptr);
    EXPECT_EQ(controller->engine->Devices().Current()->vid, "b0b0");
    EXPECT_EQ(controller->engine->Devices().Current()->name, "Second Test Camera");
    EXPECT_NE(controller->engine->CameraElement(), cameraBefore.get());
    // A rebuild resets the flag to "FALSE".
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeyDeviceChanged), "FALSE");
    EXPECT_TRUE(answerer.Texts().isEmpty());

    // Without a change the next start keeps the graph it has.
    controller->modes->HandleCommand(kCmdMyAcquire);
    GstElement* kept = controller->engine->CameraElement();
    AcquireAndSeeFrames();
    EXPECT_EQ(controller->engine->CameraElement(), kept);
}

TEST_F(CameraModesTest, AnotherElementFailingWhileStreamingStopsThePreviewAndIsNamed)
{
    AcquireAndSeeFrames();
    // The still filter is an element other than the camera, so this failure does not come from
    // unplugging.
    GstElement* failing = controller->engine->StillFilter();
    ASSERT_NE(failing, nullptr);
    const QString name = QString::fromUtf8(GST_OBJECT_NAME(failing));
    // The way a decoder or converter reports a fault of its own: an error on the bus.
    GST_ELEMENT_ERROR(failing, STREAM, DECODE, ("the frame cannot be decoded"), (nullptr));

    ASSERT_TRUE(test::WaitFor([&] { return !controller->flags.previewOn; }));
    EXPECT_FALSE(controller->flags.recordingOn);
    EXPECT_FALSE(controller->engine->IsRunning());
    // An error from any element marks the device lost, which forces a rebuild on the next Acquire.
    EXPECT_TRUE(controller->engine->DeviceLost());
    EXPECT_TRUE(controller->imageView.isVisible());
    EXPECT_FALSE(controller->Preview()->isVisible());
    EXPECT_EQ(controller->status, "100%");
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeyDeviceChanged), "TRUE");
    ASSERT_EQ(answerer.Texts().size(), 1);
    // The message names the failing element and repeats its error text.
    EXPECT_TRUE(answerer.Texts()[0].contains(name)) << answerer.Texts()[0].toStdString();
    EXPECT_TRUE(answerer.Texts()[0].contains("the frame cannot be decoded"));

    // A second error of the dead graph adds no second message.
    GST_ELEMENT_ERROR(failing, STREAM, DECODE, ("again"), (nullptr));
    // A predicate that is never true just runs the event loop for 300 ms, giving a second message
    // time to appear.
    test::WaitFor([] { return false; }, 300);
    EXPECT_EQ(answerer.Texts().size(), 1);

    // The next Acquire builds a new graph and streams again.
    answerer.Clear();
    AcquireAndSeeFrames();
    EXPECT_FALSE(controller->engine->DeviceLost());
    // A rebuild clears the recorded failing element.
    EXPECT_TRUE(controller->engine->FailedElement().empty());
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

TEST_F(CameraModesTest, FullScreenOnAndOff)
{
    AcquireAndSeeFrames();
    // Kept so the preview can be compared after it returns from full screen.
    const QRect previewRect = controller->Preview()->geometry();
    controller->modes->HandleCommand(kCmdFullScreen);
    ASSERT_TRUE(controller->flags.fullScreenOn);
    EXPECT_FALSE(controller->isVisible());
    QWidget* fullScreen = controller->FullScreenWindow();
    ASSERT_NE(fullScreen, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(fullScreen->geometry(), screen);
    EXPECT_EQ(fullScreen->windowTitle(), "Solvex Camlyn");
    EXPECT_EQ(controller->Preview()->parentWidget(), fullScreen);
    // The preview inside the full-screen window must match the letterbox the helper computes for
    // the screen and 640 x 480.
    const VideoRect box = FullScreenLetterbox({screen.width(), screen.height()}, {640, 480});
    EXPECT_EQ(controller->Preview()->geometry(), QRect(box.left, box.top, box.width, box.height));
    const quint64 painted = controller->Preview()->FramesPainted();
    EXPECT_TRUE(test::WaitFor([&] { return controller->Preview()->FramesPainted() > painted + 2; }));

    // The close button: 22 x 22 at the top-right corner, its three pictures, and a click.
    FullScreenCloseButton* button = controller->modes->CloseButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // QRect::right() is the last pixel column, so x = right() - 21 with width 22 ends on it:
    // (right() - 21) + 22 - 1 = right().
    EXPECT_EQ(button->geometry(), QRect(screen.right() - 21, screen.top(), 22, 22));
    for (int id : {118, 119, 131})
        EXPECT_EQ(FullScreenCloseButton::ResourceBitmap(id).size(), QSize(22, 22)) << id;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Press and release are sent directly. Leaving full screen is awaited because it may arrive as
    // a posted message.
    QApplication::sendEvent(button, &release);
    ASSERT_TRUE(test::WaitFor([&] { return !controller->flags.fullScreenOn; }));
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(controller->FullScreenWindow(), nullptr);
    // After full screen the preview is back in the controller, with its old geometry, and still
    // streaming.
    EXPECT_EQ(controller->Preview()->parentWidget(), controller.get());
    EXPECT_EQ(controller->Preview()->geometry(), previewRect);
    EXPECT_TRUE(controller->flags.previewOn);

    // A double click on the preview posts 1329: on, and again: off.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), controller->Preview()->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(controller->Preview(), &dbl);
    ASSERT_TRUE(test::WaitFor([&] { return controller->flags.fullScreenOn; }));
    QApplication::sendEvent(controller->Preview(), &dbl);
    ASSERT_TRUE(test::WaitFor([&] { return !controller->flags.fullScreenOn; }));
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(CameraModesTest, StopCameraActivityAndSuspend)
{
    // Nothing runs: nothing happens.
    PostControllerMessage(controller.get(), kMsgStopCameraActivity, 0, 3);
    // A short event-loop run lets the posted message be handled before the check.
    test::WaitFor([] { return false; }, 100);
    EXPECT_FALSE(controller->flags.previewOn);

    AcquireAndSeeFrames();
    controller->flags.seriesOn = true;   // a series is stopped first, the preview stays
    // Each message stops one activity: the first ends the series, and the second, below, ends the
    // preview.
    PostControllerMessage(controller.get(), kMsgStopCameraActivity, 0, 2);
    ASSERT_TRUE(test::WaitFor([&] { return !controller->flags.seriesOn; }));
    EXPECT_TRUE(controller->flags.previewOn);
    PostControllerMessage(controller.get(), kMsgStopCameraActivity, 0, 2);
    ASSERT_TRUE(test::WaitFor([&] { return !controller->flags.previewOn; }));

    // Suspend leaves full screen and stops recording, series and preview.
    AcquireAndSeeFrames();
    controller->modes->EnterFullScreen();
    controller->flags.recordingOn = true;
    controller->flags.seriesOn = true;
    // The sleep notice is handled at once, so the checks below need no wait.
    controller->modes->Watcher()->prepareForSleep(true);
    EXPECT_FALSE(controller->flags.fullScreenOn);
    EXPECT_FALSE(controller->flags.recordingOn);
    EXPECT_FALSE(controller->flags.seriesOn);
    EXPECT_FALSE(controller->flags.previewOn);
    EXPECT_FALSE(controller->engine->IsRunning());
}

TEST_F(CameraModesTest, PropertyDialogShowsTheTestCameraControlsLive)
{
    AcquireAndSeeFrames();
    const CaptureDevice* camera = controller->engine->CurrentDevice();
    ASSERT_NE(camera, nullptr);
    // The dialog is built from the current camera's controls and the graph's still filter.
    DevicePropertyDialog dialog(OpenCameraControls(*camera), controller->engine->StillFilter());
    EXPECT_EQ(dialog.windowTitle(), "Solvex Camlyn");
    QStringList tabs;
    for (int i = 0; i < dialog.Tabs()->count(); ++i)
        tabs << dialog.Tabs()->tabText(i);
    EXPECT_TRUE(tabs.contains("Test Pattern Controls")) << tabs.join(",").toStdString();
    EXPECT_TRUE(tabs.contains("Capture")) << tabs.join(",").toStdString();

    // Control 1 is the pattern: a menu whose choice reaches the streaming camera.
    auto* pattern = qobject_cast<QComboBox*>(dialog.ControlWidget(1));
    ASSERT_NE(pattern, nullptr);
    const int ball = pattern->findText("ball");
    ASSERT_GE(ball, 0);
    pattern->setCurrentIndex(ball);
    // The named child of the camera bin is the source whose property the menu drives; GstRef holds
    // the reference the lookup returns.
    GstRef<GstElement> source(gst_bin_get_by_name(GST_BIN(camera->filter.get()), kTestCameraPatternChild));
    gint value = -1;
    g_object_get(source.get(), "pattern", &value, nullptr);
    // Each menu item's data is the property value it sets, so the chosen item must match what the
    // source now reports.
    EXPECT_EQ(value, pattern->itemData(ball).toInt());
    const quint64 before = controller->Preview()->FramesPainted();
    // Frames must keep arriving after the property change.
    EXPECT_TRUE(test::WaitFor([&] { return controller->Preview()->FramesPainted() > before + 2; }));
}

} // namespace
} // namespace camlyn
