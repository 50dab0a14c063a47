#include "gfx/effects/weather_effect.h"

#include "foundation/engine_time.h"
#include "gfx/resources/texture_stages.h"
#include "gfx/scene/camera.h"
#include "platform/classlib/crt_rand.h"

namespace {

constexpr int32_t kBaseParticles = 32;
constexpr int32_t kBaseEmitLimit = 64;
constexpr uint32_t kBaseMaxAge = 5;
// Far above any life a weather particle is born with, so only age and alpha kill them.
constexpr float kLifeFloor = 2.0f;
constexpr uint32_t kBlendAlpha = 1;
constexpr uint32_t kDepthTestOnly = 3;
constexpr uint32_t kAlphaTestOn = 1;
constexpr uint32_t kAlphaTestOff = 2;

// A new draw of the C runtime's generator, scaled to 0..1.
float Unit() {
    return static_cast<float>(platform::Rand()) / static_cast<float>(platform::kRandMax);
}

void SetUp(CGfxWeatherEffect& effect, int32_t emissionRate, uint32_t maxAge, uint32_t alphaTest) {
    effect.SetEmitLimit(CGfxParticlePool::kNoLimit);
    effect.SetEmissionRate(emissionRate);
    effect.SetLifeRate(80);
    effect.SetFadeRate(40);
    effect.SetMaxAge(maxAge);
    CGfxMaterial* material = effect.GetMaterial();
    material->GetTextureStages().AddTexture("fx_snow");
    CGfxRenderState& state = material->GetRenderState();
    state.blend = kBlendAlpha;
    state.depth = kDepthTestOnly;
    state.alphaTest = alphaTest;
}

}  // namespace

CGfxWeatherEffect::CGfxWeatherEffect()
    : CGfxParticlePool(kBaseParticles, kBaseEmitLimit, kBaseMaxAge),
      m_activeTransform(&m_transform),
      m_activeMaterial(&m_material) {}

CGfxWeatherEffect::~CGfxWeatherEffect() = default;

void CGfxWeatherEffect::OnMove(CGfxParticle* particle, float seconds) {
    CGfxVector& velocity = particle->GetVelocity();
    const float speed = static_cast<float>(velocity.Length()) * seconds;
    if (speed == 0.0f) {
        return;
    }
    CGfxVector direction = velocity;
    particle->GetPosition() += direction.Normalize() * speed;
}

void CGfxWeatherEffect::RenderAround(CGfxCamera* camera) {
    if (camera) {
        m_activeTransform->GetPosition()->SetFrom(*camera->GetPositionVector());
        m_activeTransform->Update();
    }
    Run();
}

void CGfxWeatherEffect::Run() {
    FollowPosition(*m_activeTransform->GetPosition());
    const uint32_t now = GetEngineTime();
    if (ClockWentBack(now)) {
        RestartClock(now);
    }
    Age(Tick(now));
    KillPass(kLifeFloor);
    EmitDue(now);
    if (!CGfxParticleRendererAPI::IsExhausted()) {
        WriteQuads(m_activeTransform, 1.0f);
    }
    // The weather is the last particle drawing of a camera pass, so it takes no further buffer.
    m_activeMaterial->Apply();
    GetRenderBuffer().Draw();
}

void CGfxWeatherEffect::Age(uint32_t elapsed) {
    const float seconds = static_cast<float>(elapsed) * 0.001f;
    const float life = static_cast<float>(GetLifeRate()) * seconds;
    const float fade = static_cast<float>(GetFadeRate()) * seconds;
    for (uint32_t i = 0; i < GetParticleCount(); ++i) {
        CGfxParticle* particle = &GetParticle(i);
        if (!particle->IsAlive()) {
            continue;
        }
        particle->SetAge(particle->GetAge() + elapsed);
        OnLife(particle, life);
        OnFade(particle, fade);
        OnMove(particle, seconds);
    }
}

void CGfxWeatherEffect::EmitDue(uint32_t now) {
    // Each particle is born as it is revived, so the run that emits it draws it where and as
    // large as it is born. Born only in the next run, it would be drawn in between at its last
    // life's place with the revived life of 1 as its size, a fraction of a pixel; a raindrop,
    // which dies of age in that next run at any usual frame rate, would never be seen at all.
    for (uint32_t n = DueEmissions(now); n > 0; --n) {
        CGfxParticle* particle = ReviveNext();
        if (!particle) {
            return;
        }
        OnBirth(particle, 0.0f);
        particle->ClearNewborn();
    }
}

CGfxSnowEffect::CGfxSnowEffect() {
    SetUp(*this, 6, 7, kAlphaTestOff);
}

void CGfxSnowEffect::OnBirth(CGfxParticle* particle, float /*value*/) {
    particle->GetColor().Set(1, 1, 1, 1);
    const float life = 1000.0f + 200.0f * Unit();
    particle->SetLife(life);
    const float vx = 100.0f * Unit() - 50.0f;
    const float vz = 100.0f * Unit() - 50.0f;
    particle->GetVelocity().Set(vx, life * -0.09f, vz);
    const float x = 1600.0f * Unit() - 800.0f;
    const float y = 50.0f * Unit() + 200.0f;
    const float z = 1600.0f * Unit() - 800.0f;
    particle->GetPosition().Set(x, y, z);
}

CGfxRainEffect::CGfxRainEffect() {
    SetParticleCount(128);
    SetUp(*this, 128, 1, kAlphaTestOn);
}

void CGfxRainEffect::OnBirth(CGfxParticle* particle, float /*value*/) {
    particle->GetColor().Set(0, 0, 1, 1);
    const float life = 200.0f + 150.0f * Unit();
    particle->SetLife(life);
    particle->GetVelocity().Set(100.2f, -300.0f * Unit() - 500.0f, 0.0f);
    const float x = 800.0f * Unit() - 400.0f;
    const float y = 50.0f * Unit() + 250.0f;
    const float z = 800.0f * Unit() - 400.0f;
    particle->GetPosition().Set(x, y, z);
}

std::unique_ptr<CGfxWeatherEffect> CreateWeatherEffect(const CGfxString& name) {
    if (name == "snow") {
        return std::make_unique<CGfxSnowEffect>();
    }
    if (name == "rain") {
        return std::make_unique<CGfxRainEffect>();
    }
    return nullptr;
}
