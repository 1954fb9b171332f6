// JPEG reading and writing through libjpeg(-turbo), and the EXIF segment search.
// libjpeg reports fatal errors through error_exit, which here jumps back to the call that
// started the work, so a damaged file makes the read fail instead of ending the program.
// Everything a longjmp could skip lives in a heap context whose address never changes.

#include "imaging/PictureCodecs.h"
#include "imaging/PictureFiles.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace camlyn {
namespace {

// A progressive file may ask for thousands of scans over a huge coefficient buffer; no
// camera or editor writes more than a few dozen.
constexpr int kMaxJpegScans = 500;
// The APP1 length field holds 16 bits and counts itself.
constexpr size_t kMaxApp1Payload = 65533;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    // Running out of data (or into the end-of-image marker) while pixel rows are still due
    // means a truncated file: libjpeg would make up the missing rows.
    bool failOnEof = false;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level >= 0)
        return;
    err->pub.num_warnings++;
    if (err->failOnEof && (err->pub.msg_code == JWRN_JPEG_EOF || err->pub.msg_code == JWRN_HIT_MARKER))
        std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}

void InitErrorManager(JpegErrorManager* err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = ErrorExit;
    err->pub.emit_message = EmitMessage;
    err->pub.output_message = OutputMessage;
}

struct ScanLimit {
    jpeg_progress_mgr pub;
};

void CheckScanCount(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        ERREXIT(cinfo, JERR_NOT_COMPILED); // any error code: the error manager jumps back
}

struct DecodeContext {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    ScanLimit scans;
    std::unique_ptr<CDibImage> picture;
    std::vector<uint8_t> scratch;
    bool created = false;
};

// Reads the header into ctx. False when the stream is no JPEG.
bool StartDecode(DecodeContext* ctx, FILE* file)
{
    ctx->cinfo.err = &ctx->err.pub;
    jpeg_create_decompress(&ctx->cinfo);
    ctx->created = true;
    std::memset(&ctx->scans, 0, sizeof ctx->scans);
    ctx->scans.pub.progress_monitor = CheckScanCount;
    ctx->cinfo.progress = &ctx->scans.pub;
    jpeg_stdio_src(&ctx->cinfo, file);
    return jpeg_read_header(&ctx->cinfo, TRUE) == JPEG_HEADER_OK;
}

// Output line n goes to memory row height - 1 - n, so the picture ends up bottom-up.
bool DecodeRows(DecodeContext* ctx)
{
    jpeg_decompress_struct& cinfo = ctx->cinfo;
    CDibImage& pic = *ctx->picture;
    const int bpp = pic.BitsPerPixel();
    const bool colour = cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB ||
                        cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // libjpeg-turbo writes B,G,R(,X) straight into the picture's rows; other colour spaces
    // (CMYK, YCCK) go through a scratch row and leave the picture black.
    const bool direct = colour && (bpp == 24 || bpp == 32);
    if (direct)
        cinfo.out_color_space = bpp == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    if (int(cinfo.output_width) != pic.Width() || int(cinfo.output_height) != pic.Height())
        return false;
    if (!direct)
        ctx->scratch.resize(size_t(cinfo.output_width) * size_t(cinfo.output_components));
    const int width = pic.Width();
    ctx->err.failOnEof = true;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = pic.Row(pic.Height() - 1 - int(cinfo.output_scanline));
        JSAMPROW rows[1] = {direct ? row : ctx->scratch.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            return false;
        if (direct) {
            if (bpp == 32)
                for (int x = 0; x < width; ++x)
                    row[4 * x + 3] = 0;
            continue;
        }
        const uint8_t* src = ctx->scratch.data();
        const int step = bpp / 8;
        if (cinfo.output_components == 3) {
            for (int x = 0; x < width; ++x, src += 3, row += step) {
                row[0] = src[2];
                row[1] = src[1];
                row[2] = src[0];
            }
        } else if (cinfo.output_components == 1) {
            for (int x = 0; x < width; ++x, ++src, row += step)
                row[0] = row[1] = row[2] = src[0];
        }
    }
    ctx->err.failOnEof = false;
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The smallest libjpeg reduction (1/8, 1/4, 1/2) whose output still covers minWidth x
// minHeight; 1 when no reduction was asked for.
unsigned ReductionFor(const jpeg_decompress_struct& cinfo, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0)
        return 1;
    for (unsigned denom : {8u, 4u, 2u}) {
        const long long w = (cinfo.image_width + denom - 1) / denom;
        const long long h = (cinfo.image_height + denom - 1) / denom;
        if (w >= minWidth && h >= minHeight)
            return denom;
    }
    return 1;
}

// Decodes the whole picture, or a reduced one no smaller than minWidth x minHeight when
// those are positive. The full size is checked against the caps either way, so a reduced
// read accepts exactly the files a full read accepts.
std::unique_ptr<CDibImage> Decode(FILE* file, int minWidth = 0, int minHeight = 0,
                                  int* fullWidth = nullptr, int* fullHeight = nullptr)
{
    auto ctx = std::make_unique<DecodeContext>();
    InitErrorManager(&ctx->err);
    if (setjmp(ctx->err.jump)) {
        if (ctx->created)
            jpeg_destroy_decompress(&ctx->cinfo);
        return nullptr;
    }
    bool ok = StartDecode(ctx.get(), file);
    if (ok) {
        const int w = int(ctx->cinfo.image_width), h = int(ctx->cinfo.image_height);
        ok = IsAcceptablePictureSize(kDisplayBitsPerPixel, w, h);
        if (ok) {
            if (fullWidth)
                *fullWidth = w;
            if (fullHeight)
                *fullHeight = h;
            ctx->cinfo.scale_num = 1;
            ctx->cinfo.scale_denom = ReductionFor(ctx->cinfo, minWidth, minHeight);
            jpeg_calc_output_dimensions(&ctx->cinfo);
            ctx->picture = std::make_unique<CDibImage>(int(ctx->cinfo.output_width),
                                                       int(ctx->cinfo.output_height));
            ok = ctx->picture->IsValid() && DecodeRows(ctx.get());
        }
    }
    jpeg_destroy_decompress(&ctx->cinfo);
    if (!ok)
        return nullptr;
    return std::move(ctx->picture);
}

uint16_t ReadBigEndian16(FILE* file, bool* ok)
{
    int hi = std::getc(file), lo = std::getc(file);
    *ok = hi != EOF && lo != EOF;
    return uint16_t((hi & 0xFF) << 8 | (lo & 0xFF));
}

struct EncodeContext {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    unsigned char* memory = nullptr;
    unsigned long memorySize = 0;
    bool created = false;
};

// Sets up the compressor for a 24- or 32-bit picture; libjpeg-turbo reads B,G,R(,X) as is.
void SetUpCompress(EncodeContext* ctx, const CDibImage& picture, int quality)
{
    jpeg_compress_struct& cinfo = ctx->cinfo;
    cinfo.image_width = JDIMENSION(picture.Width());
    cinfo.image_height = JDIMENSION(picture.Height());
    cinfo.input_components = picture.BitsPerPixel() == 32 ? 4 : 3;
    cinfo.in_color_space = picture.BitsPerPixel() == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality < 0 ? 0 : quality > 100 ? 100 : quality, TRUE);
}

// Rows go top row first, i.e. from the last row in memory backwards.
void WriteRows(EncodeContext* ctx, const CDibImage& picture)
{
    for (int y = picture.Height() - 1; y >= 0; --y) {
        JSAMPROW rows[1] = {const_cast<uint8_t*>(picture.Row(y))};
        jpeg_write_scanlines(&ctx->cinfo, rows, 1);
    }
}

// The EXIF payload to write for a picture: its block with a fresh box thumbnail, or
// without the thumbnail when both would overflow APP1's 16-bit length, or nothing when
// even the bare block is too large.
std::vector<uint8_t> ExifPayloadFor(const CDibImage& picture)
{
    std::unique_ptr<ExifBlock> exif = picture.GetExif();
    if (!exif)
        return {};
    std::vector<uint8_t> thumbnail;
    ThumbnailSize box = FitThumbnailSize(picture.Width(), picture.Height());
    if (box.width > 0 && box.height > 0)
        if (auto small = ScalePicture(&picture, box.width, box.height))
            thumbnail = EncodeJpeg(*small, 100);
    std::vector<uint8_t> payload = exif->Serialise(thumbnail);
    if (payload.size() > kMaxApp1Payload && !thumbnail.empty())
        payload = exif->Serialise({});
    if (payload.size() > kMaxApp1Payload)
        payload.clear();
    return payload;
}

} // namespace

std::unique_ptr<CDibImage> ReadJpeg(FILE* file, JpegExif exif)
{
    if (!file)
        return nullptr;
    std::unique_ptr<CDibImage> picture = Decode(file);
    if (picture && exif == JpegExif::Attach) {
        ExifSegment segment;
        if (FindExifSegment(file, &segment))
            if (auto block = ExifBlock::FromApp1Payload(segment.payload.data(), segment.payload.size())) {
                picture->SetExif(block.get());
                // Camera and phone pictures open upright.
                picture = ApplyExifOrientation(std::move(picture), block->Orientation());
            }
    }
    return picture;
}

std::unique_ptr<CDibImage> ReadJpegReduced(FILE* file, int minWidth, int minHeight,
                                           int* fullWidth, int* fullHeight)
{
    if (!file)
        return nullptr;
    return Decode(file, minWidth, minHeight, fullWidth, fullHeight);
}

bool ReadJpegHeader(FILE* file, int* width, int* height)
{
    if (!file)
        return false;
    auto ctx = std::make_unique<DecodeContext>();
    InitErrorManager(&ctx->err);
    if (setjmp(ctx->err.jump)) {
        if (ctx->created)
            jpeg_destroy_decompress(&ctx->cinfo);
        return false;
    }
    bool ok = StartDecode(ctx.get(), file);
    if (ok) {
        if (width)
            *width = int(ctx->cinfo.image_width);
        if (height)
            *height = int(ctx->cinfo.image_height);
    }
    jpeg_destroy_decompress(&ctx->cinfo);
    return ok;
}

bool FindExifSegment(FILE* file, ExifSegment* segment)
{
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    for (;;) {
        int c = std::getc(file);
        if (c == 0xFF || c == 0xD8)
            continue;
        bool ok = false;
        if (c == 0xE0) {
            uint16_t length = ReadBigEndian16(file, &ok);
            if (!ok || length < 2 || std::fseek(file, long(length) - 2, SEEK_CUR) != 0)
                return false;
            continue;
        }
        if (c != 0xE1)
            return false;
        uint16_t length = ReadBigEndian16(file, &ok);
        if (!ok || length < 2)
            return false;
        long start = std::ftell(file);
        segment->payload.resize(length - 2u);
        if (std::fread(segment->payload.data(), 1, segment->payload.size(), file) != segment->payload.size())
            return false;
        segment->tiffOffset = int64_t(start) + 6;
        return segment->payload.size() >= 6 && std::memcmp(segment->payload.data(), "Exif\0\0", 6) == 0;
    }
}

int64_t FindThumbnailOffset(FILE* file, uint32_t* length)
{
    ExifSegment segment;
    if (!FindExifSegment(file, &segment))
        return 0;
    ExifThumbnailRef ref = FindExifThumbnail(segment.payload.data(), segment.payload.size());
    if (!ref.present())
        return 0;
    if (length)
        *length = ref.length;
    return segment.tiffOffset + int64_t(ref.offset);
}

std::unique_ptr<CDibImage> ReadJpegThumbnail(FILE* file)
{
    int64_t offset = FindThumbnailOffset(file, nullptr);
    ExifSegment segment;
    if (offset <= 0 || !FindExifSegment(file, &segment) || std::fseek(file, long(offset), SEEK_SET) != 0)
        return nullptr;
    // The thumbnail is stored as the camera held it, like the main picture.
    auto block = ExifBlock::FromApp1Payload(segment.payload.data(), segment.payload.size());
    return ApplyExifOrientation(ReadJpeg(file, JpegExif::Ignore), block ? block->Orientation() : 1);
}

std::vector<uint8_t> EncodeJpeg(const CDibImage& picture, int quality)
{
    if (!picture.IsValid() || (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32))
        return {};
    auto ctx = std::make_unique<EncodeContext>();
    InitErrorManager(&ctx->err);
    ctx->cinfo.err = &ctx->err.pub;
    if (setjmp(ctx->err.jump)) {
        if (ctx->created)
            jpeg_destroy_compress(&ctx->cinfo);
        std::free(ctx->memory);
        return {};
    }
    jpeg_create_compress(&ctx->cinfo);
    ctx->created = true;
    jpeg_mem_dest(&ctx->cinfo, &ctx->memory, &ctx->memorySize);
    SetUpCompress(ctx.get(), picture, quality);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    WriteRows(ctx.get(), picture);
    jpeg_finish_compress(&ctx->cinfo);
    std::vector<uint8_t> out(ctx->memory, ctx->memory + ctx->memorySize);
    jpeg_destroy_compress(&ctx->cinfo);
    std::free(ctx->memory);
    return out;
}

// The file is: start of image, APP1 (EXIF data with the thumbnail at the offset IFD 1
// names), then the main image's own markers (its JFIF APP0 first) up to its end of image.
bool WriteJpeg(FILE* file, const CDibImage& picture, int quality)
{
    if (!file || !picture.IsValid() || (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32))
        return false;
    std::vector<uint8_t> exifPayload = ExifPayloadFor(picture);
    auto ctx = std::make_unique<EncodeContext>();
    InitErrorManager(&ctx->err);
    ctx->cinfo.err = &ctx->err.pub;
    if (setjmp(ctx->err.jump)) {
        if (ctx->created)
            jpeg_destroy_compress(&ctx->cinfo);
        return false;
    }
    jpeg_create_compress(&ctx->cinfo);
    ctx->created = true;
    jpeg_stdio_dest(&ctx->cinfo, file);
    SetUpCompress(ctx.get(), picture, quality);
    const bool withExif = !exifPayload.empty();
    if (withExif)
        ctx->cinfo.write_JFIF_header = FALSE; // APP1 must follow the start of image directly
    jpeg_start_compress(&ctx->cinfo, TRUE);
    if (withExif) {
        jpeg_write_marker(&ctx->cinfo, JPEG_APP0 + 1, exifPayload.data(), unsigned(exifPayload.size()));
        static constexpr JOCTET kJfif[14] = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
        jpeg_write_marker(&ctx->cinfo, JPEG_APP0, kJfif, sizeof kJfif);
    }
    WriteRows(ctx.get(), picture);
    jpeg_finish_compress(&ctx->cinfo);
    jpeg_destroy_compress(&ctx->cinfo);
    return std::ferror(file) == 0;
}

} // namespace camlyn
