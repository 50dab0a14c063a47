/*
 * Checks the particle emitters that CreateEffect builds and the callbacks they run. Some tests
 * compare an emitter's material, callbacks and numbers with a row of kTable, where the preset
 * number is the row index. Others call the callbacks directly on a bare particle, with no emitter.
 * Random values come from platform::Rand, one shared sequence, so tests that expect exact values
 * reseed it with platform::SRand before the call. The order and number of draws inside a callback
 * are therefore part of what is tested.
 */
#include "game/combat/create_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/resources/texture.h"
#include "platform/classlib/crt_rand.h"
#include "tests/gfx/recording_fixture.h"

namespace {

// One preset's expected settings. The rows of kTable are positional, so swapping two number fields
// here would silently swap their columns: row 0 reads as emission 26, life 8, fade 2, size rate 0,
// 18 particles, maximum age 12 and limit 1000.
struct Expected {
    const char* texture;
    CGfxParticleCallback init;
    CGfxParticleCallback size;
    int32_t emission, life, fade, sizeRate, particles;
    uint32_t maxAge;
    int32_t limit;
};

// The emitter's defaults: 32 particles and size rate 0.
const Expected kTable[24] = {
    {"fx_add_ball", InitEffect0, SpinParticle, 26, 8, 2, 0, 18, 12, 1000},
    {"fx_add_flare_ice", InitEffect1, SpinParticle, 45, 2, 140, 0, 85, 76, 10000},
    {"fx_torch", InitEffect2, nullptr, 28, 82, 145, 36, 132, 30, 10000},
    {"fx_add_ball", InitEffect3, nullptr, 44, -11, 125, 0, 32, 32, 10000},
    {"fx_add_snow2", InitEffect4, nullptr, 32, -2, 20, 0, 32, 60, 10000},
    {"fx_add_dragon", InitEffect5, nullptr, 28, 78, 195, 96, 132, 43, 10000},
    {"fx_add_meteor", InitEffect6, SpinParticle, 24, 1, 50, 82, 32, 62, 10000},
    {"fx_add_ball", InitEffect7, nullptr, 36, 2, 95, 0, 32, 90, 1000},
    {"fx_add_ball", InitEffect8, nullptr, 36, 2, 85, 0, 32, 100, 1000},
    {"fx_add_ball", InitEffect9, nullptr, 36, 2, 75, 0, 32, 110, 1000},
    {"fx_add_ball", InitEffect10, nullptr, 36, 3, 65, 0, 32, 120, 1000},
    {"fx_add_ball", InitEffect11, nullptr, 36, 3, 55, 0, 32, 130, 1000},
    {"fx_add_ball", InitEffect12, SpinParticle, 26, 21, 170, 10, 32, 40, 12},
    {"fx_add_flare_ice", InitEffect13, SpinParticle, 24, 62, 110, 10, 32, 90, 12},
    {"fx_torch", InitEffect14, nullptr, 32, 74, 90, 16, 32, 130, 8},
    {"fx_add_ball", InitEffect15, nullptr, 32, 50, 75, 16, 32, 100, 6},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, 32, 130, 12},
    {"fx_add_dragon", InitEffect17, nullptr, 32, 44, 70, 16, 32, 130, 8},
    {"fx_add_dragon", InitEffect18, SpinParticle, 18, 87, 70, 26, 32, 90, 7},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, 32, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, 32, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, 32, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, 32, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, 32, 130, 12},
};

using CreateEffectTest = RecordingEngineTest;

TEST_F(CreateEffectTest, NumbersOutsideTheTablesGiveNoEmitter) {
    EXPECT_EQ(CreateEffect(-1), nullptr);
    EXPECT_EQ(CreateEffect(24), nullptr);
}

TEST_F(CreateEffectTest, EveryPresetConfiguresItsEmitterAsTheTableSays) {
    for (int n = 0; n < 24; ++n) {
        SCOPED_TRACE("preset " + std::to_string(n));
        const Expected& e = kTable[n];
        auto emitter = CreateEffect(n);
        ASSERT_NE(emitter, nullptr);
        CGfxTextureStages& stages = emitter->GetMaterial()->GetTextureStages();
        ASSERT_EQ(stages.GetCount(), 1u);
        EXPECT_EQ(std::string(stages.GetTexture(0)->GetName().GetText()), e.texture);
        const CGfxRenderState& state = emitter->GetMaterial()->GetRenderState();
        // Preset 6 alone has blend and alpha test 1 and the others share 2, which is why these
        // values are not columns of the table.
        EXPECT_EQ(state.blend, n == 6 ? 1u : 2u);
        EXPECT_EQ(state.depth, 3u);
        EXPECT_EQ(state.alphaTest, n == 6 ? 1u : 2u);
        EXPECT_EQ(emitter->GetInitCallback(), e.init);
        EXPECT_EQ(emitter->GetSizeCallback(), e.size);
        EXPECT_EQ(emitter->GetMoveCallback(), MoveParticle);
        EXPECT_EQ(emitter->GetLifeCallback(), GrowParticle);
        EXPECT_EQ(emitter->GetFadeCallback(), FadeParticle);
        EXPECT_EQ(emitter->GetEmissionRate(), e.emission);
        EXPECT_EQ(emitter->GetLifeRate(), e.life);
        EXPECT_EQ(emitter->GetFadeRate(), e.fade);
        EXPECT_EQ(emitter->GetSizeRate(), e.sizeRate);
        EXPECT_EQ(emitter->GetParticleCount(), static_cast<uint32_t>(e.particles));
        EXPECT_EQ(emitter->GetMaxAge(), e.maxAge);
        EXPECT_EQ(emitter->GetEmitLimit(), e.limit);
    }
}

TEST_F(CreateEffectTest, EachCallGivesANewEmitterWithItsOwnMaterial) {
    // Both emitters stay alive until the comparisons, so the allocator cannot hand the second one
    // the address of the first.
    auto first = CreateEffect(16);
    auto second = CreateEffect(16);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->GetMaterial(), second->GetMaterial());
}

// The first twenty values of the Windows generator seeded with 1.
std::vector<int> SequenceOfSeedOne() {
    // Reseeding makes the list independent of earlier draws. The shared generator is left twenty
    // values further on, so callers must seed again before relying on it.
    platform::SRand(1);
    std::vector<int> values;
    for (int i = 0; i < 20; ++i) {
        values.push_back(platform::Rand());
    }
    return values;
}

// Counts the draws by comparing positions: the list and the callback both start from seed 1, so
// after a callback has taken n values the next one must be sequence[n]. For InitEffect7 with 4
// draws that is the fifth value, 19169. A draw whose result goes nowhere still counts, because it
// shifts the values that later particles get.
TEST(InitEffectTest, EachCallbackDrawsItsNumberOfValuesExtraDrawsIncluded) {
    const struct {
        CGfxParticleCallback init;
        int draws;
    } cases[] = {
        {InitEffect0, 7},   {InitEffect1, 5},   {InitEffect2, 10},  {InitEffect3, 7},
        {InitEffect4, 7},   {InitEffect5, 10},  {InitEffect6, 9},   {InitEffect7, 4},
        {InitEffect8, 4},   {InitEffect9, 4},   {InitEffect10, 4},  {InitEffect11, 4},
        {InitEffect12, 10}, {InitEffect13, 11}, {InitEffect14, 11}, {InitEffect15, 7},
        {InitEffect16, 11}, {InitEffect17, 11}, {InitEffect18, 10},
    };
    const std::vector<int> sequence = SequenceOfSeedOne();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("InitEffect" + std::to_string(i));
        CGfxParticle particle;
        platform::SRand(1);
        cases[i].init(&particle, nullptr, 1000.0f);
        EXPECT_EQ(platform::Rand(), sequence[cases[i].draws]);
    }
}

// Maps a raw draw onto a range: 0 gives low and 32767, the largest draw, gives high. U(-5, 5,
// 19169) is -5 + 10 x 0.585, about 0.850.
float U(float low, float high, int draw) {
    return low + (high - low) * (static_cast<float>(draw) / 32767.0f);
}

TEST(InitEffectTest, FirstParticleOfPresetZeroFromSeedOne) {
    // Seed 1 gives 41, 18467, 6334, 26500, 19169, 15724, 11478.
    platform::SRand(1);
    CGfxParticle particle;
    // The seven draws go to red, green, blue, alpha and then the velocity's x, y and z, in that
    // order.
    InitEffect0(&particle, nullptr, 0.0f);
    const CGfxColor& c = particle.GetColor();
    EXPECT_FLOAT_EQ(c.r, U(0, 0.3f, 41));
    EXPECT_FLOAT_EQ(c.g, U(0, 0.7f, 18467));
    EXPECT_FLOAT_EQ(c.b, U(0.8f, 1, 6334));
    EXPECT_FLOAT_EQ(c.a, U(0.8f, 1, 26500));
    EXPECT_FLOAT_EQ(particle.GetLife(), 0.024f);
    EXPECT_EQ(particle.GetVelocity(),
              CGfxVector(U(-5, 5, 19169), U(-8, 8, 15724), U(-3, 3, 11478)));
    EXPECT_EQ(particle.GetPosition(), CGfxVector(0, 0, 0));
    EXPECT_NEAR(c.r, 0.000375f, 1e-6f);
    EXPECT_NEAR(particle.GetVelocity().x, 0.850f, 1e-3f);
}

// Preset 7 turns by its birth time divided by 55, so 55 x pi/2 gives a velocity of 25 along x and
// 0 along y. Its position is 0.125 of the velocity, 3.125. Preset 1 at time 0 points along y with
// 35, and its position is 0.04 of that, 1.4.
TEST(InitEffectTest, SpiralsPlaceParticlesOnTheCircleOfTheirBirthTime) {
    CGfxParticle particle;
    const float t = 55.0f * 1.5707964f;  // a quarter turn: sin 1, cos 0
    InitEffect7(&particle, nullptr, t);
    EXPECT_NEAR(particle.GetVelocity().x, 25.0f, 1e-4f);
    EXPECT_NEAR(particle.GetVelocity().y, 0.0f, 1e-4f);
    EXPECT_NEAR(particle.GetPosition().x, 25.0f * 0.125f, 1e-4f);
    InitEffect1(&particle, nullptr, 0.0f);
    EXPECT_NEAR(particle.GetVelocity().y, 35.0f, 1e-4f);
    EXPECT_NEAR(particle.GetPosition().y, 1.4f, 1e-5f);
}

TEST(InitEffectTest, PresetThreeStartsAtTheSameYAndZ) {
    platform::SRand(7);
    CGfxParticle particle;
    InitEffect3(&particle, nullptr, 100.0f);
    EXPECT_EQ(particle.GetPosition().y, particle.GetPosition().z);
    EXPECT_FLOAT_EQ(particle.GetPosition().y, -0.04f * particle.GetVelocity().y);
}

TEST(InitEffectTest, ExplosionsDrawASpinFactorInTheirRange) {
    const struct {
        CGfxParticleCallback init;
        float spin;
    } cases[] = {{InitEffect13, 3.5f}, {InitEffect14, 1.5f}, {InitEffect15, 1.5f},
                 {InitEffect16, 3.5f}, {InitEffect17, 1.5f}, {InitEffect18, 1.5f}};
    platform::SRand(3);
    for (const auto& c : cases) {
        for (int i = 0; i < 50; ++i) {
            CGfxParticle particle;
            c.init(&particle, nullptr, 0.0f);
            // The size field carries the factor that SpinParticle later multiplies in. It may be
            // negative, so the bound applies to its magnitude.
            EXPECT_LE(std::abs(particle.GetSize()), c.spin);
        }
    }
}

TEST(ParticleCallbackTest, SharedCallbacksMoveFadeGrowAndSpin) {
    CGfxParticle particle;
    particle.GetVelocity().Set(3, 0, 4);
    particle.GetPosition().Set(1, 1, 1);
    // The third argument scales the velocity: 1 + 3 x 0.5 is 2.5 and 1 + 4 x 0.5 is 3.
    MoveParticle(&particle, nullptr, 0.5f);
    EXPECT_NEAR(particle.GetPosition().x, 2.5f, 1e-6f);
    EXPECT_NEAR(particle.GetPosition().z, 3.0f, 1e-6f);

    particle.GetVelocity().Set(0, 0, 0);
    MoveParticle(&particle, nullptr, 0.5f);
    EXPECT_NEAR(particle.GetPosition().x, 2.5f, 1e-6f) << "no motion never divides by zero";

    particle.GetColor().Set(1.0f, 0.5f, 0.01f, 0.75f);
    // A rate of 32 takes 0.5 from each channel: red 1 becomes 0.5, blue 0.01 stops at 0 instead of
    // going negative, and alpha 0.75 becomes 0.25.
    FadeParticle(&particle, nullptr, 32.0f);
    const CGfxColor& c = particle.GetColor();
    EXPECT_EQ(CGfxVector(c.r, c.g, c.b), CGfxVector(0.5f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(c.a, 0.25f);

    particle.SetLife(0.02f);
    // The rate counts in hundredths: 0.02 - 1.5 x 0.01 is 0.005.
    GrowParticle(&particle, nullptr, -1.5f);
    EXPECT_FLOAT_EQ(particle.GetLife(), 0.005f);

    // Seed 1's first draw 41 gives -0.1 + 0.02 x 41 / 32767.
    platform::SRand(1);
    particle.SetSize(2.0f);
    particle.SetAngle(1.0f);
    // The angle changes by size x draw x rate, here 2 x -0.099975 x 3, which takes it from 1 to
    // about 0.400.
    SpinParticle(&particle, nullptr, 3.0f);
    EXPECT_FLOAT_EQ(particle.GetAngle(), 1.0f + 2.0f * U(-0.1f, -0.08f, 41) * 3.0f);
    SpinParticle(&particle, nullptr, 0.0f);
    EXPECT_FLOAT_EQ(particle.GetAngle(), 1.0f + 2.0f * U(-0.1f, -0.08f, 41) * 3.0f)
        << "a size rate of 0, as preset 0 has, never spins";
}

}  // namespace
