#include "gfx/scene/frustum.h"

#include <gtest/gtest.h>

namespace {

CGfxBox Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    return CGfxBox(CGfxVector(x0, y0, z0), CGfxVector(x1, y1, z1));
}

// The engine's camera as it starts: at (80, 0, 0) looking along +x, 90 degrees, aspect 5:3,
// near 1, with a view distance of 900.
CGfxFrustum StartCamera() {
    CGfxFrustum frustum;
    frustum.Build({80, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 90, 1.6666666f, 1, 900);
    return frustum;
}

}  // namespace

TEST(Frustum, PlanesPointOutward) {
    const CGfxFrustum frustum = StartCamera();
    // Far along +x, near along -x.
    EXPECT_NEAR(frustum.GetNormal(0).x, 1, 1e-5);
    EXPECT_NEAR(frustum.GetDistance(0), 980, 1e-3);
    EXPECT_NEAR(frustum.GetNormal(2).x, -1, 1e-5);
    EXPECT_NEAR(frustum.GetDistance(2), -81, 1e-3);
    // Every plane has the camera's view axis point 100 units ahead on its inner side.
    const CGfxVector ahead(180, 0, 0);
    for (int plane = 0; plane < CGfxFrustum::kPlaneCount; ++plane) {
        EXPECT_LT(frustum.GetNormal(plane).Dot(ahead), frustum.GetDistance(plane)) << plane;
    }
    EXPECT_NEAR(frustum.GetCorner(0).x, 980, 1e-3);
    EXPECT_NEAR(frustum.GetCorner(4).x, 81, 1e-3);
}

TEST(Frustum, TestBox) {
    CGfxFrustum frustum = StartCamera();
    struct Case {
        const char* what;
        CGfxBox box;
        bool visible;
    };
    const Case cases[] = {
        {"in front", Box(180, -10, -10, 200, 10, 10), true},
        {"behind", Box(0, -10, -10, 20, 10, 10), false},
        {"beyond the view distance", Box(1000, -10, -10, 1100, 10, 10), false},
        {"straddling the far plane", Box(970, -10, -10, 1000, 10, 10), true},
        {"enclosing the camera", Box(0, -100, -100, 200, 100, 100), true},
        {"far to the side", Box(180, -10, 500, 200, 10, 520), false},
        {"above the view", Box(180, 300, -10, 200, 320, 10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.TestBox(c.box), c.visible) << c.what;
    }
}

TEST(Frustum, BoxTouchingAPlaneIsRejected) {
    CGfxFrustum frustum = StartCamera();
    // The far plane is x = 980: a box whose near face lies on it has every corner at n.p = d.
    EXPECT_FALSE(frustum.TestBox(Box(980, -1, -1, 990, 1, 1)));
    EXPECT_TRUE(frustum.TestBox(Box(979.5f, -1, -1, 990, 1, 1)));
}
