#pragma once
// Pictures the benchmarks work on, made in code so every run measures the same pixels.

#include "imaging/DibImage.h"

#include <cstdint>
#include <memory>

namespace camlyn::bench {

// A photo-like picture: smooth gradients with some texture, so encoders and filters have real
// work (a flat picture compresses and resamples unrealistically fast).
inline std::unique_ptr<CDibImage> Photo(int width, int height)
{
    auto pic = std::make_unique<CDibImage>(width, height);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pic->Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            noise = noise * 1103515245u + 12345u;
            const int n = int(noise >> 28);
            p[0] = uint8_t((x * 255 / width + n) & 255);
            p[1] = uint8_t((y * 255 / height + (x / 37) * 3 + n) & 255);
            p[2] = uint8_t(((x + y) * 128 / (width + height) + 64 + n) & 255);
        }
    }
    return pic;
}

} // namespace camlyn::bench
