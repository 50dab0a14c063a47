/*
 * Turns a camera's pose and field of view into eight corners and six planes, then rejects boxes
 * that lie outside them. Build fills the corners and derives the planes from them, and TestBox
 * only reads the result, so Build has to run first and again whenever the camera changes. A box
 * that merely touches a plane from outside is rejected.
 */
#include "gfx/scene/frustum.h"

#include <cmath>

namespace {

// The engine has always taken pi to four decimals here; the culled set depends on it.
constexpr float kPi = 3.1415f;

float Dot(const CGfxVector& a, const CGfxVector& b) {
    return static_cast<float>(a.Dot(b));
}

}  // namespace

void CGfxFrustum::Build(const CGfxVector& position, CGfxVector forward, CGfxVector up,
                        CGfxVector right, float fov, float aspect, float zNear,
                        float viewDistance) {
    forward.Normalize();
    up.Normalize();
    right.Normalize();
    // The angle is halved and turned into radians in one step, so the heights and widths below are
    // half extents: 90 degrees gives a tangent of about 1, hence a half height of about 10 at
    // distance 10.
    const float t = std::tan(fov * kPi / 360.0f);
    const CGfxVector nearCentre = position + forward * zNear;
    const float nearHeight = zNear * t;
    const float nearWidth = nearHeight * aspect;
    const CGfxVector farCentre = position + forward * viewDistance;
    const float farHeight = viewDistance * t;
    const float farWidth = farHeight * aspect;

    const CGfxVector centres[2] = {farCentre, nearCentre};
    const float widths[2] = {farWidth, nearWidth};
    const float heights[2] = {farHeight, nearHeight};
    for (int side = 0; side < 2; ++side) {
        const CGfxVector r = right * widths[side];
        const CGfxVector u = up * heights[side];
        CGfxVector* c = m_corners + 4 * side;
        c[0] = centres[side] - r - u;
        c[1] = centres[side] + r - u;
        c[2] = centres[side] + r + u;
        c[3] = centres[side] - r + u;
    }

    const CGfxVector* c = m_corners;
    // The normals point outwards only while right x up runs along forward; mirrored axes would
    // turn them inwards and invert the plane test.
    SetPlane(0, c[1] - c[0], c[3] - c[0], c[0]);
    SetPlane(1, c[5] - c[4], c[0] - c[4], c[5]);
    SetPlane(2, c[6] - c[7], c[4] - c[7], c[6]);
    SetPlane(3, c[2] - c[3], c[7] - c[3], c[2]);
    SetPlane(4, c[0] - c[4], c[7] - c[4], c[0]);
    SetPlane(5, c[5] - c[1], c[2] - c[1], c[5]);
}

void CGfxFrustum::SetPlane(int plane, const CGfxVector& a, const CGfxVector& b,
                           const CGfxVector& onPlane) {
    m_normals[plane] = a.Cross(b).Normalize();
    m_distances[plane] = Dot(m_normals[plane], onPlane);
}

bool CGfxFrustum::CornersBeyondBox(const CGfxBox& box) const {
    // A flag survives only if the whole volume lies on that side of the box: with box.min.x at 10,
    // belowX stays true while no corner has x above 10.
    bool belowX = true, belowY = true, belowZ = true;
    bool aboveX = true, aboveY = true, aboveZ = true;
    for (const CGfxVector& c : m_corners) {
        belowX = belowX && c.x <= box.min.x;
        belowY = belowY && c.y <= box.min.y;
        belowZ = belowZ && c.z <= box.min.z;
        aboveX = aboveX && c.x >= box.max.x;
        aboveY = aboveY && c.y >= box.max.y;
        aboveZ = aboveZ && c.z >= box.max.z;
    }
    return belowX || belowY || belowZ || aboveX || aboveY || aboveZ;
}

bool CGfxFrustum::TestBox(const CGfxBox& box) {
    if (CornersBeyondBox(box)) {
        return false;
    }
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        // A single plane must have the whole box outside it. Corners outside different planes do
        // not add up, so a box just past an edge of the volume can still pass.
        bool allOutside = true;
        for (uint32_t bits = 0; bits < 8 && allOutside; ++bits) {
            CGfxVector corner;
            box.GetCorner(corner, bits);
            allOutside = Dot(m_normals[plane], corner) >= m_distances[plane];
        }
        if (allOutside) {
            return false;
        }
    }
    return true;
}
