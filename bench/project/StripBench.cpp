// The storyboard strip while camera pictures arrive: from the drop to the first page of
// thumbnails shown and to all thumbnails made, the longest stall of the UI thread meanwhile,
// one repaint of a 1920-pixel strip, and the resident memory the loaded pictures add;
// `vipsthumbnail --size 80x60` (one thread) on the same files for comparison. Pictures are
// 2592 x 1944 JPEGs from our writer at quality 90 (20 distinct ones, hard-linked), with and
// without EXIF thumbnails, made once under the temp folder. Runs under any Qt platform
// (offscreen is fine). Usage: bench_storyboard [pictures=500,1000]

#include "imaging/PictureFiles.h"
#include "project/list/ProjectList.h"
#include "project/ui/CamlynProjectView.h"
#include "project/ui/StoryboardHost.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace camlyn;
namespace fs = std::filesystem;

namespace {

// Only kDistinct pictures are encoded; the other paths are hard links to them.
constexpr int kWidth = 2592, kHeight = 1944, kDistinct = 20;

// What the window would do, minus the window: the strip is measured on its own.
class BenchHost : public StoryboardHost {
public:
    void setScrollButtons(bool, bool) override {}
    void stopCameraActivity() override {}
    bool showPicture(const std::string&) override { return true; }
    void closeAllPictures() override {}
    void closePicture(const std::string&) override {}
    void loadingEnded() override {}
    bool confirmDelete() override { return true; }
    void settleUnsavedEdits(const std::string&) override {}
};

std::unique_ptr<CDibImage> CameraLikePicture(int seed)
{
    auto pic = std::make_unique<CDibImage>(24, kWidth, kHeight);
    // The seed moves both the noise start and the x gradient, so the 20 sources differ.
    uint32_t noise = 12345u + seed;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = pic->Row(y);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            // x + seed*97 can pass kWidth, so % 256 wraps the gradient before the grain is added.
            row[3 * x + 0] = uint8_t(std::clamp((x + seed * 97) * 255 / kWidth % 256 + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(y * 255 / kHeight + grain, 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp(((x / 37) ^ (y / 29)) * 9 % 256 + grain, 0, 255));
        }
    }
    return pic;
}

std::vector<std::string> MakeSet(const fs::path& folder, bool exif, int count)
{
    fs::create_directories(folder);
    // One EXIF block is loaded and given to all 20 sources.
    std::unique_ptr<ExifBlock> block;
    if (exif) {
        auto source = LoadPicture(std::string(CAMLYN_TEST_DATA) + "imaging/exif_intel.jpg");
        block = source ? source->GetExif() : nullptr;
        if (!block) {
            std::fprintf(stderr, "no EXIF block to copy\n");
            std::exit(1);
        }
    }
    for (int i = 0; i < kDistinct; ++i) {
        const fs::path path = folder / ("src-" + std::to_string(i) + ".jpg");
        if (fs::exists(path))
            continue;
        auto pic = CameraLikePicture(i);
        if (block)
            pic->SetExif(block.get());
        if (!SaveJpeg(path.string(), pic.get(), 90))
            std::exit(1);
    }
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const fs::path path = folder / ("pic-" + std::to_string(i) + ".jpg");
        if (!fs::exists(path))
            fs::create_hard_link(folder / ("src-" + std::to_string(i % kDistinct) + ".jpg"), path);
        paths.push_back(path.string());
    }
    return paths;
}

// Reads VmRSS from /proc; the value is in kB, and stol skips the leading spaces and stops at "
// kB".
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    // 0 when no VmRSS line is found, as where /proc is missing.
    return 0;
}

double VipsSeconds(const std::vector<std::string>& paths, const fs::path& out)
{
    fs::create_directories(out);
    QStringList args{"--size", "80x60", "-o", QString::fromStdString((out / "%s.jpg").string())};
    for (const auto& p : paths)
        args << QString::fromStdString(p);
    QProcess vips;
    auto env = QProcessEnvironment::systemEnvironment();
    // One vips worker thread, to match the one-thread comparison.
    env.insert("VIPS_CONCURRENCY", "1");
    vips.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    vips.start("vipsthumbnail", args);
    // Waits up to 10 minutes. A timeout or a non-zero exit gives -1, and the printed ratio is then
    // 0.
    if (!vips.waitForFinished(600000) || vips.exitCode() != 0)
        return -1;
    return clock.elapsed() / 1000.0;
}

void Run(const std::vector<std::string>& paths, const char* label, const fs::path& vipsOut)
{
    BenchHost host;
    CCamlynProjectView view(host, nullptr);
    view.resize(1920, view.geometry().frameHeight);
    view.show();
    // Lets the view show before the baseline memory is read, so its own memory is not counted as
    // the pictures'.
    QApplication::processEvents();
    const long emptyKiB = ResidentKiB();
    // Calls from the loader are queued onto qApp and run by the event loop on the UI thread.
    auto list = std::make_unique<ProjectList>([](std::function<void()> call) {
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
    });
    list->setObserver(&view);
    view.setList(list.get());

    QStringList files;
    for (const auto& p : paths)
        files << QString::fromStdString(p);
    // The UI thread's longest gap between two ticks of a 1 ms timer while the pictures load.
    QElapsedTimer clock, tick;
    qint64 longestStallMs = 0, firstPageMs = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // restart() returns the time since the previous tick and resets it, so the largest gap is
        // the longest time the UI thread did not get back to its timer.
        longestStallMs = std::max(longestStallMs, tick.restart());
        // The first page counts as shown once the loaded count reaches the number of slots, or all
        // pictures when there are fewer.
        if (firstPageMs < 0 && list->getCount() >= std::min(view.slotCount(), int(paths.size())))
            firstPageMs = clock.elapsed();
    });
    clock.start();
    tick.start();
    watch.start();
    view.addFiles(files);
    // Timer ticks and queued calls run only inside processEvents, in slices of at most 5 ms.
    while (list->loaderRunning())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 allMs = clock.elapsed();
    watch.stop();
    const long loadedKiB = ResidentKiB();

    QElapsedTimer paint;
    paint.start();
    constexpr int kRepaints = 200;
    // repaint() paints right away instead of queueing an update, so the loop measures painting;
    // the time is averaged over 200 repaints.
    for (int i = 0; i < kRepaints; ++i)
        view.repaint();
    const double repaintMs = paint.nsecsElapsed() / 1e6 / kRepaints;

    const double vips = VipsSeconds(paths, vipsOut);
    std::printf("%-10s %5zu pictures: first page %6lld ms, all %7lld ms (vipsthumbnail %7.0f ms, ratio %.2f), "
                "longest UI stall %3lld ms, repaint of 1920 px %.2f ms, memory +%ld KiB\n",
                label, paths.size(), static_cast<long long>(firstPageMs), static_cast<long long>(allMs),
                vips * 1000, vips > 0 ? allMs / (vips * 1000) : 0.0, static_cast<long long>(longestStallMs),
                repaintMs, loadedKiB - emptyKiB);
    // The list is destroyed before the view at the end of this function, so the view lets go of it
    // first.
    view.setList(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<int> counts{500, 1000};
    if (argc > 1)
        counts = {std::atoi(argv[1])};
    const fs::path root = fs::temp_directory_path() / "camlyn-bench-storyboard";
    for (bool exif : {false, true}) {
        for (int count : counts) {
            // The 1000-picture set reuses the files made for 500.
            const auto paths = MakeSet(root / (exif ? "exif" : "plain"), exif, count);
            Run(paths, exif ? "with EXIF" : "no EXIF", root / "vips-out");
        }
    }
    return 0;
}
