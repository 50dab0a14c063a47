/*
 * Holds one key at a time on a CFlyCamera over five frames of a fake clock and compares the
 * camera's position and angles with a table. In each frame the clock advances first, then Tick and
 * Update run, and the engine's camera carries the result.
 */
#include "tools/editor/fly_camera.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"
#include "tests/tools/editor/editor_fixture.h"

namespace {

struct FlyCase {
    char key;
    // The change after 500 ms: position along the camera's forward axis, then yaw, tilt, bank.
    float forward;
    float yaw;
    float tilt;
    float bank;
};

using FlyCameraTest = EditorTest;

TEST_F(FlyCameraTest, EachHeldKeyMovesOrTurnsTheCameraByTheFrameTime) {
    // A turn by d changes the angle by a tenth of d in radians: 500 ms x 0.01 x 0.1.
    const FlyCase cases[] = {
        {'W', 50, 0, 0, 0},   {'S', -50, 0, 0, 0},   {'E', 0, 0, -0.5f, 0}, {'Q', 0, 0, 0.5f, 0},
        {'D', 0, 0.5f, 0, 0}, {'A', 0, -0.5f, 0, 0}, {'Z', 0, 0, 0, 0.5f},  {'X', 0, 0, 0, -0.5f},
    };
    for (const FlyCase& c : cases) {
        FakeClock clock(1000);
        PutCamera(0, 0, 0);
        // Taken before any turn, since turning changes the forward axis. W covers 50 units along
        // it in 500 ms, 10 for each frame.
        const CGfxVector forward = Camera()->GetForward();
        CFlyCamera fly;
        fly.OnKeyDown(c.key, 0);
        // K is bound to nothing here and stays held throughout, so it must not add to the change.
        fly.OnKeyDown('K', 0);
        for (int i = 0; i < 5; ++i) {
            clock.Advance(100);
            fly.Tick();
            fly.Update();
        }
        fly.OnKeyUp(c.key, 0);
        // One more frame after the release: a key still counted as held would bring W to 60.
        clock.Advance(100);
        fly.Tick();
        fly.Update();
        const CGfxVector moved = *Camera()->GetPositionVector();
        EXPECT_NEAR(moved.x, forward.x * c.forward, 1e-3f) << c.key;
        EXPECT_NEAR(moved.y, forward.y * c.forward, 1e-3f) << c.key;
        EXPECT_NEAR(moved.z, forward.z * c.forward, 1e-3f) << c.key;
        float yaw = 0;
        float tilt = 0;
        float bank = 0;
        Camera()->GetAngles(yaw, tilt, bank);
        EXPECT_NEAR(yaw, c.yaw, 1e-5f) << c.key;
        EXPECT_NEAR(tilt, c.tilt, 1e-5f) << c.key;
        EXPECT_NEAR(bank, c.bank, 1e-5f) << c.key;
    }
}

}  // namespace
