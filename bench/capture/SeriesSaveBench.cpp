// The series save worker's cost per frame against cjpeg: one camera-sized frame saved as a
// JPEG at quality 100 by CStillSaver (frame to picture, encode, write, sync), and
// `cjpeg -quality 100` on the same frame as a PPM file, side by side; and the series tick's
// own cost, one copy of the frame into the queue.

#include "capture/still/PictureSaveQueue.h"
#include "capture/still/StillSaver.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A bottom-up 24-bit DIB with camera-like content: smooth gradients and some noise.
std::vector<uint8_t> Frame(int width, int height)
{
    // Row stride of a 24-bit DIB: 24 bits per pixel rounded up to whole 32-bit words, then in
    // bytes. For 2592 pixels that is 7776 bytes with no padding, while a 1-pixel row takes 4
    // bytes, 1 of them padding.
    const size_t row = size_t((24 * width + 31) / 32 * 4);
    // 40 header bytes come before the rows. The vector starts zeroed, so every header field not
    // written below stays 0.
    std::vector<uint8_t> dib(40 + row * size_t(height));
    // Header size, width and height, copied in host byte order. A positive height marks the rows
    // as bottom-up.
    const uint32_t header[] = {40, uint32_t(width), uint32_t(height)};
    std::memcpy(dib.data(), header, sizeof header);
    const uint16_t planesBits[] = {1, 24};
    std::memcpy(&dib[12], planesBits, sizeof planesBits);
    uint32_t noise = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Linear congruential step with a fixed seed, so every call builds the same frame. The
            // top 3 bits add 0..7 to blue and the top 2 bits add 0..3 to green.
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &dib[40 + row * size_t(y) + size_t(x) * 3];
            // The uint8_t cast wraps, so near the right edge 254 plus noise can come out as a
            // small value.
            p[0] = uint8_t(x * 255 / width + (noise >> 29));
            p[1] = uint8_t(y * 255 / height + (noise >> 30));
            p[2] = uint8_t((x + y) / 8);
        }
    return dib;
}

fs::path Folder()
{
    // Built once per process on first use; the process id keeps two runs at the same time in
    // separate folders.
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("camlyn-series-bench-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void BM_SaverJpegQ100(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    std::atomic<int> number{0};
    // The saver and the request are built before the loop, so building the frame is not in the
    // measured time.
    camlyn::CStillSaver saver(Folder().string() + "/", {2026, 1, 1}, number);
    const camlyn::StillRequest request{Frame(width, height), Folder().string(), "jpg", false};
    for (auto _ : state) {
        const camlyn::StillResult r = saver.Save(request, camlyn::SaveKind::Series);
        if (r.status != camlyn::StillResult::Status::Saved)
            state.SkipWithError("save failed");
        // The file is deleted with the timer paused, so only the save is measured and the folder
        // does not collect one file per iteration.
        state.PauseTiming();
        fs::remove(r.path);
        state.ResumeTiming();
    }
}

void BM_CjpegQ100(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::vector<uint8_t> dib = Frame(width, height);
    const size_t row = size_t((24 * width + 31) / 32 * 4);
    const fs::path ppm = Folder() / "frame.ppm";
    {
        FILE* f = std::fopen(ppm.c_str(), "wb");
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        std::vector<uint8_t> line(size_t(width) * 3);
        // PPM rows run top to bottom and the DIB's run bottom to top, so rows are read from last
        // to first and each pixel's B,G,R becomes R,G,B.
        for (int y = height - 1; y >= 0; --y) {
            const uint8_t* p = &dib[40 + row * size_t(y)];
            for (int x = 0; x < width; ++x)
                line[size_t(x) * 3] = p[x * 3 + 2], line[size_t(x) * 3 + 1] = p[x * 3 + 1],
                                 line[size_t(x) * 3 + 2] = p[x * 3];
            std::fwrite(line.data(), 1, line.size(), f);
        }
        std::fclose(f);
    }
    const std::string out = (Folder() / "cjpeg.jpg").string();
    for (auto _ : state) {
        // Each iteration starts a new process, so cjpeg's start-up is in the time.
        const pid_t child = ::fork();
        // In the child, execlp looks cjpeg up on PATH; if exec fails, _exit(127) leaves without
        // running the parent's exit handlers.
        if (child == 0) {
            ::execlp("cjpeg", "cjpeg", "-quality", "100", "-outfile", out.c_str(), ppm.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A failed exec (127) and a cjpeg error both mark the run as failed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("cjpeg failed");
    }
}

// The timer tick: the grabbed frame copied into the queue's request.
void BM_TickFrameCopy(benchmark::State& state)
{
    // The frame is built once; each iteration allocates and copies it, 15,116,584 bytes at 2592 x
    // 1944.
    const std::vector<uint8_t> frame = Frame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        std::vector<uint8_t> copy(frame);
        benchmark::DoNotOptimize(copy.data());
    }
}

// Real time is used because the saver's write and sync wait on the disk, and cjpeg's work happens
// in a child process that this process's CPU timer does not count.
BENCHMARK(BM_SaverJpegQ100)->Args({2592, 1944})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CjpegQ100)->Args({2592, 1944})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TickFrameCopy)->Args({2592, 1944})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after all benchmarks. Folder() creates the folder first if no benchmark ran.
    fs::remove_all(Folder());
    return 0;
}
