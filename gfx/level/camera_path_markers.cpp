// The path editor's markers: a tube mesh along the path's points and the node that shows it.
#include <algorithm>

#include "gfx/level/camera_path.h"
#include "gfx/resources/material.h"
#include "gfx/resources/mesh.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"
#include "gfx/scene/surface.h"
#include "gfx/scene/transformation.h"

namespace {

// The marker tube: three vertices 8 units around each point (one above, two below to the sides),
// two triangles on each of the three sides between two points.
constexpr float kMarkerRadius = 8.0f;
// Each pair has its own two rings of three vertices, so neighbouring pairs share none and each can
// face its own way.
constexpr uint32_t kMarkerVerticesPerPair = 6;
constexpr uint32_t kMarkerFacesPerPair = 6;
// Keeps vertex indices within 16 bits: 65536 / 6 gives 10922 pairs, whose highest index is 65531.
constexpr uint32_t kMaxMarkerPairs = 65536 / kMarkerVerticesPerPair;

// A zero vector stays zero instead of becoming not-a-number.
CGfxVector Normalized(CGfxVector v) {
    if (v.Length() == 0.0) {
        return {};
    }
    return v.Normalize();
}

}  // namespace

// Needs at least two points, since the unsigned subtraction would wrap on an empty path. Points
// beyond the pair limit get no tube.
void CGfxCameraPath::FillMarkerMesh(CGfxMesh& mesh) const {
    const uint32_t pairs =
        std::min<uint32_t>(static_cast<uint32_t>(m_points.size()) - 1, kMaxMarkerPairs);
    mesh.AllocVertices(pairs * kMarkerVerticesPerPair);
    mesh.AllocFaces(pairs * kMarkerFacesPerPair);
    const CGfxVector up(0, 1, 0);
    for (uint32_t pair = 0; pair < pairs; ++pair) {
        const CGfxVector& from = m_points[pair]->position;
        const CGfxVector& to = m_points[pair + 1]->position;
        // A segment along z gives a side along x. For a vertical segment or two points at one
        // place the cross product is zero, and the x axis is used instead.
        CGfxVector side = Normalized(up.Cross(to - from));
        if (side.Length() == 0) {
            side.Set(1, 0, 0);
        }
        // An equilateral triangle: 8 up, or 4 down and 6.93 to a side, each 8 from the centre. It
        // is built on the world's up and not on the segment, so it stays upright on slopes.
        const CGfxVector ring[3] = {
            up * kMarkerRadius, side * (-0.8660254f * kMarkerRadius) - up * (0.5f * kMarkerRadius),
            side * (0.8660254f * kMarkerRadius) - up * (0.5f * kMarkerRadius)};
        const uint32_t base = pair * kMarkerVerticesPerPair;
        for (uint32_t end = 0; end < 2; ++end) {
            const CGfxVector& centre = end == 0 ? from : to;
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t i = base + 3 * end + k;
                const CGfxVector p = centre + ring[k];
                const CGfxVector n = Normalized(ring[k]);
                mesh.SetPosition(i, p.x, p.y, p.z);
                // Maps -1 to 0, 0 to 127 and 1 to 254, so every component fits a byte.
                mesh.SetNormalBytes(i, static_cast<uint8_t>((n.x + 1) * 127),
                                    static_cast<uint8_t>((n.y + 1) * 127),
                                    static_cast<uint8_t>((n.z + 1) * 127));
                mesh.SetUV(i, 0.5f * static_cast<float>(k), static_cast<float>(end));
                mesh.SetColorBytes(i, 255, 255, 255, 255);
            }
        }
        // Each side is a quad between corners k and k + 1, wrapping at 3; adding 3 gives the same
        // corner at the far end. For pair 1 and k = 2, a is 8 and b is 6, so faces 10 and 11 are
        // (8, 6, 9) and (8, 9, 11).
        for (uint32_t k = 0; k < 3; ++k) {
            const auto a = static_cast<uint16_t>(base + k);
            const auto b = static_cast<uint16_t>(base + (k + 1) % 3);
            const uint32_t face = pair * kMarkerFacesPerPair + 2 * k;
            mesh.SetFace(face, a, b, static_cast<uint16_t>(b + 3));
            mesh.SetFace(face + 1, a, static_cast<uint16_t>(b + 3), static_cast<uint16_t>(a + 3));
        }
    }
    mesh.SetPositionsDirty(true);
    mesh.SetNormalsDirty(true);
    mesh.SetUVsDirty(true);
    mesh.SetColorsDirty(true);
    mesh.SetFacesDirty(true);
}

void CGfxCameraPath::RebuildMarkers() {
    if (m_points.size() < 2) {
        // A shown node keeps drawing this mesh, so it is emptied rather than dropped.
        if (m_markerMesh) {
            m_markerMesh->AllocVertices(0);
            m_markerMesh->AllocFaces(0);
        }
        return;
    }
    // The mesh is made once and refilled in place afterwards, so a node already showing it follows
    // later edits. The reference taken here is the one that HideMarkers or the destructor
    // releases.
    if (!m_markerMesh) {
        m_markerMesh = new CGfxMesh;
        m_markerMesh->AddRef();
    }
    FillMarkerMesh(*m_markerMesh);
}

void CGfxCameraPath::ShowMarkers() {
    CGfxSceneContext* context = CGfxSceneContext::Get();
    CGfxScene* scene = context ? context->GetScene() : nullptr;
    // Does nothing without a scene, or while an earlier marker node is still alive, so repeated
    // calls add one node.
    if (!scene || m_markerNode.Get()) {
        return;
    }
    if (!m_markerMesh) {
        RebuildMarkers();
    }
    auto* node = new CGfxNode;
    // With fewer than two points RebuildMarkers makes no mesh, and the node goes in without
    // geometry.
    if (m_markerMesh) {
        auto* geometry = new CGfxGeometry;
        // A second reference, for the geometry, so that the path can release its own without
        // taking the mesh from a node still in the scene.
        m_markerMesh->AddRef();
        geometry->SetMesh(m_markerMesh);
        node->AddComponent(geometry);
    }
    auto* material = new CGfxMaterial;
    CGfxMaterialColors& colors = material->GetColors();
    colors.SetDiffuse(1, 1, 1, 1);
    colors.SetAmbient(1, 1, 1, 1);
    colors.SetSpecular(1, 1, 1, 1);
    colors.SetEmissive(1, 1, 1, 1);
    colors.SetPower(1.0f);
    material->GetTextureStages().AddTexture("pathsignal");
    material->MarkSet(CGfxMaterial::kSetTexture);
    auto* surface = new CGfxSurface;
    surface->AddMaterial(material);
    node->AddComponent(surface);
    auto* transformation = new CGfxTransformation;
    node->AddComponent(transformation);
    // The node stays at the origin because the vertices already hold the path's own coordinates.
    transformation->SetPosition(CGfxVector(), false);
    m_markerNode = CGfxWeakNode(node);
    scene->AddObject(node);
}

void CGfxCameraPath::HideMarkers() {
    if (CGfxNode* node = m_markerNode.Get()) {
        node->Delete();
    }
    // Cleared at once, without waiting for the scheduled deletion, so that ShowMarkers can add a
    // new node straight away.
    m_markerNode = CGfxWeakNode();
    if (m_markerMesh) {
        m_markerMesh->Release();
        // Null keeps the destructor from releasing the same reference again and makes the next
        // RebuildMarkers start a new mesh.
        m_markerMesh = nullptr;
    }
}
