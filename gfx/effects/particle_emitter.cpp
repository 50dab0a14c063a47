/*
 * Drives a pool of particles through one frame at a time and leaves their behaviour to the
 * callbacks. Run reads the engine clock once and uses it for both ageing and emission. The pool
 * base class keeps the clocks, picks the particles to revive or kill, and writes the quads that
 * Draw submits.
 */
#include "gfx/effects/particle_emitter.h"

#include "foundation/engine_time.h"
#include "gfx/device/display.h"
#include "gfx/device/render_context.h"

CGfxParticleEmitter::CGfxParticleEmitter()
    : CGfxParticlePool(kDefaultParticles, kMaxParticles, kDefaultMaxAge),
      m_activeTransform(&m_transform) {}

CGfxParticleEmitter::~CGfxParticleEmitter() = default;

void CGfxParticleEmitter::SetTransform(CGfxTransform* transform) {
    // The pointer is never null, so Run and Draw use it unchecked.
    m_activeTransform = transform ? transform : &m_transform;
}

void CGfxParticleEmitter::Emit(uint32_t n) {
    const float now = static_cast<float>(GetEngineTime());
    for (uint32_t i = 0; i < n; ++i) {
        CGfxParticle* particle = ReviveNext();
        if (!particle) {
            return;
        }
        // The init callback receives the absolute engine time, whereas the other four receive
        // amounts for the elapsed time.
        m_init(particle, this, now);
    }
}

void CGfxParticleEmitter::Run() {
    FollowPosition(*m_activeTransform->GetPosition());
    const uint32_t now = GetEngineTime();
    // Ageing comes before emission so that newborns are not charged for time before their birth,
    // and killing comes in between so that freed particles can be revived in the same frame.
    Age(Tick(now));
    KillPass(0.001f);
    Emit(DueEmissions(now));
    if (!CGfxParticleRendererAPI::IsExhausted()) {
        Draw();
    }
}

void CGfxParticleEmitter::Age(uint32_t elapsed) {
    // Elapsed milliseconds become seconds, so rates are per second: a rate of 2 over 250 ms hands
    // its callback 0.5.
    const float seconds = static_cast<float>(elapsed) * 0.001f;
    const float life = static_cast<float>(GetLifeRate()) * seconds;
    const float fade = static_cast<float>(GetFadeRate()) * seconds;
    const float size = static_cast<float>(GetSizeRate()) * seconds;
    for (uint32_t i = 0; i < GetParticleCount(); ++i) {
        CGfxParticle* particle = &GetParticle(i);
        if (!particle->IsAlive()) {
            continue;
        }
        particle->SetAge(particle->GetAge() + elapsed);
        m_life(particle, this, life);
        m_fade(particle, this, fade);
        m_size(particle, this, size);
        m_move(particle, this, seconds);
    }
}

void CGfxParticleEmitter::Draw() {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    if (!context) {
        return;
    }
    uint32_t width = 0, height = 0;
    context->GetDisplay()->GetSize(width, height);
    // Must precede the buffer's Draw, because it also sets the number of quads to draw.
    WriteQuads(m_activeTransform, static_cast<float>(width));
    m_material.Apply();
    GetRenderBuffer().Draw();
    CGfxParticleRendererAPI::NextBuffer();
}
