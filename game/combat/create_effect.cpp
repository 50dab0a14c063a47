/*
 * Builds particle emitters from a table of presets and supplies the callbacks that drive their
 * particles. CreateEffect copies one row into a new emitter: texture, render modes, rates and
 * limits, plus an init callback that gives a particle its starting colour, life and motion. The
 * move, life and fade callbacks are common to all presets, while a size callback is set only where
 * the row names one. Randomness comes from one shared generator, so the number and order of draws
 * in a callback also decide what the next particle gets.
 */
#include "game/combat/create_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/classlib/crt_rand.h"

namespace {

// A new draw of 0..1 at each use, as the effects were tuned with.
float Draw() {
    return static_cast<float>(platform::Rand()) / static_cast<float>(platform::kRandMax);
}

// Takes exactly one draw, even when low equals high; a draw of 0.5 between -0.1 and -0.08 gives
// -0.09.
float Uniform(float low, float high) {
    return low + (high - low) * Draw();
}

// Function arguments have no evaluation order, so every multi-draw value is built one draw at a
// time: the sequence of the generator is part of each effect's look.
void SetColor(CGfxParticle* particle, float redLow, float redHigh, float greenLow, float greenHigh,
              float blueLow, float blueHigh, float alphaLow, float alphaHigh) {
    // Four draws, in the order red, green, blue, alpha.
    const float red = Uniform(redLow, redHigh);
    const float green = Uniform(greenLow, greenHigh);
    const float blue = Uniform(blueLow, blueHigh);
    const float alpha = Uniform(alphaLow, alphaHigh);
    particle->GetColor().Set(red, green, blue, alpha);
}

// Opaque colours draw no alpha.
void SetOpaqueColor(CGfxParticle* particle, float redLow, float redHigh, float greenLow,
                    float greenHigh, float blueLow, float blueHigh) {
    // Three draws. Calling SetColor with alpha fixed at 1 would look the same but take a fourth
    // draw and shift the values after it.
    const float red = Uniform(redLow, redHigh);
    const float green = Uniform(greenLow, greenHigh);
    const float blue = Uniform(blueLow, blueHigh);
    particle->GetColor().Set(red, green, blue, 1.0f);
}

// Draws x, y and z independently, so the results fill a cube and not a ball: with limits of 50 a
// corner vector is about 86.6 long.
void SetEachAxis(CGfxVector& vector, float low, float high) {
    const float x = Uniform(low, high);
    const float y = Uniform(low, high);
    const float z = Uniform(low, high);
    vector.Set(x, y, z);
}

// The spell trails' spiral: successive particles leave around a circle turning with their birth.
void Spiral(CGfxParticle* particle, float time, float period, float speed, float offset) {
    // The angle is in radians, so a full turn takes 2 pi times the period; a period of 55 comes
    // round after about 346 units of time.
    const float angle = time / period;
    particle->GetVelocity().Set(speed * std::sin(angle), speed * std::cos(angle), 0.0f);
    // Reads the velocity just set, so this must stay second. The particle starts on the side it
    // flies to: speed 25 and offset 0.125 put it 3.125 from the centre.
    particle->GetPosition() = particle->GetVelocity() * offset;
}

// Fixes the spiral's shape for trails 7 to 11. It draws nothing, so such a particle costs only its
// four colour draws.
void TrailSpiral(CGfxParticle* particle, float time, float life) {
    particle->SetLife(life);
    Spiral(particle, time, 55.0f, 25.0f, 0.125f);
}

// An explosion's burst: motion and offset drawn per axis, then a spin factor.
void Burst(CGfxParticle* particle, float life, float motion, float offset, float spin) {
    // Takes seven draws: three for motion, three for offset, one for spin.
    particle->SetLife(life);
    SetEachAxis(particle->GetVelocity(), -motion, motion);
    SetEachAxis(particle->GetPosition(), -offset, offset);
    // The size field holds the spin factor here, which SpinParticle multiplies into the angle; its
    // sign decides the way the particle turns.
    particle->SetSize(Uniform(-spin, spin));
}

// One row of the effect table. A null size callback leaves the emitter's own in place. The keep
// value -1 is tested for sizeRate and particles alone; in the other rates a negative number is
// passed on as it stands, as -11 is in row 3.
struct Preset {
    const char* texture;
    CGfxParticleCallback init;
    CGfxParticleCallback size;
    int32_t emissionRate;
    int32_t lifeRate;
    int32_t fadeRate;
    int32_t sizeRate;   // -1: the emitter's default stays
    int32_t particles;  // -1: the emitter's default stays
    uint32_t maxAge;
    int32_t emitLimit;
};

constexpr int32_t kKeep = -1;
constexpr int kTrailCount = 12;
constexpr int kPresetCount = 24;
// The look of the meteor shower needs its texture's alpha rather than additive light.
constexpr int kAlphaBlendedPreset = 6;

// The row index is the effect number, so rows must not be reordered or inserted. Rows 19 to 23,
// the explosions of trails 7 to 11, repeat row 16, so those five trails end in the same burst as
// trail 4.
const Preset kPresets[kPresetCount] = {
    {"fx_add_ball", InitEffect0, SpinParticle, 26, 8, 2, kKeep, 18, 12, 1000},
    {"fx_add_flare_ice", InitEffect1, SpinParticle, 45, 2, 140, kKeep, 85, 76, 10000},
    {"fx_torch", InitEffect2, nullptr, 28, 82, 145, 36, 132, 30, 10000},
    {"fx_add_ball", InitEffect3, nullptr, 44, -11, 125, kKeep, 32, 32, 10000},
    {"fx_add_snow2", InitEffect4, nullptr, 32, -2, 20, kKeep, 32, 60, 10000},
    {"fx_add_dragon", InitEffect5, nullptr, 28, 78, 195, 96, 132, 43, 10000},
    {"fx_add_meteor", InitEffect6, SpinParticle, 24, 1, 50, 82, 32, 62, 10000},
    {"fx_add_ball", InitEffect7, nullptr, 36, 2, 95, kKeep, 32, 90, 1000},
    {"fx_add_ball", InitEffect8, nullptr, 36, 2, 85, kKeep, 32, 100, 1000},
    {"fx_add_ball", InitEffect9, nullptr, 36, 2, 75, kKeep, 32, 110, 1000},
    {"fx_add_ball", InitEffect10, nullptr, 36, 3, 65, kKeep, 32, 120, 1000},
    {"fx_add_ball", InitEffect11, nullptr, 36, 3, 55, kKeep, 32, 130, 1000},
    {"fx_add_ball", InitEffect12, SpinParticle, 26, 21, 170, 10, kKeep, 40, 12},
    {"fx_add_flare_ice", InitEffect13, SpinParticle, 24, 62, 110, 10, kKeep, 90, 12},
    {"fx_torch", InitEffect14, nullptr, 32, 74, 90, 16, kKeep, 130, 8},
    {"fx_add_ball", InitEffect15, nullptr, 32, 50, 75, 16, kKeep, 100, 6},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, kKeep, 130, 12},
    {"fx_add_dragon", InitEffect17, nullptr, 32, 44, 70, 16, kKeep, 130, 8},
    {"fx_add_dragon", InitEffect18, SpinParticle, 18, 87, 70, 26, kKeep, 90, 7},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, kKeep, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, kKeep, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, kKeep, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, kKeep, 130, 12},
    {"fx_add_ball", InitEffect16, nullptr, 32, 64, 90, 16, kKeep, 130, 12},
};

// Blend mode and alpha test change together: 1 and 1 for the alpha-blended preset, 2 and 2 for the
// others. The depth setting is the same for both.
void SetRenderModes(CGfxRenderState& state, bool alphaBlended) {
    state.SetBlendMode(alphaBlended ? 1 : 2);
    state.depth = 3;
    state.SetAlphaTest(alphaBlended ? 1 : 2);
}

}  // namespace

std::unique_ptr<CGfxParticleEmitter> CreateEffect(int number) {
    // Guards the table index below; both ends matter because the number is signed.
    if (number < 0 || number >= kPresetCount) {
        return nullptr;
    }
    // Checks the count alone. That row n + 12 is the explosion of trail n rests on the order of
    // the rows.
    static_assert(kPresetCount == 2 * kTrailCount, "every trail has its explosion");
    const Preset& preset = kPresets[number];
    auto emitter = std::make_unique<CGfxParticleEmitter>();
    // Belongs to the emitter, so it is filled in place and not kept.
    CGfxMaterial* material = emitter->GetMaterial();
    material->GetTextureStages().AddTexture(CGfxString(preset.texture));
    SetRenderModes(material->GetRenderState(), number == kAlphaBlendedPreset);
    emitter->SetMoveCallback(MoveParticle);
    emitter->SetLifeCallback(GrowParticle);
    emitter->SetFadeCallback(FadeParticle);
    emitter->SetInitCallback(preset.init);
    if (preset.size) {
        emitter->SetSizeCallback(preset.size);
    }
    emitter->SetEmissionRate(preset.emissionRate);
    emitter->SetLifeRate(preset.lifeRate);
    emitter->SetFadeRate(preset.fadeRate);
    if (preset.sizeRate != kKeep) {
        emitter->SetSizeRate(preset.sizeRate);
    }
    if (preset.particles != kKeep) {
        emitter->SetParticleCount(preset.particles);
    }
    emitter->SetMaxAge(preset.maxAge);
    emitter->SetEmitLimit(preset.emitLimit);
    return emitter;
}

// Moves the particle by velocity times seconds, done as direction times distance. Velocity (3, 0,
// 4) over 0.5 seconds has length 5, so the step is 2.5 along (0.6, 0, 0.8), which adds (1.5, 0,
// 2).
void MoveParticle(CGfxParticle* particle, CGfxParticleEmitter*, float seconds) {
    CGfxVector& motion = particle->GetVelocity();
    const float step = static_cast<float>(motion.Length()) * seconds;
    // A particle at rest has no direction to normalize.
    if (step == 0.0f) {
        return;
    }
    // Normalize changes the vector it is called on, so a copy is used; otherwise the particle
    // would drop to speed 1 after its first move.
    CGfxVector direction = motion;
    particle->GetPosition() += direction.Normalize() * step;
}

// Subtracts the same step from the four channels and stops each at 0. An amount of 16 is a step of
// 0.25, which turns (1, 0.2, 0.5, 1) into (0.75, 0, 0.25, 0.75); weak channels run out first, so
// the hue shifts while fading.
void FadeParticle(CGfxParticle* particle, CGfxParticleEmitter*, float amount) {
    const float step = amount / 64.0f;
    CGfxColor& color = particle->GetColor();
    color.r = std::max(0.0f, color.r - step);
    color.g = std::max(0.0f, color.g - step);
    color.b = std::max(0.0f, color.b - step);
    color.a = std::max(0.0f, color.a - step);
}

// Adds a hundredth of the amount to the life that the init callback set, with no limit here; an
// amount of 50 adds 0.5, and a negative one lowers it.
void GrowParticle(CGfxParticle* particle, CGfxParticleEmitter*, float amount) {
    particle->SetLife(particle->GetLife() + amount * 0.01f);
}

// Turns the particle by its spin factor, with a little jitter. Factor 3.5 and amount 1 give
// between -0.35 and -0.28; a negative factor turns it the other way. Each call takes a draw, so
// spinning particles also advance the generator for the effects that run beside them.
void SpinParticle(CGfxParticle* particle, CGfxParticleEmitter*, float amount) {
    particle->SetAngle(particle->GetAngle() +
                       particle->GetSize() * Uniform(-0.1f, -0.08f) * amount);
}

void InitEffect0(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    SetColor(particle, 0.0f, 0.3f, 0.0f, 0.7f, 0.8f, 1.0f, 0.8f, 1.0f);
    particle->SetLife(0.024f);
    // The three axes have different limits, so they are drawn one by one in the order x, y, z.
    const float x = Uniform(-5.0f, 5.0f);
    const float y = Uniform(-8.0f, 8.0f);
    const float z = Uniform(-3.0f, 3.0f);
    particle->GetVelocity().Set(x, y, z);
    particle->GetPosition().Set(0.0f, 0.0f, 0.0f);
}

void InitEffect1(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.2f, 0.8f, 0.6f, 1.0f, 0.0f, 0.5f, 0.7f, 1.0f);
    particle->SetLife(0.056f);
    // Velocity and position share this angle, so particles leave outward from a ring of radius 1.4
    // that turns once in about 352 units of time.
    const float angle = time / 56.0f;
    particle->GetVelocity().Set(35.0f * std::sin(angle), 35.0f * std::cos(angle),
                                Uniform(-1.0f, 1.0f));
    particle->GetPosition().Set(1.4f * std::sin(angle), 1.4f * std::cos(angle), 0.0f);
}

void InitEffect2(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    SetColor(particle, 0.9f, 1.0f, 0.6f, 0.9f, 0.6f, 0.9f, 0.9f, 1.0f);
    particle->SetLife(0.055f);
    SetEachAxis(particle->GetVelocity(), -34.0f, 34.0f);
    SetEachAxis(particle->GetPosition(), -7.0f, 7.0f);
}

void InitEffect3(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.3f, 0.7f, 0.3f, 0.9f, 0.9f, 1.0f, 0.7f, 1.0f);
    particle->SetLife(0.12f);
    SetEachAxis(particle->GetVelocity(), -50.0f, 50.0f);
    // Starts the particle on the far side of its vertical motion: a y velocity of 50 gives a y of
    // -2, which it crosses back to 0 after 0.04 seconds. The velocity must be drawn before this.
    const float offset = -0.04f * particle->GetVelocity().y;
    particle->GetPosition().Set(-std::sin(time / 48.0f), offset, offset);
}

void InitEffect4(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    SetColor(particle, 0.8f, 1.0f, 0.8f, 1.0f, 0.8f, 1.0f, 0.3f, 1.0f);
    particle->SetLife(0.017f);
    SetEachAxis(particle->GetVelocity(), -24.0f, 24.0f);
    particle->GetPosition().Set(0.0f, 0.0f, 0.0f);
}

void InitEffect5(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    SetColor(particle, 0.8f, 1.0f, 0.8f, 1.0f, 0.1f, 0.3f, 0.7f, 1.0f);
    particle->SetLife(0.067f);
    SetEachAxis(particle->GetVelocity(), -36.0f, 36.0f);
    SetEachAxis(particle->GetPosition(), -9.0f, 9.0f);
}

void InitEffect6(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    // Starts at full alpha, which matters for this preset because it is the alpha-blended one;
    // FadeParticle then lowers alpha along with the colour.
    SetOpaqueColor(particle, 0.8f, 1.0f, 0.8f, 1.0f, 0.8f, 1.0f);
    particle->SetLife(0.038f);
    SetEachAxis(particle->GetVelocity(), -2.0f, 2.0f);
    SetEachAxis(particle->GetPosition(), -3.0f, 3.0f);
}

// Trails 7 to 11 share one spiral and differ in colour range, starting life and the rates of their
// table rows.
void InitEffect7(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.8f, 1.0f, 0.2f, 0.4f, 0.0f, 0.4f, 0.7f, 1.0f);
    TrailSpiral(particle, time, 0.066f);
}

void InitEffect8(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.2f, 0.8f, 0.2f, 0.6f, 0.6f, 1.0f, 0.7f, 1.0f);
    TrailSpiral(particle, time, 0.07f);
}

void InitEffect9(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.2f, 0.4f, 0.9f, 1.0f, 0.2f, 1.0f, 0.7f, 1.0f);
    TrailSpiral(particle, time, 0.075f);
}

void InitEffect10(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.7f, 1.0f);
    TrailSpiral(particle, time, 0.08f);
}

void InitEffect11(CGfxParticle* particle, CGfxParticleEmitter*, float time) {
    SetColor(particle, 0.8f, 1.0f, 0.8f, 1.0f, 0.8f, 1.0f, 0.7f, 1.0f);
    TrailSpiral(particle, time, 0.086f);
}

void InitEffect12(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    SetColor(particle, 0.0f, 0.6f, 0.0f, 0.8f, 0.9f, 1.0f, 0.8f, 1.0f);
    particle->SetLife(0.06f);
    // Set directly and not through Burst, which would take an eleventh draw for a spin factor.
    SetEachAxis(particle->GetVelocity(), -50.0f, 50.0f);
    SetEachAxis(particle->GetPosition(), -12.0f, 12.0f);
}

void InitEffect13(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    SetColor(particle, 0.2f, 0.8f, 0.7f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f);
    Burst(particle, 0.015f, 30.0f, 10.0f, 3.5f);
}

// The draws these callbacks throw away keep the generator where the original effects left it.
void InitEffect14(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    // Stands first, before the colour; with it the particle takes eleven draws, as many as
    // InitEffect13 does with its drawn alpha.
    Draw();
    SetOpaqueColor(particle, 0.9f, 1.0f, 0.2f, 1.0f, 0.2f, 1.0f);
    Burst(particle, 0.045f, 46.0f, 18.0f, 1.5f);
}

void InitEffect15(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    // A fixed colour takes no draws and none are thrown away, so this particle uses just the seven
    // of Burst.
    particle->GetColor().Set(0.7f, 0.7f, 1.0f, 1.0f);
    Burst(particle, 0.08f, 30.0f, 13.0f, 1.5f);
}

void InitEffect16(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    Draw();
    SetOpaqueColor(particle, 0.7f, 1.0f, 0.7f, 1.0f, 0.7f, 1.0f);
    Burst(particle, 0.012f, 40.0f, 15.0f, 3.5f);
}

void InitEffect17(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    Draw();
    SetOpaqueColor(particle, 0.8f, 1.0f, 0.7f, 0.9f, 0.2f, 0.5f);
    Burst(particle, 0.008f, 50.0f, 10.0f, 1.5f);
}

void InitEffect18(CGfxParticle* particle, CGfxParticleEmitter*, float) {
    // One value serves red and green, which keeps the smoke-like tone between grey and blue or
    // yellow.
    const float grey = Uniform(0.3f, 0.6f);
    // Must stay between the two colour draws, so that blue comes from the third number of the
    // sequence.
    Draw();
    const float blue = Uniform(0.3f, 0.6f);
    particle->GetColor().Set(grey, grey, blue, 1.0f);
    particle->SetLife(0.02f);
    // The limits are not symmetric, which Burst cannot express with its single motion value.
    SetEachAxis(particle->GetVelocity(), -42.0f, 40.0f);
    SetEachAxis(particle->GetPosition(), -6.0f, 6.0f);
    particle->SetSize(Uniform(-1.5f, 1.5f));
}
