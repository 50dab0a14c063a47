// The "geometry" component: its block, shared and private meshes, sub-ranges, drawing, bounds,
// and segment queries against the nodes it gives a mesh.
#include "gfx/scene/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/generators/object_meshes.h"
#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/segment_query.h"
#include "gfx/scene/surface.h"
#include "gfx/scene/transformation.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/cached_script.h"

namespace {

// Each test begins with an empty script cache and a data folder of two objects: a crate of 12
// faces, and a flat triangle reaching from 0 to 2 in x and y.
class GeometryTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        FreeCachedScripts();
        m_tree.Write("crate.object", EncodeObjectFile(MakeBox(1, 1, 1, 1, 1, 1)));
        m_tree.Write("tri.object", EncodeObjectFile(MakeTriangle(2)));
        m_tree.Mount();
    }
    void TearDown() override { FreeCachedScripts(); }

    // Puts the text in the script cache under the name, so it is processed without a script file.
    // The node outlives the local script object, and the tests go on using it.
    CGfxNode* Run(const std::string& name, const std::string& text) {
        CacheScript(name, text);
        CGfxScript script;
        script.ProcessScript(name.c_str());
        return script.GetNode();
    }
    // Gives null for a null node as well as for an empty slot or another kind of component, so one
    // check covers all three.
    static CGfxGeometry* GeometryOf(CGfxNode* node) {
        return node ? dynamic_cast<CGfxGeometry*>(node->GetSlot(1)) : nullptr;
    }
    // Taking the calls also empties the record, so each result counts only the draws since the
    // last take.
    size_t Draws() {
        size_t draws = 0;
        for (const std::string& call : TakeCalls()) {
            draws += call.rfind("DrawIndexedPrimitive", 0) == 0;
        }
        return draws;
    }

    LdrTree m_tree;
};

TEST_F(GeometryTest, NodesNamingOneFileShareItsMeshAndItsFirstSubRanges) {
    // The numbers of a segment are first face, face count and surface index. The second script
    // finds the shared mesh already divided, so its 0 12 0 must neither replace the two ranges nor
    // add a third.
    CGfxNode* first = Run("first", "node { geometry { file crate segment 0 4 0 segment 4 8 1 } }");
    CGfxNode* second = Run("second", "node { geometry { file crate segment 0 12 0 } }");
    ASSERT_NE(GeometryOf(first), nullptr);
    CGfxMesh* mesh = GeometryOf(first)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(GeometryOf(second)->GetMesh(), mesh);
    EXPECT_EQ(mesh->GetRefCount(), 3);  // the manager's and one per component
    ASSERT_EQ(mesh->GetSubRangeCount(), 2u);
    EXPECT_EQ(mesh->GetSubRange(1).firstFace, 4u);
    EXPECT_EQ(mesh->GetSubRange(1).faceCount, 8u);
    EXPECT_EQ(mesh->GetSubRange(1).surfaceIndex, 1u);
}

TEST_F(GeometryTest, SegmentsOutsideTheMeshOrBeforeAnyFileAreSkipped) {
    // The first segment has no mesh yet, 10 + 3 runs past the 12 faces, and -1 is negative. Only
    // 11 1 fits, ending exactly at 12.
    CGfxNode* node = Run("ranges",
                         "node { geometry { segment 0 1 0 staticfile crate segment 10 3 0 "
                         "segment -1 2 0 segment 11 1 0.9 } }");
    CGfxMesh* mesh = GeometryOf(node)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetSubRangeCount(), 1u);
    EXPECT_EQ(mesh->GetSubRange(0).firstFace, 11u);
    EXPECT_EQ(mesh->GetSubRange(0).surfaceIndex, 0u);  // 0.9 truncated
}

TEST_F(GeometryTest, ASecondFileReleasesTheFirstMesh) {
    // The crate has to be private for this test: the manager's own reference would keep a shared
    // one alive, and the loop below could not show the release.
    CGfxNode* node = Run("twice", "node { geometry { staticfile crate file tri } }");
    CGfxMesh* mesh = GeometryOf(node)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName().GetName(), "tri");
    // The private crate was released when the shared triangle replaced it.
    for (CGfxMesh* alive : CGfxMesh::GetAll()) {
        EXPECT_STRNE(alive->GetName().GetName(), "crate");
    }
}

TEST_F(GeometryTest, AMissingFileSkipsTheRestOfItsBlockOnly) {
    // The nested braces test the skipping. If it stopped at the first closing brace, the
    // geometry's own brace would end the node, and the name and transformation after it would be
    // lost.
    CGfxNode* node = Run("missing",
                         "node { geometry { file nowhere segment 0 1 0 { nested } } name \"after\" "
                         "transformation { } }");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(GeometryOf(node)->GetMesh(), nullptr);
    EXPECT_EQ(node->GetName(), "after");
    EXPECT_NE(node->GetSlot(0), nullptr);
    EXPECT_EQ(CapturedMessages::Texts(),
              std::vector<std::string>{"File not found: nowhere.object"});
    // A mesh that could not be loaded is not kept: the next request asks the file system again.
    CapturedMessages::Clear();
    // Starts as true so that the false below must have been written by the call.
    bool found = true;
    EXPECT_EQ(m_engine.GetResourceManager()->CreateGeometry("nowhere", &found), nullptr);
    EXPECT_EQ(CapturedMessages::Texts().size(), 1u);
    EXPECT_FALSE(found);
}

TEST_F(GeometryTest, DrawingNeedsASurfaceAndSkipsSubRangesWithoutAMaterial) {
    // A mesh with no surface component beside it draws nothing.
    CGfxNode* bare = Run("bare", "node { geometry { staticfile crate } }");
    TakeCalls();
    bare->Render();
    EXPECT_EQ(Draws(), 0u);

    // Without segments the mesh is drawn whole in one call, and an empty surface block is enough
    // for that.
    CGfxNode* whole = Run("whole", "node { geometry { staticfile crate } surface { } }");
    whole->Render();
    EXPECT_EQ(Draws(), 1u);

    // Three ranges use surfaces 0, 1 and 5, but the block defines only two, so the range with
    // index 5 is left out and two draws remain.
    CGfxNode* parts = Run("parts",
                          "node { transformation { } geometry { staticfile crate segment 0 2 0 "
                          "segment 2 2 1 segment 4 2 5 } surface { subsurface { } subsurface { } "
                          "} }");
    parts->Render();
    std::vector<std::string> calls = TakeCalls();
    size_t draws = 0;
    for (const std::string& call : calls) {
        draws += call.rfind("DrawIndexedPrimitive", 0) == 0;
    }
    EXPECT_EQ(draws, 2u);
    // The world matrix has to be set before the first draw, or the mesh would be drawn with the
    // matrix of whatever came before it.
    EXPECT_EQ(calls.front(), "SetTransform(World)");
}

TEST_F(GeometryTest, BoundsComeFromTheMeshAndTurnWithTheTransformation) {
    CGfxNode* node =
        Run("bounds", "node { geometry { file tri } transformation { } }");  // tri: 0..2 in x, y
    auto* placement = dynamic_cast<CGfxTransformation*>(node->GetSlot(0));
    ASSERT_NE(placement, nullptr);
    placement->SetRotation(static_cast<float>(M_PI / 2), 0, 0, false);  // 90 degrees of yaw
    // The local box ignores the rotation; only the world box below turns.
    const CGfxBox& local = placement->GetLocalBox();
    EXPECT_EQ(local.max.x, 2.0f);
    EXPECT_EQ(local.max.y, 2.0f);
    const CGfxBox& world = placement->GetWorldBox();
    // A yaw of 90 degrees carries +x to -z.
    EXPECT_NEAR(world.min.z, -2.0f, 1e-5);
    EXPECT_NEAR(world.max.z, 0.0f, 1e-5);
    // The triangle is flat in z, so after the turn its box has no width in x.
    EXPECT_NEAR(world.max.x, 0.0f, 1e-5);
    EXPECT_NEAR(world.max.y, 2.0f, 1e-5);

    CGfxGeometry empty;
    // The box starts filled to show that a geometry without a mesh overwrites it: merely extending
    // it would leave max.x at 6. The result is a box at the origin that does not count as empty.
    CGfxBox box(CGfxVector(5, 5, 5), CGfxVector(6, 6, 6));
    empty.AddToBounds(box);
    EXPECT_EQ(box.min.x, 0.0f);
    EXPECT_EQ(box.max.x, 0.0f);
    EXPECT_EQ(box.empty, 0u);
}

// A target that offers the given nodes to the collider, as the octree does.
class NodeListTarget : public CGfxColliderTarget {
public:
    // Keeps only the pointers, so the nodes must outlive the target.
    explicit NodeListTarget(std::vector<CGfxNode*> nodes) : m_nodes(std::move(nodes)) {}
    bool Traverse(CGfxCollider& collider) override {
        for (CGfxNode* node : m_nodes) {
            // Every node is offered in list order, whatever was hit before, which leaves choosing
            // the nearest hit to the query.
            collider.TestNode(node);
        }
        return true;
    }

private:
    std::vector<CGfxNode*> m_nodes;
};

TEST_F(GeometryTest, SegmentQueriesReportHitsOnPlacedNodesInWorldSpace) {
    // The triangle faces -z; one copy is moved to z = 10, another to z = 20.
    CGfxNode* near = Run("near", "node { transformation { } geometry { file tri } surface { } }");
    CGfxNode* far = Run("far", "node { transformation { } geometry { file tri } surface { } }");
    CGfxNode* unplaced = Run("unplaced", "node { geometry { file tri } surface { } }");
    dynamic_cast<CGfxTransformation*>(near->GetSlot(0))->SetPosition(CGfxVector(0, 0, 10), false);
    dynamic_cast<CGfxTransformation*>(far->GetSlot(0))->SetPosition(CGfxVector(0, 0, 20), false);

    // The order matters: far comes before near, so taking the first hit would fail. The unplaced
    // triangle lies at z = 0, also on the segment, and would be the nearest of all if nodes
    // without a transformation counted.
    NodeListTarget target({unplaced, far, near});
    CGfxSegmentQuery query;
    query.Run(&target, CGfxVector(0.5f, 0.5f, -5), CGfxVector(0.5f, 0.5f, 30), 4);
    EXPECT_EQ(query.GetHitObject(), near);
    EXPECT_NEAR(query.GetNearestPoint().z, 10.0f, 1e-4);
    EXPECT_NEAR(query.GetNearestPoint().x, 0.5f, 1e-4);

    NodeListTarget onlyUnplaced({unplaced});
    // Running the same query again must also clear the earlier hit.
    query.Run(&onlyUnplaced, CGfxVector(0.5f, 0.5f, -5), CGfxVector(0.5f, 0.5f, 30), 4);
    EXPECT_EQ(query.GetHitObject(), nullptr);
}

TEST_F(GeometryTest, SegmentQueriesWalkTheScenesOctree) {
    CGfxNode* wall = Run("wall", "node { geometry { file tri } surface { } transformation { } }");
    // The wall is moved after its node was built, so the octree has to find it at its new place.
    dynamic_cast<CGfxTransformation*>(wall->GetSlot(0))->SetPosition(CGfxVector(0, 0, 40), false);
    CGfxSegmentQuery query;
    query.Run(m_engine.GetScene()->GetOctree(), CGfxVector(0.5f, 0.5f, 0),
              CGfxVector(0.5f, 0.5f, 100), 4);
    EXPECT_EQ(query.GetHitObject(), wall);
    EXPECT_NEAR(query.GetNearestPoint().z, 40.0f, 1e-4);
    // At (5, 5) the segment passes outside the triangle, which ends at 2, and the earlier hit must
    // be gone.
    query.Run(m_engine.GetScene()->GetOctree(), CGfxVector(5, 5, 0), CGfxVector(5, 5, 100), 4);
    EXPECT_EQ(query.GetHitObject(), nullptr);
}

}  // namespace
