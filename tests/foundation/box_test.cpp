/*
 * Tests the axis-aligned box: growing it by points, its empty flag, numbering its corners, and its
 * relations to other boxes and points. The relation tests measure against one unit box and
 * concentrate on shared faces, where the rules differ: inside allows a shared face, while
 * intersecting and containing a point do not count mere contact.
 */
#include "foundation/box.h"

#include <gtest/gtest.h>

namespace {

const CGfxBox kUnit(CGfxVector(0, 0, 0), CGfxVector(1, 1, 1));

CGfxBox Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    return CGfxBox(CGfxVector(x0, y0, z0), CGfxVector(x1, y1, z1));
}

}  // namespace

TEST(Box, EmptyFlagAndAddPoint) {
    CGfxBox box;
    EXPECT_EQ(box.empty, 1u);
    box.AddPoint({3, -1, 2});
    EXPECT_EQ(box.empty, 0u);
    EXPECT_EQ(box.min, CGfxVector(3, -1, 2));
    EXPECT_EQ(box.max, CGfxVector(3, -1, 2));
    // Each axis widens on its own: x gets a new minimum, y and z new maxima, and the rest stays.
    box.AddPoint({-1, 4, 2.5f});
    EXPECT_EQ(box.min, CGfxVector(-1, -1, 2));
    EXPECT_EQ(box.max, CGfxVector(3, 4, 2.5f));

    box.SetEmpty();
    box.AddPoint({7, 7, 7});
    EXPECT_EQ(box.min, CGfxVector(7, 7, 7)) << "an emptied box starts again from the point";
}

TEST(Box, AssignKeepsTheEmptyFlag) {
    CGfxBox box;
    box.Assign(kUnit);
    // Assign copies the corners but not the flag, so a fresh box still says it is empty.
    EXPECT_EQ(box.empty, 1u);
    EXPECT_EQ(box.max, CGfxVector(1, 1, 1));
}

TEST(Box, Corners) {
    const CGfxBox box = Box(1, 2, 3, 4, 5, 6);
    // Each bit of the index picks the maximum on one axis: bit 0 for x, bit 1 for y, bit 2 for z.
    // Index 5 is binary 101 and gives (4, 2, 6).
    const CGfxVector expected[8] = {{1, 2, 3}, {4, 2, 3}, {1, 5, 3}, {4, 5, 3},
                                    {1, 2, 6}, {4, 2, 6}, {1, 5, 6}, {4, 5, 6}};
    for (uint32_t bits = 0; bits < 8; ++bits) {
        CGfxVector corner;
        box.GetCorner(corner, bits);
        EXPECT_EQ(corner, expected[bits]) << bits;
    }
}

TEST(Box, Relations) {
    struct Case {
        const char* what;
        CGfxBox box;
        bool inside;
        bool intersects;
    };
    const Case cases[] = {
        {"same box", kUnit, true, true},
        {"inner", Box(0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f), true, true},
        {"sharing a face from inside", Box(0.5f, 0, 0, 1, 1, 1), true, true},
        {"touching a face from outside", Box(1, 0, 0, 2, 1, 1), false, false},
        {"overlapping", Box(0.5f, 0.5f, 0.5f, 2, 2, 2), false, true},
        {"apart", Box(3, 3, 3, 4, 4, 4), false, false},
        {"enclosing", Box(-1, -1, -1, 2, 2, 2), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.IsInside(kUnit), c.inside) << c.what;
        EXPECT_EQ(c.box.Intersects(kUnit), c.intersects) << c.what;
        // Intersection must give the same answer both ways round; inside does not, as the
        // enclosing box shows.
        EXPECT_EQ(kUnit.Intersects(c.box), c.intersects) << c.what;
    }
}

TEST(Box, ContainsPointIsStrict) {
    EXPECT_TRUE(kUnit.ContainsPoint({0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(kUnit.ContainsPoint({0, 0.5f, 0.5f}));
    EXPECT_FALSE(kUnit.ContainsPoint({0.5f, 1, 0.5f}));
    EXPECT_FALSE(kUnit.ContainsPoint({0.5f, 0.5f, 1.5f}));
}
