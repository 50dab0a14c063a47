// One run of an emitter with 1024 live particles and the presets' kind of callbacks (ageing,
// fading, moving), next to the same per-particle work done by a bare loop over plain structs:
// the cost of the pool, the callbacks through pointers and the kill pass over the bare maths.
// Both run without a device, so nothing is drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/effects/particle_emitter.h"
#include "gfx/engine/engine.h"
#include "platform/posix/clock.h"

namespace {

constexpr int kParticles = 1024;
uint32_t g_now = 0;

void Fade(CGfxParticle* p, CGfxParticleEmitter*, float f) {
    CGfxColor& c = p->GetColor();
    c.a = std::max(0.0f, c.a - f / 64.0f);
}

void Move(CGfxParticle* p, CGfxParticleEmitter*, float s) {
    p->GetPosition() += p->GetVelocity() * s;
}

void Grow(CGfxParticle* p, CGfxParticleEmitter*, float f) {
    p->SetLife(p->GetLife() + f * 0.01f);
}

void BM_EmitterRun(benchmark::State& state) {
    platform::SetClockSource([] { return g_now; });
    CGfxEngine engine;
    CGfxParticleEmitter emitter;
    emitter.SetParticleCount(kParticles);
    emitter.SetMaxAge(0xFFFFFFF);
    emitter.SetFadeRate(0);
    emitter.SetFadeCallback(Fade);
    emitter.SetMoveCallback(Move);
    emitter.SetLifeCallback(Grow);
    emitter.Emit(kParticles);
    for (auto _ : state) {
        g_now += 16;
        emitter.Run();
    }
    benchmark::DoNotOptimize(emitter.GetParticle(0).GetPosition().x);
    platform::SetClockSource(nullptr);
}
BENCHMARK(BM_EmitterRun);

struct Plain {
    float x, y, z, vx, vy, vz, life, alpha;
    uint32_t age;
    bool alive;
};

void BM_BareLoop(benchmark::State& state) {
    std::vector<Plain> particles(kParticles, Plain{0, 0, 0, 1, 2, 3, 1, 1, 0, true});
    for (auto _ : state) {
        const float s = 0.016f;
        for (Plain& p : particles) {
            p.age += 16;
            p.life += 40 * s * 0.01f;
            p.alpha = std::max(0.0f, p.alpha - 0.0f);
            p.x += p.vx * s;
            p.y += p.vy * s;
            p.z += p.vz * s;
        }
        for (Plain& p : particles) {
            p.alive = p.alive && p.alpha >= 0.01f && p.life >= 0.001f;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareLoop);

}  // namespace

BENCHMARK_MAIN();
