#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/effects/particle_pool.h"
#include "gfx/math/transform.h"
#include "gfx/resources/material.h"
#include "gfx/scene/camera_effect.h"

// Snow or rain falling around the camera: a particle system of its own that the scene moves to
// the camera before each run. Particles are born in a box above the camera, fall, and are killed
// by age; they keep their place in the world while the camera moves.
class CGfxWeatherEffect : public CGfxParticlePool, public CGfxCameraEffect {
public:
    ~CGfxWeatherEffect() override;

    // The transform the scene moves to the camera.
    CGfxTransform* GetTransform() { return m_activeTransform; }
    CGfxMaterial* GetMaterial() { return m_activeMaterial; }
    // Moves the transform to the camera, then runs.
    void RenderAround(CGfxCamera* camera) override;
    // One frame: follow the camera, age and move, kill, emit and give birth, draw.
    void Run();

    // The effect's particle rules: the birth for each particle as it is emitted, the others for
    // each live particle in index order.
    virtual void OnBirth(CGfxParticle* particle, float value) = 0;
    virtual void OnMove(CGfxParticle* particle, float seconds);
    virtual void OnLife(CGfxParticle* /*particle*/, float /*value*/) {}
    virtual void OnFade(CGfxParticle* /*particle*/, float /*value*/) {}

protected:
    CGfxWeatherEffect();

private:
    void Age(uint32_t elapsed);
    void EmitDue(uint32_t now);

    CGfxTransform m_transform;
    CGfxTransform* m_activeTransform;
    CGfxMaterial m_material;
    CGfxMaterial* m_activeMaterial;
};

// Big white flakes, a few a second, each drawn in the few frames of its 70 ms life.
class CGfxSnowEffect : public CGfxWeatherEffect {
public:
    CGfxSnowEffect();
    void OnBirth(CGfxParticle* particle, float value) override;
};

// Many small blue drops, each drawn about once.
class CGfxRainEffect : public CGfxWeatherEffect {
public:
    CGfxRainEffect();
    void OnBirth(CGfxParticle* particle, float value) override;
};

// "snow" or "rain", compared exactly; null for any other name.
std::unique_ptr<CGfxWeatherEffect> CreateWeatherEffect(const CGfxString& name);
