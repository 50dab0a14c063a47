#pragma once

#include "foundation/collider.h"
#include "foundation/gfx_vector.h"

// The camera's view volume as a collider, for culling the octree: a box passes unless it lies
// wholly outside one of the six planes (or beyond the volume's corners on one axis).
class CGfxFrustum : public CGfxCollider {
public:
    static constexpr int kCornerCount = 8;
    static constexpr int kPlaneCount = 6;

    bool TestBox(const CGfxBox& box) override;

    // The volume from the camera's position, its axes (normalised here), the vertical field of
    // view in degrees, the aspect, the near distance and the view distance, which stands in for
    // the far plane. Corners 0 to 3 lie on the far plane, 4 to 7 on the near one; planes are far,
    // bottom, near, top, left, right, their normals pointing out.
    void Build(const CGfxVector& position, CGfxVector forward, CGfxVector up, CGfxVector right,
               float fov, float aspect, float zNear, float viewDistance);

    const CGfxVector& GetCorner(int i) const { return m_corners[i]; }
    const CGfxVector& GetNormal(int i) const { return m_normals[i]; }
    float GetDistance(int i) const { return m_distances[i]; }

private:
    // The plane through onPlane whose outward normal is a x b.
    void SetPlane(int plane, const CGfxVector& a, const CGfxVector& b, const CGfxVector& onPlane);
    bool CornersBeyondBox(const CGfxBox& box) const;

    CGfxVector m_corners[kCornerCount];
    CGfxVector m_normals[kPlaneCount];
    float m_distances[kPlaneCount] = {};
};
