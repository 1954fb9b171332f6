// The real main window built from the generated skin in the program folder, under Qt's
// offscreen platform.
#include "app/CamlynApp.h"
#include "app/Environment.h"
#include "app/MainController.h"
#include "app/controller/CommandIds.h"
#include "base/Settings.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CaptureGraph.h"
#include "capture/TestCamera.h"
#include "skin/model/SkinDescription.h"
#include "tests/support/TempDir.h"
#include "viewer/history/OpenPictureList.h"
#include "viewer/ui/CamlynImageView.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace camlyn;

namespace {

// Each test builds a fresh window from the program skin in SetUp and drops it with the fixture.
// The settings file and the resource library are set up once for the whole suite, so a setting
// written by one test is still there for the next unless a test removes the file.
class MainControllerTest : public ::testing::Test {
protected:
    // The settings path goes into the environment before the resource library loads and before any
    // window exists, so every setting the windows read or write lands in the temporary file.
    static void SetUpTestSuite()
    {
        // The folder goes at exit: the window's teardown may still write the counters.
        settings = test::ProcessTempDir("camlyn-controller") / "Camlyn.tes";
        ::setenv("CAMLYN_SETTINGS_FILE", settings.c_str(), 1);
        ASSERT_TRUE(LoadResourceLibrary());
    }
    // Removes only the settings file; the folder is left in place.
    static void TearDownTestSuite() { std::filesystem::remove(settings); }

    void SetUp() override
    {
        auto skin = std::make_shared<SkinDescription>();
        ASSERT_EQ(LoadProgramSkin(*skin), SkinLoadResult::Ok);
        controller = std::make_unique<CMainController>(app);
        ASSERT_TRUE(controller->create(skin));
        controller->placeStoryboard();
        controller->show();
    }

    // Both helpers look a control up by its name in the program skin and read its state, so the
    // name must match a control the skin defines.
    bool shown(const char* name) { return controller->findControl(name)->isShown(); }
    bool enabled(const char* name) { return controller->findControl(name)->isEnabled(); }

    // Static so that suite setup, suite teardown and the test that deletes the file to start from
    // no settings all use the same path.
    static inline std::filesystem::path settings;
    // Declared before the controller, so members are destroyed in reverse order: the controller,
    // which is built on this app, goes first and the app outlives it.
    CCamlynApp app;
    std::unique_ptr<CMainController> controller;
};

TEST_F(MainControllerTest, CreationLaysOutTheWindow)
{
    // The window takes the skin's 800 by 600 size, and the image area sits exactly on the skin's
    // "Image View" rectangle. At normal size Restore is hidden; Rule is shown but disabled, while
    // My Rule stays hidden.
    EXPECT_EQ(controller->size(), QSize(800, 600));
    EXPECT_FALSE(controller->mask().isEmpty()) << "rounded outline from the mask";
    EXPECT_EQ(controller->imageArea()->geometry(), controller->controlRect("Image View"));
    EXPECT_EQ(controller->statusText(), "100%");
    EXPECT_FALSE(shown("Restore"));
    EXPECT_TRUE(shown("Rule"));
    EXPECT_FALSE(shown("My Rule"));
    EXPECT_FALSE(enabled("Rule"));
}

TEST_F(MainControllerTest, ButtonsFollowTheModes)
{
    // Nothing open: project commands on, camera-only commands off.
    EXPECT_TRUE(enabled("New"));
    EXPECT_FALSE(enabled("Capture"));
    EXPECT_FALSE(enabled("Zoom In"));
    EXPECT_TRUE(shown("Acquire"));
    EXPECT_FALSE(shown("My Acquire"));

    // Setting previewOn by hand stands in for a running camera. UpdateEnables is called after each
    // flag change so the controls are worked out again from the flags; in preview Capture turns
    // on, New turns off and My Acquire takes the place of Acquire.
    controller->flags().previewOn = true;
    controller->UpdateEnables();
    EXPECT_TRUE(enabled("Capture"));
    EXPECT_FALSE(enabled("New"));
    EXPECT_FALSE(shown("Acquire"));
    EXPECT_TRUE(shown("My Acquire"));

    // recordingOn is added on top of previewOn: Capture goes off again, My Video is both shown and
    // enabled in place of Video, and Maximize is refused while Exit stays available.
    controller->flags().recordingOn = true;
    controller->UpdateEnables();
    EXPECT_FALSE(enabled("Capture"));
    EXPECT_TRUE(enabled("My Video"));
    EXPECT_TRUE(shown("My Video"));
    EXPECT_FALSE(shown("Video"));
    EXPECT_FALSE(enabled("Maximize"));
    EXPECT_TRUE(enabled("Exit"));

    // Flags back to their defaults, then one open 64 by 48 picture: the picture commands and
    // Maximize come on, and Capture stays off without a camera mode.
    controller->flags() = {};
    app.openPictures()->Add(OpenPicture::FromPicture("/pictures/a.bmp", std::make_unique<CDibImage>(64, 48)));
    controller->UpdateEnables();
    EXPECT_TRUE(enabled("Rotate"));
    EXPECT_TRUE(enabled("Zoom In"));
    EXPECT_FALSE(enabled("Capture"));
    EXPECT_TRUE(enabled("Maximize"));
}

// A picture is opened first because Zoom In is off with nothing open. Nine presses are more than
// the climb needs, so the last ones show the cap: 800%, level 8 and Zoom In disabled. Nine Zoom
// Out presses from 100% stop at 12%, with only Zoom Out disabled.
TEST_F(MainControllerTest, ZoomStepsAndLimits)
{
    app.openPictures()->Add(OpenPicture::FromPicture("/pictures/a.bmp", std::make_unique<CDibImage>(64, 48)));
    controller->UpdateEnables();
    for (int i = 0; i < 9; ++i)
        controller->onSkinCommand(kCmdZoomIn);
    EXPECT_EQ(controller->statusText(), "800%");
    EXPECT_EQ(controller->imageArea()->zoomLevel(), 8);
    EXPECT_FALSE(enabled("Zoom In"));
    controller->onSkinCommand(kCmdOriginalSize);
    EXPECT_EQ(controller->statusText(), "100%");
    for (int i = 0; i < 9; ++i)
        controller->onSkinCommand(kCmdZoomOut);
    EXPECT_EQ(controller->statusText(), "12%");
    EXPECT_FALSE(enabled("Zoom Out"));
    EXPECT_TRUE(enabled("Zoom In"));
}

TEST_F(MainControllerTest, ProgressDisablesThenReturnsToThePreviewText)
{
    // The first report shows the progress text with one dot and 0%, disables Tool and highlights
    // the zoom scale; the report of 2 adds a dot and shows 50%.
    controller->ReportProgress(4);
    EXPECT_EQ(controller->statusText(), ResString(kStrProgressText) + ". 0%");
    EXPECT_FALSE(enabled("Tool"));
    EXPECT_TRUE(controller->findControl("Zoom Scale")->isHighlighted());
    controller->ReportProgress(2);
    EXPECT_EQ(controller->statusText(), ResString(kStrProgressText) + ".. 50%");
    // UpdateEnables during progress must not re-enable anything; only the report of 1 brings back
    // the preview text and Tool.
    controller->UpdateEnables();   // ignored while busy
    EXPECT_FALSE(enabled("Tool"));
    controller->ReportProgress(1);
    EXPECT_EQ(controller->statusText(), ResString(kStrPreviewText));
    EXPECT_TRUE(enabled("Tool"));
    controller->ReportProgress(0);
    EXPECT_TRUE(enabled("New"));
}

TEST_F(MainControllerTest, MaximizeAndRestoreSwap)
{
    // processEvents lets the window-state change arrive before the checks. After both the maximise
    // and the restore the image area must again match the skin's rectangle, and Restore and
    // Maximize swap visibility.
    controller->onSkinCommand(kCmdMaximize);
    QApplication::processEvents();
    EXPECT_TRUE(controller->isMaximised());
    EXPECT_TRUE(shown("Restore"));
    EXPECT_FALSE(shown("Maximize"));
    EXPECT_EQ(controller->imageArea()->geometry(), controller->controlRect("Image View"));
    controller->onSkinCommand(kCmdRestore);
    QApplication::processEvents();
    EXPECT_FALSE(controller->isMaximised());
    EXPECT_FALSE(shown("Restore"));
    EXPECT_TRUE(shown("Maximize"));
}

TEST_F(MainControllerTest, DestructionStoresTheNumbers)
{
    // takeImageNumber advances the counter; the value read afterwards is what destruction is
    // expected to store under the image id key, together with a non-zero year.
    controller->counters().takeImageNumber();
    int next = controller->counters().imageNumber();
    controller.reset();
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyImageId, -1), next);
    EXPECT_NE(ReadSettingInt(kSectionGeneral, kKeyYear, 0), 0);
}

TEST_F(MainControllerTest, PreferencesResetAndDeleteWarning)
{
    // A stored 1 must show the check box unchecked. The dialog work then clicks the box on,
    // presses button 1007 and then OK (id 1); afterwards the test expects 0 for the key, 0 for the
    // stored image id and a running number of 0.
    WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 1);
    controller->counters().takeImageNumber();
    bool askedInitially = true;
    // onSkinCommand does not return until the modal dialog closes, so this zero-delay timer fires
    // inside the dialog's own event loop, where activeModalWidget is the dialog.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* ask = FindControlAs<QCheckBox>(dialog, 1006);
        ASSERT_NE(ask, nullptr);
        askedInitially = ask->isChecked();
        ask->setChecked(true);
        FindControlAs<QPushButton>(dialog, 1007)->click();
        FindControlAs<QPushButton>(dialog, 1)->click();
    });
    controller->onSkinCommand(kCmdPreferences);
    EXPECT_FALSE(askedInitially) << "the box shows the inverse of the stored value";
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyNoDeleteWarning, -1), 0);
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyImageId, -1), 0);
    EXPECT_EQ(controller->counters().imageNumber(), 0) << "the running number restarts too";
}

TEST_F(MainControllerTest, PreferencesShowTheDeleteWarningOnWhenNeverSet)
{
    // A fresh install asks before removing pictures; the box must say so, and OK keeps it.
    std::filesystem::remove(settings);
    bool askedInitially = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        askedInitially = FindControlAs<QCheckBox>(dialog, 1006)->isChecked();
        FindControlAs<QPushButton>(dialog, 1)->click();
    });
    controller->onSkinCommand(kCmdPreferences);
    EXPECT_TRUE(askedInitially);
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyNoDeleteWarning, -1), 0);
}

TEST_F(MainControllerTest, CloseCheckStopsTheCameraAndClearsTheChangeMark)
{
    // A controller whose engine has a camera, streaming.
    controller.reset();
    // Test devices are switched on before the controller is rebuilt, so its engine finds one
    // camera with default settings; the storyboard is not placed for this window.
    EnableTestDevices({TestCameraSpec{}}, false);
    auto skin = std::make_shared<SkinDescription>();
    ASSERT_EQ(LoadProgramSkin(*skin), SkinLoadResult::Ok);
    controller = std::make_unique<CMainController>(app);
    ASSERT_TRUE(controller->create(skin));
    controller->show();
    controller->onSkinCommand(kCmdAcquire);
    ASSERT_TRUE(controller->flags().previewOn);
    ASSERT_NE(controller->Engine(), nullptr);
    ASSERT_TRUE(controller->Engine()->IsRunning());
    // The device-changed mark is set to true just before closing, so that close() can be seen to
    // write "FALSE" back.
    WriteSettingString(kSectionDevice, kKeyDeviceChanged, kValueTrue);

    // close() must return true, stop the preview and release both the engine and the camera modes.
    EXPECT_TRUE(controller->close());
    EXPECT_FALSE(controller->flags().previewOn);
    EXPECT_EQ(controller->Engine(), nullptr) << "the engine and its camera are released";
    EXPECT_EQ(controller->cameraModes(), nullptr);
    EXPECT_EQ(ReadSettingString(kSectionDevice, kKeyDeviceChanged), "FALSE");
    // The controller goes before the test devices are switched off, so that no later test in this
    // process finds the camera.
    controller.reset();
    DisableTestDevices();
}

TEST_F(MainControllerTest, RecordingClockCountsOnAndRestarts)
{
    // The recording clock counts on from where it stood and starts again at zero.
    controller->setStatus(CMainController::StatusMode::Recording);
    controller->setStatus(CMainController::StatusMode::Recording);
    EXPECT_TRUE(controller->statusText().endsWith("0:00:01")) << controller->statusText().toStdString();
    controller->KillRecordingTimer();
    controller->setStatus(CMainController::StatusMode::Recording);
    EXPECT_TRUE(controller->statusText().endsWith("0:00:00"));
    controller->setStatus(CMainController::StatusMode::Zoom);
    EXPECT_EQ(controller->statusText(), "100%");
}

TEST(Environment, FirstFailingCheckWins)
{
    // Each row is colour depth, screen width, missing capture elements, missing recording elements
    // and the expected string id, where 0 means no failure. Depth 16 fails on the screen even at
    // width 1024, and width 640 together with a missing recording element still gives the screen
    // message, because the screen check comes first.
    struct Row { int depth, width; QStringList capture, recording; int expected; };
    const Row rows[] = {
        {32, 1024, {}, {}, 0},
        {24, 800, {}, {}, 0},
        {16, 1024, {}, {}, kStrScreenTooSmall},
        {32, 1024, {"v4l2src"}, {}, kStrMediaMissing},
        {32, 640, {}, {"asfmux"}, kStrScreenTooSmall},
        {32, 1024, {}, {"avenc_wmv2"}, kStrMediaMissing},
    };
    for (const Row& r : rows)
        EXPECT_EQ(EnvironmentFailure(r.depth, r.width, r.capture, r.recording), r.expected)
            << r.depth << " " << r.width;
    // This one checks the machine itself: every recording element has to be installed, and on
    // failure the message lists the missing ones.
    EXPECT_TRUE(MissingRecordingElements().isEmpty()) << MissingRecordingElements().join(", ").toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // gst_init and QApplication each take their own options out of argc and argv first, so gtest
    // parses only what is left.
    gst_init(&argc, &argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
