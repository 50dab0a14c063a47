#pragma once

#include <cstdint>

#include "foundation/collider.h"
#include "foundation/gfx_vector.h"

// A segment from start to end as a collider: it passes the boxes it touches.
class CGfxSegment : public CGfxCollider {
public:
    // True when an end lies in the box (bounds included) or the segment crosses one of its faces.
    bool TestBox(const CGfxBox& box) override;
    virtual void SetEnds(const CGfxVector& start, const CGfxVector& end);

    const CGfxVector& GetStart() const { return m_start; }
    const CGfxVector& GetEnd() const { return m_end; }

protected:
    CGfxVector m_start;
    CGfxVector m_end;
};

// The hit nearest to the start of a segment, for collisions and picking.
class CGfxSegmentQuery : public CGfxSegment {
public:
    // Walks the target with the segment; afterwards GetHitObject and GetNearestPoint tell the
    // result. The return value is the target's. With start equal to end nothing is tested and the
    // query reports no hit.
    virtual bool Run(CGfxColliderTarget* target, const CGfxVector& start, const CGfxVector& end,
                     uint32_t surfaceFilter);
    // Picks the node's mesh with the segment carried into the node's own space; a hit is kept in
    // world space. A node without a transformation is not tested.
    bool TestNode(CGfxNode* node) override;
    // Keeps the hit when it is strictly nearer to the start than the nearest one so far; ties
    // keep the earlier hit, and a hit at the end itself is never kept.
    virtual void AddHit(CGfxNode* node, const CGfxVector& point);

    CGfxNode* GetHitObject() const { return m_hitObject; }
    const CGfxVector& GetNearestPoint() const { return m_nearestPoint; }
    uint32_t GetSurfaceFilter() const { return m_surfaceFilter; }

protected:
    CGfxVector m_nearestPoint;
    uint32_t m_surfaceFilter = 0;
    CGfxNode* m_hitObject = nullptr;
};
