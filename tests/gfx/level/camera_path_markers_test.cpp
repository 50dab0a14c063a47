// The path editor's markers: a tube mesh along the path's points and the node that shows it.
#include <gtest/gtest.h>

#include <cmath>

#include "data/generators/campath_samples.h"
#include "gfx/level/camera_path.h"
#include "gfx/resources/material.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/surface.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

class MarkerTest : public RecordingEngineTest {
protected:
    // Overriding SetUp replaces the base fixture's version, so it has to be called explicitly;
    // Scene() relies on the engine's scene being there afterwards.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_tree.Mount();
    }
    CGfxScene& Scene() { return *m_engine.GetScene(); }

    LdrTree m_tree;
};

}  // namespace

// Three keys make two segments of six vertices, a ring of three at either end. The rings at the
// middle point are stored twice, once per segment, which lets v restart at 0 there.
TEST_F(MarkerTest, ATubeAlongThePoints) {
    CGfxCameraPath path;
    CGfxCamera camera;
    camera.SetPosition({0, 0, 0});
    path.AddKey(&camera);
    EXPECT_EQ(path.GetMarkerMesh(), nullptr) << "one key: no tube";
    for (float z : {100.0f, 200.0f}) {
        camera.SetPosition({0, 0, z});
        path.AddKey(&camera);
    }
    CGfxMesh* mesh = path.GetMarkerMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 12u);
    ASSERT_EQ(mesh->GetFaceCount(), 12u);
    for (uint32_t i = 0; i < 12; ++i) {
        float x, y, z, u, v;
        mesh->GetPosition(i, x, y, z);
        mesh->GetUV(i, u, v);
        // i / 6 picks the segment and i % 6 / 3 its near or far ring. Vertex 4 gives 0 + 100 and
        // vertex 6 gives 100 + 0, both at the middle key.
        const float centre = 100.0f * (i / 6) + 100.0f * (i % 6 / 3);
        EXPECT_NEAR(std::sqrt(x * x + y * y), 8.0f, 1e-4) << i;
        EXPECT_EQ(z, centre) << i;
        EXPECT_EQ(v, float(i % 6 / 3)) << "v runs 0 to 1 along each pair";
        uint8_t r, g, b, a;
        mesh->GetColorBytes(i, r, g, b, a);
        // The bitwise and is 255 only if all four bytes are 255, that is, opaque white.
        EXPECT_EQ(r & g & b & a, 255);
    }
    float x, y, z;
    mesh->GetPosition(0, x, y, z);
    EXPECT_EQ(y, 8.0f) << "the first vertex is above the point";
    uint16_t a, b, c;
    for (uint32_t f = 0; f < 12; ++f) {
        mesh->GetFace(f, a, b, c);
        EXPECT_EQ(a / 6, c / 6) << "faces stay within their pair";
    }

    // Editing down to one key empties the tube in place.
    path.DeleteKey(&camera);
    path.DeleteKey(&camera);
    // A path that never had two keys returns null, but once built the mesh object is kept and
    // emptied, so a pointer to it held elsewhere stays good.
    EXPECT_EQ(path.GetMarkerMesh(), mesh);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
}

TEST_F(MarkerTest, ShowMarkersAddsOneNodeThatThePathForgetsWhenDeleted) {
    CGfxCameraPath path;
    path.AppendKey(CampathKey({0, 0, 0}, {0, 0, 1}));
    path.AppendKey(CampathKey({0, 0, 50}, {0, 0, 1}));
    path.ShowMarkers();
    CGfxNode* node = path.GetMarkerNode();
    ASSERT_NE(node, nullptr);
    path.ShowMarkers();
    // The second call must find the existing node instead of adding another to the scene.
    EXPECT_EQ(Scene().GetObjects().Size(), 1u) << "shown once";
    // GetComponent is asked for this very class descriptor, which is what justifies the unchecked
    // downcast.
    auto* geometry = static_cast<CGfxGeometry*>(node->GetComponent(&CGfxGeometry::s_classDesc));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetMesh(), path.GetMarkerMesh());
    auto* surface = static_cast<CGfxSurface*>(node->GetComponent(&CGfxSurface::s_classDesc));
    ASSERT_NE(surface, nullptr);
    CGfxMaterial* material = surface->GetMaterial();
    EXPECT_EQ(material->GetTextureStages().GetTexture(0)->GetName(), CGfxString("pathsignal"));
    EXPECT_EQ(material->GetColors().GetPower(), 1.0f);

    // Deletion is carried out by the flush, so the path is checked only after it. From then on
    // node, geometry and surface must not be used; the path has to drop its own pointer too, or
    // the next ShowMarkers would take the markers as still shown.
    node->Delete();
    Scene().FlushDeletions();
    EXPECT_EQ(path.GetMarkerNode(), nullptr);
    path.ShowMarkers();
    EXPECT_NE(path.GetMarkerNode(), nullptr) << "shown again after the scene deleted it";
}
