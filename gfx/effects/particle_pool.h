#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/gfx_vector.h"
#include "gfx/effects/particle.h"
#include "gfx/effects/particle_renderer.h"

class CGfxTransform;

// The pool, rates and limits that the particle emitter and the weather effects share, with the
// steps of their runs that are alike: following the transform, the clock, the kill pass and the
// emission count.
class CGfxParticlePool {
public:
    static constexpr int32_t kMaxParticles = 1024;
    static constexpr int32_t kMaxRate = 256;
    static constexpr int32_t kNoLimit = -1;

    CGfxParticlePool(const CGfxParticlePool&) = delete;
    CGfxParticlePool& operator=(const CGfxParticlePool&) = delete;

    // Replaces every particle by a dead one, and the render buffer by one as large; counts are
    // clamped to 0..1024.
    void SetParticleCount(int32_t count);
    uint32_t GetParticleCount() const { return static_cast<uint32_t>(m_particles.size()); }
    CGfxParticle& GetParticle(uint32_t index) { return *m_particles[index]; }
    uint32_t CountAlive() const;
    // The quads of the last drawing.
    CGfxParticleRenderBuffer& GetRenderBuffer() { return *m_renderBuffer; }

    // -1 means no limit.
    void SetEmitLimit(int32_t limit) { m_emitLimit = limit; }
    int32_t GetEmitLimit() const { return m_emitLimit; }
    int32_t GetEmitted() const { return m_emitted; }
    // A particle older than ten times this many milliseconds dies.
    void SetMaxAge(uint32_t maxAge) { m_maxAge = maxAge; }
    uint32_t GetMaxAge() const { return m_maxAge; }

    // Clamped to 0..256.
    void SetEmissionRate(int32_t rate) { m_emissionRate = ClampRate(rate, 0); }
    void SetFadeRate(int32_t rate) { m_fadeRate = ClampRate(rate, 0); }
    void SetSizeRate(int32_t rate) { m_sizeRate = ClampRate(rate, 0); }
    // Clamped to -256..256.
    void SetLifeRate(int32_t rate) { m_lifeRate = ClampRate(rate, -kMaxRate); }
    int32_t GetEmissionRate() const { return m_emissionRate; }
    int32_t GetLifeRate() const { return m_lifeRate; }
    int32_t GetFadeRate() const { return m_fadeRate; }
    int32_t GetSizeRate() const { return m_sizeRate; }

protected:
    CGfxParticlePool(int32_t count, int32_t emitLimit, uint32_t maxAge);
    ~CGfxParticlePool() = default;

    // Shifts every live particle by the transform's move since the last run, so particles stay
    // where they are in the world.
    void FollowPosition(const CGfxVector& position);
    // The milliseconds since the last run; the run's time becomes the last one.
    uint32_t Tick(uint32_t now);
    // Forgets the time since the last run and emission: a clock that went backwards would
    // otherwise give a step of nearly fifty days.
    void RestartClock(uint32_t now);
    bool ClockWentBack(uint32_t now) const;
    // Kills particles too old, faded out or with a life below the floor.
    void KillPass(float lifeFloor);
    // How many particles are due at now; the time of a due emission is remembered, otherwise
    // the time keeps accumulating.
    uint32_t DueEmissions(uint32_t now);
    // Revives the first dead particle and counts it, or null when the limit is reached or every
    // particle is alive.
    CGfxParticle* ReviveNext();
    // Writes a screen quad for every live particle that the engine's screen anchor, carried by
    // the transform, finds on screen: edge (1 - depth) x 100 x life x sizeScale pixels. The
    // caller has checked that the renderer has a buffer left.
    void WriteQuads(CGfxTransform* transform, float sizeScale);

private:
    static int32_t ClampRate(int32_t rate, int32_t low);

    std::vector<std::unique_ptr<CGfxParticle>> m_particles;
    std::unique_ptr<CGfxParticleRenderBuffer> m_renderBuffer;
    int32_t m_emitted = 0;
    int32_t m_emitLimit;
    uint32_t m_maxAge;
    int32_t m_emissionRate = 16;
    int32_t m_lifeRate = 40;
    int32_t m_fadeRate = 40;
    int32_t m_sizeRate = 0;
    CGfxVector m_lastPosition;
    uint32_t m_lastUpdate;
    uint32_t m_lastEmission;
};
