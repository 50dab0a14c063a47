// The segment query's node test lives with the scene graph it looks into.

#include "gfx/resources/mesh.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/segment_query.h"
#include "gfx/scene/surface.h"
#include "gfx/scene/transformation.h"

namespace {

constexpr int32_t kTransformationSlot = 0;
constexpr int32_t kGeometrySlot = 1;
constexpr int32_t kSurfaceSlot = 7;

}  // namespace

// Returns true whether or not the mesh was hit; the outcome is told only through AddHit. A node
// lacking a transformation, geometry or mesh is passed over the same way.
bool CGfxSegmentQuery::TestNode(CGfxNode* node) {
    auto* placement =
        node ? dynamic_cast<CGfxTransformOnly*>(node->GetSlot(kTransformationSlot)) : nullptr;
    if (!placement) {
        return true;
    }
    CGfxTransform& transform = *placement->GetTransform();
    CGfxVector start;
    CGfxVector end;
    // Both ends go through the inverse transform, so the mesh is picked in its own space and need
    // not be transformed.
    transform.InverseTransformPoint(m_start.x, m_start.y, m_start.z, start.x, start.y, start.z);
    transform.InverseTransformPoint(m_end.x, m_end.y, m_end.z, end.x, end.y, end.z);
    auto* geometry = dynamic_cast<CGfxGeometry*>(node->GetSlot(kGeometrySlot));
    if (!geometry || !geometry->GetMesh()) {
        return true;
    }
    const auto* surface = dynamic_cast<CGfxSurface*>(node->GetSlot(kSurfaceSlot));
    CGfxPickHit hit;
    geometry->GetMesh()->Pick(m_surfaceFilter, start.x, start.y, start.z, end.x, end.y, end.z, hit,
                              surface ? &surface->GetMaterials() : nullptr);
    if (hit.hit) {
        // Back to world space, because AddHit measures from the world-space start and compares
        // hits of differently placed and scaled nodes.
        AddHit(node, transform.TransformPoint(hit.point));
    }
    return true;
}
