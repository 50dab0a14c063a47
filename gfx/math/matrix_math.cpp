/*
 * Builds, combines and inverts 4x4 matrices for row vectors: a point stands to the left of the
 * matrix, as TransformCoord shows, so translation sits in the fourth row and the left factor of a
 * product acts first. The builders follow this convention, and their results can be chained with
 * MatrixMultiply. Angles are in radians, and the functions share no state.
 */
#include "gfx/math/matrix_math.h"

#include <cmath>

// The order of the factors matters: scaling by 2 times a translation by 5 takes x = 1 to 7, while
// the reverse order takes it to 12.
CGfxMatrix MatrixMultiply(const CGfxMatrix& a, const CGfxMatrix& b) {
    CGfxMatrix r{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][column];
            }
            r.m[row][column] = sum;
        }
    }
    return r;
}

CGfxMatrix MatrixScaling(float x, float y, float z) {
    CGfxMatrix r = CGfxMatrix::Identity();
    r._11 = x;
    r._22 = y;
    r._33 = z;
    return r;
}

CGfxMatrix MatrixTranslation(float x, float y, float z) {
    CGfxMatrix r = CGfxMatrix::Identity();
    r._41 = x;
    r._42 = y;
    r._43 = z;
    return r;
}

// A positive angle turns y towards z: a quarter turn takes (0, 1, 0) to (0, 0, 1).
CGfxMatrix MatrixRotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CGfxMatrix r = CGfxMatrix::Identity();
    r._22 = c;
    r._23 = s;
    r._32 = -s;
    r._33 = c;
    return r;
}

// A positive angle turns z towards x, which is why the minus sign sits in the first row here and
// not in the third.
CGfxMatrix MatrixRotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CGfxMatrix r = CGfxMatrix::Identity();
    r._11 = c;
    r._13 = -s;
    r._31 = s;
    r._33 = c;
    return r;
}

// A positive angle turns x towards y.
CGfxMatrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CGfxMatrix r = CGfxMatrix::Identity();
    r._11 = c;
    r._12 = s;
    r._21 = -s;
    r._22 = c;
    return r;
}

// Roll acts first, then pitch, then yaw, since the leftmost factor reaches the point first.
CGfxMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)),
                          MatrixRotationY(yaw));
}

// Maps view depth zNear to 0 and zFar to 1 once the result is divided by w, which _34 sets to the
// view depth. With planes 1 and 101, _33 is 1.01 and _43 is -1.01, so depth 101 gives (102.01 -
// 1.01) / 101 = 1. The planes must differ and aspect must not be 0.
CGfxMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    CGfxMatrix r{};
    r._11 = yScale / aspect;
    r._22 = yScale;
    r._33 = zFar / (zFar - zNear);
    r._34 = 1.0f;
    r._43 = -zNear * zFar / (zFar - zNear);
    return r;
}

// Needs eye and at to differ and up not to be parallel to the view direction; otherwise an axis
// has no length and no direction.
CGfxMatrix MatrixLookAtLH(const CGfxVector& eye, const CGfxVector& at, const CGfxVector& up) {
    CGfxVector zAxis = at - eye;
    zAxis.Normalize();
    CGfxVector xAxis = up.Cross(zAxis);
    xAxis.Normalize();
    // Needs no normalizing, as the cross product of two perpendicular unit vectors has length 1.
    const CGfxVector yAxis = zAxis.Cross(xAxis);
    CGfxMatrix r = CGfxMatrix::Identity();
    // The axes go into the columns, so multiplying a point takes its dot product with each of
    // them.
    r._11 = xAxis.x;
    r._21 = xAxis.y;
    r._31 = xAxis.z;
    r._12 = yAxis.x;
    r._22 = yAxis.y;
    r._32 = yAxis.z;
    r._13 = zAxis.x;
    r._23 = zAxis.y;
    r._33 = zAxis.z;
    // The fourth row moves the eye to the origin: for the eye itself, each dot product cancels
    // against its entry here.
    r._41 = -static_cast<float>(xAxis.Dot(eye));
    r._42 = -static_cast<float>(yAxis.Dot(eye));
    r._43 = -static_cast<float>(zAxis.Dot(eye));
    return r;
}

// Returns false and leaves result untouched when there is no inverse. The input is copied first,
// so result may be the same object as matrix.
bool MatrixInverse(const CGfxMatrix& matrix, CGfxMatrix& result) {
    // Cofactors in double precision, then the adjugate over the determinant.
    double a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = matrix.m[i / 4][i % 4];
    }
    double inv[16];
    // The cofactors are stored already transposed: inv[4] belongs to a[1], for example, so the
    // final loop only has to divide.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row, whose four cofactors sit in inv[0], inv[4], inv[8] and inv[12].
    const double determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A NaN is not equal to zero, so the second test is needed to reject input that holds NaN or
    // overflows.
    if (determinant == 0.0 || !std::isfinite(determinant)) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        result.m[i / 4][i % 4] = static_cast<float>(inv[i] / determinant);
    }
    return true;
}

// Treats the point as having w = 1, so the fourth row is added in full. The fourth column is not
// read and nothing is divided by w, which fits matrices whose fourth column is (0, 0, 0, 1).
CGfxVector TransformCoord(const CGfxMatrix& m, float x, float y, float z) {
    return CGfxVector(x * m._11 + y * m._21 + z * m._31 + m._41,
                      x * m._12 + y * m._22 + z * m._32 + m._42,
                      x * m._13 + y * m._23 + z * m._33 + m._43);
}
