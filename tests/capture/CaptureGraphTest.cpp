// The capture engine on real pipelines with the test camera, shown by the real preview
// windows under Qt's offscreen platform.
#include "capture/CaptureGraph.h"
#include "capture/TestCamera.h"
#include "capture/ui/PreviewWidget.h"
#include "capture/ui/PreviewWindows.h"
#include "stillfilter/registry/StillFilterRegistry.h"

#include "CaptureTestSupport.h"
#include "WidgetTestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace camlyn {
namespace {

// These are the leading fields of the standard 40-byte bitmap info header: header size at byte 0,
// width at 4, height at 8, and bit count at 14. The bytes between them are skipped.
struct DibHeader {
    std::int32_t size = 0, width = 0, height = 0;
    std::int16_t bitCount = 0;
};

// A buffer shorter than the 40-byte header gives an all-zero header, so an empty snapshot fails
// the field checks instead of being read past its end. memcpy copies the fields in host byte
// order.
DibHeader ReadDibHeader(const std::vector<std::uint8_t>& dib)
{
    DibHeader h;
    if (dib.size() < 40)
        return h;
    std::memcpy(&h.size, &dib[0], 4);
    std::memcpy(&h.width, &dib[4], 4);
    std::memcpy(&h.height, &dib[8], 4);
    std::memcpy(&h.bitCount, &dib[14], 2);
    return h;
}

// Each test starts with fresh settings, the test camera plus the test microphone, a stored 640x480
// preview size, and a shown 800x600 owner widget that the preview windows are built on.
class CaptureGraphTest : public testing::Test {
protected:
    // Runs once before any test of the suite, so the application object exists before the first
    // widget is created.
    static void SetUpTestSuite() { test::App(); }

    void SetUp() override
    {
        test::UseFreshSettings();
        SetTestCameraPresent(true);
        EnableTestDevices({TestCameraSpec{}}, true);
        WriteSettingInt(kSectionDevice, kKeyPreviewCx, 640);
        WriteSettingInt(kSectionDevice, kKeyPreviewCy, 480);
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(800, 600);
        m_owner->show();
    }

    void TearDown() override
    {
        // The engine goes first, while the owner widget its preview windows were built on still
        // exists. Test devices are disabled only after nothing uses them.
        m_engine.reset();
        m_owner.reset();
        DisableTestDevices();
    }

    // Each call replaces m_engine, destroying the previous engine. m_windows points at windows the
    // new engine owns, so it stays valid only as long as that engine does. The preview rect given
    // here is the geometry the running-preview test later expects.
    CCaptureGraph& MakeEngine(CaptureGraphOptions options = {})
    {
        auto windows = std::make_unique<CPreviewWindows>(m_owner.get(), &m_controller);
        m_windows = windows.get();
        m_engine = std::make_unique<CCaptureGraph>(&m_controller, std::move(windows),
                                                   VideoRect{10, 10, 640, 480}, std::move(options));
        return *m_engine;
    }

    bool HasElement(const char* name) const
    {
        // gst_bin_get_by_name returns a new reference or null. GstRef drops the reference again,
        // so looking up an element leaves the pipeline's reference counts unchanged.
        GstRef<GstElement> e(gst_bin_get_by_name(GST_BIN(m_engine->Pipeline()), name));
        return e != nullptr;
    }

    QObject m_controller;
    test::MessageBoxAnswerer m_answerer;   // a failure must not wait for a user
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<CCaptureGraph> m_engine;
    CPreviewWindows* m_windows = nullptr;
};

TEST_F(CaptureGraphTest, InitialiseResultCodes)
{
    // No camera: "Device Count" 0 rejects every camera.
    WriteSettingInt(kSectionDevice, kKeyDeviceCount, 0);
    CCaptureGraph& engine = MakeEngine();
    // Open reports only the generic failure code. The specific reason is kept in LastInitResult,
    // and a later Run on the unopened engine gives kHrFail.
    EXPECT_EQ(engine.Open(), kHrGraphInitFailed);
    EXPECT_EQ(engine.LastInitResult(), kHrNoCamera);
    EXPECT_EQ(engine.CameraCount(), 0);
    EXPECT_EQ(engine.Run(), kHrFail);

    // No still filter.
    WriteSettingInt(kSectionDevice, kKeyDeviceCount, 15);
    CaptureGraphOptions missing;
    missing.stillFilterFactory = "camlynnosuchfilter";
    CCaptureGraph& noFilter = MakeEngine(missing);
    EXPECT_EQ(noFilter.Open(), kHrGraphInitFailed);
    EXPECT_EQ(noFilter.LastInitResult(), kHrNoStillFilter);

    CCaptureGraph& good = MakeEngine();
    // The plugin is registered after the engine is built but before Open, which is the point where
    // the still filter has to be found.
    ASSERT_TRUE(RegisterStillFilterPlugin(GetProgramFolder())) << "libgsttessio.so not built";
    EXPECT_EQ(good.Open(), kHrOk);
    EXPECT_EQ(good.LastInitResult(), kHrOk);
}

TEST_F(CaptureGraphTest, RunningPreviewPaintsLiveFramesAndHandsOutSnapshots)
{
    CCaptureGraph& engine = MakeEngine();
    ASSERT_EQ(engine.Open(), kHrOk);
    for (const char* name : {kCameraFilterName, kStillFilterName, kSmartTeeName, kRendererName,
                             kAudioSourceName})
        EXPECT_TRUE(HasElement(name)) << name;
    EXPECT_FALSE(HasElement(kWriterName));
    EXPECT_FALSE(engine.NoAudio());
    EXPECT_TRUE(engine.UsesWidgetRenderer());
    EXPECT_EQ(engine.PreviewSize(), (FrameSize{640, 480}));
    EXPECT_EQ(engine.Aspect(), (AspectRatio{4, 3}));
    CapsRef yuy2(gst_caps_from_string("video/x-raw,format=YUY2,width=640,height=480"));
    EXPECT_TRUE(gst_caps_is_subset(engine.NegotiatedCaps(), yuy2.get()));

    ASSERT_EQ(engine.Run(), kHrOk);
    PreviewWidget* preview = m_windows->PreviewWindow();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->geometry(), QRect(10, 10, 640, 480));
    ASSERT_TRUE(test::WaitFor([&] { return preview->FramesPainted() >= 3; }));
    const QImage first = preview->CurrentImage();
    EXPECT_EQ(first.size(), QSize(640, 480));
    // Waiting for an image that differs from the first one shows that frames keep arriving, not
    // one repainted frame.
    ASSERT_TRUE(test::WaitFor([&] { return preview->CurrentImage() != first; }))
        << "the pattern does not move";

    // The filter's still is a 24-bit DIB and the renderer's capture is 32-bit. Both have the
    // camera's 640x480 size, and size 40 is the header's own length.
    const DibHeader still = ReadDibHeader(engine.SnapshotFromFilter());
    EXPECT_EQ(still.size, 40);
    EXPECT_EQ(still.width, 640);
    EXPECT_EQ(still.height, 480);
    EXPECT_EQ(still.bitCount, 24);
    const DibHeader shown = ReadDibHeader(engine.SnapshotFromRenderer());
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    EXPECT_EQ(shown.bitCount, 32);

    EXPECT_EQ(engine.Stop(), kHrOk);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(preview->isVisible());
    // No message box text was recorded, so the whole open, run and stop sequence completed without
    // the engine raising a dialog.
    EXPECT_TRUE(m_answerer.Texts().isEmpty());
}

TEST_F(CaptureGraphTest, PreviewFramesComeAtTheShownSizeAndCapturesStayFullSize)
{
    CCaptureGraph& engine = MakeEngine();
    ASSERT_EQ(engine.Open(), kHrOk);
    ASSERT_EQ(engine.Run(), kHrOk);
    PreviewWidget* preview = m_windows->PreviewWindow();
    // Polls until the painted image has the given size. This allows for the resized frames needing
    // some time to come through the running pipeline.
    const auto shownSize = [&](QSize size) {
        return test::WaitFor([&] { return preview->CurrentImage().size() == size; });
    };
    ASSERT_TRUE(shownSize(QSize(640, 480)));

    // A smaller window gets smaller frames, scaled in the pipeline while it plays; a larger
    // one (as full screen is) gets frames of its own size, not stretched ones.
    for (const VideoRect rect : {VideoRect{10, 10, 320, 240}, VideoRect{0, 0, 800, 600}}) {
        engine.SetPreviewRect(rect, AttachFlag::Keep);
        EXPECT_TRUE(shownSize(QSize(rect.width, rect.height))) << rect.width << " x " << rect.height;
    }

    // A capture taken from the renderer is still the camera's full size.
    engine.SetPreviewRect({10, 10, 320, 240}, AttachFlag::Keep);
    ASSERT_TRUE(shownSize(QSize(320, 240)));
    const DibHeader shown = ReadDibHeader(engine.SnapshotFromRenderer());
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    EXPECT_EQ(engine.Stop(), kHrOk);
}

TEST_F(CaptureGraphTest, FormatNegotiationFollowsThePreferredOrder)
{
    struct Row {
        const char* raw;
        bool mjpeg;
        const char* expected;
    };
    const Row rows[] = {
        {"YUY2", true, "video/x-raw,format=YUY2"},
        {"BGR", true, "video/x-raw,format=BGR"},     // RGB24 comes first
        {"UYVY", true, "image/jpeg"},                // MJPG before UYVY
        {"UYVY", false, "video/x-raw,format=UYVY"},
        {"", true, "image/jpeg"},
    };
    // Each row builds a new engine through MakeEngine, which destroys the previous one. After the
    // loop, m_engine is the last row's engine: no raw format, MJPEG only.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        TestCameraSpec spec;
        spec.rawFormat = row.raw;
        spec.mjpeg = row.mjpeg;
        EnableTestDevices({spec});
        CCaptureGraph& engine = MakeEngine();
        ASSERT_EQ(engine.Open(), kHrOk) << std::hex << engine.LastInitResult();
        CapsRef expected(gst_caps_from_string(row.expected));
        ASSERT_NE(engine.NegotiatedCaps(), nullptr);
        EXPECT_TRUE(gst_caps_is_subset(engine.NegotiatedCaps(), expected.get()));
        // The decoder element is expected exactly when the negotiated caps are MJPEG.
        EXPECT_EQ(HasElement(kDecoderName), std::strcmp(row.expected, "image/jpeg") == 0);
    }
    // An MJPEG camera runs through the decoder to the preview.
    CCaptureGraph& engine = *m_engine;
    ASSERT_EQ(engine.Run(), kHrOk);
    PreviewWidget* preview = m_windows->PreviewWindow();
    EXPECT_TRUE(test::WaitFor([&] { return preview->FramesPainted() >= 3; }));
    EXPECT_EQ(preview->CurrentImage().size(), QSize(640, 480));
}

TEST_F(CaptureGraphTest, StoredPreviewSizeIsUsedOnlyWhenACameraOffersIt)
{
    struct Row {
        int storedCx, storedCy;
        FrameSize expected;
    };
    // The expected sizes show that the default test camera offers 1280x720 and 1920x1080. Both
    // reduce to 16:9, so the aspect check holds on every row.
    const Row rows[] = {
        {1280, 720, {1280, 720}},
        {1000, 1000, {1920, 1080}},   // not offered: the largest height
        {0, 0, {1920, 1080}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.storedCx);
        // Settings are reset per row, so one row's stored sizes cannot leak into the next. The
        // chosen size is then expected to be written back as the stored preview size.
        test::UseFreshSettings();
        WriteSettingInt(kSectionDevice, kKeyPreviewCx, row.storedCx);
        WriteSettingInt(kSectionDevice, kKeyPreviewCy, row.storedCy);
        CCaptureGraph& engine = MakeEngine();
        ASSERT_EQ(engine.Open(), kHrOk);
        EXPECT_EQ(engine.PreviewSize(), row.expected);
        EXPECT_EQ(engine.Aspect(), (AspectRatio{16, 9}));
        EXPECT_EQ(ReadSettingInt(kSectionDevice, kKeyPreviewCx, 0), row.expected.width);
        EXPECT_EQ(ReadSettingInt(kSectionDevice, kKeyPreviewCy, 0), row.expected.height);
        if (row.storedCx == 0) {
            // Only when no size was stored does Open also write 1920 as the recording width.
            EXPECT_EQ(ReadSettingInt(kSectionDevice, kKeyRecordCx, 0), 1920);
        }
    }
}

TEST_F(CaptureGraphTest, UnpluggedCameraWhileStreamingIsADeviceLostEvent)
{
    // Counts controller events of type 1330, the type this test waits for after unplugging the
    // camera.
    class Receiver : public QObject {
    public:
        int deviceLost = 0;
        bool event(QEvent* e) override
        {
            if (static_cast<int>(e->type()) == 1330)
                ++deviceLost;
            return QObject::event(e);
        }
    } controller;
    auto windows = std::make_unique<CPreviewWindows>(m_owner.get(), &controller);
    // This is a local engine rather than m_engine. The controller is declared before it, so the
    // controller outlives the engine that posts events to it.
    CCaptureGraph engine(&controller, std::move(windows), {0, 0, 640, 480});
    ASSERT_EQ(engine.Open(), kHrOk);
    ASSERT_EQ(engine.Run(), kHrOk);
    SetTestCameraPresent(false);
    ASSERT_TRUE(test::WaitFor([&] { return controller.deviceLost > 0; }));
    EXPECT_TRUE(engine.DeviceLost());
    // One event per loss, however many errors follow it.
    test::WaitFor([] { return false; }, 200);
    EXPECT_EQ(controller.deviceLost, 1);
    engine.Stop();
    SetTestCameraPresent(true);
}

} // namespace
} // namespace camlyn
