// Three effect presets rendered headless on llvmpipe with the demo data's particle textures.
#include <gtest/gtest.h>

#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "game/combat/create_effect.h"
#include "gfx/effects/particle_system.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "platform/classlib/crt_rand.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"

namespace {

// Renders real particle effects into a 160 x 96 frame. The fake clock is a member, so it already
// exists when SetUp resets the engine time, and the frames depend on its steps instead of on real
// time.
class EffectPixelTest : public GlEngineFixture {
protected:
    void SetUp() override {
        ResetEngineTime();
        FreeCachedScripts();
        MountGlobalFolder(FARROWDALE_DATA_DIR);
        ASSERT_NO_FATAL_FAILURE(OpenDevice("effect pixel test", 160, 96));
        m_engine.GetCameras()->SetActive(true);
        CGfxScript script;
        script.ProcessScript("fx");  // the effect textures' descriptions, as at start-up
    }
    void TearDown() override {
        m_engine.GetScene()->Reset();
        FreeCachedScripts();
        GlEngineFixture::TearDown();
    }

    // Puts one preset's emitter on a new node in the scene. The system follows the node's
    // transformation, so the placement is created and positioned first.
    void AddEffect(int number, const CGfxVector& position) {
        auto* node = new CGfxNode;
        auto* placement = new CGfxTransformation;
        node->AddComponent(placement);
        placement->SetPosition(position, true);
        auto* system = new CGfxParticleSystem;
        node->AddComponent(system);
        system->Follow(placement);
        system->SetEmitter(CreateEffect(number));
        m_engine.GetScene()->AddObject(node);
    }

    FakeClock m_clock{5000};
};

TEST_F(EffectPixelTest, IceTrailDragonBreathAndExplosionFromSeedOne) {
    // Seeding comes before the effects are made and drawn, because they share one random sequence;
    // adding them in another order could change the picture.
    platform::SRand(1);
    AddEffect(1, CGfxVector(200, 0, -50));
    AddEffect(5, CGfxVector(200, 0, 0));
    AddEffect(16, CGfxVector(200, 0, 50));
    platform::Image frame = RenderFrame();
    // Eight steps of 40 ms let the particles develop for 320 ms; only the last frame is compared.
    for (int i = 0; i < 8; ++i) {
        m_clock.Advance(40);
        frame = RenderFrame();
    }
    EXPECT_GT(BrightPixels(frame, 0) + BrightPixels(frame, 2), 50u) << "the effects show";
    ExpectMatchesGolden(frame, "combat_presets.png", 3, 40);
}

}  // namespace
