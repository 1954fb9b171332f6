// camlyn-picture: the picture library from the command line, for batch work on captured
// pictures. Every command reads and writes through the same functions the program uses,
// so the output format follows the output file's extension.

#include "imaging/PictureFiles.h"
#include "viewer/ops/PictureOps.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace camlyn;

// Printed by --help, by an empty command line and after command-line errors. Crop's right and
// bottom are exclusive: 0 0 10 5 keeps 10 x 5 pixels.
constexpr const char* kUsage =
    "usage: camlyn-picture COMMAND ...\n"
    "  info FILE                      type, size, depth, EXIF and embedded thumbnail\n"
    "  convert IN OUT                 write IN in the format of OUT's extension\n"
    "  thumb IN OUT                   the 80 x 60 box thumbnail (the EXIF one when present)\n"
    "  adjust [--brightness N] [--contrast N] [--hue N] [--saturation N] IN OUT\n"
    "  rotate DEG IN OUT              clockwise, on a white canvas\n"
    "  resize W H IN OUT              interpolating resize\n"
    "  crop L T R B IN OUT            keep the rectangle (right and bottom exclusive)\n";

// Writes one stderr line prefixed with the tool name and returns exit status 1, so callers can
// write return Fail(...).
int Fail(const std::string& message)
{
    std::fprintf(stderr, "camlyn-picture: %s\n", message.c_str());
    return 1;
}

// Succeeds only when the whole text is a base-10 int. "12" gives 12, while "12px", "", "+3", " 3"
// and values outside int's range all fail, because from_chars accepts no sign '+' or leading
// spaces.
bool ParseInt(const std::string& text, int* out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// strtof accepts forms such as "30", "-12.5" and "1e2", and any leftover text fails because end
// must reach the string's end. The empty check is needed: for "" the end pointer already equals
// the string's end.
bool ParseFloat(const std::string& text, float* out)
{
    char* end = nullptr;
    *out = std::strtof(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// Labels for the info output. Any value not listed prints "none".
const char* TypeName(int type)
{
    switch (type) {
    case kPictureTypeBmp: return "BMP";
    case kPictureTypeJpeg: return "JPEG";
    case kPictureTypePng: return "PNG";
    default: return "none";
    }
}

// The name is checked before reading, so a wrong extension gets its own message instead of "cannot
// read". *error is written only on failure, and error must not be null.
std::unique_ptr<CDibImage> Load(const std::string& path, std::string* error)
{
    if (GetPictureType(path) == kPictureTypeNone) {
        *error = path + ": not a picture name (.bmp, .jpg, .jpeg or .png)";
        return nullptr;
    }
    auto picture = LoadPicture(path);
    if (!picture)
        *error = path + ": cannot read the picture";
    return picture;
}

// Every command ends here, and the return value is the exit status. A null picture means the
// operation before it failed, and opError chooses between the out-of-memory message and the
// refused-input message.
int Save(const std::string& path, const CDibImage* picture, PictureError opError)
{
    if (!picture)
        return Fail(opError == PictureError::OutOfMemory ? "not enough memory for the result"
                                                         : "the operation refused this picture or these values");
    if (GetPictureType(path) == kPictureTypeNone)
        return Fail(path + ": not a picture name (.bmp, .jpg, .jpeg or .png)");
    if (!SavePicture(path, picture))
        return Fail(path + ": cannot write the picture");
    return 0;
}

int Info(const std::string& path)
{
    std::string error;
    auto picture = Load(path, &error);
    if (!picture)
        return Fail(error);
    std::printf("file: %s\ntype: %s\nsize: %d x %d\ndepth: %d bits\nexif: %s\n", path.c_str(),
                TypeName(GetPictureType(path)), picture->Width(), picture->Height(), picture->BitsPerPixel(),
                picture->HasExif() ? "yes" : "no");
    const JpegThumbnailLocation where = FindJpegThumbnail(path);
    // An offset of 0 from FindJpegThumbnail means no embedded thumbnail, so LoadJpegThumbnail is
    // not called.
    auto thumb = where.fileOffset ? LoadJpegThumbnail(path) : nullptr;
    if (thumb)
        std::printf("thumbnail: %d x %d (%u bytes at offset %lld)\n", thumb->Width(), thumb->Height(), where.length,
                    static_cast<long long>(where.fileOffset));
    else
        std::printf("thumbnail: none\n");
    return 0;
}

// An embedded EXIF thumbnail is written out as it is, unscaled. Otherwise the picture is scaled
// into the fitted box; std::max keeps each side at least 1 pixel when the fit rounds a very thin
// picture's side to 0.
int Thumb(const std::string& in, const std::string& out)
{
    std::unique_ptr<CDibImage> thumb = LoadJpegThumbnail(in);
    std::string error;
    if (!thumb) {
        auto picture = Load(in, &error);
        if (!picture)
            return Fail(error);
        const ThumbnailSize box = FitThumbnailSize(picture->Width(), picture->Height());
        PictureError opError = PictureError::None;
        thumb = ScalePicture(picture.get(), std::max(box.width, 1), std::max(box.height, 1), &opError);
        if (!thumb)
            return Save(out, nullptr, opError);
    }
    return Save(out, thumb.get(), PictureError::None);
}

// Option pairs come first, in any order and repeatable, and are applied in command-line order;
// then exactly IN and OUT must remain. For example, --hue 30 --brightness -10 a.jpg b.png applies
// hue then brightness, ends with i = 4 and leaves 6 - 4 = 2 arguments.
int Adjust(const std::vector<std::string>& args)
{
    struct Step {
        std::string option;
        int value;
    };
    std::vector<Step> steps;
    size_t i = 0;
    // rfind("--", 0) == 0 is a prefix test. The loop stops at the first argument without "--", or
    // when only one argument is left.
    for (; i + 1 < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
        const std::string& option = args[i];
        if (option != "--brightness" && option != "--contrast" && option != "--hue" && option != "--saturation")
            return Fail("unknown option " + option);
        int value = 0;
        if (!ParseInt(args[i + 1], &value))
            return Fail(option + " needs a whole number, not '" + args[i + 1] + "'");
        steps.push_back({option, value});
    }
    if (steps.empty() || args.size() - i != 2)
        return Fail(std::string("adjust needs at least one option, then IN and OUT\n") + kUsage);
    std::string error;
    auto picture = Load(args[i], &error);
    if (!picture)
        return Fail(error);
    PictureError opError = PictureError::None;
    for (const Step& step : steps) {
        // Each operation returns a new picture that replaces the old one, which the unique_ptr
        // frees. The first null result stops the chain.
        if (step.option == "--brightness")
            picture = Brightness(picture.get(), step.value, &opError);
        else if (step.option == "--contrast")
            picture = Contrast(picture.get(), step.value, &opError);
        else if (step.option == "--hue")
            picture = Hue(picture.get(), step.value, &opError);
        else
            picture = Saturation(picture.get(), step.value, &opError);
        if (!picture)
            return Save(args[i + 1], nullptr, opError);
    }
    return Save(args[i + 1], picture.get(), opError);
}

// An empty command line prints usage to stderr and exits 2, while --help or -h prints it to stdout
// and exits 0. needs(n) demands an exact count, so a wrong count drops through to the final error.
int Run(const std::vector<std::string>& a)
{
    if (a.empty() || a[0] == "--help" || a[0] == "-h") {
        std::fputs(kUsage, a.empty() ? stderr : stdout);
        return a.empty() ? 2 : 0;
    }
    const std::string& command = a[0];
    const std::vector<std::string> args(a.begin() + 1, a.end());
    auto needs = [&](size_t n) { return args.size() == n; };
    std::string error;
    PictureError opError = PictureError::None;
    if (command == "info" && needs(1))
        return Info(args[0]);
    if (command == "thumb" && needs(2))
        return Thumb(args[0], args[1]);
    // adjust has a variable number of arguments and checks them itself.
    if (command == "adjust")
        return Adjust(args);
    if (command == "convert" && needs(2)) {
        auto picture = Load(args[0], &error);
        return picture ? Save(args[1], picture.get(), opError) : Fail(error);
    }
    if (command == "rotate" && needs(3)) {
        float degrees = 0;
        if (!ParseFloat(args[0], &degrees))
            return Fail("rotate needs an angle in degrees, not '" + args[0] + "'");
        auto picture = Load(args[1], &error);
        if (!picture)
            return Fail(error);
        // Areas of the turned picture that the source does not cover are filled with kWhite.
        auto turned = TransformPicture(picture.get(), RotationMatrix(degrees), kWhite, &opError);
        return Save(args[2], turned.get(), opError);
    }
    if (command == "resize" && needs(4)) {
        int w = 0, h = 0;
        // Both sizes are checked before loading, so a bad size fails without reading the file.
        if (!ParseInt(args[0], &w) || !ParseInt(args[1], &h) || w < 1 || h < 1)
            return Fail("resize needs a width and height of at least 1");
        auto picture = Load(args[2], &error);
        if (!picture)
            return Fail(error);
        auto resized = ResamplePicture(picture.get(), w, h, &opError);
        return Save(args[3], resized.get(), opError);
    }
    if (command == "crop" && needs(6)) {
        PictureRect r;
        if (!ParseInt(args[0], &r.left) || !ParseInt(args[1], &r.top) || !ParseInt(args[2], &r.right) ||
            !ParseInt(args[3], &r.bottom))
            return Fail("crop needs four whole numbers: left top right bottom");
        auto picture = Load(args[4], &error);
        if (!picture)
            return Fail(error);
        auto cropped = CropPicture(picture.get(), r, &opError);
        // InvalidArgument gets a message naming the picture's size. Other failures reach Save's
        // generic messages.
        if (!cropped && opError == PictureError::InvalidArgument)
            return Fail("the rectangle is empty or not inside the " + std::to_string(picture->Width()) + " x " +
                        std::to_string(picture->Height()) + " picture");
        return Save(args[5], cropped.get(), opError);
    }
    return Fail("unknown command or wrong number of arguments: " + command + "\n" + kUsage);
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0], the program name, is dropped, so Run sees the command first.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
