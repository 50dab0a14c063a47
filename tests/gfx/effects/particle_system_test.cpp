/*
 * Checks how a particle system component ties an emitter to its node, to the placement it follows
 * and to the engine's switches, and how script keywords build such nodes and choose the scene's
 * weather. Render passes control to the emitter, which ages its particles by the fake clock and
 * draws them. Follow and SetEmitter may come in either order, and the system holds on to the
 * followed placement in between. Particle age and the identity of the emitter's transform serve as
 * the visible results.
 */
#include "gfx/effects/particle_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/gfx_script.h"
#include "foundation/script_cache.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/effects/weather_effect.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "tests/gfx/effects/effects_fixture.h"
#include "tests/support/cached_script.h"

namespace {

class ParticleSystemTest : public EffectsTest {
protected:
    // A particle system on the node with an emitter holding one live particle.
    CGfxParticleSystem* AddSystem(CGfxNode& node) {
        auto* system = new CGfxParticleSystem;
        node.AddComponent(system);
        system->SetEmitter(std::make_unique<CGfxParticleEmitter>());
        // With its own emission off, the emitter holds just the one particle that Emit adds, so
        // index 0 is the particle under test.
        system->GetEmitter()->SetEmissionRate(0);
        system->GetEmitter()->Emit(1);
        return system;
    }

    // Placements differ in x alone, so one number tells a test which transform the emitter reads.
    static CGfxTransformation* AddPlacement(CGfxNode& node, float x) {
        auto* placement = new CGfxTransformation;
        node.AddComponent(placement);
        placement->SetPosition(CGfxVector(x, 0, 0), true);
        return placement;
    }

    // The node that the script's last "node" block built.
    CGfxNode* BuildNode(const char* name, const char* text) {
        CacheScript(name, text);
        CGfxScript script;
        script.ProcessScript(name);
        return script.GetNode();
    }
};

TEST_F(ParticleSystemTest, DrawsItsNodeInTheLastPass) {
    CGfxNode node;
    AddSystem(node);
    EXPECT_EQ(node.GetPass(), 2u);
}

TEST_F(ParticleSystemTest, RunsItsEmitterOnlyWhileParticlesAreSwitchedOn) {
    CGfxNode node;
    CGfxParticleSystem* system = AddSystem(node);
    m_clock.Advance(30);
    m_engine.switchParticles = false;
    system->Render();
    EXPECT_EQ(system->GetEmitter()->GetParticle(0).GetAge(), 0u);
    m_engine.switchParticles = true;
    // The clock has not moved since the skipped call, yet the age becomes 30: a switched off
    // Render leaves the emitter's last time alone, and the next run makes up the whole gap.
    system->Render();
    EXPECT_EQ(system->GetEmitter()->GetParticle(0).GetAge(), 30u);
}

TEST_F(ParticleSystemTest, WithoutAnEmitterRenderDrawsNothingAndALaterEmitterFollows) {
    CGfxNode node;
    auto* system = new CGfxParticleSystem;
    node.AddComponent(system);
    CGfxTransformation* placement = AddPlacement(node, 5);
    // There is no emitter to receive the transform yet, so the system must remember the placement
    // and hand it over in SetEmitter.
    system->Follow(placement);
    TakeCalls();
    system->Render();
    EXPECT_EQ(CountParticleDraws(), 0u);
    system->SetEmitter(std::make_unique<CGfxParticleEmitter>());
    EXPECT_EQ(system->GetEmitter()->GetTransform(), placement->GetTransform());
}

TEST(ParticleSystemWithoutEngine, RenderAndDrawDoNothing) {
    // This test uses no fixture, so no engine is created for it; the assertion stops it if one is
    // alive all the same.
    ASSERT_EQ(CGfxEngine::Get(), nullptr);
    CGfxNode node;
    auto* system = new CGfxParticleSystem;
    node.AddComponent(system);
    system->SetEmitter(std::make_unique<CGfxParticleEmitter>());
    system->GetEmitter()->SetEmissionRate(0);
    system->GetEmitter()->Emit(1);
    system->Render();
    EXPECT_EQ(system->GetEmitter()->GetParticle(0).GetAge(), 0u);
    system->GetEmitter()->Run();  // ages the particle, then finds no engine to draw with
}

TEST_F(ParticleSystemTest, FollowedPlacementOutlivesItsReplacementInTheNode) {
    CGfxNode node;
    // The two placements sit at 150 and 300, so reading 150 after the swap proves that the system
    // still uses the first one.
    CGfxTransformation* first = AddPlacement(node, 150);
    CGfxParticleSystem* system = AddSystem(node);
    system->Follow(first);
    EXPECT_EQ(system->GetEmitter()->GetTransform(), first->GetTransform());
    AddPlacement(node, 300);  // the node releases the first placement
    m_clock.Advance(5);
    system->Render();  // still reads the first placement's transform: no dangling pointer
    EXPECT_EQ(system->GetEmitter()->GetTransform()->GetPosition()->x, 150.0f);
    system->Follow(nullptr);
    EXPECT_NE(system->GetEmitter()->GetTransform()->GetPosition()->x, 150.0f)
        << "back on the emitter's own transform";
}

TEST_F(ParticleSystemTest, NodeBlockHandsTheSlotZeroPlacementOnlyWhenItCameFirst) {
    // The keyword takes over the placement found in slot 0 at the moment it is read, so the order
    // inside the block decides whether the emitter follows it.
    CGfxNode* after = BuildNode("after", "node { name a transformation { } particlesystem }");
    ASSERT_TRUE(after);
    auto* placement = dynamic_cast<CGfxTransformOnly*>(after->GetSlot(0));
    auto* system = dynamic_cast<CGfxParticleSystem*>(after->GetSlot(5));
    ASSERT_TRUE(placement && system);
    system->SetEmitter(std::make_unique<CGfxParticleEmitter>());
    EXPECT_EQ(system->GetEmitter()->GetTransform(), placement->GetTransform());

    CGfxNode* before = BuildNode("before", "node { name b particlesystem transformation { } }");
    ASSERT_TRUE(before);
    auto* own = dynamic_cast<CGfxParticleSystem*>(before->GetSlot(5));
    ASSERT_TRUE(own);
    // With the keywords reversed slot 0 was still empty, and the emitter stays on a transform of
    // its own although the finished node has a placement.
    own->SetEmitter(std::make_unique<CGfxParticleEmitter>());
    EXPECT_NE(own->GetEmitter()->GetTransform(),
              dynamic_cast<CGfxTransformOnly*>(before->GetSlot(0))->GetTransform());
}

TEST_F(ParticleSystemTest, WeatherKeywordSetsTheScenesEffectByExactName) {
    CGfxScene& scene = *m_engine.GetScene();
    struct Case {
        const char* script;
        bool snow;
        bool rain;
    };
    // The scene is shared by the cases, so each starts with the effect the last one left: "Snow"
    // must also remove the rain, and the number in the final script must remove the snow set just
    // before it.
    const Case cases[] = {
        {"weather \"snow\"", true, false},
        {"weather rain", false, true},
        {"weather Snow", false, false},
        {"weather snow weather 5", false, false},
    };
    for (const Case& c : cases) {
        // Every case caches its text under the same name, so the previous text is dropped first.
        FreeCachedScripts();
        CacheScript("level", c.script);
        CGfxScript script;
        script.ProcessScript("level");
        EXPECT_EQ(dynamic_cast<CGfxSnowEffect*>(scene.GetWeatherEffect()) != nullptr, c.snow)
            << c.script;
        EXPECT_EQ(dynamic_cast<CGfxRainEffect*>(scene.GetWeatherEffect()) != nullptr, c.rain)
            << c.script;
    }
}

}  // namespace
