// camlyn_bench_capture_recording [seconds]: the cost of a recording on top of the running
// preview, with the test camera (YUY2, 30 frames/s) and the test microphone, at 640 x 480
// (row 4: 30 frames/s, 2 Mbit/s) and 1920 x 1080 (row 12: 10 frames/s, 3 Mbit/s). Prints
// CPU per recorded frame (recording span minus preview-only span), the frames ffprobe counts
// against duration x rate, and the same figures for a bare gst-launch-style pipeline with
// the same source, tee and encoders run by gst-launch-1.0, with and without the recording
// branch (CPU from time(1)).
#include "base/Settings.h"
#include "capture/CaptureGraph.h"
#include "capture/RecordingProfile.h"
#include "capture/TestCamera.h"
#include "capture/ui/PreviewWindows.h"
#include "bench/support/BenchClock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

using namespace camlyn;

namespace {

using bench::CpuSeconds;
using bench::RunEvents;

// Runs a command through the shell and returns everything it writes to standard output; the result
// is empty when popen fails.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

struct FileFigures {
    long frames = 0;
    double duration = 0;
};

// Frames decoded by ffprobe, and the timestamp of the last video packet taken from the final line;
// atol and atof give 0 when ffprobe prints nothing.
FileFigures Probe(const std::string& file)
{
    FileFigures f;
    f.frames = std::atol(Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                               "stream=nb_read_frames -of csv=p=0 '" + file + "' 2>/dev/null").c_str());
    f.duration = std::atof(Shell("ffprobe -v error -select_streams v -show_entries packet=pts_time "
                                 "-of csv=p=0 '" + file + "' 2>/dev/null | tail -1").c_str());
    return f;
}

// msPerFrame is the extra CPU of recording per frame in the file; rate is the frame rate of the
// chosen recording profile.
struct Figures {
    double msPerFrame = 0;
    FileFigures file;
    int rate = 0;
};

Figures MeasureEngine(FrameSize preview, FrameSize record, double seconds, const std::string& file)
{
    // These literal keys are spelled the same as kKeyPreviewCx and kKeyPreviewCy.
    WriteSettingInt(kSectionDevice, "Video Preview CX", preview.width);
    WriteSettingInt(kSectionDevice, "Video Preview CY", preview.height);
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QObject controller;
    CCaptureGraph engine(&controller, std::make_unique<CPreviewWindows>(&owner, &controller), {0, 0, 800, 520});
    if (engine.Open() != kHrOk || engine.Run() != kHrOk) {
        std::fprintf(stderr, "the preview did not start\n");
        std::exit(1);
    }
    RunEvents(1.0);
    double cpu0 = CpuSeconds();
    RunEvents(seconds);
    // The preview-only span has the same length as the recording span, so their difference is the
    // cost of recording alone.
    const double previewCpu = CpuSeconds() - cpu0;
    // Computed with the same size, rate and quality arguments as StartRecording, to report the
    // profile's frame rate.
    const RecordingProfile profile = ChooseRecordingProfile(record.width, record.height, 30, 2);
    if (!engine.StartRecording(file, record.width, record.height, 30, 2)) {
        std::fprintf(stderr, "the recording did not start\n");
        std::exit(1);
    }
    cpu0 = CpuSeconds();
    RunEvents(seconds);
    // Stopping inside the measured span counts the work of finishing the file.
    engine.StopRecording();
    const double recordCpu = CpuSeconds() - cpu0;
    engine.Stop();
    Figures f;
    f.file = Probe(file);
    f.rate = profile.framesPerSecond;
    // Example: 2.0 s of preview CPU, 5.0 s with recording and 600 frames in the file give 3000 /
    // 600 = 5 ms per frame.
    f.msPerFrame = f.file.frames > 0 ? (recordCpu - previewCpu) * 1000 / f.file.frames : 0;
    return f;
}

// CPU seconds (user + system) of a gst-launch-1.0 run of `launch`, measured by time(1).
double RunPeer(const std::string& launch)
{
    // time(1) reports on standard error; "2>&1 >/dev/null" sends that into the pipe and discards
    // gst-launch's own output, and grep keeps the CPU line. The -e flag makes gst-launch send
    // end-of-stream before shutting down, so the muxer completes the file.
    const std::string out = Shell("/usr/bin/time -f 'CPU %U %S' gst-launch-1.0 -q -e " + launch + " 2>&1 >/dev/null | grep '^CPU'");
    double user = 0, system = 0;
    // When no CPU line arrives, both figures stay 0.
    std::sscanf(out.c_str(), "CPU %lf %lf", &user, &system);
    return user + system;
}

Figures MeasurePeer(FrameSize preview, FrameSize record, double seconds, const std::string& file)
{
    const RecordingProfile p = ChooseRecordingProfile(record.width, record.height, 30, 2);
    // num-buffers makes the source stop after the span at 30 frames/s, so gst-launch ends on its
    // own; 20 s gives 600 buffers.
    const int frames = static_cast<int>(seconds * 30);
    const std::string source = "videotestsrc is-live=true horizontal-speed=2 num-buffers=" + std::to_string(frames) +
                               " ! video/x-raw,format=YUY2,width=" +
                               std::to_string(preview.width) + ",height=" + std::to_string(preview.height) +
                               ",framerate=30/1 ! tee name=t t. ! queue leaky=2 max-size-buffers=2 ! "
                               "videoconvert ! video/x-raw,format=BGRx ! fakesink sync=false ";
    // The recording branch has a queue bounded only by 2 s of data, then videorate, videoscale and
    // videoconvert bring frames to the profile's size, rate and I420 format before the WMV2 and
    // WMA2 encoders feed one ASF muxer.
    const std::string branch =
        "t. ! queue leaky=2 max-size-buffers=0 max-size-bytes=0 max-size-time=2000000000 ! videorate skip-to-first=true ! "
        "videoscale add-borders=true ! videoconvert ! video/x-raw,format=I420,width=" + std::to_string(p.width) +
        ",height=" + std::to_string(p.height) + ",framerate=" + std::to_string(p.framesPerSecond) +
        "/1,pixel-aspect-ratio=1/1 ! avenc_wmv2 bitrate=" + std::to_string(p.videoBitRate) +
        " gop-size=" + std::to_string(p.keyFrameSpacing) + " ! asfmux name=m ! filesink async=false location=" +
        file + " audiotestsrc is-live=true do-timestamp=true num-buffers=" +
        std::to_string(static_cast<int>(seconds * 44100 / 1024) + 20) + " ! queue ! audioconvert ! audioresample ! "
        "audio/x-raw,rate=44100,channels=2 ! avenc_wmav2 bitrate=64000 ! m. ";
    // The run without the branch is subtracted from the run with it, leaving the cost of the
    // recording branch.
    const double without = RunPeer(source);
    const double with = RunPeer(source + branch);
    Figures f;
    f.file = Probe(file);
    f.rate = p.framesPerSecond;
    f.msPerFrame = f.file.frames > 0 ? (with - without) * 1000 / f.file.frames : 0;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("CAMLYN_PROGRAM_DIR"))
        ::setenv("CAMLYN_PROGRAM_DIR", CAMLYN_PROGRAM_DIR, 1);
    const std::string settings = "/tmp/camlyn-recording-bench-" + std::to_string(::getpid()) + ".tes";
    ::setenv("CAMLYN_SETTINGS_FILE", settings.c_str(), 1);
    QApplication app(argc, argv);
    TestCameraSpec camera;
    camera.mjpeg = false;
    camera.sizes = {{640, 480}, {1920, 1080}};
    EnableTestDevices({camera}, true);
    const std::string folder = "/tmp/camlyn-recording-bench-" + std::to_string(::getpid());
    Shell("mkdir -p '" + folder + "'");

    std::printf("Recording over the running preview, test camera YUY2 30 frames/s and test microphone, %.0f s spans\n", seconds);
    std::printf("%-10s %6s %16s %8s %10s %16s %8s %10s %7s\n", "size", "fps", "engine ms/frm", "frames",
                "expected", "peer ms/frm", "frames", "expected", "ratio");
    for (FrameSize size : {FrameSize{640, 480}, FrameSize{1920, 1080}}) {
        // The preview and the recording use the same size, so no scaling is needed between them.
        const Figures engine = MeasureEngine(size, size, seconds, folder + "/engine.wmv");
        const Figures peer = MeasurePeer(size, size, seconds, folder + "/peer.wmv");
        std::printf("%4dx%-5d %6d %16.3f %8ld %10.1f %16.3f %8ld %10.1f %7.2f\n", size.width, size.height,
                    engine.rate, engine.msPerFrame, engine.file.frames, engine.file.duration * engine.rate + 1,
                    peer.msPerFrame, peer.file.frames, peer.file.duration * peer.rate + 1,
                    peer.msPerFrame > 0 ? engine.msPerFrame / peer.msPerFrame : 0);
    }
    std::printf("ms/frm: CPU of the recording span minus the preview-only span, per recorded frame;\n"
                "expected: (last frame time) x rate + 1, equal to frames when none is missing (the peer's\n"
                "encoders start their timestamps 1000 hours in, which it writes as they are)\n");
    // Removes the recordings and the temporary settings file made for this process.
    Shell("rm -rf '" + folder + "'");
    std::remove(settings.c_str());
    return 0;
}
