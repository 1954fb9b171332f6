// camlyn_bench_capture_preview [seconds]: the live preview of the test camera (YUY2, 30
// frames per second) at 640 x 480 and 1920 x 1080, painted by the preview widget in an 800 x 600
// window with the ruler hidden and shown, against a
// bare videotestsrc ! videoconvert ! fakesink pipeline of the same size and rate. Prints CPU
// time per displayed frame, frames dropped between the camera and the screen, and the ratio.
#include "base/Settings.h"
#include "capture/CaptureGraph.h"
#include "capture/TestCamera.h"
#include "capture/ui/PreviewWidget.h"
#include "capture/ui/PreviewWindows.h"
#include "bench/support/BenchClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

using namespace camlyn;

namespace {

using bench::CpuSeconds;
using bench::RunEvents;

// Called for each buffer crossing the pad it is attached to; it adds one to the atomic counter
// passed as user data and lets the buffer pass. The counter is atomic because probes run on
// streaming threads while the main thread reads it.
GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer counter)
{
    static_cast<std::atomic<long>*>(counter)->fetch_add(1);
    return GST_PAD_PROBE_OK;
}

// cpuMsPerFrame is process CPU per counted frame; dropped is how many camera frames were not
// painted.
struct Figures {
    double cpuMsPerFrame = 0;
    long frames = 0;
    long dropped = 0;
};

Figures MeasureEngine(FrameSize size, double seconds, bool ruler)
{
    // The preview size goes into the temporary settings file set up in main before the engine is
    // created.
    WriteSettingInt(kSectionDevice, kKeyPreviewCx, size.width);
    WriteSettingInt(kSectionDevice, kKeyPreviewCy, size.height);
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QObject controller;
    auto windows = std::make_unique<CPreviewWindows>(&owner, &controller);
    PreviewWidget* preview = windows->PreviewWindow();
    CCaptureGraph engine(&controller, std::move(windows), {0, 0, 640, 480});
    // Both Open and Run must return kHrOk; otherwise the benchmark exits with status 1.
    if (engine.Open() != kHrOk || engine.Run() != kHrOk) {
        std::fprintf(stderr, "the preview did not start\n");
        std::exit(1);
    }
    if (ruler) {
        // A ruler-like picture: black marks on white (the keyed colour) over the whole video.
        QImage picture(size.width, size.height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // A mark every 10 columns, 16 rows tall, centred on the middle row.
        for (int x = 0; x < picture.width(); x += 10)
            for (int y = picture.height() / 2 - 8; y < picture.height() / 2 + 8; ++y)
                picture.setPixel(x, y, qRgb(0, 0, 0));
        preview->SetOverlayPictures(picture, picture, size);
        OverlayState state;
        state.visible = true;
        preview->SetOverlay(state);
    }
    std::atomic<long> produced{0};
    // Counts buffers leaving the camera element, to compare against the frames the widget painted.
    GstRef<GstPad> cameraOut(gst_element_get_static_pad(engine.CameraElement(), "src"));
    gst_pad_add_probe(cameraOut.get(), GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &produced, nullptr);
    // One second of events before the snapshots lets the pipeline settle, so start-up work is not
    // counted.
    RunEvents(1.0);   // settle
    const long produced0 = produced.load();
    const quint64 shown0 = preview->FramesPainted();
    const double cpu0 = CpuSeconds();
    RunEvents(seconds);
    const double cpu = CpuSeconds() - cpu0;
    const long shown = static_cast<long>(preview->FramesPainted() - shown0);
    const long made = produced.load() - produced0;
    engine.Stop();
    // Dropped is produced minus painted, floored at 0; ms per frame is 0 when nothing was painted,
    // which avoids a division by zero. Example: 3.0 s of CPU over 300 painted frames gives 10 ms.
    return {shown > 0 ? cpu * 1000 / shown : 0, shown, made > shown ? made - shown : 0};
}

Figures MeasureBare(FrameSize size, double seconds, const char* convertTo)
{
    // convertTo is either empty or a caps filter ending in "! ", spliced in before the sink. With
    // BGRx at 640 x 480 the tail reads "videoconvert ! video/x-raw,format=BGRx ! fakesink
    // name=sink".
    const std::string launch = "videotestsrc is-live=true horizontal-speed=2 ! video/x-raw,format=YUY2,width=" +
                               std::to_string(size.width) + ",height=" + std::to_string(size.height) +
                               ",framerate=30/1 ! videoconvert ! " + convertTo + "fakesink name=sink";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "%s\n", error ? error->message : "no pipeline");
        std::exit(1);
    }
    std::atomic<long> sunk{0};
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    // The probe on the sink's input pad counts frames that reach the end of the pipeline.
    GstPad* in = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &sunk, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    RunEvents(1.0);
    const long sunk0 = sunk.load();
    const double cpu0 = CpuSeconds();
    RunEvents(seconds);
    const double cpu = CpuSeconds() - cpu0;
    const long frames = sunk.load() - sunk0;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(in);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    // The bare pipeline has nothing to drop frames against, so its dropped count is 0.
    return {frames > 0 ? cpu * 1000 / frames : 0, frames, 0};
}

} // namespace

int main(int argc, char** argv)
{
    // Seconds per measurement, 10 by default; atof gives 0 for text that is not a number.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    // Uses the offscreen platform unless one is already chosen, so the benchmark runs without a
    // display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("CAMLYN_PROGRAM_DIR"))
        ::setenv("CAMLYN_PROGRAM_DIR", CAMLYN_PROGRAM_DIR, 1);
    // A per-process settings file keeps the runs away from the user's own settings; it is removed
    // before exit.
    const std::string settings = "/tmp/camlyn-preview-bench-" + std::to_string(::getpid()) + ".tes";
    ::setenv("CAMLYN_SETTINGS_FILE", settings.c_str(), 1);
    QApplication app(argc, argv);
    TestCameraSpec camera;
    camera.mjpeg = false;
    camera.sizes = {{640, 480}, {1920, 1080}};
    // The test camera offers only YUY2 at the two sizes measured below.
    EnableTestDevices({camera}, true);

    std::printf("Preview of the test camera, YUY2 at 30 frames/s, %.0f s each (%s platform)\n", seconds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-10s %-6s %14s %10s %9s %16s %16s %8s %8s\n", "size", "ruler", "engine ms/frm", "displayed",
                "dropped", "bare ms/frm", "bare+BGRx ms/frm", "ratio", "ratio*");
    // Each size measures both bare references once and reuses them for the hidden-ruler and
    // shown-ruler rows.
    for (FrameSize size : {FrameSize{640, 480}, FrameSize{1920, 1080}}) {
        const Figures bare = MeasureBare(size, seconds, "");
        const Figures bareBgrx = MeasureBare(size, seconds, "video/x-raw,format=BGRx ! ");
        for (bool ruler : {false, true}) {
            const Figures engine = MeasureEngine(size, seconds, ruler);
            std::printf("%4dx%-5d %-6s %14.3f %10ld %9ld %16.3f %16.3f %8.2f %8.2f\n", size.width,
                        size.height, ruler ? "shown" : "hidden", engine.cpuMsPerFrame, engine.frames,
                        engine.dropped, bare.cpuMsPerFrame, bareBgrx.cpuMsPerFrame,
                        engine.cpuMsPerFrame / bare.cpuMsPerFrame,
                        engine.cpuMsPerFrame / bareBgrx.cpuMsPerFrame);
        }
    }
    std::printf("ratio: engine / bare pipeline; ratio*: engine / bare pipeline converting to BGRx\n");
    std::remove(settings.c_str());
    return 0;
}
