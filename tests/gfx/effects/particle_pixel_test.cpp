// One frame of the engine, rendered headless on llvmpipe, with a particle system in front of the
// camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/engine_time.h"
#include "gfx/device/display.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/effects/particle_system.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_engine_fixture.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

// A red particle at the emitter, a quarter of the screen's width across 120 units away.
void RedParticle(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    particle->GetPosition().Set(0, 0, 0);
    particle->GetColor().Set(1, 0, 0, 1);
    particle->SetLife(0.3f);
}

class ParticlePixelTest : public GlEngineFixture {
protected:
    void SetUp() override {
        ResetEngineTime();
        ASSERT_NO_FATAL_FAILURE(OpenDevice("particle pixel test", kWidth, kHeight));
        m_engine.GetCameras()->SetActive(true);
    }

    struct Rgb {
        int r, g, b;
    };

    Rgb PixelAt(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y) const {
        const uint8_t* p = frame.data() + (y * kWidth + x) * 4;
        return {p[2], p[1], p[0]};
    }

    FakeClock m_clock{5000};
};

TEST_F(ParticlePixelTest, ParticleSystemInFrontOfTheCameraIsDrawn) {
    // A node placed 120 units ahead of the camera, as the scene's octree files it.
    auto* node = new CGfxNode;
    auto* placement = new CGfxTransformation;
    node->AddComponent(placement);
    placement->SetPosition(CGfxVector(200, 0, 0), true);
    auto* system = new CGfxParticleSystem;
    node->AddComponent(system);
    system->Follow(placement);
    auto emitter = std::make_unique<CGfxParticleEmitter>();
    emitter->SetEmissionRate(0);
    emitter->SetInitCallback(RedParticle);
    system->SetEmitter(std::move(emitter));
    m_engine.GetScene()->AddObject(node);
    // The emitter takes its place in a first run, then shows its particle in the next.
    m_engine.RenderFrame();
    system->GetEmitter()->Emit(1);

    m_clock.Advance(16);
    m_engine.RenderFrame();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(frame));
    ASSERT_EQ(frame.size(), kWidth * kHeight * 4);

    const Rgb centre = PixelAt(frame, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 60);
    const Rgb corner = PixelAt(frame, 2, 2);
    EXPECT_LT(corner.r, 30) << "the background stays clear of the quad";
}

}  // namespace
