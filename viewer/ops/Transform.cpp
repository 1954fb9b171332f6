// Geometric transformation through a 2 x 2 matrix, and the interpolating resampler.

#include "viewer/ops/OpsCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace camlyn {
namespace ops {


} // namespace ops

using namespace ops;

namespace {

// The source pixels and weights behind each result index on one axis.
struct AxisTaps {
    // The taps of result index i are the index and weight entries from first[i] up to first[i +
    // 1].
    std::vector<int> first; // result index -> its first tap; one extra entry at the end
    std::vector<int> index;
    std::vector<float> weight;
};

// k is the source size over the result size. Shrinking 4 to 2 (k 2): result 0 covers -1..1,
// clamped to source 0 with weight 1. Result 1 covers 1..3 and takes sources 1 and 2 at 0.5 each;
// source 3 gets weight 0.
AxisTaps BuildTaps(int sourceSize, int resultSize)
{
    AxisTaps taps;
    taps.first.reserve(size_t(resultSize) + 1);
    const double k = double(sourceSize) / resultSize;
    auto add = [&](int i, double w) {
        // Zero weights are dropped, so an interval ending exactly on a pixel border adds no tap.
        if (w != 0) {
            taps.index.push_back(i);
            taps.weight.push_back(float(w));
        }
    };
    for (int i = 0; i < resultSize; ++i) {
        taps.first.push_back(int(taps.index.size()));
        if (k > 1) {
            // Shrinking: the weighted mean over the source interval the result pixel covers.
            const double s0 = (i - 0.5) * k, s1 = (i + 0.5) * k;
            long lo = long(std::floor(s0)), hi = long(std::floor(s1));
            double wLo = 1 - (s0 - double(lo)), wHi = s1 - double(hi);
            // Intervals running past either edge are cut there, with full weight on the edge
            // pixel.
            if (lo < 0)
                lo = 0, wLo = 1;
            if (hi >= sourceSize)
                hi = sourceSize - 1, wHi = 1;
            // When the interval lies within one source pixel, that pixel alone is used.
            if (lo >= hi) {
                add(int(hi), 1);
                continue;
            }
            const double sum = double(hi - lo - 1) + wLo + wHi;
            add(int(lo), wLo / sum);
            for (long s = lo + 1; s < hi; ++s)
                add(int(s), 1 / sum);
            add(int(hi), wHi / sum);
        } else if (k < 1) {
            // Growing: linear between the two neighbours.
            const double p = i * k;
            const long lo = long(std::floor(p));
            long hi = lo + 1;
            double f = p - double(lo);
            // The last result positions reuse the last source pixel alone: growing 2 to 4, result
            // 3 at 1.5 takes source 1 with weight 1.
            if (hi >= sourceSize)
                hi = sourceSize - 1, f = 1;
            add(int(lo), 1 - f);
            add(int(hi), f);
        } else {
            // Equal sizes copy each pixel unchanged.
            add(i, 1);
        }
    }
    // The closing entry lets the last result index find its end.
    taps.first.push_back(int(taps.index.size()));
    return taps;
}

} // namespace

std::unique_ptr<CDibImage> ResamplePicture(const CDibImage* picture, int width, int height, PictureError* error)
{
    if (!Usable(picture) || width < 1 || height < 1)
        return Fail(error, PictureError::InvalidArgument);
    auto result = NewPicture(picture->BitsPerPixel(), width, height, error);
    if (!result)
        return nullptr;
    // The resize is separable: columns and rows get their own tap lists, each built once.
    const AxisTaps columns = BuildTaps(picture->Width(), width);
    const AxisTaps rows = BuildTaps(picture->Height(), height);
    const int step = picture->BytesPerPixel();
    const size_t sourceRowValues = size_t(picture->Width()) * size_t(step);
    // blended holds one row of float sums across the full source width and is reused for every
    // result row.
    std::vector<float> blended(sourceRowValues);
    for (int j = 0; j < height; ++j) {
        // Rows first: blend the source rows behind result row j ...
        std::fill(blended.begin(), blended.end(), 0.0f);
        for (int t = rows.first[size_t(j)]; t < rows.first[size_t(j) + 1]; ++t) {
            const float w = rows.weight[size_t(t)];
            const uint8_t* in = picture->Row(rows.index[size_t(t)]);
            for (size_t v = 0; v < sourceRowValues; ++v)
                blended[v] += w * float(in[v]);
        }
        // ... then the columns of that blended row.
        uint8_t* out = result->Row(j);
        for (int i = 0; i < width; ++i, out += step) {
            for (int c = 0; c < step; ++c) {
                float value = 0;
                for (int t = columns.first[size_t(i)]; t < columns.first[size_t(i) + 1]; ++t)
                    value += columns.weight[size_t(t)] * blended[size_t(columns.index[size_t(t)]) * step + size_t(c)];
                // Adding 0.5 before truncation rounds to nearest; the sum is clamped to 0..255.
                const float rounded = value + 0.5f;
                out[c] = rounded <= 0 ? 0 : rounded >= 255 ? 255 : uint8_t(rounded);
            }
        }
    }
    return result;
}

std::unique_ptr<CDibImage> TransformPicture(const CDibImage* picture, const Matrix& matrix, ColourRef background,
                                            PictureError* error)
{
    if (!Usable(picture))
        return Fail(error, PictureError::InvalidArgument);
    const auto& m = matrix.m;
    const int w = picture->Width(), h = picture->Height();
    // A diagonal matrix with positive entries is a pure resize. std::round gives the new size, so
    // 0.5 on a width of 1001 yields 501.
    if (m[1] == 0 && m[2] == 0 && m[0] > 0 && m[3] > 0) {
        const double rw = std::round(w * double(m[0])), rh = std::round(h * double(m[3]));
        if (rw < 1 || rh < 1 || rw > kMaxPictureSide || rh > kMaxPictureSide)
            return Fail(error, PictureError::InvalidArgument);
        return ResamplePicture(picture, int(rw), int(rh), error);
    }
    const std::optional<Matrix> inverse = InvertMatrix(matrix);
    // A singular matrix has no inverse and is refused.
    if (!inverse)
        return Fail(error, PictureError::InvalidArgument);
    double extentX = 0, extentY = 0;
    MappedExtent(matrix, w, h, &extentX, &extentY);
    // The canvas size is checked as a double before narrowing, so a huge extent cannot overflow
    // the int.
    if (extentX < 1 || extentY < 1 || extentX > kMaxPictureSide || extentY > kMaxPictureSide)
        return Fail(error, PictureError::InvalidArgument);
    const int width = int(extentX), height = int(extentY);
    auto result = NewPicture(picture->BitsPerPixel(), width, height, error);
    if (!result)
        return nullptr;

    const int step = picture->BytesPerPixel();
    uint8_t fill[4] = {0, 0, 0, 0};
    ColourBytes(background, fill);
    // An 8-bit result fills with the mean of the three colour bytes, so white stays 255.
    if (step == 1)
        fill[0] = uint8_t((fill[0] + fill[1] + fill[2]) / 3);
    const auto& inv = inverse->m;
    // Each result column contributes a fixed part to the source position.
    std::vector<double> columnX(static_cast<size_t>(width)), columnY(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
        const double cx = CentredCoordinate(i, width);
        columnX[size_t(i)] = inv[0] * cx;
        columnY[size_t(i)] = inv[1] * cx;
    }
    for (int j = 0; j < height; ++j) {
        const double cy = CentredCoordinate(j, height);
        const double rowX = inv[2] * cy, rowY = inv[3] * cy;
        uint8_t* out = result->Row(j);
        for (int i = 0; i < width; ++i, out += step) {
            // Each output pixel samples the source through the inverse matrix. A negative index
            // marks a position outside the source, and that pixel gets the fill.
            const int u = CentredSourceIndex(columnX[size_t(i)] + rowX, w);
            const int v = CentredSourceIndex(columnY[size_t(i)] + rowY, h);
            if (u >= 0 && v >= 0)
                std::memcpy(out, picture->Row(v) + size_t(u) * step, size_t(step));
            else
                std::memcpy(out, fill, size_t(step == 4 ? 3 : step));
        }
    }
    if (auto exif = picture->GetExif())
        result->SetExif(exif.get());
    return result;
}

} // namespace camlyn
