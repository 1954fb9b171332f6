// Speed of the picture layer. Run: bench_imaging [benchmark flags]. After the usual table
// it prints our JPEG writer and reader against libjpeg-turbo's cjpeg -quality 100 and
// djpeg on the same pixels (the programs' whole run, start-up included, as a user would
// meet them in a batch script).

#include "imaging/PictureFiles.h"
#include "viewer/ops/PictureOps.h"
#include "bench/support/BenchPictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so the child gets this process's environment, PATH included.
extern char** environ;

namespace {

using namespace camlyn;
using bench::Photo;

const std::filesystem::path& WorkDir()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("camlyn-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Builds a path inside the per-process folder.
std::string WorkFile(const std::string& name) { return (WorkDir() / name).string(); }

// One picture size with its in-memory picture and three files made from it: a PPM for cjpeg, a
// JPEG from our writer, and the same picture with an EXIF block.
struct Sample {
    int width, height;
    std::unique_ptr<CDibImage> picture;
    std::string ppm, jpeg, exifJpeg;
};

std::string SizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Each size is built on its first request and then cached. std::map does not move its nodes, so
// the returned reference stays valid when other sizes are added later.
Sample& GetSample(int w, int h)
{
    static std::map<std::pair<int, int>, Sample> samples;
    auto it = samples.find({w, h});
    if (it != samples.end())
        return it->second;
    Sample s{w, h, Photo(w, h), WorkFile(SizeName(w, h) + ".ppm"), WorkFile(SizeName(w, h) + ".jpg"),
             WorkFile(SizeName(w, h) + "-exif.jpg")};
    std::ofstream ppm(s.ppm, std::ios::binary);
    ppm << "P6\n" << w << " " << h << "\n255\n";
    std::vector<char> row(size_t(w) * 3);
    // The PPM is written from row h-1 down to 0. Source pixels take 4 bytes: the fourth byte is
    // dropped and B,G,R is turned into R,G,B.
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* p = s.picture->Row(y);
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = char(p[4 * x + 2]);
            row[size_t(x) * 3 + 1] = char(p[4 * x + 1]);
            row[size_t(x) * 3 + 2] = char(p[4 * x]);
        }
        ppm.write(row.data(), std::streamsize(row.size()));
    }
    ppm.close();
    // The plain JPEG from our writer, input to the load, djpeg and thumbnail-by-decoding runs.
    SavePicture(s.jpeg, s.picture.get());
    // A camera-like file: the EXIF block of a real camera-style JPEG and its thumbnail.
    auto camera = LoadPicture(std::string(CAMLYN_TEST_DATA) + "imaging/exif_intel.jpg");
    // EXIF is added to a copy, so the shared picture and the plain JPEG stay without EXIF.
    auto withExif = CopyPicture(s.picture.get());
    withExif->SetExif(camera->GetExif().get());
    SavePicture(s.exifJpeg, withExif.get());
    return samples.emplace(std::pair{w, h}, std::move(s)).first->second;
}

// Runs the program and returns the CPU time it used (user + system), in seconds.
double RunProgram(const std::vector<std::string>& args)
{
    // posix_spawnp takes non-const char pointers; the strings are only read.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failed spawn adds no CPU time, so that iteration counts as 0 ms of child CPU. The exit
    // status is not checked.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    int status = 0;
    struct rusage usage {};
    // wait4 reports the resource usage of this one child only.
    wait4(pid, &status, 0, &usage);
    // User plus system time; for example 0 s 250000 us plus 0 s 50000 us gives 0.30 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// On a busy machine wall time says little; the programs' own CPU time is reported too, as
// the counter cpu_ms, comparable with the CPU column of our in-process runs.
void ReportChildCpu(benchmark::State& state, double seconds)
{
    // Average per iteration in milliseconds: 3.0 s over 20 iterations gives 150 ms.
    state.counters["cpu_ms"] = benchmark::Counter(seconds * 1e3 / double(state.iterations()));
}

void SaveJpegBench(benchmark::State& state)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    const std::string out = WorkFile("out.jpg");
    // Each iteration overwrites the same out.jpg.
    for (auto _ : state)
        benchmark::DoNotOptimize(SavePicture(out, s.picture.get()));
}

void CjpegBench(benchmark::State& state)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    double cpu = 0;
    for (auto _ : state)
        cpu += RunProgram({"cjpeg", "-quality", "100", "-outfile", WorkFile("cjpeg.jpg"), s.ppm});
    ReportChildCpu(state, cpu);
}

void LoadJpegBench(benchmark::State& state)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPicture(s.jpeg));
}

void DjpegBench(benchmark::State& state)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    double cpu = 0;
    for (auto _ : state)
        cpu += RunProgram({"djpeg", "-outfile", "/dev/null", s.jpeg});
    ReportChildCpu(state, cpu);
}

void ThumbnailFromExifBench(benchmark::State& state)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJpegThumbnail(s.exifJpeg));
}

void ThumbnailByDecodingBench(benchmark::State& state)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        if (auto thumb = LoadJpegThumbnail(s.jpeg)) // none: the plain file has no EXIF
            benchmark::DoNotOptimize(thumb);
        // Fallback taken when there is no EXIF thumbnail: decode the whole picture, then scale it
        // into the thumbnail box.
        auto pic = LoadPicture(s.jpeg);
        const ThumbnailSize box = FitThumbnailSize(pic->Width(), pic->Height());
        benchmark::DoNotOptimize(ScalePicture(pic.get(), box.width, box.height));
    }
}

template <typename Op>
void OpBench(benchmark::State& state, Op op)
{
    Sample& s = GetSample(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(op(s.picture.get()));
    // Bytes processed are iterations times the picture's byte size, so the table shows throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.picture->ImageBytes()));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // Both sizes in milliseconds of wall time. For the cjpeg and djpeg runs the work happens in a
    // child process.
    b->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(SaveJpegBench)->Apply(Sizes);
BENCHMARK(CjpegBench)->Apply(Sizes);
BENCHMARK(LoadJpegBench)->Apply(Sizes);
BENCHMARK(DjpegBench)->Apply(Sizes);
BENCHMARK(ThumbnailFromExifBench)->Apply(Sizes);
BENCHMARK(ThumbnailByDecodingBench)->Apply(Sizes);
// Registered as OpBench/Brightness/1920/1080 and so on; each lambda fixes the operation's
// argument.
BENCHMARK_CAPTURE(OpBench, Brightness, [](const CDibImage* p) { return Brightness(p, 30); })->Apply(Sizes);
BENCHMARK_CAPTURE(OpBench, Contrast, [](const CDibImage* p) { return Contrast(p, 70); })->Apply(Sizes);
BENCHMARK_CAPTURE(OpBench, Hue, [](const CDibImage* p) { return Hue(p, 40); })->Apply(Sizes);
BENCHMARK_CAPTURE(OpBench, Saturation, [](const CDibImage* p) { return Saturation(p, 40); })->Apply(Sizes);
BENCHMARK_CAPTURE(OpBench, ResampleHalf, [](const CDibImage* p) {
    return ResamplePicture(p, p->Width() / 2, p->Height() / 2);
})->Apply(Sizes);
BENCHMARK_CAPTURE(OpBench, Rotate90, [](const CDibImage* p) { return TransformPicture(p, RotationMatrix(90), kWhite); })
    ->Apply(Sizes);
BENCHMARK_CAPTURE(OpBench, Rotate30, [](const CDibImage* p) { return TransformPicture(p, RotationMatrix(30), kWhite); })
    ->Apply(Sizes);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregate rows from repetitions are skipped. With repetitions, the last iteration
            // run of a name overwrites the earlier ones.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // Keys are full names with arguments, for example SaveJpegBench/1920/1080/real_time,
            // the suffix coming from UseRealTime.
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            auto childCpu = run.counters.find("cpu_ms");
            // The child's CPU counter is used when there is one; otherwise this process's CPU time
            // in the run's unit, which is ms for every run set up by Sizes.
            cpuMs[run.benchmark_name()] = childCpu != run.counters.end()
                                              ? double(childCpu->second)
                                              : run.GetAdjustedCPUTime(); // unit: ms here
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuMs;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (ours / libjpeg-turbo program; aim <= 1.1):\n");
    for (const char* size : {"1920/1080", "4000/3000"}) {
        auto ratio = [&](const std::string& ours, const std::string& theirs) {
            // If a filter left out either run, or the other program's time is 0, no line is
            // printed for that pair.
            auto a = reporter.times.find(ours + "/" + size + "/real_time");
            auto b = reporter.times.find(theirs + "/" + size + "/real_time");
            if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
                return;
            // Both keys were stored by ReportRuns, so operator[] finds them and adds nothing.
            const double ca = reporter.cpuMs[a->first], cb = reporter.cpuMs[b->first];
            // The ratio is ours over theirs, so 42 ms against 40 ms prints 1.05.
            std::printf("  %-9s %-13s wall %8.2f vs %8.2f ms (ratio %.2f)  cpu %8.2f vs %8.2f ms (ratio %.2f)\n", size,
                        ours.c_str(), a->second, b->second, a->second / b->second, ca, cb, cb > 0 ? ca / cb : 0.0);
        };
        ratio("SaveJpegBench", "CjpegBench");
        ratio("LoadJpegBench", "DjpegBench");
    }
    std::error_code ignored;
    // The error_code overload keeps a removal failure from throwing at exit.
    std::filesystem::remove_all(WorkDir(), ignored);
    benchmark::Shutdown();
    return 0;
}
