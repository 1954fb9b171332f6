// The effects that decide or blend pixel by pixel. Their inner loops are plain arrays of
// bytes or 32-bit words without branches the compiler cannot turn into selects, so that
// -O3 vectorises them.

#include "project/effects/EffectRows.h"
#include "project/effects/EffectsInternal.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace camlyn::effects {

namespace {

// Weights in 1/256 steps: 0 keeps a, 256 gives b; exact at both ends.
inline void BlendRow(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict out,
                     int bytes, uint16_t weight)
{
    // Because keep plus weight is always 256, each output byte is a weighted mean that the shift
    // scales back. The sum stays at most 255 × 256 = 65280, which fits in int. Example: weight
    // 128, a 200, b 100 gives (25600 + 12800) >> 8 = 150.
    const uint16_t keep = uint16_t(256 - weight);
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t((a[i] * keep + b[i] * weight) >> 8);
}

// Darkens towards black. Weight 256 returns a unchanged, 0 gives 0, and 128 halves each byte, so
// 200 becomes 100.
inline void ScaleRow(const uint8_t* __restrict a, uint8_t* __restrict out, int bytes, uint16_t weight)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t((a[i] * weight) >> 8);
}

// Rounds progress to the nearest 1/256 and clamps it to 0..256. p 0.5 gives int(128.5) = 128, and
// p 0.999 already gives 256.
inline uint16_t Weight(double p) { return uint16_t(ClampInt(int(p * 256.0 + 0.5), 0, 256)); }

class CrossFade final : public ITransitionEffect {
public:
    const char* Name() const override { return "cross-fade"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        const uint16_t w = Weight(p);
        for (int y = 0; y < height; ++y)
            BlendRow(from.row(y), to.row(y), dest.row(y), width * kBytesPerPixel, w);
    }
};

class FadeViaBlack final : public ITransitionEffect {
public:
    const char* Name() const override { return "fade via black"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        const bool out = p < 0.5;
        // The first half fades from down to black and the second fades to up from black, so p 0.5
        // gives weight 0 and a black frame. Example: p 0.25 gives Weight(0.5) = 128, which is from
        // at half brightness; p 0.75 gives the same for to.
        const uint16_t w = Weight(out ? 1.0 - 2.0 * p : 2.0 * p - 1.0);
        const ConstPixelPlane& src = out ? from : to;
        for (int y = 0; y < height; ++y)
            ScaleRow(src.row(y), dest.row(y), width * kBytesPerPixel, w);
    }
};

// A fixed per-pixel order from an integer hash: the same pixels turn at the same progress
// on every run, and nothing is stored.
class Dissolve final : public ITransitionEffect {
public:
    const char* Name() const override { return "dissolve"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        // Progress in 1/65536 steps is compared with the top 16 bits of each pixel's hash. A
        // pixel's hash never changes, so once it falls below the threshold the pixel keeps showing
        // to as p grows, and roughly a fraction p of the pixels have switched.
        const uint32_t threshold = uint32_t(p * 65536.0);
        for (int y = 0; y < height; ++y) {
            const Pixel32* a = reinterpret_cast<const Pixel32*>(from.row(y));
            const Pixel32* b = reinterpret_cast<const Pixel32*>(to.row(y));
            Pixel32* out = reinterpret_cast<Pixel32*>(dest.row(y));
            // The row is mixed into the seed before the column is hashed. The shifts and
            // multiplies then spread the bits of both, so each pixel of the plane gets its own
            // value.
            const uint32_t rowSeed = uint32_t(y) * 0x85EBCA77u ^ kSeed;
            for (int x = 0; x < width; ++x) {
                uint32_t h = uint32_t(x) * 0x9E3779B1u ^ rowSeed;
                h ^= h >> 15;
                h *= 0x2C1B3C6Du;
                h ^= h >> 12;
                out[x] = (h >> 16) < threshold ? b[x] : a[x];
            }
        }
    }

private:
    static constexpr uint32_t kSeed = 0x5EED1234u;
};

// A hand sweeping clockwise from twelve o'clock. The angle of every pixel is worked out
// once per size.
class Clock final : public ITransitionEffect {
public:
    const char* Name() const override { return "clock"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        // Fills m_angles for this size if needed. The loop below reads it as one run of width
        // entries per row.
        prepare(width, height);
        const uint32_t threshold = uint32_t(p * 65536.0);
        for (int y = 0; y < height; ++y) {
            const Pixel32* a = reinterpret_cast<const Pixel32*>(from.row(y));
            const Pixel32* b = reinterpret_cast<const Pixel32*>(to.row(y));
            Pixel32* out = reinterpret_cast<Pixel32*>(dest.row(y));
            const uint16_t* angle = m_angles.data() + size_t(y) * size_t(width);
            // A pixel shows to once the hand has passed its angle. The pixel just right of the
            // centre has angle 16384, a quarter turn, so it switches when p passes 0.25.
            for (int x = 0; x < width; ++x)
                out[x] = angle[x] < threshold ? b[x] : a[x];
        }
    }

private:
    void prepare(int width, int height)
    {
        // m_width and m_height start at 0, and Render never passes a size below 1, so the first
        // call always builds the table.
        if (width == m_width && height == m_height)
            return;
        m_angles.resize(size_t(width) * size_t(height));
        const double cx = width / 2.0, cy = height / 2.0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Clockwise from "up" with y growing downwards.
                double a = std::atan2(x + 0.5 - cx, cy - (y + 0.5));
                // atan2 returns −pi..pi; adding a full turn to the negative half gives 0..2pi.
                if (a < 0)
                    a += 2.0 * std::numbers::pi;
                // Caps the result at 65535 so that an angle just under a full turn does not wrap
                // to 0 in uint16_t.
                m_angles[size_t(y) * size_t(width) + size_t(x)] =
                    uint16_t(std::min(65535.0, a / (2.0 * std::numbers::pi) * 65536.0));
            }
        m_width = width;
        m_height = height;
    }

    std::vector<uint16_t> m_angles;
    int m_width = 0;
    int m_height = 0;
};

// The new picture grows from the middle of the screen to full size over the old one.
class Zoom final : public ITransitionEffect {
public:
    const char* Name() const override { return "zoom"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        // The table only grows, so a smaller frame reuses the larger table.
        if (m_columns.size() < size_t(width))
            m_columns.resize(size_t(width));   // once per size, not per frame
        // The box is at least 1 × 1, so the divisions by w and h below never divide by zero.
        // Example: 200 × 100 at p 0.5 gives a 100 × 50 box at (50, 25).
        const int w = std::max(1, int(width * p)), h = std::max(1, int(height * p));
        const int x0 = (width - w) / 2, y0 = (height - h) / 2;
        // Box column x reads source column x × width / w, which always stays below width. In the
        // example it reads every other source column.
        for (int x = 0; x < w; ++x)
            m_columns[size_t(x)] = int(int64_t(x) * width / w);
        for (int y = 0; y < height; ++y) {
            if (y < y0 || y >= y0 + h) {
                CopyRun(from, y, dest, y, 0, width);
                continue;
            }
            // Rows are scaled the same way: box row y − y0 reads to row (y − y0) × height / h.
            const Pixel32* b = reinterpret_cast<const Pixel32*>(to.row(int(int64_t(y - y0) * height / h)));
            Pixel32* out = reinterpret_cast<Pixel32*>(dest.row(y));
            CopyRun(from, y, dest, y, 0, x0);
            for (int x = 0; x < w; ++x)
                out[x0 + x] = b[m_columns[size_t(x)]];
            CopyRun(from, y, dest, y, x0 + w, width);
        }
    }

private:
    std::vector<int> m_columns;
};

} // namespace

std::unique_ptr<ITransitionEffect> MakeCrossFade() { return std::make_unique<CrossFade>(); }
std::unique_ptr<ITransitionEffect> MakeFadeViaBlack() { return std::make_unique<FadeViaBlack>(); }
std::unique_ptr<ITransitionEffect> MakeDissolve() { return std::make_unique<Dissolve>(); }
std::unique_ptr<ITransitionEffect> MakeClock() { return std::make_unique<Clock>(); }
std::unique_ptr<ITransitionEffect> MakeZoom() { return std::make_unique<Zoom>(); }

} // namespace camlyn::effects
