// PNG reading and writing through libpng. libpng reports errors by longjmp to the
// png_jmpbuf set here; the state a jump could skip is kept in a heap context.

#include "imaging/PictureCodecs.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace camlyn {
namespace {

void ReadCallback(png_structp png, png_bytep data, size_t length)
{
    auto* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length)
        png_error(png, "Read Error");
}

void WriteCallback(png_structp png, png_bytep data, size_t length)
{
    auto* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length)
        png_error(png, "Write Error");
}

void FlushCallback(png_structp png)
{
    if (std::fflush(static_cast<FILE*>(png_get_io_ptr(png))) != 0)
        png_error(png, "Flush Error");
}

// libpng's messages stay inside: the failure itself is the result.
void SilentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void SilentWarning(png_structp, png_const_charp) {}

// libpng's own buffers (chunk data, row buffers, zlib state) never need more than this;
// a damaged chunk length asking for gigabytes gets an out-of-memory error instead.
constexpr size_t kMaxLibpngAllocation = 64u << 20;

png_voidp LimitedMalloc(png_structp, png_alloc_size_t size)
{
    return size > kMaxLibpngAllocation ? nullptr : std::malloc(size);
}

void LimitedFree(png_structp, png_voidp data)
{
    std::free(data);
}

struct ReadContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<CDibImage> picture;
    std::vector<uint8_t> rows; // one row, or the whole image when interlaced
    std::vector<png_bytep> rowPointers;
    ~ReadContext() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Sets the transformations and returns the bytes per output pixel (3 or 4).
int SetTransformations(png_structp png, png_infop info)
{
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const int pixelDepth = bitDepth * png_get_channels(png, info);
    // Pixels of exactly 32 bits (8-bit RGBA, 16-bit grey+alpha) keep their colours and
    // lose the alpha; everything else is composited over the file's bKGD colour or, when
    // it has none, over grey 192.
    if (pixelDepth != 32) {
        png_color_16p fileBackground = nullptr;
        if (png_get_bKGD(png, info, &fileBackground)) {
            png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        } else {
            png_color_16 grey = {0, 192, 192, 192, 192};
            png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
    }
    png_set_strip_16(png);
    png_set_expand(png); // palettes, grey below 8 bits and tRNS become 8-bit samples
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_channels(png, info);
}

void ConvertRow(const uint8_t* in, int channels, int width, uint8_t* out, int step)
{
    for (int x = 0; x < width; ++x, in += channels, out += step) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if (step == 4)
            out[3] = 0;
    }
}

bool Decode(ReadContext* ctx, FILE* file)
{
    png_structp png = ctx->png;
    png_infop info = ctx->info;
    png_set_read_fn(png, file, ReadCallback);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    // No chunk we read (pixel data is streamed) needs more than a few megabytes, nor
    // thousands of them.
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_chunk_cache_max(png, 1000);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    if (!IsAcceptablePictureSize(kDisplayBitsPerPixel, width, height))
        return false;
    ctx->picture = std::make_unique<CDibImage>(width, height);
    CDibImage& pic = *ctx->picture;
    if (!pic.IsValid() || (pic.BitsPerPixel() != 24 && pic.BitsPerPixel() != 32))
        return false;
    const int channels = SetTransformations(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4))
        return false;
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes < size_t(width) * size_t(channels))
        return false;
    const int step = pic.BytesPerPixel();
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        // Every pass adds pixels to rows of earlier passes, so all rows are kept until the
        // last pass has been read.
        ctx->rows.resize(rowBytes * size_t(height));
        ctx->rowPointers.resize(size_t(height));
        for (int n = 0; n < height; ++n)
            ctx->rowPointers[size_t(n)] = ctx->rows.data() + rowBytes * size_t(n);
        png_read_image(png, ctx->rowPointers.data());
        for (int n = 0; n < height; ++n)
            ConvertRow(ctx->rowPointers[size_t(n)], channels, width, pic.Row(height - 1 - n), step);
    } else {
        ctx->rows.resize(rowBytes);
        for (int n = 0; n < height; ++n) {
            png_read_row(png, ctx->rows.data(), nullptr);
            ConvertRow(ctx->rows.data(), channels, width, pic.Row(height - 1 - n), step);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

struct WriteContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> row;
    ~WriteContext() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

} // namespace

std::unique_ptr<CDibImage> ReadPng(FILE* file)
{
    if (!file)
        return nullptr;
    auto ctx = std::make_unique<ReadContext>();
    ctx->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning, nullptr,
                                        LimitedMalloc, LimitedFree);
    if (!ctx->png)
        return nullptr;
    ctx->info = png_create_info_struct(ctx->png);
    if (!ctx->info)
        return nullptr;
    if (setjmp(png_jmpbuf(ctx->png)))
        return nullptr;
    if (!Decode(ctx.get(), file))
        return nullptr;
    return std::move(ctx->picture);
}

bool WritePng(FILE* file, const CDibImage& picture)
{
    if (!file || !picture.IsValid() || (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32))
        return false;
    auto ctx = std::make_unique<WriteContext>();
    ctx->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
    if (!ctx->png)
        return false;
    ctx->info = png_create_info_struct(ctx->png);
    if (!ctx->info)
        return false;
    if (setjmp(png_jmpbuf(ctx->png)))
        return false;
    png_structp png = ctx->png;
    png_set_write_fn(png, file, WriteCallback, FlushCallback);
    const int width = picture.Width(), height = picture.Height();
    png_set_IHDR(png, ctx->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, ctx->info);
    ctx->row.resize(size_t(width) * 3);
    const int step = picture.BytesPerPixel();
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* in = picture.Row(y);
        uint8_t* out = ctx->row.data();
        for (int x = 0; x < width; ++x, in += step, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        png_write_row(png, ctx->row.data());
    }
    png_write_end(png, nullptr);
    return std::ferror(file) == 0;
}

} // namespace camlyn
