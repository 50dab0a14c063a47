// The camera's matrices, its moves and turns, the environment and the screen anchor.
#include "gfx/scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/engine/engine.h"
#include "gfx/math/matrix_math.h"
#include "gfx/math/transform.h"
#include "gfx/scene/screen_anchor.h"
#include "tests/gfx/recording_fixture.h"

namespace {

// Compares element by element with an absolute tolerance, because computed matrices carry rounding
// error.
void ExpectMatrixNear(const CGfxMatrix& actual, const CGfxMatrix& expected) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], 1e-5)
                << "row " << row << " column " << column;
        }
    }
}

class CameraTest : public RecordingEngineTest {
protected:
    // This is the engine's own camera, so what a test sets here is also what the screen anchor
    // projects through.
    CGfxCamera& Camera() { return *m_engine.GetCameras(); }
};

TEST_F(CameraTest, AFreshCameraLooksAlongXFromItsStartWithYUp) {
    Camera().Update();
    // Camera right is world -z, up is +y, forward is +x; the eye sits at (80, 0, 0).
    CGfxMatrix expected = CGfxMatrix::Identity();
    // Points are row vectors, so each column builds one view coordinate: x = -world z and depth =
    // world x - 80. The world point (90, 0, 5) thus becomes (-5, 0, 10).
    expected._11 = 0;
    expected._13 = 1;
    expected._31 = -1;
    expected._33 = 0;
    expected._43 = -80;
    ExpectMatrixNear(*Camera().GetViewMatrix(), expected);
    const CGfxVector forward = Camera().GetForward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-6);
    EXPECT_NEAR(Camera().GetRight().z, -1.0f, 1e-6);

    float fov = 0;
    float aspect = 0;
    float zNear = 0;
    float zFar = 0;
    Camera().GetProjection()->Get(fov, aspect, zNear, zFar);
    EXPECT_EQ(fov, 90.0f);
    // The aspect is 5:3, not the 4:3 of the 800 x 600 screen; the right-edge cases of the anchor
    // test depend on it.
    EXPECT_EQ(aspect, 1.6666666f);
    EXPECT_EQ(zNear, 1.0f);
    EXPECT_EQ(zFar, 25000.0f);
}

TEST_F(CameraTest, UpdateSetsTheProjectionBeforeTheView) {
    // Drops the calls recorded during set-up, so that the list below holds only what Update
    // issues.
    TakeCalls();
    Camera().Update();
    std::vector<std::string> transforms;
    for (const std::string& call : TakeCalls()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (call.rfind("SetTransform", 0) == 0) {
            transforms.push_back(call);
        }
    }
    EXPECT_EQ(transforms,
              (std::vector<std::string>{"SetTransform(Projection)", "SetTransform(View)"}));
}

TEST_F(CameraTest, TurnsAndMovesFollowTheAxes) {
    Camera().SetPosition(CGfxVector(0, 0, 0));
    // Turns are scaled by 0.1: 10 becomes a yaw of 1.0, and 5 below becomes a tilt of 0.5.
    Camera().TurnRight(10.0f);
    float yaw = 0;
    float tilt = 0;
    float bank = 0;
    Camera().GetAngles(yaw, tilt, bank);
    EXPECT_FLOAT_EQ(yaw, 1.0f);
    Camera().TurnLeft(10.0f);
    Camera().LookUp(5.0f);
    Camera().GetAngles(yaw, tilt, bank);
    EXPECT_FLOAT_EQ(yaw, 0.0f);
    EXPECT_FLOAT_EQ(tilt, 0.5f);
    // With yaw and tilt both back at 0, the moves below run along the starting axes. Unlike turns,
    // they take their distance unscaled.
    Camera().LookDown(5.0f);

    Camera().MoveForward(3.0f);
    Camera().MoveLeft(2.0f);
    Camera().MoveUp(1.0f);
    float x = 0;
    float y = 0;
    float z = 0;
    Camera().GetPosition(x, y, z);
    EXPECT_NEAR(x, 3.0f, 1e-5);
    EXPECT_NEAR(y, 1.0f, 1e-5);
    EXPECT_NEAR(z, 2.0f, 1e-5);  // left is against the right axis, which is -z
}

TEST_F(CameraTest, CameraToWorldUndoesTheView) {
    // Three different non-zero angles keep the rotation from being a special case in which a wrong
    // inverse could still pass.
    Camera().SetAngles(0.3f, 0.2f, 0.1f);
    Camera().Update();
    const CGfxVector world(12.0f, -4.0f, 7.0f);
    const CGfxVector view = TransformCoord(*Camera().GetViewMatrix(), world.x, world.y, world.z);
    const CGfxVector back = Camera().CameraToWorld(view);
    EXPECT_NEAR(back.x, world.x, 1e-4);
    EXPECT_NEAR(back.y, world.y, 1e-4);
    EXPECT_NEAR(back.z, world.z, 1e-4);
}

TEST_F(CameraTest, TheAnchorProjectsThroughTheFirstCameraAndFlagsWhatIsOffScreen) {
    Camera().SetPosition(CGfxVector(0, 0, 0));
    Camera().Update();
    // Camera space: x = -world z, y = world y, depth = world x; the screen is 800 x 600 and the
    // vertical half-angle is 45 degrees, so y = depth reaches the top edge.
    const struct {
        // The right edge lies at depth times aspect, 10 * 1.6667 = 16.67. The last point has depth
        // -10, x = -1 and y = 1; dividing by -10 gives about (0.06, -0.1), well within the screen,
        // so the division alone cannot reveal that it is behind the camera.
        const char* what;
        CGfxVector point;
        bool offScreen;
    } cases[] = {
        {"centre", {10, 0, 0}, false},
        {"just inside the top", {10, 9.99f, 0}, false},
        {"just above the top", {10, 10.01f, 0}, true},
        {"just inside the right", {10, 0, -16.66f}, false},
        {"just beyond the right", {10, 0, -16.68f}, true},
        {"nearer than the near plane", {0.5f, 0, 0}, true},
        {"in the camera's plane (w = 0)", {0, 3, 0}, true},
        {"behind the camera", {-10, 0, 0}, true},
        {"behind and mirrored into the screen", {-10, 1, 1}, true},
    };
    CGfxScreenAnchor& anchor = *m_engine.GetScreenAnchor();
    // Without an owner the local position is the world position, so the table's points are world
    // points.
    anchor.SetOwner(nullptr);
    for (const auto& c : cases) {
        anchor.SetLocalPosition(c.point.x, c.point.y, c.point.z);
        anchor.Update(true);
        EXPECT_EQ(anchor.IsOffScreen(), c.offScreen) << c.what;
    }
    anchor.SetLocalPosition(10, 0, 0);
    anchor.Update(true);
    float x = 0;
    float y = 0;
    float depth = 0;
    anchor.GetPosition(1, x, y, depth);
    // A point straight ahead lands in the middle of the 800 x 600 screen, and its depth lies
    // strictly between the near and far limits.
    EXPECT_NEAR(x, 400.0f, 1e-3);
    EXPECT_NEAR(y, 300.0f, 1e-3);
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);
}

TEST_F(CameraTest, AnAnchorWithoutProjectionOnlyMovesItsWorldPosition) {
    CGfxScreenAnchor anchor;
    anchor.SetLocalPosition(1, 2, 3);
    anchor.Update(false);
    float x = 0;
    float y = 0;
    float z = 0;
    anchor.GetPosition(0, x, y, z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);

    CGfxTransform owner;
    owner.GetPosition()->Set(10, 0, 0);
    // The owner is updated before the anchor reads it; the anchor's x then becomes 10 + 1 = 11.
    owner.Update();
    anchor.SetOwner(&owner);
    anchor.Update(false);
    anchor.GetPosition(0, x, y, z);
    EXPECT_EQ(x, 11.0f);
    // A marker value: index 2 names no position, and the call must leave the outputs as they were.
    x = -1;
    anchor.GetPosition(2, x, y, z);
    EXPECT_EQ(x, -1.0f);
}

}  // namespace
