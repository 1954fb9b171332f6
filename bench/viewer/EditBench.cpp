// Speed and memory of editing. Run: bench_editing [--tools]. Prints, for a 12 MP picture,
// the time of each of eight mixed edits, of every undo and redo, the history's bytes and
// the peak resident size; the live-preview cost of the combined colour dialog at 1080p and
// 12 MP (on the painted-size copy against the full preview copy); save times per format.
// With --tools it runs the same operations through `vips` and ImageMagick's `convert` on
// the same pictures (whole runs minus each tool's plain copy of the file).

#include "imaging/PictureFiles.h"
#include "viewer/history/OpenPicture.h"
#include "viewer/history/RenderStage.h"
#include "viewer/ops/PictureOps.h"
#include "viewer/ui/AdjustDialogs.h"
#include "bench/support/BenchPictures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed unchanged to each spawned tool so that posix_spawnp searches the
// same PATH as this program.
extern char** environ;

namespace {

using namespace camlyn;
using bench::Photo;
using Clock = std::chrono::steady_clock;

// Wall time of one call of `run`, in milliseconds, on the steady clock so that changes to the
// system clock do not affect it.
double Ms(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Peak resident size of this process so far. On Linux ru_maxrss is in KiB, so dividing by 1e3
// gives the approximate MB that History prints.
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Applies eight edits in a row to one 12 MP picture, printing each edit's time and the history's
// size after it. It then undoes every step and redoes every step, so both stacks are timed end to
// end.
void History()
{
    std::printf("== 12 MP history (4000 x 3000, 32 bits)\n");
    auto picture = OpenPicture::FromPicture("/bench/p.jpg", Photo(4000, 3000));
    const struct {
        const char* name;
        std::function<bool(OpenPicture&)> edit;
    } steps[] = {
        {"rotate 90", [](OpenPicture& p) { return p.Rotate(90); }},
        {"brightness +20", [](OpenPicture& p) { return p.AdjustBrightness(20); }},
        {"resize 75 %", [](OpenPicture& p) { return p.Resize(2250, 3000); }},
        {"contrast 60", [](OpenPicture& p) { return p.AdjustContrast(60); }},
        {"rotate 30", [](OpenPicture& p) { return p.Rotate(30); }},
        {"rotate -30", [](OpenPicture& p) { return p.Rotate(-30); }},
        {"crop", [](OpenPicture& p) { return p.Crop({100, 100, 2100, 2900}); }},
        {"hue 40", [](OpenPicture& p) { return p.AdjustHue(40); }},
    };
    // Each edit's own result is printed as FAILED when it returns false; the loop still goes on
    // with the next edit.
    for (const auto& step : steps) {
        bool ok = false;
        const double ms = Ms([&] { ok = step.edit(*picture); });
        std::printf("  edit %-16s %8.1f ms %s  history %6.1f MB\n", step.name, ms, ok ? "" : "FAILED",
                    picture->MemoryBytes() / 1e6);
    }
    // Undoes until nothing is left, so the count follows however many steps the history actually
    // kept, not the eight above.
    for (int i = 1; picture->CanUndo(); ++i)
        std::printf("  undo %-16d %8.1f ms\n", i, Ms([&] { picture->Undo(); }));
    for (int i = 1; picture->CanRedo(); ++i)
        std::printf("  redo %-16d %8.1f ms\n", i, Ms([&] { picture->Redo(); }));
    // The peak RSS covers the whole run so far, including the largest intermediate pictures, not
    // only what the history holds now.
    std::printf("  history bytes %.1f MB, peak RSS %.1f MB\n", picture->MemoryBytes() / 1e6, PeakRssKiB() / 1e3);
}

// Times the combined filter on the full preview copy and on the copy scaled to the dialog's
// painted width, at 1080p and at 12 MP.
void Preview()
{
    std::printf("== live preview of the combined dialog (brightness, contrast, saturation, hue)\n");
    const FilterValues values{20, 60, 30, 120};
    // Same filter values at both sizes, so the two rows differ only in pixel count.
    for (auto [w, h] : {std::pair{1920, 1080}, {4000, 3000}}) {
        auto picture = Photo(w, h);
        auto source = LargePreviewSource(*picture);
        // The dialog paints into a 320 x 240 frame: the copy at that size is what is shown.
        auto painted = ScalePicture(source.get(), 320, source->Height() * 320 / source->Width());
        std::unique_ptr<CDibImage> out;
        // `out` keeps each result alive until the next assignment, so the time of freeing a result
        // is not part of the filter time measured here.
        const double full = Ms([&] { out = ApplyFilter(*source, values); });
        const double small = Ms([&] { out = ApplyFilter(*painted, values); });
        std::printf("  %dx%d: full preview copy %dx%d %.1f ms, painted copy %dx%d %.2f ms\n", w, h,
                    source->Width(), source->Height(), full, painted->Width(), painted->Height(), small);
    }
}

// Writes the same 12 MP picture once per format into `dir`, overwriting nothing between formats
// because each gets its own extension.
void Saves(const std::string& dir)
{
    std::printf("== save times, 12 MP\n");
    auto picture = Photo(4000, 3000);
    for (const char* ext : {"jpg", "bmp", "png"}) {
        const std::string path = dir + "/save." + ext;
        std::printf("  %-4s %8.1f ms\n", ext, Ms([&] { SavePicture(path, picture.get()); }));
    }
}

// Runs one external command and returns its wall time in ms, counting process start. It returns -1
// when the command cannot be spawned or exits with a nonzero status.
double RunMs(std::vector<std::string> args)
{
    // argv points into `args`, which is taken by value, so the strings stay alive until waitpid
    // returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Times our in-process operations against `convert` and `vips` on a BMP written from the same
// picture. The time of each tool's plain read-and-write of that file is subtracted, leaving only
// the operation's cost.
void Tools(const std::string& dir)
{
    std::printf("== against vips and convert (ms; each tool's plain copy subtracted)\n");
    for (auto [w, h] : {std::pair{1920, 1080}, {4000, 3000}}) {
        auto picture = Photo(w, h);
        const std::string in = dir + "/in.bmp", out = dir + "/out.bmp";
        SavePicture(in, picture.get());
        auto loaded = LoadPicture(in);
        // Half sizes for the resize and the centred crop. For 1920 x 1080, hw = 960 and hh = 540,
        // and the crop starts at (480, 270), matching the convert geometry 960x540+480+270.
        const int hw = w / 2, hh = h / 2;
        struct Op {
            const char* name;
            std::function<void()> ours;
            std::vector<std::string> convert, vips;
        };
        const std::vector<Op> ops = {
            {"brightness +20", [&] { Brightness(loaded.get(), 20); }, {"convert", in, "-evaluate", "add", "7.8%", out},
             {"vips", "linear", in, out, "1", "20"}},
            {"contrast 60", [&] { Contrast(loaded.get(), 60); }, {"convert", in, "-brightness-contrast", "0x20", out},
             {"vips", "linear", in, out, "1.2", "--", "-25"}},
            {"hue 40", [&] { Hue(loaded.get(), 40); }, {"convert", in, "-modulate", "100,100,122", out}, {}},
            {"saturation 30", [&] { Saturation(loaded.get(), 30); }, {"convert", in, "-modulate", "100,130,100", out}, {}},
            {"rotate 90", [&] { QuarterTurnPicture(*loaded, 1, nullptr); },
             {"convert", in, "-rotate", "90", out}, {"vips", "rot", in, out, "d90"}},
            {"rotate 30", [&] { TransformPicture(loaded.get(), RotationMatrix(30), kWhite); },
             {"convert", in, "-background", "white", "-rotate", "30", out}, {"vips", "rotate", in, out, "30"}},
            {"resize 50 %", [&] { ResamplePicture(loaded.get(), hw, hh); }, {"convert", in, "-resize", "50%", out},
             {"vips", "resize", in, out, "0.5"}},
            {"crop", [&] { CropPicture(loaded.get(), {w / 4, h / 4, w / 4 + hw, h / 4 + hh}); },
             {"convert", in, "-crop", std::to_string(hw) + "x" + std::to_string(hh) + "+" + std::to_string(w / 4) + "+" +
                                          std::to_string(h / 4), out},
             {"vips", "crop", in, out, std::to_string(w / 4), std::to_string(h / 4), std::to_string(hw), std::to_string(hh)}},
        };
        const double convertCopy = RunMs({"convert", in, out});
        const double vipsCopy = RunMs({"vips", "copy", in, out});
        std::printf("  %dx%d (plain copy: convert %.0f, vips %.0f)\n", w, h, convertCopy, vipsCopy);
        for (const Op& op : ops) {
            const double ours = Ms(op.ours);
            const double c = RunMs(op.convert) - convertCopy;
            // Operations with no vips command print "-" instead of a figure.
            const double v = op.vips.empty() ? -1 : RunMs(op.vips) - vipsCopy;
            std::printf("    %-15s ours %7.1f  convert %7.1f  vips %s\n", op.name, ours, c,
                        op.vips.empty() ? "   -" : std::to_string(int(v)).c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The process id in the folder name keeps two concurrent runs from writing over each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("camlyn-bench-edit-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    History();
    Preview();
    Saves(dir.string());
    // --tools is recognised only as the first argument.
    if (argc > 1 && std::strcmp(argv[1], "--tools") == 0)
        Tools(dir.string());
    // Removes the saved pictures and the tool inputs and outputs together.
    std::filesystem::remove_all(dir);
    return 0;
}
