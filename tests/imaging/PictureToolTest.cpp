// camlyn-picture: each command on real files, and its failures.

#include "imaging/PictureFiles.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace camlyn {
namespace {

using namespace test;

// The exit status is -1 when popen fails or the program does not exit normally. out is its
// standard output and err is its standard error.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs camlyn-picture through the shell with the arguments unquoted, so test paths must not
// contain spaces. Standard error goes to a temp file, because popen reads only standard output.
Result RunTool(const std::string& args)
{
    const std::string errFile = TempPath("stderr.txt");
    const std::string command = std::string(CAMLYN_PROGRAM_DIR) + "camlyn-picture " + args + " 2>" + errFile;
    Result r{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[512];
    // Standard output is drained to end-of-file before pclose, so the child cannot block on a full
    // pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The same stderr file is used on every run; the 2> redirect truncates it each time.
    const std::vector<uint8_t> err = ReadAll(errFile);
    r.err.assign(err.begin(), err.end());
    return r;
}

// Each argument string ends in a space and gets the output path appended; the format is chosen by
// its extension. A thumbnail of the 160x120 JPEG is 80x60. crop 10 10 50 30 gives 40x20, with
// right and bottom exclusive. rotate 90 swaps the sides.
TEST(PictureToolTest, CommandsWriteTheExpectedPictures)
{
    const std::string in = DataFile("exif_intel.jpg");
    const struct {
        std::string args;
        const char* out;
        int width, height;
    } cases[] = {
        {"convert " + in + " ", "converted.png", 160, 120},
        {"thumb " + in + " ", "thumb.bmp", 80, 60},
        {"thumb " + DataFile("bmp_24bit.bmp") + " ", "thumb2.png", 80, 48},
        {"adjust --brightness 20 --contrast 60 --hue -30 --saturation 10 " + in + " ", "adjusted.jpg", 160, 120},
        {"rotate 90 " + in + " ", "rotated.jpg", 120, 160},
        {"resize 40 30 " + in + " ", "resized.png", 40, 30},
        {"crop 10 10 50 30 " + in + " ", "cropped.bmp", 40, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = TempPath(c.out);
        const Result r = RunTool(c.args + out);
        ASSERT_EQ(r.status, 0) << r.err;
        auto pic = LoadPicture(out);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->Width(), c.width);
        EXPECT_EQ(pic->Height(), c.height);
    }
    // The adjusted JPEG is expected to keep the input's Exif data.
    EXPECT_TRUE(LoadPicture(TempPath("adjusted.jpg"))->HasExif());
}

TEST(PictureToolTest, InfoDescribesTheFile)
{
    const Result r = RunTool("info " + DataFile("exif_motorola.jpg"));
    ASSERT_EQ(r.status, 0);
    // Each line is searched for anywhere in the output, so the order and any extra lines do not
    // matter.
    for (const char* line : {"type: JPEG", "size: 160 x 120", "depth: 32 bits", "exif: yes", "thumbnail: 80 x 60"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    const Result plain = RunTool("info " + DataFile("png_rgba.png"));
    EXPECT_NE(plain.out.find("thumbnail: none"), std::string::npos);
}

// Each failure needs a non-zero status and exactly one line on stderr starting with
// "camlyn-picture: ". The causes are: a crop one column past width 160, a truncated file, an
// unsupported output type, a missing input, a zero size and an unknown option.
TEST(PictureToolTest, FailuresExitNonZeroWithOneLine)
{
    const std::string in = DataFile("exif_intel.jpg");
    for (const std::string& args : {"crop 0 0 161 10 " + in + " " + TempPath("x.png"),
                                   "convert " + DataFile("jpeg_truncated.jpg") + " " + TempPath("x.png"),
                                   "convert " + in + " " + TempPath("x.gif"), "info " + TempPath("missing.jpg"),
                                   "resize 0 10 " + in + " " + TempPath("x.png"),
                                   "adjust --gamma 3 " + in + " " + TempPath("x.png")}) {
        const Result r = RunTool(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("camlyn-picture: ", 0), 0u) << r.err;
    }
    EXPECT_NE(RunTool("").status, 0);
}

} // namespace
} // namespace camlyn
