/*
 * Builds the 2 × 2 matrices of the geometric edits and combines them. Rotation and scale construct
 * them, MultiplyMatrix chains them, InvertMatrix gives the result-to-source mapping and
 * MappedExtent sizes the canvas. Each function works only on its arguments.
 */
#include "viewer/ops/Matrix.h"

#include <algorithm>
#include <cmath>

namespace camlyn {

Matrix RotationMatrix(float angleDegrees)
{
    // fmod keeps the sign, so -90 matches none of the exact cases and takes the cosine and sine
    // path.
    const float a = std::fmod(angleDegrees, 360.0f);
    if (a == 0.0f)
        return Matrix{{1, 0, 0, 1}};
    if (a == 180.0f)
        return Matrix{{-1, 0, 0, -1}};
    if (a == 90.0f)
        return Matrix{{0, -1, 1, 0}};
    if (a == 270.0f)
        return Matrix{{0, 1, -1, 0}};
    const double radians = double(a) * 0.01745329277777778;
    const float c = float(std::cos(radians)), s = float(std::sin(radians));
    return Matrix{{c, -s, s, c}};
}

std::optional<Matrix> ScaleMatrix(float width0, float height0, float width1, float height1)
{
    if (!(width0 > 0 && height0 > 0 && width1 > 0 && height1 > 0))
        return std::nullopt;
    return Matrix{{width1 / width0, 0, 0, height1 / height0}};
}

Matrix MultiplyMatrix(const Matrix& n, const Matrix& e)
{
    const auto& a = e.m;
    const auto& b = n.m;
    // With entries laid out as [[m0, m2], [m1, m3]], this is the product e × n.
    return Matrix{{a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
                   a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3]}};
}

std::optional<Matrix> InvertMatrix(const Matrix& matrix)
{
    const auto& m = matrix.m;
    const float det = m[0] * m[3] - m[1] * m[2];
    if (std::fabs(det) < 1e-6f)
        return std::nullopt;
    return Matrix{{m[3] / det, -m[1] / det, -m[2] / det, m[0] / det}};
}

void MappedExtent(const Matrix& matrix, int width, int height, double* extentX, double* extentY)
{
    const auto& m = matrix.m;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Maps the four corners about the centre and takes the span on each axis; a 90-degree turn of
    // 40 × 30 spans 30 × 40. The first corner seeds the minimum and maximum.
    for (int corner = 0; corner < 4; ++corner) {
        const double x = (corner & 1 ? 0.5 : -0.5) * width, y = (corner & 2 ? 0.5 : -0.5) * height;
        const double mx = m[0] * x + m[2] * y, my = m[1] * x + m[3] * y;
        minX = corner ? std::min(minX, mx) : mx;
        maxX = corner ? std::max(maxX, mx) : mx;
        minY = corner ? std::min(minY, my) : my;
        maxY = corner ? std::max(maxY, my) : my;
    }
    *extentX = std::round(maxX - minX);
    *extentY = std::round(maxY - minY);
}

} // namespace camlyn
