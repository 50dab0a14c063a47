/*
 * Runs a particle emitter frame by frame on a hand-driven clock and checks how many particles it
 * emits, when its callbacks run, when particles die and what reaches the renderer. A run derives
 * the elapsed time from the clock, moves live particles along with the transform, calls the
 * callbacks and then applies the kill rules. Callbacks are plain functions without a context
 * pointer, so what they see is collected in globals that are emptied before each test.
 */
#include "gfx/effects/particle_emitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gfx/effects/effects_fixture.h"

namespace {

// What the callbacks saw, in call order.
std::vector<std::string> g_calls;
// Positions as they were on entry to the move callback, which shows what had already been applied
// by then.
std::vector<CGfxVector> g_movedFrom;

void RecordLife(CGfxParticle*, CGfxParticleEmitter*, float v) {
    g_calls.push_back("life " + std::to_string(v));
}
void RecordFade(CGfxParticle*, CGfxParticleEmitter*, float v) {
    g_calls.push_back("fade " + std::to_string(v));
}
void RecordSize(CGfxParticle*, CGfxParticleEmitter*, float v) {
    g_calls.push_back("size " + std::to_string(v));
}
void RecordMove(CGfxParticle* p, CGfxParticleEmitter*, float v) {
    g_calls.push_back("move " + std::to_string(v));
    g_movedFrom.push_back(p->GetPosition());
}
void RecordInit(CGfxParticle*, CGfxParticleEmitter*, float t) {
    // The value passed here is the engine time in milliseconds, not a rate; the cast drops the
    // decimals that to_string would add to a float.
    g_calls.push_back("init " + std::to_string(static_cast<int>(t)));
}
void Vanish(CGfxParticle* p, CGfxParticleEmitter*, float) {
    p->SetLife(0.0f);
}

class ParticleEmitterTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        g_calls.clear();
        g_movedFrom.clear();
    }

    // An emitter 120 units in front of the camera, run once so that it has taken its place.
    std::unique_ptr<CGfxParticleEmitter> MakeEmitter() {
        auto emitter = std::make_unique<CGfxParticleEmitter>();
        emitter->GetTransform()->GetPosition()->Set(200, 0, 0);
        emitter->GetTransform()->Update();
        // No time passes, so no emission falls due, but the emitter records its position. A later
        // move is measured from there.
        Frame(*emitter, 0);
        return emitter;
    }

    void Frame(CGfxParticleEmitter& emitter, uint32_t ms) {
        m_clock.Advance(ms);
        // Rewinds the renderer's buffers for each frame; without it a test of 40 frames would run
        // out of them after 16.
        CGfxParticleRendererAPI::BeginFrame();
        emitter.Run();
    }
};

// At 16 per second a 50 ms frame is worth 0.8 particles, so time is saved up until at least one is
// due. Two frames give 1.6, of which one is emitted and the remaining 0.6 dropped. Carrying it
// over would give 2 after the third frame instead of 1.
TEST_F(ParticleEmitterTest, SixteenPerSecondAtFiftyMillisecondFramesEmitsEveryOtherFrame) {
    auto emitter = MakeEmitter();
    const int expected[] = {0, 1, 1, 2, 2, 3, 3, 4};
    for (int emitted : expected) {
        Frame(*emitter, 50);
        EXPECT_EQ(emitter->GetEmitted(), emitted);
    }
    EXPECT_EQ(emitter->CountAlive(), 4u);
}

// A 20 ms frame makes 200 x 0.02 = 4 particles due, so the limit must cut into a batch and not
// just be checked between frames.
TEST_F(ParticleEmitterTest, LimitOfThreeAtRateTwoHundredEmitsExactlyThree) {
    auto emitter = MakeEmitter();
    emitter->SetEmitLimit(3);
    emitter->SetEmissionRate(200);
    for (int i = 0; i < 40; ++i) {
        Frame(*emitter, 20);
    }
    EXPECT_EQ(emitter->GetEmitted(), 3);
}

TEST_F(ParticleEmitterTest, EmissionWaitsForADeathWhenEveryParticleIsAlive) {
    auto emitter = MakeEmitter();
    emitter->SetParticleCount(2);
    emitter->SetEmissionRate(256);
    Frame(*emitter, 100);
    EXPECT_EQ(emitter->GetEmitted(), 2);
    Frame(*emitter, 100);
    EXPECT_EQ(emitter->GetEmitted(), 2);
    emitter->GetParticle(0).SetLife(0.0f);
    Frame(*emitter, 100);
    // The dead particle's place is freed and filled within one run: the total goes up to 3 while
    // two stay alive. GetEmitted counts births and doesn't drop when particles die.
    EXPECT_EQ(emitter->GetEmitted(), 3);
    EXPECT_EQ(emitter->CountAlive(), 2u);
}

// 50 ms are 0.05 s: the size rate of 10 gives 0.5, the untouched life and fade rates of 40 give 2,
// and move receives the bare seconds. Init runs inside Emit, before the frame. The frame itself is
// worth 0.8 particles, so no second init appears.
TEST_F(ParticleEmitterTest, CallbacksRunInOrderWithRateTimesSeconds) {
    auto emitter = MakeEmitter();
    emitter->SetInitCallback(RecordInit);
    emitter->SetLifeCallback(RecordLife);
    emitter->SetFadeCallback(RecordFade);
    emitter->SetSizeCallback(RecordSize);
    emitter->SetMoveCallback(RecordMove);
    emitter->SetSizeRate(10);
    emitter->Emit(1);
    Frame(*emitter, 50);
    const std::vector<std::string> expected = {"init " + std::to_string(kStart), "life 2.000000",
                                               "fade 2.000000", "size 0.500000", "move 0.050000"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(emitter->GetParticle(0).GetAge(), 50u);
}

// Positions are relative to the emitter, so a step of +1 in x takes 1 off each live particle and
// leaves it where it was in the world: 200 + 1 = 201 + 0.
TEST_F(ParticleEmitterTest, TransformMoveDragsLiveParticlesBeforeTheCallbacks) {
    auto emitter = MakeEmitter();
    emitter->SetMoveCallback(RecordMove);
    emitter->Emit(2);
    emitter->GetParticle(0).GetPosition().Set(1, 2, 3);
    emitter->GetTransform()->GetPosition()->Set(201, 0, 0);
    emitter->GetTransform()->Update();
    Frame(*emitter, 10);
    ASSERT_EQ(g_movedFrom.size(), 2u);
    EXPECT_EQ(g_movedFrom[0], CGfxVector(0, 2, 3));
    EXPECT_EQ(g_movedFrom[1], CGfxVector(-1, 0, 0));
}

TEST_F(ParticleEmitterTest, KillRulesApplyAfterTheCallbacksOfTheSameRun) {
    auto emitter = MakeEmitter();
    emitter->SetMaxAge(7);
    // Stops births, which could otherwise revive a killed particle in the same run and hide its
    // death.
    emitter->SetEmissionRate(0);
    emitter->Emit(3);
    emitter->GetParticle(1).GetColor().a = 0.005f;
    emitter->SetLifeCallback(nullptr);
    Frame(*emitter, 70);
    EXPECT_TRUE(emitter->GetParticle(0).IsAlive()) << "70 ms is not older than 10 x 7";
    EXPECT_FALSE(emitter->GetParticle(1).IsAlive()) << "faded out";
    emitter->SetLifeCallback(Vanish);
    // With 0 ms elapsed the particle doesn't age, so its death can come only from the life that
    // Vanish has just set.
    Frame(*emitter, 0);
    EXPECT_FALSE(emitter->GetParticle(0).IsAlive()) << "life below 0.001";
}

TEST_F(ParticleEmitterTest, UnsetMaximumAgeGivesParticlesOneSecond) {
    auto emitter = MakeEmitter();
    EXPECT_EQ(emitter->GetMaxAge(), CGfxParticleEmitter::kDefaultMaxAge);
    emitter->Emit(1);
    Frame(*emitter, 1000);
    EXPECT_TRUE(emitter->GetParticle(0).IsAlive());
    // One millisecond more passes the limit of 1000, yet is too short to make a new particle due,
    // so the freed place stays empty.
    Frame(*emitter, 1);
    EXPECT_FALSE(emitter->GetParticle(0).IsAlive());
}

TEST_F(ParticleEmitterTest, ParticlesInViewBecomeQuadsOfTheRenderBuffer) {
    auto emitter = MakeEmitter();
    emitter->Emit(2);
    // The offset is relative to the emitter: 200 - 500 = -300, while the camera stands at 80 and
    // looks along +X.
    emitter->GetParticle(1).GetPosition().Set(-500, 0, 0);  // behind the camera
    Frame(*emitter, 1);
    EXPECT_EQ(emitter->GetRenderBuffer().GetQuadCount(), 1u);
    EXPECT_EQ(CGfxParticleRendererAPI::GetCurrentIndex(), 1u);
}

// The renderer has 16 buffers per pass. The loop calls Run directly because Frame would rewind
// them for every emitter.
TEST_F(ParticleEmitterTest, SeventeenthEmitterOfAPassDrawsNothingButStillAges) {
    std::vector<std::unique_ptr<CGfxParticleEmitter>> emitters;
    for (int i = 0; i < 17; ++i) {
        emitters.push_back(MakeEmitter());
        emitters.back()->Emit(1);
    }
    m_clock.Advance(5);
    CGfxParticleRendererAPI::BeginFrame();
    TakeCalls();
    for (size_t i = 0; i < emitters.size(); ++i) {
        emitters[i]->Run();
        // Counting also empties the call log, so each figure belongs to one emitter.
        EXPECT_EQ(CountParticleDraws(), i < 16 ? 1u : 0u) << i;
    }
    EXPECT_EQ(emitters[16]->GetParticle(0).GetAge(), 5u);
    CGfxParticleRendererAPI::BeginFrame();
    emitters[16]->Run();
    EXPECT_EQ(CountParticleDraws(), 1u) << "the next pass starts at the first buffer again";
}

}  // namespace
