/*
 * Tests a segment against boxes and keeps the nearest hit found along it. Run stores the segment,
 * resets the result and hands the query to the target, and hits come back through AddHit, which
 * compares them with the best so far. The query holds the state of one run, so its results must be
 * read before the next.
 */
#include "gfx/scene/segment_query.h"

namespace {

// A face of a box: the plane where one coordinate equals a bound, and the two other coordinates.
struct Face {
    // Member pointers let one crossing test serve all three axes.
    float CGfxVector::*axis;
    float CGfxVector::*first;
    float CGfxVector::*second;
    bool atMax;
};

constexpr Face kFaces[] = {
    {&CGfxVector::x, &CGfxVector::y, &CGfxVector::z, true},
    {&CGfxVector::x, &CGfxVector::y, &CGfxVector::z, false},
    {&CGfxVector::y, &CGfxVector::x, &CGfxVector::z, true},
    {&CGfxVector::y, &CGfxVector::x, &CGfxVector::z, false},
    {&CGfxVector::z, &CGfxVector::x, &CGfxVector::y, true},
    {&CGfxVector::z, &CGfxVector::x, &CGfxVector::y, false},
};

bool Within(float value, float low, float high) {
    return low <= value && value <= high;
}

bool Inside(const CGfxVector& p, const CGfxBox& box) {
    return Within(p.x, box.min.x, box.max.x) && Within(p.y, box.min.y, box.max.y) &&
           Within(p.z, box.min.z, box.max.z);
}

bool Crosses(const CGfxVector& start, const CGfxVector& end, const CGfxBox& box, const Face& face) {
    const float plane = face.atMax ? box.max.*face.axis : box.min.*face.axis;
    const float from = start.*face.axis;
    const float to = end.*face.axis;
    // Strict on both sides, so the divisor below is never zero. An end lying on a face is already
    // accepted by Inside.
    const bool opposite = (from < plane && to > plane) || (from > plane && to < plane);
    if (!opposite) {
        return false;
    }
    // With from = 2, to = 6 and plane = 3, t is -1 / -4 = 0.25, a quarter of the way along.
    const float t = (from - plane) / (from - to);
    const CGfxVector crossing = start + (end - start) * t;
    return Within(crossing.*face.first, box.min.*face.first, box.max.*face.first) &&
           Within(crossing.*face.second, box.min.*face.second, box.max.*face.second);
}

}  // namespace

bool CGfxSegment::TestBox(const CGfxBox& box) {
    // Needed for a segment wholly inside the box, which crosses no face.
    if (Inside(m_start, box) || Inside(m_end, box)) {
        return true;
    }
    for (const Face& face : kFaces) {
        if (Crosses(m_start, m_end, box, face)) {
            return true;
        }
    }
    return false;
}

void CGfxSegment::SetEnds(const CGfxVector& start, const CGfxVector& end) {
    m_start = start;
    m_end = end;
}

bool CGfxSegmentQuery::Run(CGfxColliderTarget* target, const CGfxVector& start,
                           const CGfxVector& end, uint32_t surfaceFilter) {
    if (start == end) {
        // An earlier run's hit would otherwise read as this run's.
        m_hitObject = nullptr;
        m_nearestPoint = end;
        return true;
    }
    SetEnds(start, end);
    // The whole segment length becomes the first distance to beat, so this must be set before the
    // walk starts.
    m_nearestPoint = end;
    m_surfaceFilter = surfaceFilter;
    m_hitObject = nullptr;
    return target ? target->Traverse(*this) : false;
}

void CGfxSegmentQuery::AddHit(CGfxNode* node, const CGfxVector& point) {
    // Both distances as floats, so that a tie (a hit at the end included) compares equal.
    const float nearest = static_cast<float>((m_nearestPoint - m_start).Length());
    const float hit = static_cast<float>((point - m_start).Length());
    // On a segment of length 10, a hit at 4 replaces the end and a later one at 7 is dropped.
    if (hit < nearest) {
        m_nearestPoint = point;
        m_hitObject = node;
    }
}
