// The capture options dialog on the real template, with the test camera.
#include "base/ResolutionTable.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CameraMessages.h"
#include "capture/CaptureGraph.h"
#include "capture/TestCamera.h"
#include "capture/ui/CaptureOptionsDialog.h"
#include "capture/ui/PreviewWindows.h"

#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

namespace camlyn {
namespace {

using D = CaptureOptionsDialog;

// The owner widget serves as dialog parent, engine controller and event target all at once.
// m_stops counts the stop-activity messages that reach it.
class CaptureOptionsDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::App();
        // The dialog template, its icon and the ResString texts come from this library, so every
        // test here depends on it loading.
        ASSERT_TRUE(LoadResourceLibrary());
    }

    void SetUp() override
    {
        test::UseFreshSettings();
        SetTestCameraPresent(true);
        // m_owner is a member and is rebuilt for each test, so the filter has to be installed
        // again in every SetUp.
        m_owner.installEventFilter(&m_stops);
    }

    void TearDown() override
    {
        // The dialog holds a pointer to the engine, so it is destroyed first.
        m_dialog.reset();
        m_engine.reset();
        SetTestCameraPresent(true);
        DisableTestDevices();
    }

    // Opens the engine on `sizes` with the stored preview size, then the dialog.
    void Open(std::vector<FrameSize> sizes, FrameSize preview, bool present = true)
    {
        TestCameraSpec spec;
        spec.sizes = std::move(sizes);
        EnableTestDevices({spec}, true);
        // Presence is set after the devices are enabled, so with false the engine opens with no
        // camera. Open's result is deliberately ignored so the no-camera test still gets its
        // dialog.
        SetTestCameraPresent(present);
        WriteSettingInt(kSectionDevice, "Video Preview CX", preview.width);
        WriteSettingInt(kSectionDevice, "Video Preview CY", preview.height);
        m_engine = std::make_unique<CCaptureGraph>(&m_owner, std::make_unique<CPreviewWindows>(&m_owner, &m_owner),
                                                   VideoRect{0, 0, 640, 480});
        m_engine->Open();
        m_dialog = std::make_unique<D>(&m_owner, m_engine.get(), &m_owner);
        ASSERT_NE(m_dialog->Dialog(), nullptr);
        m_dialog->Initialise();
    }

    // FindControlAs yields null when no control has that id or type. Items guards against that
    // case; the other helpers do not.
    template <typename T> T* Control(int id) { return FindControlAs<T>(m_dialog->Dialog(), id); }
    QStringList Items(int id)
    {
        QStringList items;
        auto* combo = Control<QComboBox>(id);
        for (int i = 0; combo && i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction. The
    // signal is emitted by hand so the dialog's handlers run. A failing ASSERT returns only from
    // this helper.
    void Choose(int id, const QString& text)
    {
        auto* combo = Control<QComboBox>(id);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    struct StopCounter : QObject {
        int stops = 0;
        long lParam = 0;
        // Returning false lets the event still reach the owner. lParam keeps the value from the
        // most recent stop message.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (static_cast<int>(e->type()) == kMsgStopCameraActivity) {
                ++stops;
                lParam = static_cast<ControllerMessageEvent*>(e)->lParam();
            }
            return false;
        }
    };

    QWidget m_owner;
    StopCounter m_stops;
    test::MessageBoxAnswerer m_answerer;
    std::unique_ptr<CCaptureGraph> m_engine;
    std::unique_ptr<D> m_dialog;
};

TEST_F(CaptureOptionsDialogTest, EveryControlOfTheTemplateExists)
{
    Open({{320, 240}, {640, 480}}, {640, 480});
    for (int id : {1, 2, 1012, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060,
                   1061, 1062, 1063, 1065, 1066, 1067})
        EXPECT_NE(FindControl(m_dialog->Dialog(), id), nullptr) << id;
    EXPECT_FALSE(m_dialog->Dialog()->windowIcon().isNull());
}

TEST_F(CaptureOptionsDialogTest, OkStoresTheChoices)
{
    Open({{320, 240}, {640, 480}}, {640, 480});
    EXPECT_EQ(Items(D::kPreviewSize), (QStringList{"320 x 240", "640 x 480"}));
    EXPECT_EQ(Control<QComboBox>(D::kPreviewSize)->currentText(), "640 x 480");
    // A camera of at most 640x480 offers only the rows up to 640x480 for recording.
    QStringList rows;
    // Table rows 0 to 4 are the ones up to 640x480, matching the largest size this camera offers.
    for (int r = 0; r <= 4; ++r)
        rows << QString::fromStdString(std::string(ResolutionTable()[static_cast<size_t>(r)].label));
    EXPECT_EQ(Items(D::kRecordSize), rows);
    EXPECT_EQ(Control<QComboBox>(D::kRecordSize)->currentIndex(), 4);   // stored 5 is not offered
    EXPECT_EQ(Items(D::kSeriesCount).size(), 9);                         // "3" ... "10", no limit
    EXPECT_TRUE(Control<QCheckBox>(D::kRuler)->isEnabled());

    Choose(D::kSeriesInterval, "5");
    Choose(D::kSeriesCount, Items(D::kSeriesCount).last());
    Choose(D::kFrameRate, "15");
    Choose(D::kRecordSize, rows[2]);
    Choose(D::kPictureFormat, "PNG");
    Control<QSlider>(D::kQuality)->setValue(1);
    // The quality label follows the slider at once, without waiting for Ok.
    EXPECT_EQ(Control<QLabel>(D::kQualityName)->text(), ResString(31069));
    Control<QCheckBox>(D::kTimeLabel)->setChecked(true);
    // The stub answers only the video folder's title. The photo chooser gets an empty string,
    // which counts as a cancel. ChooseFolder writes its setting immediately, without waiting for
    // Ok.
    m_dialog->SetFolderChooser([](const QString& title, const QString&) {
        return title == "Select Video Folder Path" ? QString("/tmp/videos-here") : QString();
    });
    m_dialog->ChooseFolder(true);
    EXPECT_EQ(ReadSettingString(kSectionDevice, "Video Path"), "/tmp/videos-here");   // at once
    m_dialog->ChooseFolder(false);   // cancelled: nothing changes
    const std::string photo = ReadSettingString(kSectionDevice, "Photo Path");
    m_dialog->Ok();

    // Most choices are stored as list positions, not as texts. The interval "5" is position 0, the
    // last series entry is position 8 and also stores the count -1, and the frame rate "15" is
    // position 3.
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Multi Images Duration", -9), 0);
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Multi Images Count Selected", -9), 8);
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Multi Images Count", -9), -1);
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Video Record FPS", -9), 3);
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Video Record Resolution", -9), 2);
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Video Record Quality", -9), 1);
    EXPECT_EQ(ReadSettingString(kSectionDevice, "Image Format"), "PNG");
    EXPECT_EQ(ReadSettingString(kSectionDevice, "Video Format"), "WMV");
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Add Time Lable", -9), 1);
    EXPECT_EQ(ReadSettingString(kSectionDevice, "Video Path"), "/tmp/videos-here");
    EXPECT_FALSE(ReadSettingString(kSectionDevice, "Photo Path").empty());
    // The same camera: not marked as changed.
    EXPECT_NE(ReadSettingString(kSectionDevice, "Device Changed"), "TRUE");
    // The stop message arrives asynchronously, so the test waits for it instead of checking right
    // after Ok.
    ASSERT_TRUE(test::WaitFor([&] { return m_stops.stops == 1; }));
    EXPECT_EQ(m_stops.lParam, 3);
}

TEST_F(CaptureOptionsDialogTest, StoredRecordingSizeIsTheTableRowWhereRowsAreSkipped)
{
    // Up to 1920x1080: 1600x1200 (row 11) is skipped, so list entries and rows differ.
    Open({{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}}, {640, 480});
    const QString hd = QString::fromStdString(std::string(ResolutionTable()[12].label));
    // List position 11 holds table row 12 because row 11 is skipped. The setting must store the
    // table row, 12, not the list position.
    ASSERT_EQ(Items(D::kRecordSize).indexOf(hd), 11);
    Choose(D::kRecordSize, hd);
    m_dialog->Ok();
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Video Record Resolution", -9), 12);

    // Reopened, the stored row is selected again.
    m_dialog = std::make_unique<D>(&m_owner, m_engine.get(), &m_owner);
    m_dialog->Initialise();
    EXPECT_EQ(Control<QComboBox>(D::kRecordSize)->currentText(), hd);
}

TEST_F(CaptureOptionsDialogTest, PreviewSizeDecidesRulerBoxAndNoLimitEntry)
{
    // The preview size chosen in the dialog decides both the ruler checkbox's state and whether
    // the series list has its ninth, "no limit" entry. Ok then applies the size to the engine and
    // stores it.
    Open({{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}}, {1920, 1080});
    EXPECT_EQ(Items(D::kSeriesCount).size(), 8);   // no "no limit" above 800x600
    Choose(D::kPreviewSize, "320 x 240");
    EXPECT_FALSE(Control<QCheckBox>(D::kRuler)->isEnabled());
    EXPECT_EQ(Items(D::kSeriesCount).size(), 9);
    Choose(D::kPreviewSize, "640 x 480");
    EXPECT_TRUE(Control<QCheckBox>(D::kRuler)->isEnabled());
    m_dialog->Ok();
    EXPECT_EQ(m_engine->PreviewSize(), (FrameSize{640, 480}));
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Video Preview CX", 0), 640);
}

TEST_F(CaptureOptionsDialogTest, WithoutCameraTheDialogOpensAndStoresNothing)
{
    Open({{320, 240}, {640, 480}}, {640, 480}, false);
    EXPECT_FALSE(Control<QComboBox>(D::kCamera)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(D::kPreviewSize)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(D::kPreviewSize)->count(), 0);
    EXPECT_TRUE(Control<QLabel>(D::kNoCamera)->isEnabled());
    Choose(D::kPictureFormat, "BMP");
    m_dialog->Ok();
    // With no camera, Ok writes nothing: the image format stays empty, and the frame rate returns
    // the -9 default.
    EXPECT_EQ(ReadSettingString(kSectionDevice, "Image Format"), "");
    EXPECT_EQ(ReadSettingInt(kSectionDevice, "Video Record FPS", -9), -9);

    // Refresh after plugging the camera in fills the lists.
    SetTestCameraPresent(true);
    // RefreshCameras enumerates again, enables the camera controls and fills the lists from the
    // now-present test camera.
    m_dialog->RefreshCameras();
    EXPECT_TRUE(Control<QComboBox>(D::kCamera)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(D::kCamera)->count(), 1);
    EXPECT_EQ(Items(D::kPreviewSize), (QStringList{"320 x 240", "640 x 480"}));
}

} // namespace
} // namespace camlyn
