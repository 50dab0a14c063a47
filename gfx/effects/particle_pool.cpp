/*
 * Keeps a fixed set of particles and recycles them, with separate clocks for ageing and for
 * emission. An owner calls FollowPosition, Tick, KillPass, DueEmissions and ReviveNext in the
 * course of a frame, then WriteQuads to project the living particles into the render buffer.
 * Storage changes only in SetParticleCount; births and deaths just flip a particle's alive flag.
 */
#include "gfx/effects/particle_pool.h"

#include <algorithm>

#include "foundation/engine_time.h"
#include "gfx/scene/scene_context.h"
#include "gfx/scene/screen_anchor.h"

CGfxParticlePool::CGfxParticlePool(int32_t count, int32_t emitLimit, uint32_t maxAge)
    : m_emitLimit(emitLimit), m_maxAge(maxAge) {
    SetParticleCount(count);
    m_lastUpdate = m_lastEmission = GetEngineTime();
}

// Throws away every existing particle, so pointers obtained from ReviveNext become invalid and the
// new pool starts out all dead. The count of emitted particles is left as it was.
void CGfxParticlePool::SetParticleCount(int32_t count) {
    const int32_t clamped = std::clamp(count, 0, kMaxParticles);
    m_particles.clear();
    m_particles.reserve(static_cast<size_t>(clamped));
    for (int32_t i = 0; i < clamped; ++i) {
        m_particles.push_back(std::make_unique<CGfxParticle>());
    }
    // Sized to the particle count, which leaves room for one quad per particle.
    m_renderBuffer = std::make_unique<CGfxParticleRenderBuffer>(static_cast<uint32_t>(clamped));
}

uint32_t CGfxParticlePool::CountAlive() const {
    return static_cast<uint32_t>(std::count_if(m_particles.begin(), m_particles.end(),
                                               [](const auto& p) { return p->IsAlive(); }));
}

int32_t CGfxParticlePool::ClampRate(int32_t rate, int32_t low) {
    return std::clamp(rate, low, kMaxRate);
}

void CGfxParticlePool::FollowPosition(const CGfxVector& position) {
    // The shift is the reverse of the movement: when the transform goes from x 0 to x 5, living
    // particles get -5 and so keep their place in the world. Only translation is compensated.
    const CGfxVector shift = m_lastPosition - position;
    for (auto& particle : m_particles) {
        if (particle->IsAlive()) {
            particle->GetPosition() += shift;
        }
    }
    m_lastPosition = position;
}

uint32_t CGfxParticlePool::Tick(uint32_t now) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
    const uint32_t elapsed = now - m_lastUpdate;
    m_lastUpdate = now;
    return elapsed;
}

bool CGfxParticlePool::ClockWentBack(uint32_t now) const {
    // Reading the difference as signed exposes a step backwards: 90 after 100 gives -10. Gaps of
    // 2^31 ms or more also count as backwards.
    return static_cast<int32_t>(now - m_lastUpdate) < 0 ||
           static_cast<int32_t>(now - m_lastEmission) < 0;
}

void CGfxParticlePool::RestartClock(uint32_t now) {
    m_lastUpdate = m_lastEmission = now;
}

void CGfxParticlePool::KillPass(float lifeFloor) {
    // Ten times the largest age fits in 64 bits, so no maximum age wraps into a short life.
    const uint64_t oldest = 10ull * m_maxAge;
    for (auto& particle : m_particles) {
        if (!particle->IsAlive()) {
            continue;
        }
        // With a maximum age of 100 a particle survives at 1000 ms and dies at 1001. A birth
        // routine has to set alpha to at least 0.01, or the next pass kills its particle.
        if (particle->GetAge() > oldest || particle->GetColor().a < 0.01f ||
            particle->GetLife() < lifeFloor) {
            particle->SetAlive(false);
        }
    }
}

uint32_t CGfxParticlePool::DueEmissions(uint32_t now) {
    const float due =
        static_cast<float>(now - m_lastEmission) * 0.001f * static_cast<float>(m_emissionRate);
    // The emission clock stays put until a whole particle is due, so short frames add up. At 50
    // per second, 10 ms gives 0.5 and waits, while 30 ms gives 1.5, returns 1 and restarts the
    // clock.
    if (due < 1.0f) {
        return 0;
    }
    m_lastEmission = now;
    // More than the pool holds can never be revived at once.
    return static_cast<uint32_t>(std::min(due, static_cast<float>(kMaxParticles)));
}

CGfxParticle* CGfxParticlePool::ReviveNext() {
    // A limit lowered below what was already emitted stops emission just as reaching it does;
    // any negative limit, like -1, never stops it.
    if (m_emitLimit >= 0 && m_emitted >= m_emitLimit) {
        return nullptr;
    }
    // Takes the first dead particle in storage order. A full pool returns null without counting an
    // emission, and a death does not lower the count, so the limit applies to births and not to
    // living particles.
    for (auto& particle : m_particles) {
        if (!particle->IsAlive()) {
            particle->SetAlive(true);
            ++m_emitted;
            return particle.get();
        }
    }
    return nullptr;
}

void CGfxParticlePool::WriteQuads(CGfxTransform* transform, float sizeScale) {
    const CGfxSceneContext* context = CGfxSceneContext::Get();
    if (!context) {
        return;
    }
    CGfxScreenAnchor* anchor = context->GetScreenAnchor();
    // All particles are projected through this one anchor, so its owner has to be set before the
    // first local position is given.
    anchor->SetOwner(transform);
    uint32_t quad = 0;
    if (CGfxParticleRendererAPI::Lock()) {
        for (auto& particle : m_particles) {
            if (!particle->IsAlive()) {
                continue;
            }
            const CGfxVector& position = particle->GetPosition();
            anchor->SetLocalPosition(position.x, position.y, position.z);
            anchor->Update(true);
            if (anchor->IsOffScreen()) {
                continue;
            }
            float x = 0, y = 0, depth = 0;
            anchor->GetPosition(1, x, y, depth);
            // The edge shrinks with distance: the depth factor is 10 at depth 0.9, 1 at 0.99 and 0
            // at 1.
            const float edge = (1.0f - depth) * 100.0f * (particle->GetLife() * sizeScale);
            const CGfxColor& color = particle->GetColor();
            CGfxParticleRendererAPI::SetQuad(quad, x, y, depth, edge, particle->GetAngle());
            CGfxParticleRendererAPI::SetQuadColor(quad, color.r, color.g, color.b, color.a);
            CGfxParticleRendererAPI::SetQuadFog(quad, 1.0f);
            // Advances only for particles actually written, so dead and off-screen ones leave no
            // gaps in the quad numbers.
            ++quad;
        }
        CGfxParticleRendererAPI::Unlock();
    }
    // If the lock failed the count is 0, which keeps quads from an earlier frame from being drawn
    // again.
    m_renderBuffer->SetQuadCount(quad);
}
