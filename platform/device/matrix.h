#pragma once

// A 4x4 matrix for row vectors (v x M): 16 floats stored row after row, translation in the fourth
// row.
struct CGfxMatrix {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    static CGfxMatrix Identity() {
        CGfxMatrix r{};
        r._11 = r._22 = r._33 = r._44 = 1.0f;
        return r;
    }
};

static_assert(sizeof(CGfxMatrix) == 16 * sizeof(float), "a matrix is 16 packed floats");
