/*
 * Checks the bookkeeping of the particle pool on its own, without an emitter or a device: clamped
 * settings, revival, the emit limit, the kill rules and the shift that follows a moving transform.
 * A subclass makes the protected steps public so that each can be called alone and in a chosen
 * order. Revival hands out places in a fixed array, and the kill pass marks them dead for reuse,
 * so a pointer to a particle stays the same across its lives.
 */
#include "gfx/effects/particle_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/fake_clock.h"

namespace {

// The shared steps, driven one by one.
class Pool : public CGfxParticlePool {
public:
    // Starts with 32 particles and allows at most 1024.
    Pool() : CGfxParticlePool(32, 1024, 100) {}
    using CGfxParticlePool::DueEmissions;
    using CGfxParticlePool::FollowPosition;
    using CGfxParticlePool::KillPass;
    using CGfxParticlePool::ReviveNext;
};

// Setter and getter are held as member pointers, so one loop serves all the rates. Life alone may
// be negative, from -256 to 256; the others stop at 0.
TEST(ParticlePoolTest, RateSettersClamp) {
    struct Case {
        void (CGfxParticlePool::*set)(int32_t);
        int32_t (CGfxParticlePool::*get)() const;
        int32_t given;
        int32_t stored;
    };
    const Case cases[] = {
        {&Pool::SetFadeRate, &Pool::GetFadeRate, 300, 256},
        {&Pool::SetFadeRate, &Pool::GetFadeRate, -5, 0},
        {&Pool::SetFadeRate, &Pool::GetFadeRate, 100, 100},
        {&Pool::SetEmissionRate, &Pool::GetEmissionRate, 300, 256},
        {&Pool::SetEmissionRate, &Pool::GetEmissionRate, -5, 0},
        {&Pool::SetSizeRate, &Pool::GetSizeRate, 257, 256},
        {&Pool::SetSizeRate, &Pool::GetSizeRate, -1, 0},
        {&Pool::SetLifeRate, &Pool::GetLifeRate, -300, -256},
        {&Pool::SetLifeRate, &Pool::GetLifeRate, 300, 256},
        {&Pool::SetLifeRate, &Pool::GetLifeRate, -40, -40},
    };
    FakeClock clock;
    for (const Case& c : cases) {
        // A new pool for each row keeps a value stored by an earlier row from passing for this
        // one.
        Pool pool;
        (pool.*c.set)(c.given);
        EXPECT_EQ((pool.*c.get)(), c.stored) << c.given;
    }
}

TEST(ParticlePoolTest, ParticleCountIsClampedAndEveryParticleStartsDead) {
    FakeClock clock;
    Pool pool;
    EXPECT_EQ(pool.GetParticleCount(), 32u);
    // The count is given as signed, so -4 must end at 0 and not turn into a huge unsigned number
    // that is then cut to 1024.
    for (const auto& [given, made] : {std::pair{2000, 1024u}, {-4, 0u}, {5, 5u}, {1024, 1024u}}) {
        pool.SetParticleCount(given);
        EXPECT_EQ(pool.GetParticleCount(), made) << given;
        EXPECT_EQ(pool.CountAlive(), 0u);
    }
}

// All three limits are strict, so a value exactly on the limit survives: maximum age 7 allows 70
// ms but not 71. In the last two rows a 32-bit product would wrap: 10 x 0x20000000 becomes
// 0x40000000, below the age 0x80000000, and 10 x 0xFFFFFFFF becomes 0xFFFFFFF6, one step short of
// letting 0xFFFFFFFF live.
TEST(ParticlePoolTest, KillRules) {
    struct Case {
        uint32_t maxAge;
        uint32_t age;
        float alpha;
        float life;
        float lifeFloor;
        bool survives;
    };
    const Case cases[] = {
        {7, 70, 1.0f, 1.0f, 0.001f, true},
        {7, 71, 1.0f, 1.0f, 0.001f, false},
        {1, 10, 1.0f, 1.0f, 0.001f, true},
        {1, 11, 1.0f, 1.0f, 0.001f, false},
        {7, 0, 0.01f, 1.0f, 0.001f, true},
        {7, 0, 0.0099f, 1.0f, 0.001f, false},
        {7, 0, 1.0f, 0.001f, 0.001f, true},
        {7, 0, 1.0f, 0.00099f, 0.001f, false},
        {7, 0, 1.0f, 2.0f, 2.0f, true},
        {7, 0, 1.0f, 1.99f, 2.0f, false},
        // Ten times this maximum age does not fit in 32 bits; it must not wrap to a short life.
        {0x20000000, 0x80000000, 1.0f, 1.0f, 0.001f, true},
        {0xFFFFFFFF, 0xFFFFFFFF, 1.0f, 1.0f, 0.001f, true},
    };
    FakeClock clock;
    for (const Case& c : cases) {
        Pool pool;
        pool.SetMaxAge(c.maxAge);
        // Revival comes first because it resets age and life, which would wipe out the row's
        // values.
        CGfxParticle* particle = pool.ReviveNext();
        ASSERT_TRUE(particle);
        particle->SetAge(c.age);
        particle->GetColor().a = c.alpha;
        particle->SetLife(c.life);
        pool.KillPass(c.lifeFloor);
        EXPECT_EQ(particle->IsAlive(), c.survives)
            << "age " << c.age << " alpha " << c.alpha << " life " << c.life;
    }
}

// The limit is held against the total ever emitted. After 3 births a limit of 2 must still refuse,
// which a test for equality would miss. A limit of -1 lifts it without resetting the count, so the
// next birth is number 4.
TEST(ParticlePoolTest, EmitLimitStopsRevivalAlsoWhenLoweredBelowTheEmittedCount) {
    FakeClock clock;
    Pool pool;
    pool.SetEmitLimit(3);
    int revived = 0;
    while (pool.ReviveNext()) {
        ++revived;
    }
    EXPECT_EQ(revived, 3);
    pool.SetEmitLimit(2);
    EXPECT_FALSE(pool.ReviveNext());
    pool.SetEmitLimit(-1);
    EXPECT_TRUE(pool.ReviveNext());
    EXPECT_EQ(pool.GetEmitted(), 4);
}

TEST(ParticlePoolTest, RevivalTakesTheLowestDeadParticleAndWaitsWhenAllLive) {
    FakeClock clock;
    Pool pool;
    pool.SetParticleCount(3);
    // Without a limit, a refusal below can only mean that no dead particle is left.
    pool.SetEmitLimit(-1);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.ReviveNext(), &pool.GetParticle(i));
    }
    EXPECT_FALSE(pool.ReviveNext());
    pool.GetParticle(1).SetAlive(false);
    EXPECT_EQ(pool.ReviveNext(), &pool.GetParticle(1));
}

// Moving by +10 in x takes the live particle from 5 to -5. The dead one keeps its position, as
// only its next life would make use of it.
TEST(ParticlePoolTest, FollowingTheTransformShiftsLiveParticlesOnly) {
    FakeClock clock;
    Pool pool;
    CGfxParticle* live = pool.ReviveNext();
    live->GetPosition().Set(5, 5, 5);
    pool.GetParticle(1).GetPosition().Set(5, 5, 5);
    pool.FollowPosition(CGfxVector(10, 0, 0));
    EXPECT_EQ(live->GetPosition(), CGfxVector(-5, 5, 5));
    EXPECT_EQ(pool.GetParticle(1).GetPosition(), CGfxVector(5, 5, 5));
}

// Life, age, size and angle start over, but position and colour carry over from the previous life,
// so whoever revives a particle has to set them if old values are unwelcome.
TEST(ParticleTest, RevivalResetsPerLifeValuesButKeepsVectorsAndColour) {
    CGfxParticle particle;
    particle.GetPosition().Set(1, 2, 3);
    particle.GetColor().Set(0, 0, 1, 0.5f);
    particle.SetLife(9);
    particle.SetAge(40);
    particle.SetAlive(true);
    EXPECT_TRUE(particle.IsNewborn());
    EXPECT_EQ(particle.GetLife(), 1.0f);
    EXPECT_EQ(particle.GetAge(), 0u);
    EXPECT_EQ(particle.GetSize(), 1.0f);
    EXPECT_EQ(particle.GetAngle(), 0.0f);
    EXPECT_EQ(particle.GetPosition(), CGfxVector(1, 2, 3));
    EXPECT_EQ(particle.GetColor().b, 1.0f);
    // Reviving a live particle changes nothing.
    particle.ClearNewborn();
    particle.SetAge(5);
    // The particle is already alive, so this must not restart its life: age stays 5 and the
    // newborn mark stays cleared.
    particle.SetAlive(true);
    EXPECT_FALSE(particle.IsNewborn());
    EXPECT_EQ(particle.GetAge(), 5u);
}

}  // namespace
