/*
 * Checks the generated demo level by sending it through the real file formats and readers, not by
 * looking at the generator's own structures. The octree is written, read back and walked from the
 * root cube, deriving each child's box on the way down since the file stores only the root's. The
 * camera path is loaded and built, then sampled along its length against the terrain height
 * function.
 */
#include "data/generators/demo_level.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/generators/oct_writer.h"
#include "foundation/box.h"
#include "gfx/level/camera_path.h"
#include "gfx/level/ldr_oct_file.h"
#include "tests/foundation/ldr_test_fixture.h"

namespace {

// Halves the box on each axis: bit 0 of the octant picks the upper half in x, bit 1 in y and bit 2
// in z. A set bit raises the minimum to the middle, a clear one lowers the maximum. In a cube from
// 0 to 64, octant 5 spans 32 to 64 in x and z and 0 to 32 in y.
CGfxBox ChildBox(const CGfxBox& box, int octant) {
    const CGfxVector mid = (box.min + box.max) * 0.5f;
    CGfxBox child = box;
    (octant & 1 ? child.min.x : child.max.x) = mid.x;
    (octant & 2 ? child.min.y : child.max.y) = mid.y;
    (octant & 4 ? child.min.z : child.max.z) = mid.z;
    return child;
}

}  // namespace

// The demo level reads back whole, and every leaf's triangles lie inside the leaf's box, so
// culling by the octree's boxes never drops visible terrain.
TEST(DemoLevel, OctFileReadsBackWithLeavesInsideTheirBoxes) {
    LdrTree tree;
    tree.Write("demolevel.oct", WriteOctLevel(DemoLevel()));
    tree.Mount();
    CLdrOctFile file("demolevel");
    CLdrOctLevel level;
    ASSERT_TRUE(file.ReadLevel(level));
    EXPECT_EQ(level.surfaces.size(), 4u);
    size_t triangles = 0;
    std::vector<bool> surfacesUsed(level.surfaces.size());
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const CLdrOctNode&, const CGfxBox&)> walk = [&](const CLdrOctNode& node,
                                                                       const CGfxBox& box) {
        for (int octant = 0; octant < 8; ++octant) {
            if (node.children[octant]) {
                walk(*node.children[octant], ChildBox(box, octant));
            }
        }
        for (const CLdrOctGroup& group : node.groups) {
            triangles += group.faces.size();
            surfacesUsed[group.surface] = true;
            for (const CLdrOctVertex& v : group.vertices) {
                // The vertex is tested as a box of no size. A failure here returns from this call
                // of walk only, so the remaining leaves are still visited.
                ASSERT_TRUE(CGfxBox(v.position, v.position).IsInside(box));
            }
        }
    };
    walk(level.root, CGfxBox(level.origin, level.origin + CGfxVector(1, 1, 1) * level.edge));
    // Two triangles per terrain cell: the total shows that none was lost and none was filed in two
    // leaves.
    EXPECT_EQ(triangles, size_t(2 * kDemoTerrainCells * kDemoTerrainCells));
    for (size_t s = 0; s < surfacesUsed.size(); ++s) {
        EXPECT_TRUE(surfacesUsed[s]) << level.surfaces[s];
    }
}

TEST(DemoLevel, CameraPathRidesAboveTheTerrain) {
    LdrTree tree;
    tree.Write("demolevel.campath", CampathBytes(DemoCameraPath()));
    tree.Mount();
    CGfxCameraPath path;
    ASSERT_TRUE(path.Load("demolevel"));
    ASSERT_TRUE(path.Build());
    // t is a distance along the path, so this samples every 25 units and asks for more than 40
    // units of clearance above the ground directly below.
    for (float t = 0; t < path.GetEndTime(); t += 25) {
        CGfxVector position, direction, up, right;
        ASSERT_TRUE(path.GetPosition(t, 0, 0, position, direction, up, right));
        EXPECT_GT(position.y, DemoTerrainHeight(position.x, position.z) + 40) << t;
    }
}
