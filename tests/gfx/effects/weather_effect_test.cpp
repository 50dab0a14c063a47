/*
 * Pins down the snow and rain effects in emission timing, lifetime, random birth values, movement,
 * clamping and drawing. A test advances the fake clock and calls Run, which derives the time step
 * from the clock, ages and moves the particles, emits new ones and draws. Emission rates count
 * particles per 1000 ms, and ages are in milliseconds. The random generator, the particle buffers
 * and the engine's switches are shared state, so tests seed or rewind them before relying on them.
 */
#include "gfx/effects/weather_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gfx/scene/scene.h"
#include "platform/classlib/crt_rand.h"
#include "tests/gfx/effects/effects_fixture.h"

namespace {

class WeatherEffectTest : public EffectsTest {
protected:
    // The clock moves first, so Run sees a step of exactly ms; a step of 0 still runs the effect
    // without ageing anything.
    void Frame(CGfxWeatherEffect& effect, uint32_t ms) {
        m_clock.Advance(ms);
        effect.Run();
    }

    static void MoveTo(CGfxWeatherEffect& effect, const CGfxVector& position) {
        effect.GetTransform()->GetPosition()->SetFrom(position);
        // The position was written through its pointer, so the transform is told to update itself
        // afterwards.
        effect.GetTransform()->Update();
    }

    // Maps the runtime generator's range of 0 to 32767 onto 0 to 1, both ends included. Each call
    // uses up one number, so the order of the calls in an expectation is part of what is tested.
    static float Unit() { return static_cast<float>(platform::Rand()) / 32767.0f; }
};

TEST_F(WeatherEffectTest, NamesAreExact) {
    EXPECT_TRUE(dynamic_cast<CGfxSnowEffect*>(CreateWeatherEffect("snow").get()));
    EXPECT_TRUE(dynamic_cast<CGfxRainEffect*>(CreateWeatherEffect("rain").get()));
    EXPECT_FALSE(CreateWeatherEffect("Snow"));
    EXPECT_FALSE(CreateWeatherEffect(""));
}

TEST_F(WeatherEffectTest, SetUpOfSnowAndRain) {
    CGfxSnowEffect snow;
    CGfxRainEffect rain;
    struct Expected {
        CGfxWeatherEffect* effect;
        uint32_t particles;
        int32_t emission;
        uint32_t maxAge;
        uint32_t alphaTest;
    };
    // The maximum age counts in tens of milliseconds: 7 lets a flake live for 70 ms and 1 lets a
    // drop live for 10 ms, as the lifetime tests below show.
    for (const Expected& e : {Expected{&snow, 32, 6, 7, 2}, Expected{&rain, 128, 128, 1, 1}}) {
        EXPECT_EQ(e.effect->GetParticleCount(), e.particles);
        EXPECT_EQ(e.effect->GetEmissionRate(), e.emission);
        EXPECT_EQ(e.effect->GetLifeRate(), 80);
        EXPECT_EQ(e.effect->GetFadeRate(), 40);
        EXPECT_EQ(e.effect->GetMaxAge(), e.maxAge);
        EXPECT_EQ(e.effect->GetEmitLimit(), -1);
        const CGfxRenderState& state = e.effect->GetMaterial()->GetRenderState();
        EXPECT_EQ(state.blend, 1u);
        EXPECT_EQ(state.depth, 3u);
        EXPECT_EQ(state.alphaTest, e.alphaTest);
    }
}

TEST_F(WeatherEffectTest, SnowEmitsOneFlakeEveryHundredAndSixtySeventhMillisecond) {
    CGfxSnowEffect snow;
    // At 6 per second 166 ms give 0.996 of a flake and 167 ms give 1.002, so one millisecond
    // decides.
    Frame(snow, 166);
    EXPECT_EQ(snow.GetEmitted(), 0);
    Frame(snow, 1);
    EXPECT_EQ(snow.GetEmitted(), 1);
    Frame(snow, 166);
    EXPECT_EQ(snow.GetEmitted(), 1);
    Frame(snow, 1);
    EXPECT_EQ(snow.GetEmitted(), 2);
}

TEST_F(WeatherEffectTest, RainEmitsTwoDropsPerSixtiethOfASecondAndEachDiesInTheNextRun) {
    CGfxRainEffect rain;
    for (int frame = 1; frame <= 5; ++frame) {
        // 128 x 0.016 = 2.048 drops a run. Five runs make 10.24, so the fractions never add up to
        // an extra drop here.
        Frame(rain, 16);
        EXPECT_EQ(rain.GetEmitted(), 2 * frame) << frame;
        // The drops of the previous run died of age 16 > 10; the two just emitted live.
        EXPECT_EQ(rain.CountAlive(), 2u) << frame;
    }
}

TEST_F(WeatherEffectTest, SnowflakeLivesSeventyMillisecondsAndNotOneMore) {
    CGfxSnowEffect snow;
    snow.SetEmissionRate(0);
    Frame(snow, 0);
    snow.SetEmissionRate(256);
    Frame(snow, 4);  // 4 x 0.256 = 1.02: one flake
    // Emission stops again so that no later flake can take the place of the one being timed.
    snow.SetEmissionRate(0);
    ASSERT_EQ(snow.GetEmitted(), 1);
    // The run that emits a flake leaves it at age 0, so these 70 ms are its whole age. Age 70 is
    // still alive and 71 is not: a particle dies when its age exceeds the limit, not when it
    // reaches it.
    Frame(snow, 70);
    EXPECT_TRUE(snow.GetParticle(0).IsAlive());
    Frame(snow, 1);
    EXPECT_FALSE(snow.GetParticle(0).IsAlive());
}

TEST_F(WeatherEffectTest, BirthDrawsFromTheRuntimeGeneratorInOrder) {
    for (const bool isSnow : {true, false}) {
        std::unique_ptr<CGfxWeatherEffect> effect = CreateWeatherEffect(isSnow ? "snow" : "rain");
        // One birth only, because a second would draw further numbers from the generator.
        effect->SetEmitLimit(1);
        effect->SetEmissionRate(256);
        platform::SRand(7);
        Frame(*effect, 4);  // the emission and its birth
        // The same seed again replays the numbers the birth used, so each expectation below must
        // call Unit in the order in which the effect did.
        platform::SRand(7);
        CGfxParticle& p = effect->GetParticle(0);
        if (isSnow) {
            const float life = 1000.0f + 200.0f * Unit();
            EXPECT_FLOAT_EQ(p.GetLife(), life);
            EXPECT_FLOAT_EQ(p.GetVelocity().x, 100.0f * Unit() - 50.0f);
            // The fall speed comes from the life and uses no random number: a life of 1100 falls
            // at -99. A draw here would shift every value after it.
            EXPECT_FLOAT_EQ(p.GetVelocity().y, life * -0.09f);
            EXPECT_FLOAT_EQ(p.GetVelocity().z, 100.0f * Unit() - 50.0f);
            EXPECT_FLOAT_EQ(p.GetPosition().x, 1600.0f * Unit() - 800.0f);
            EXPECT_FLOAT_EQ(p.GetPosition().y, 50.0f * Unit() + 200.0f);
            EXPECT_FLOAT_EQ(p.GetPosition().z, 1600.0f * Unit() - 800.0f);
            EXPECT_EQ(p.GetColor().b, 1.0f);
            EXPECT_EQ(p.GetColor().r, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(p.GetLife(), 200.0f + 150.0f * Unit());
            // Sideways speed is a constant for rain, so the second number goes to the fall speed,
            // which lies between -500 and -800.
            EXPECT_FLOAT_EQ(p.GetVelocity().x, 100.2f);
            EXPECT_FLOAT_EQ(p.GetVelocity().y, -300.0f * Unit() - 500.0f);
            EXPECT_FLOAT_EQ(p.GetPosition().x, 800.0f * Unit() - 400.0f);
            EXPECT_FLOAT_EQ(p.GetPosition().y, 50.0f * Unit() + 250.0f);
            EXPECT_FLOAT_EQ(p.GetPosition().z, 800.0f * Unit() - 400.0f);
            EXPECT_EQ(p.GetColor().r, 0.0f);
        }
    }
}

// Whatever a particle's last life left behind, the run that emits it draws it born: in its box
// above the camera, and as large as its life says (the drawn edge is proportional to it).
TEST_F(WeatherEffectTest, TheRunThatEmitsAParticleDrawsItBorn) {
    struct Case {
        // The limits repeat the birth ranges: life, height above the camera, and half the width of
        // the box.
        const char* name;
        float lowestLife, highestLife, lowest, highest, reach;
    };
    for (const Case& c :
         {Case{"snow", 1000, 1200, 200, 250, 800}, Case{"rain", 200, 350, 250, 300, 400}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CGfxWeatherEffect> effect = CreateWeatherEffect(c.name);
        // 256 x 0.016 = 4.096 particles a run, or about 81 over the 20 runs.
        effect->SetEmissionRate(256);
        int seen = 0;
        for (int frame = 0; frame < 20; ++frame) {
            Frame(*effect, 16);
            for (uint32_t i = 0; i < effect->GetParticleCount(); ++i) {
                const CGfxParticle& p = effect->GetParticle(i);
                if (!p.IsAlive()) {
                    continue;
                }
                ++seen;
                EXPECT_GE(p.GetLife(), c.lowestLife);
                EXPECT_LE(p.GetLife(), c.highestLife);
                // Moved by at most one run's fall since its birth.
                EXPECT_GE(p.GetPosition().y, c.lowest - 20);
                EXPECT_LE(p.GetPosition().y, c.highest);
                EXPECT_LE(std::fabs(p.GetPosition().z), c.reach + 2);
            }
        }
        // Dead particles are skipped above, so without this count the test would pass on an effect
        // that emits nothing.
        EXPECT_GT(seen, 40);
    }
}

TEST_F(WeatherEffectTest, FlakesFallByTheirVelocityTimesSeconds) {
    CGfxSnowEffect snow;
    snow.SetEmissionRate(256);
    Frame(snow, 4);
    snow.SetEmissionRate(0);
    Frame(snow, 0);
    CGfxParticle& p = snow.GetParticle(0);
    const CGfxVector before = p.GetPosition();
    const CGfxVector velocity = p.GetVelocity();
    Frame(snow, 20);
    // 20 ms are 0.02 s, so a flake falling at -100 drops by 2 units.
    EXPECT_NEAR(p.GetPosition().y, before.y + velocity.y * 0.02f, 1e-3);
    EXPECT_NEAR(p.GetPosition().x, before.x + velocity.x * 0.02f, 1e-3);
}

TEST_F(WeatherEffectTest, CameraMoveShiftsStoredPositionsTheOtherWay) {
    CGfxSnowEffect snow;
    snow.SetEmissionRate(256);
    Frame(snow, 4);
    snow.SetEmissionRate(0);
    Frame(snow, 0);
    const CGfxVector before = snow.GetParticle(0).GetPosition();
    MoveTo(snow, CGfxVector(10, 0, 0));
    snow.GetParticle(0).GetVelocity().Set(0, 0, 0);
    // With no time passing and no velocity, the camera's move is the only thing left that can
    // change the position.
    Frame(snow, 0);
    EXPECT_EQ(snow.GetParticle(0).GetPosition(), before + CGfxVector(-10, 0, 0));
}

TEST_F(WeatherEffectTest, SettersClamp) {
    CGfxSnowEffect snow;
    snow.SetEmissionRate(300);
    EXPECT_EQ(snow.GetEmissionRate(), 256);
    snow.SetEmissionRate(-5);
    EXPECT_EQ(snow.GetEmissionRate(), 0);
    snow.SetLifeRate(-300);
    EXPECT_EQ(snow.GetLifeRate(), -256);
    snow.SetParticleCount(5000);
    EXPECT_EQ(snow.GetParticleCount(), 1024u);
    // A negative count ends at 0 and does not become a huge unsigned number.
    snow.SetParticleCount(-1);
    EXPECT_EQ(snow.GetParticleCount(), 0u);
    // Nothing is asserted here; the run just has to get through with no particles to emit into.
    Frame(snow, 100);
}

TEST_F(WeatherEffectTest, BackwardJumpOfTheClockIsNoTimeStep) {
    CGfxSnowEffect snow;
    snow.SetEmissionRate(256);
    Frame(snow, 4);
    snow.SetEmissionRate(6);
    // Adds 10 ms of age but only 0.06 of a flake, so the emitted count stays put until the jump.
    Frame(snow, 10);
    const uint32_t age = snow.GetParticle(0).GetAge();
    const int32_t emitted = snow.GetEmitted();
    // The clock now reads less than at the last run. Subtracted as unsigned values the step would
    // be enormous, killing the flake and flooding the emission, so Run has to treat it as 0.
    m_clock.Set(kStart - 5000);
    snow.Run();
    EXPECT_TRUE(snow.GetParticle(0).IsAlive());
    EXPECT_EQ(snow.GetParticle(0).GetAge(), age);
    EXPECT_EQ(snow.GetEmitted(), emitted);
    // 167 ms are enough for one flake at this rate only if the last run stored the earlier time as
    // its new base.
    Frame(snow, 167);
    EXPECT_EQ(snow.GetEmitted(), emitted + 1) << "emission goes on from the new time";
}

TEST_F(WeatherEffectTest, DrawsWithoutTakingABufferAndOnlyAgesWhenNoneIsLeft) {
    CGfxSnowEffect snow;
    snow.SetEmissionRate(256);
    Frame(snow, 4);
    snow.SetEmissionRate(0);
    // A flake straight ahead of the camera at (80, 0, 0), in the effect's space.
    MoveTo(snow, CGfxVector(80, 0, 0));
    snow.GetParticle(0).GetVelocity().Set(0, 0, 0);
    // Lets the effect take in the camera move before the position is written. Otherwise the next
    // run would shift the stored 100 by -80, to 20.
    Frame(snow, 0);
    snow.GetParticle(0).GetPosition().Set(100, 0, 0);
    snow.GetParticle(0).GetVelocity().Set(0, 0, 0);
    CGfxParticleRendererAPI::BeginFrame();
    TakeCalls();
    Frame(snow, 5);
    EXPECT_EQ(snow.GetRenderBuffer().GetQuadCount(), 1u);
    EXPECT_EQ(CountParticleDraws(), 1u);
    EXPECT_EQ(CGfxParticleRendererAPI::GetCurrentIndex(), 0u) << "the weather is drawn last";

    // Steps past the last buffer, so the next run finds none to lock. It must still age the flake:
    // 5 + 5 = 10 ms.
    for (uint32_t i = 0; i < CGfxParticleRendererAPI::kBufferCount; ++i) {
        CGfxParticleRendererAPI::NextBuffer();
    }
    Frame(snow, 5);
    EXPECT_EQ(CountParticleDraws(), 0u);
    EXPECT_EQ(snow.GetParticle(0).GetAge(), 10u);
}

TEST_F(WeatherEffectTest, WithTheWeatherSwitchOffTheSceneRunsNothing) {
    CGfxScene& scene = *m_engine.GetScene();
    scene.SetWeatherEffect(CreateWeatherEffect("snow"));
    // The unchecked cast holds because the effect was created as "snow" on the line above.
    auto* snow = static_cast<CGfxSnowEffect*>(scene.GetWeatherEffect());
    snow->SetEmissionRate(256);
    m_clock.Advance(4);
    scene.RenderCamera(m_engine.GetCameras());
    ASSERT_EQ(snow->GetEmitted(), 1);
    m_engine.switchWeather = false;
    m_clock.Advance(20);
    scene.RenderCamera(m_engine.GetCameras());
    EXPECT_EQ(snow->GetParticle(0).GetAge(), 0u);
    EXPECT_EQ(snow->GetEmitted(), 1);
    m_engine.switchWeather = true;
    // No time passes between the two calls, so the age of 20 is the time spent switched off, made
    // up in one step. It is below the limit of 70, so the flake is still there to be read.
    scene.RenderCamera(m_engine.GetCameras());
    EXPECT_EQ(snow->GetParticle(0).GetAge(), 20u);
}

}  // namespace
