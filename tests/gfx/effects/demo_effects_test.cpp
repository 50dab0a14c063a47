// The demo data's effects, run on the assembled data tree: the animated mesh "pulse" and the
// snow of the demo level.
#include <gtest/gtest.h>

#include <memory>

#include "data/generators/animation_samples.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/effects/weather_effect.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/scene/animation.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "tests/gfx/data_tree_fixture.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs on a clock that stands still until a test advances it, so a pose depends on the stated
// milliseconds alone.
class DemoEffectsTest : public DataTreeTest {
protected:
    // The script cache and the mounted folder are global and outlast the fixture. Both are reset
    // so that a later test doesn't pick up the demo tree's scripts.
    void TearDown() override {
        FreeCachedScripts();
        MountGlobalFolder(CString(m_elsewhere.Path()));
    }

    FakeClock m_clock{20000};
    TempDir m_elsewhere;
};

TEST_F(DemoEffectsTest, PulseSetHasItsKeyframesAndActions) {
    CGfxAnimationData* pulse = CGfxResourceManager::Get()->CreateAnimation("pulse");
    ASSERT_NE(pulse, nullptr);
    // Compared with the generator's own list, so adding a keyframe there needs no change here.
    EXPECT_EQ(pulse->GetFrameCount(), DemoKeyframes().size());
    EXPECT_EQ(pulse->GetAction(0).count, 3u);
    EXPECT_EQ(pulse->GetAction(0).GetTotal(), 1500u);
    EXPECT_EQ(pulse->GetAction(1).count, 2u);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(DemoEffectsTest, PulseNodeMorphsItsMesh) {
    CGfxScript script;
    script.ProcessScript("demopulse");
    CGfxNode* node = script.GetNode();
    ASSERT_NE(node, nullptr);
    auto* animation = dynamic_cast<CGfxAnimation*>(node->GetSlot(3));
    auto* geometry = dynamic_cast<CGfxGeometry*>(node->GetSlot(1));
    ASSERT_TRUE(animation && geometry && geometry->GetMesh());

    // Reads the mesh afresh at each call, because the animation writes its poses into that same
    // mesh. The search starts at 0, so a mesh wholly below y = 0 would report 0.
    auto apexHeight = [&] {
        float top = 0;
        const CGfxMesh& mesh = *geometry->GetMesh();
        for (uint32_t i = 0; i < mesh.GetVertexCount(); ++i) {
            float x = 0, y = 0, z = 0;
            mesh.GetPosition(i, x, y, z);
            top = std::max(top, y);
        }
        return top;
    };
    // The first Render starts the action at the current time; the 250 ms below count from here.
    animation->Render();
    EXPECT_FLOAT_EQ(apexHeight(), 24.0f) << "pose 0 at the start";
    m_clock.Advance(250);
    animation->Render();
    // 24 + (12 - 24) x 0.5 = 18. Being half way after 250 ms means the step lasts 500 ms, in
    // keeping with three steps that total 1500.
    EXPECT_FLOAT_EQ(apexHeight(), 18.0f) << "half way from pose 0 (24) to pose 1 (12)";
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(DemoEffectsTest, DemoLevelSnows) {
    CGfxScript script;
    script.ProcessScript("fx");  // the effect textures' descriptions, as at start-up
    script.ProcessScript("demolevel");
    // The cast gives null both when the level set no weather and when it set another kind.
    EXPECT_NE(dynamic_cast<CGfxSnowEffect*>(m_engine.GetScene()->GetWeatherEffect()), nullptr);
    // The streamed text is evaluated on failure only, so front() is not called on an empty list.
    EXPECT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
}

}  // namespace
