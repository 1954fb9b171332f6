#pragma once
// 2 x 2 matrices of the geometric operations. Order m0, m1, m2, m3 means [[m0, m2], [m1, m3]]:
// a point (x, y) in centred picture coordinates (y up) maps to (m0 x + m2 y, m1 x + m3 y).

#include <array>
#include <optional>

namespace camlyn {

struct Matrix {
    std::array<float, 4> m{1.0f, 0.0f, 0.0f, 1.0f};
};

// Turns a picture clockwise on screen for positive angles (degrees). Multiples of 90
// (after the remainder by 360, sign kept) are exact.
Matrix RotationMatrix(float angleDegrees);
// m0 = width1 / width0, m3 = height1 / height0; nothing when any size is not > 0.
std::optional<Matrix> ScaleMatrix(float width0, float height0, float width1, float height1);
// E x N: first N, then E.
Matrix MultiplyMatrix(const Matrix& n, const Matrix& e);
// Nothing when |m0 m3 - m1 m2| < 1e-6.
std::optional<Matrix> InvertMatrix(const Matrix& m);
// Width and height (rounded) of the box holding a width x height picture's four corners after
// the matrix: the canvas of a transformed picture.
void MappedExtent(const Matrix& matrix, int width, int height, double* extentX, double* extentY);

} // namespace camlyn
