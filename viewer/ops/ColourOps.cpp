// Brightness, contrast, hue and saturation, and the integer HSV conversions they use.

#include "viewer/ops/OpsCommon.h"

#include <array>
#include <cmath>
#include <cstring>

namespace camlyn {
using namespace ops;
namespace {

using Table = std::array<uint8_t, 256>;

// A new picture with fn applied to each colour byte of each pixel (the single byte of an
// 8-bit picture); the fourth byte stays 0.
template <typename PixelFn>
std::unique_ptr<CDibImage> MapPixels(const CDibImage& source, PictureError* error, PixelFn fn)
{
    // NewPicture takes the source's depth and size and already reports the reason on failure, so a
    // null result is passed straight on.
    auto result = NewPicture(source.BitsPerPixel(), source.Width(), source.Height(), error);
    if (!result)
        return nullptr;
    const int step = source.BytesPerPixel();
    const int width = source.Width();
    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = result->Row(y);
        for (int x = 0; x < width; ++x, in += step, out += step)
            fn(in, out);
    }
    if (auto exif = source.GetExif())
        result->SetExif(exif.get());
    return result;
}

// Both colour paths look every byte up in the same table, so brightness and contrast move blue,
// green and red alike and never turn a grey into a colour.
std::unique_ptr<CDibImage> ApplyTable(const CDibImage& source, const Table& table, PictureError* error)
{
    if (source.BitsPerPixel() == 8)
        return MapPixels(source, error, [&](const uint8_t* in, uint8_t* out) { out[0] = table[in[0]]; });
    return MapPixels(source, error, [&](const uint8_t* in, uint8_t* out) {
        out[0] = table[in[0]];
        out[1] = table[in[1]];
        out[2] = table[in[2]];
    });
}

// Equal bytes have no hue; Hue and Saturation copy such pixels unchanged instead of sending them
// through the HSV round trip.
bool IsGrey(const uint8_t* p)
{
    return p[0] == p[1] && p[1] == p[2];
}

// Clamps to 0..255 and truncates the rest, so 127.9 becomes 127.
uint8_t ToByte(double value)
{
    return value <= 0 ? 0 : value >= 255 ? 255 : uint8_t(value);
}

} // namespace

// The table adds the clamped value to each level and clamps again. With value 30, level 240 maps
// to 255 and level 10 to 40; a value of 150 acts as 100.
std::unique_ptr<CDibImage> Brightness(const CDibImage* picture, int value, PictureError* error)
{
    if (!Usable(picture))
        return Fail(error, PictureError::InvalidArgument);
    value = Clamp(value, -100, 100);
    Table table;
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = uint8_t(Clamp(c + value, 0, 255));
    return ApplyTable(*picture, table, error);
}

std::unique_ptr<CDibImage> Contrast(const CDibImage* picture, int value, PictureError* error)
{
    if (!Usable(picture))
        return Fail(error, PictureError::InvalidArgument);
    const int v = Clamp(value, 0, 100);
    const double f = v * 0.02;
    double factor = f;
    // Above 50 the factor climbs steeply: f to the power (v - 49) / 2 + 1.
    if (v > 50)
        for (int n = (v - 49) / 2; n > 0; --n)
            factor *= f;
    // At 50, f is 1, the loop does not run and the offset is 0, so each level maps to itself. At
    // 60, f is 1.2, the factor is 1.2 to the sixth (about 2.986) and the offset is about -218.4,
    // so level 128 maps to 163.
    const double offset = factor * (v - 50 - 125) + 125;
    Table table;
    for (int c = 0; c < 256; ++c) {
        const double out = factor * c + offset;
        table[size_t(c)] = out >= 255 ? 255 : out < 0 ? 0 : uint8_t(out);
    }
    return ApplyTable(*picture, table, error);
}

// v is the largest channel and s is the spread over it, scaled to 255 and truncated. The hue
// sector comes from whichever channel is largest, with red winning ties. For red 255, green 128,
// blue 0: v is 255, s is 255 and hue is 30.
void RgbToHsv(int r, int g, int b, int* h, int* s, int* v)
{
    const int max = std::max(r, std::max(g, b));
    const int min = std::min(r, std::min(g, b));
    *v = max;
    if (max == min) {
        *h = 0;
        *s = 0;
        return;
    }
    const double delta = max - min;
    *s = int(delta / max * 255);
    double hue;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = (b - r) / delta + 2;
    else
        hue = (r - g) / delta + 4;
    hue *= 60;
    if (hue < 0)
        hue += 360;
    // A tiny negative hue plus 360 can round to exactly 360; folding it keeps h within 0..359.
    if (hue == 360)
        hue = 0;
    *h = int(hue);
}

// d is the chroma v × s / 255 and m = v - d is the smallest channel; h / 60 sets how far the
// rising or falling channel has moved within its sector. For h 30, s 255, v 255: d is 255, m is 0
// and green is 127.5, written as 127.
void HsvToRgb(int h, int s, int v, int* r, int* g, int* b)
{
    constexpr double kSixtieth = 0.016666666667;
    const double d = v * s * 0.00392156862745098;
    const double m = v - d;
    const double sector = h * kSixtieth;
    double red, green, blue;
    if (h <= 60) {
        red = v, green = m + d * sector, blue = m;
    } else if (h < 120) {
        red = m + d * (2 - sector), green = v, blue = m;
    } else if (h < 180) {
        red = m, green = v, blue = m + d * (sector - 2);
    } else if (h < 240) {
        red = m, green = m + d * (4 - sector), blue = v;
    } else if (h <= 300) {
        red = m + d * (sector - 4), green = m, blue = v;
    } else {
        // Past 300 the blue channel falls back towards m as h nears 360: h 330 gives m + d / 2.
        red = v, green = m, blue = m + d * (360 - h) * kSixtieth;
    }
    *r = ToByte(red);
    *g = ToByte(green);
    *b = ToByte(blue);
}

std::unique_ptr<CDibImage> Hue(const CDibImage* picture, int value, PictureError* error)
{
    // An 8-bit picture has no colour channels, so it is refused rather than left unchanged.
    if (!Usable(picture) || picture->BitsPerPixel() == 8)
        return Fail(error, PictureError::InvalidArgument);
    value = Clamp(value, -180, 180);
    if (value == 0)
        return MapPixels(*picture, error, [](const uint8_t* in, uint8_t* out) { std::memcpy(out, in, 3); });
    return MapPixels(*picture, error, [value](const uint8_t* in, uint8_t* out) {
        if (IsGrey(in)) {
            std::memcpy(out, in, 3);
            return;
        }
        int h, s, v, r, g, b;
        RgbToHsv(in[2], in[1], in[0], &h, &s, &v);
        h += value;
        // The wrap adds or removes 359, not 360: a turn of the wheel lands one degree on.
        if (h < 0)
            h += 359;
        if (h >= 360)
            h -= 359;
        HsvToRgb(h, s, v, &r, &g, &b);
        out[0] = uint8_t(b);
        out[1] = uint8_t(g);
        out[2] = uint8_t(r);
    });
}

std::unique_ptr<CDibImage> Saturation(const CDibImage* picture, int value, PictureError* error)
{
    if (!Usable(picture) || picture->BitsPerPixel() == 8)
        return Fail(error, PictureError::InvalidArgument);
    value = Clamp(value, -100, 100);
    auto copy = [](const uint8_t* in, uint8_t* out) { std::memcpy(out, in, 3); };
    if (value == 0)
        return MapPixels(*picture, error, copy);
    // Below 0 each channel moves towards the rounded mean by the fraction x of its distance. For
    // blue 200, green 100, red 0 at -50: the mean is 100 and x is just under 0.5, so blue drops by
    // 49 to 151 and red rises to 49.
    if (value < 0) {
        // 0.01 as a float is just below 0.01, so even -100 stops short of the mean.
        const double x = -value * double(0.01f);
        return MapPixels(*picture, error, [x](const uint8_t* in, uint8_t* out) {
            if (IsGrey(in)) {
                std::memcpy(out, in, 3);
                return;
            }
            const int mean = int((in[0] + in[1] + in[2]) * 0.33333 + 0.5);
            for (int c = 0; c < 3; ++c) {
                const int move = int(std::abs(in[c] - mean) * x);
                out[c] = uint8_t(in[c] > mean ? in[c] - move : in[c] < mean ? in[c] + move : in[c]);
            }
        });
    }
    return MapPixels(*picture, error, [value](const uint8_t* in, uint8_t* out) {
        if (IsGrey(in)) {
            std::memcpy(out, in, 3);
            return;
        }
        int h, s, v, r, g, b;
        RgbToHsv(in[2], in[1], in[0], &h, &s, &v);
        // Above 0 only the HSV saturation grows, clamped to 255, so hue and value are kept: s 200
        // with +100 becomes 255.
        HsvToRgb(h, Clamp(s + value, 0, 255), v, &r, &g, &b);
        auto edge = [](int c) { return uint8_t(c > 254 ? 255 : c < 1 ? 0 : c); };
        out[0] = edge(b);
        out[1] = edge(g);
        out[2] = edge(r);
    });
}

} // namespace camlyn
