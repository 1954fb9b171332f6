// Opening a project of camera pictures to the end of loading, against `vipsthumbnail
// --size 80x60` on the same files. The pictures (2592 x 1944 JPEGs, one set with EXIF
// thumbnails as cameras write them and one without) are made once under the temp folder.
// Prints medians of wall and CPU time (all threads; vipsthumbnail as a child process).
// Usage: bench_project [pictures=500] [runs=3]

#include "imaging/PictureCodecs.h"
#include "imaging/PictureFiles.h"
#include "project/list/ProjectFile.h"
#include "project/list/ProjectList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace camlyn;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 2592, kHeight = 1944;

// Smooth light and some texture, so the JPEG has a camera picture's detail and size.
std::unique_ptr<CDibImage> CameraLikePicture()
{
    // 24-bit picture; each row is written 3 bytes per pixel.
    auto pic = std::make_unique<CDibImage>(24, kWidth, kHeight);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = pic->Row(y);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top 4 bits give 0..15, so grain runs from -8 to 7; the clamps keep each sum
            // inside 0..255.
            const int grain = int(noise >> 28) - 8;
            row[3 * x + 0] = uint8_t(std::clamp(x * 255 / kWidth + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(y * 255 / kHeight + grain, 0, 255));
            // A block pattern of 37 x 29 cells, XORed and scaled, adds hard edges for the encoder.
            row[3 * x + 2] = uint8_t(std::clamp(((x / 37) ^ (y / 29)) * 9 % 256 + grain, 0, 255));
        }
    }
    return pic;
}

std::vector<std::string> MakeSet(const fs::path& folder, bool exif, int count)
{
    fs::create_directories(folder);
    const fs::path first = folder / "pic-0000.jpg";
    // The source file is made only if absent, so later runs reuse it even when it came from an
    // earlier build. Every picture in a set is a byte copy of it.
    if (!fs::exists(first)) {
        auto pic = CameraLikePicture();
        if (exif) {
            auto source = LoadPicture(std::string(CAMLYN_TEST_DATA) + "imaging/exif_intel.jpg");
            auto block = source ? source->GetExif() : nullptr;
            if (!block) {
                std::fprintf(stderr, "no EXIF block to copy\n");
                std::exit(1);
            }
            pic->SetExif(block.get());
        }
        // Quality 92; if the save fails, the whole program stops.
        if (!SaveJpeg(first.string(), pic.get(), 92))
            std::exit(1);
    }
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Zero-padded to 4 digits; counts above 9999 give 5-digit names that stay distinct.
        std::snprintf(name, sizeof name, "pic-%04d.jpg", i);
        const fs::path path = folder / name;
        // Only missing copies are made, so raising the count keeps the files already there.
        if (!fs::exists(path))
            fs::copy_file(first, path);
        paths.push_back(path.string());
    }
    return paths;
}

// who is RUSAGE_SELF (all threads of this process) or RUSAGE_CHILDREN (children already waited
// for).
double CpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct Figures {
    double wall = 0, cpu = 0;
};

// The program's way: open the project and run the UI thread's queue until loading ends.
Figures OpenProject(const std::string& project, int expected)
{
    // Stands in for the UI thread's event queue. ProjectList posts calls through the callback,
    // which may come from other threads, so each access takes the mutex.
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    {
        // The list lives in this block, so its destruction falls inside the measured time.
        ProjectList list([&](std::function<void()> call) {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(call));
        });
        if (!list.open(project))
            std::exit(1);
        // Runs one posted call at a time until loading stops, sleeping 200 us when the queue is
        // empty. Calls still queued at that point are never run.
        while (list.loaderRunning()) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex);
                if (!queue.empty()) {
                    call = std::move(queue.front());
                    queue.pop_front();
                }
            }
            if (call)
                call();
            else
                usleep(200);
        }
        // A short count means some pictures did not load; the run stops rather than report a wrong
        // time.
        if (list.getCount() != expected) {
            std::fprintf(stderr, "loaded %d of %d\n", list.getCount(), expected);
            std::exit(1);
        }
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds(RUSAGE_SELF) - cpu0};
}

Figures Vipsthumbnail(const std::vector<std::string>& paths, const fs::path& out)
{
    fs::create_directories(out);
    std::vector<std::string> args = {"vipsthumbnail", "--size", "80x60", "-o", (out / "%s.jpg").string()};
    args.insert(args.end(), paths.begin(), paths.end());
    std::vector<char*> argv;
    // execvp takes non-const pointers; args is non-const, so data() gives them.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // RUSAGE_CHILDREN counts only children that have been waited for, so the difference taken
    // after waitpid is this child's time.
    const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vipsthumbnail failed\n");
        std::exit(1);
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds(RUSAGE_CHILDREN) - cpu0};
}

Figures Median(std::vector<Figures> runs)
{
    // Takes v[size/2], the upper middle for an even count: {1,2,3,4} gives 3. Wall and CPU medians
    // are taken separately and may come from different runs.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> wall, cpu;
    for (const Figures& f : runs)
        wall.push_back(f.wall), cpu.push_back(f.cpu);
    return {median(wall), median(cpu)};
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number; max(1, ...) makes that 1.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const fs::path root = fs::temp_directory_path() / "camlyn-bench-project";
    std::printf("%d pictures %dx%d, median of %d runs\n", count, kWidth, kHeight, runs);
    std::printf("%-22s %10s %10s %12s %12s %8s %8s\n", "set", "open wall", "open cpu", "vips wall",
                "vips cpu", "wall x", "cpu x");
    for (bool exif : {true, false}) {
        const fs::path folder = root / (exif ? "exif" : "plain");
        const std::vector<std::string> paths = MakeSet(folder, exif, count);
        const std::string project = (folder / "bench.rpj").string();
        // The project file is rewritten for each set from the current path list.
        if (WriteProjectFile(project, paths) != ProjectWriteResult::Ok)
            return 1;
        std::vector<Figures> ours, vips;
        // Ours and vipsthumbnail take turns in each run, so both meet about the same file cache.
        for (int r = 0; r < runs; ++r) {
            ours.push_back(OpenProject(project, count));
            vips.push_back(Vipsthumbnail(paths, root / "vips-out"));
        }
        const Figures a = Median(ours), b = Median(vips);
        // Ratios are ours over vipsthumbnail, so a value above 1 means ours took longer.
        std::printf("%-22s %9.2fs %9.2fs %11.2fs %11.2fs %8.2f %8.2f\n",
                    exif ? "with EXIF thumbnails" : "without EXIF thumbnails", a.wall, a.cpu, b.wall, b.cpu,
                    a.wall / b.wall, a.cpu / b.cpu);
        std::fflush(stdout);
    }
    return 0;
}
