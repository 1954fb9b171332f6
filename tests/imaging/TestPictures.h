#pragma once
// Small helpers shared by the imaging tests: building pictures in code and reading files.

#include "imaging/DibImage.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace camlyn::test {

struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

// A picture whose pixel at (x, y), y counted from the top, is fn(x, y).
template <typename Fn>
std::unique_ptr<CDibImage> MakePicture(int bpp, int width, int height, Fn fn)
{
    auto pic = std::make_unique<CDibImage>(bpp, width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pic->Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Bgr c = fn(x, y);
            uint8_t* p = row + x * (bpp / 8);
            if (bpp == 8) {
                p[0] = c.b;
                continue;
            }
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    }
    return pic;
}

inline std::unique_ptr<CDibImage> Gradient(int bpp, int width, int height)
{
    return MakePicture(bpp, width, height, [&](int x, int y) {
        return Bgr{uint8_t(x * 7 + y), uint8_t(y * 255 / height), uint8_t(x * 255 / width)};
    });
}

// The pixel at (x, y), y from the top.
inline Bgr PixelAt(const CDibImage& pic, int x, int y)
{
    const uint8_t* p = pic.Row(pic.Height() - 1 - y) + x * pic.BytesPerPixel();
    if (pic.BitsPerPixel() == 8)
        return {p[0], p[0], p[0]};
    return {p[0], p[1], p[2]};
}

inline bool SameBytes(const CDibImage& a, const CDibImage& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() && a.BitsPerPixel() == b.BitsPerPixel() &&
           std::equal(a.GetBits(), a.GetBits() + a.ImageBytes(), b.GetBits());
}

inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string DataFile(const std::string& name)
{
    return std::string(CAMLYN_TEST_DATA) + "imaging/" + name;
}

// A fresh folder per test program for files the tests write, removed when it ends.
inline std::string TempPath(const std::string& name)
{
    return (ProcessTempDir("camlyn-imaging") / name).string();
}

} // namespace camlyn::test
