/*
 * Checks how an animation component turns engine time into two frames and a blend, and when it
 * actually poses the mesh. The fixture puts a geometry and an animation on one node, and the tests
 * move a fake clock, render and then read either the component's state or the mesh. The first
 * render starts action 0, so times are measured from there unless a test starts another action.
 * Rendering and posing are separate matters: a render may be held back by the rate, the engine's
 * switch or missing data.
 */
#include "gfx/scene/animation.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/engine_time.h"
#include "gfx/device/display.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/mesh.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/gfx/resources/keyframe_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

constexpr uint32_t kStart = 10000;

// A node with a "geometry" of the triangle k2 and an "animation" playing a set of k0, k1, k2 with
// action 0: (0, 1) for 100 ms, then (1, 0) for 300 ms.
class AnimationTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // The clock is a member, so it already stands at kStart when engine time is reset here.
        ResetEngineTime();
        data = new CGfxAnimationData;
        // The fixture's own reference, given back in TearDown. It keeps the data usable after a
        // test has detached it from the component.
        data->AddRef();
        for (const char* frame : {"k0", "k1", "k2"}) {
            ASSERT_TRUE(data->AddFrame(frame));
        }
        data->AddActionKey(0, 0, 1, 100);
        data->AddActionKey(0, 1, 0, 300);
        auto* geometry = new CGfxGeometry;
        mesh = CGfxMesh::LoadObjectFile("k2");
        ASSERT_TRUE(mesh);
        mesh->AddRef();
        geometry->SetMesh(mesh);
        node.AddComponent(geometry);
        animation = new CGfxAnimation;
        animation->SetAnimationData(data);
        node.AddComponent(animation);
    }

    void TearDown() override { data->Release(); }

    // Renders the component at the given time after the start; true when the mesh was posed.
    bool RenderAt(uint32_t ms) {
        clock.Set(kStart + ms);
        // Pushing the corner below zero first means that a positive height afterwards was written
        // by this render and not left by an earlier one.
        mesh->SetPosition(1, 0, -1, 0);
        animation->Render();
        return KeyframeFiles::CornerY(*mesh) > 0.0f;
    }

    KeyframeFiles files;
    FakeClock clock{kStart};
    CGfxNode node;
    CGfxAnimationData* data = nullptr;
    CGfxMesh* mesh = nullptr;
    CGfxAnimation* animation = nullptr;
};

TEST_F(AnimationTest, LoopingActionPosesByTheTimeWithinItsPass) {
    struct Case {
        uint32_t t;
        int32_t frameA;
        float blend;
    };
    // A pass lasts 100 + 300 = 400 ms. Time 250 is 150 ms into the 300 ms key, hence 0.5; 450
    // wraps to 50; 400 wraps to 0, where the first key gives a blend of 1. The last case also sets
    // the clock back from 450.
    const Case cases[] = {{50, 0, 0.5f}, {250, 1, 0.5f}, {450, 0, 0.5f}, {400, 0, 1.0f}};
    animation->Render();  // the first render starts action 0 at kStart
    for (const Case& c : cases) {
        clock.Set(kStart + c.t);
        animation->Render();
        EXPECT_EQ(animation->GetFrameA(), c.frameA) << c.t;
        EXPECT_EQ(animation->GetFrameB(), 1 - c.frameA) << c.t;
        EXPECT_FLOAT_EQ(animation->GetBlend(), c.blend) << c.t;
    }
}

TEST_F(AnimationTest, PlayOnceFallsBackToActionZeroLooping) {
    data->AddActionKey(1, 2, 0, 100);
    data->AddActionKey(1, 0, 2, 300);
    animation->Render();
    animation->StartAction(1, CGfxAnimation::kModeOnce);
    // At exactly 400 ms the action still holds its last key, whose first frame is 0; one
    // millisecond later it has given way to action 0.
    clock.Set(kStart + 400);
    animation->Render();
    EXPECT_EQ(animation->GetAction(), 1);
    EXPECT_EQ(animation->GetFrameA(), 0);
    clock.Set(kStart + 401);
    animation->Render();
    EXPECT_EQ(animation->GetAction(), 0);
    EXPECT_EQ(animation->GetMode(), CGfxAnimation::kModeLoop);
}

TEST_F(AnimationTest, ActionWithoutKeysStartsActionZero) {
    animation->StartAction(5, CGfxAnimation::kModeLoop);
    EXPECT_EQ(animation->GetAction(), 0);
    animation->StartAction(-2, CGfxAnimation::kModeOnce);
    EXPECT_EQ(animation->GetAction(), 0);
    animation->StartAction(99, CGfxAnimation::kModeLoop);
    EXPECT_EQ(animation->GetAction(), 0);
}

TEST_F(AnimationTest, ZeroLengthActionsAreNotAdvanced) {
    // A single key of 0 ms makes the whole action 0 ms long, so there is no span to wrap or blend
    // over.
    data->AddActionKey(2, 0, 1, 0);
    animation->Render();
    for (int32_t mode : {CGfxAnimation::kModeLoop, CGfxAnimation::kModeOnce}) {
        animation->StartAction(2, mode);
        EXPECT_FALSE(RenderAt(1000)) << mode;
        EXPECT_FALSE(RenderAt(1000)) << mode;
    }
}

TEST_F(AnimationTest, PosesAreThrottledToTheAnimationRate) {
    struct Case {
        uint32_t rate;
        uint32_t second;
        bool posedAgain;
    };
    // The gap is 1000 / rate in whole milliseconds: 10 gives 100, and 30 gives 33. A rate of 0
    // still allows the first pose.
    const Case cases[] = {{10, 99, false}, {10, 100, true}, {1, 999, false},
                          {1, 1000, true}, {0, 999, false}, {30, 33, true}};
    for (const Case& c : cases) {
        m_engine.GetDisplay()->SetAnimationRate(c.rate);
        // The cases start 5000 ms apart, more than the longest gap, so no case is held back by the
        // one before it.
        const uint32_t first = 5000 * (&c - cases + 1);
        EXPECT_TRUE(RenderAt(first)) << c.rate;
        EXPECT_EQ(RenderAt(first + c.second), c.posedAgain) << c.rate << " " << c.second;
    }
}

TEST_F(AnimationTest, AnimationSwitchOffLeavesTheMesh) {
    m_engine.switchAnimation = false;
    EXPECT_FALSE(RenderAt(1000));
    m_engine.switchAnimation = true;
    // 1050 is only 50 ms after the switched-off render. Being held back must not restart the wait,
    // or 1100 would fail too.
    EXPECT_FALSE(RenderAt(1050)) << "the last pose time moved on even without a morph";
    EXPECT_TRUE(RenderAt(1100));
}

TEST_F(AnimationTest, WithoutDataOrGeometryNothingChanges) {
    animation->SetAnimationData(nullptr);
    EXPECT_FALSE(RenderAt(1000));
    // This component belongs to no node, so there is no geometry to find; the test passes if both
    // calls simply return.
    CGfxAnimation loose;
    loose.SetAnimationData(data);
    loose.Render();
    loose.ApplyPose(0, 1, 0.5f);
}

}  // namespace
