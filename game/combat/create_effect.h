#pragma once

#include <memory>

#include "gfx/effects/particle_emitter.h"

// The particle looks of the spells: numbers 0..11 are the flight trails of spell effect 0..11,
// 12..23 their explosions (trail + 12). Every call builds a new emitter with its own material;
// the caller owns it. Anything outside 0..23 gives null.
std::unique_ptr<CGfxParticleEmitter> CreateEffect(int number);

// The callbacks the presets install; their randomness comes from the Windows-compatible rand, so
// a seed gives the sequence of the original effects.
void MoveParticle(CGfxParticle* particle, CGfxParticleEmitter* emitter, float seconds);
void FadeParticle(CGfxParticle* particle, CGfxParticleEmitter* emitter, float amount);
void GrowParticle(CGfxParticle* particle, CGfxParticleEmitter* emitter, float amount);
void SpinParticle(CGfxParticle* particle, CGfxParticleEmitter* emitter, float amount);

void InitEffect0(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect1(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect2(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect3(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect4(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect5(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect6(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect7(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect8(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect9(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect10(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect11(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect12(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect13(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect14(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect15(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect16(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect17(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
void InitEffect18(CGfxParticle* particle, CGfxParticleEmitter* emitter, float time);
