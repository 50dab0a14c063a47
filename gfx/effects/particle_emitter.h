#pragma once

#include <cstdint>

#include "gfx/effects/particle_pool.h"
#include "gfx/math/transform.h"
#include "gfx/resources/material.h"

class CGfxParticleEmitter;

// A particle's behaviour, set by the effect presets: (particle, emitter, value).
using CGfxParticleCallback = void (*)(CGfxParticle* particle, CGfxParticleEmitter* emitter,
                                      float value);

// The engine's particle system: a pool of particles revived at a rate, aged, handed to five
// callbacks each run, killed by fixed rules and drawn as camera-facing quads through the particle
// renderer. It knows no effect of its own; the presets configure it. Particles live in the space
// of the transform it follows, and stay where they are in the world when that transform moves.
class CGfxParticleEmitter : public CGfxParticlePool {
public:
    // A particle lives at most ten times this many milliseconds, one second, until a preset sets
    // its own maximum age.
    static constexpr uint32_t kDefaultMaxAge = 100;
    static constexpr int32_t kDefaultParticles = 32;

    CGfxParticleEmitter();
    virtual ~CGfxParticleEmitter();

    // Null returns to the emitter's own transform. The transform must outlive its use here.
    void SetTransform(CGfxTransform* transform);
    CGfxTransform* GetTransform() { return m_activeTransform; }
    CGfxMaterial* GetMaterial() { return &m_material; }

    void SetInitCallback(CGfxParticleCallback callback) { m_init = Valid(callback); }
    void SetMoveCallback(CGfxParticleCallback callback) { m_move = Valid(callback); }
    void SetFadeCallback(CGfxParticleCallback callback) { m_fade = Valid(callback); }
    void SetLifeCallback(CGfxParticleCallback callback) { m_life = Valid(callback); }
    void SetSizeCallback(CGfxParticleCallback callback) { m_size = Valid(callback); }
    // Null where none is set.
    CGfxParticleCallback GetInitCallback() const { return Shown(m_init); }
    CGfxParticleCallback GetMoveCallback() const { return Shown(m_move); }
    CGfxParticleCallback GetFadeCallback() const { return Shown(m_fade); }
    CGfxParticleCallback GetLifeCallback() const { return Shown(m_life); }
    CGfxParticleCallback GetSizeCallback() const { return Shown(m_size); }

    // Revives up to n particles and gives each to the init callback with the engine time.
    void Emit(uint32_t n);
    // One frame: follow the transform, age, callbacks, kill, emit, draw.
    void Run();

private:
    static void Nothing(CGfxParticle*, CGfxParticleEmitter*, float) {}
    static CGfxParticleCallback Valid(CGfxParticleCallback callback) {
        return callback ? callback : &Nothing;
    }
    static CGfxParticleCallback Shown(CGfxParticleCallback callback) {
        return callback == &Nothing ? nullptr : callback;
    }

    void Age(uint32_t elapsed);
    void Draw();

    CGfxTransform m_transform;
    CGfxTransform* m_activeTransform;
    CGfxMaterial m_material;
    CGfxParticleCallback m_init = &Nothing;
    CGfxParticleCallback m_move = &Nothing;
    CGfxParticleCallback m_fade = &Nothing;
    CGfxParticleCallback m_life = &Nothing;
    CGfxParticleCallback m_size = &Nothing;
};
