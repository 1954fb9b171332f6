#pragma once
// The twenty transition effects of the slide show. Each blends two pictures of the same
// size into a third for a progress from 0 (all "from") to 1 (all "to"). Pure C++: no Qt, so
// the effects are tested and benchmarked on their own.
//
// Pixels are 32 bits (blue, green, red, a fourth byte that stays 0). Every plane is given as
// its top row and a signed stride in bytes, so a bottom-up CDibImage passes its last memory
// row with -rowBytes and a QImage its first line with bytesPerLine(): frames go straight
// into the window's image without a copy.
//
// Rendering allocates nothing except the few effects that keep a per-size table (dissolve,
// clock, zoom), which make it on the first frame of a size and reuse it afterwards. An
// effect object is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace camlyn {

struct ConstPixelPlane {
    const uint8_t* top = nullptr;   // first pixel of the top row
    ptrdiff_t stride = 0;           // bytes from one row to the row below; may be negative
    const uint8_t* row(int y) const { return top + ptrdiff_t(y) * stride; }
};

struct PixelPlane {
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    uint8_t* row(int y) const { return top + ptrdiff_t(y) * stride; }
};

inline constexpr int kTransitionEffectCount = 20;
inline constexpr int kBytesPerPixel = 4;

class ITransitionEffect {
public:
    virtual ~ITransitionEffect() = default;
    // Writes the frame at `progress` into dest. Progress is clamped to 0..1 (NaN counts as
    // 0); 0 gives exactly `from` and 1 exactly `to`. A width or height below 1 or a null
    // plane draws nothing.
    void Render(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double progress,
                PixelPlane dest);
    virtual const char* Name() const = 0;

protected:
    // progress strictly between 0 and 1; width, height >= 1.
    virtual void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height,
                               double progress, PixelPlane dest) = 0;
};

// Effect `index` (0..19): 0 cross-fade, 1 fade via black, 2-5 wipe (right, left, down, up),
// 6-9 push (left, right, up, down), 10-11 barn doors (opening sideways, opening up and
// down), 12 iris, 13 box, 14-15 blinds (horizontal, vertical), 16 checkerboard, 17 dissolve,
// 18 clock, 19 zoom. Null for any other index.
std::unique_ptr<ITransitionEffect> CreateTransitionEffect(int index);

} // namespace camlyn
