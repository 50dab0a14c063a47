/*
 * Connects an emitter to the scene: the component owns the emitter, hands it the transform of the
 * placement it follows, and runs it on each render while particles are switched on. The emitter
 * holds only a pointer to that transform, so the reference on the placement must outlast its use.
 */
#include "gfx/effects/particle_system.h"

#include "gfx/device/render_context.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"

namespace {

constexpr int32_t kParticleSystemSlot = 5;
constexpr uint32_t kLastPass = 2;

CGfxComponent* NewParticleSystem() {
    return new CGfxParticleSystem;
}

}  // namespace

const CGfxClassDesc CGfxParticleSystem::s_classDesc("particlesystem", NewParticleSystem,
                                                    kParticleSystemSlot);

CGfxParticleSystem::CGfxParticleSystem() {
    SetClassDesc(&s_classDesc);
    SetRenderable(true);
}

// The emitter goes first, while the placement whose transform it points to is still referenced.
CGfxParticleSystem::~CGfxParticleSystem() {
    m_emitter.reset();
    Follow(nullptr);
}

void CGfxParticleSystem::OnAttach() {
    if (CGfxNode* owner = GetOwner()) {
        owner->SetPass(kLastPass);
    }
}

void CGfxParticleSystem::OnReadInNodeBlock() {
    CGfxNode* owner = GetOwner();
    // An empty slot or a component of another type gives null, which ends any following.
    Follow(owner ? dynamic_cast<CGfxTransformOnly*>(owner->GetSlot(0)) : nullptr);
}

void CGfxParticleSystem::Render() {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    if (!m_emitter || !context || !context->switchParticles) {
        return;
    }
    // The placement may have been given a new transform since the last run.
    HandTransform();
    m_emitter->Run();
}

void CGfxParticleSystem::SetEmitter(std::unique_ptr<CGfxParticleEmitter> emitter) {
    m_emitter = std::move(emitter);
    HandTransform();
}

void CGfxParticleSystem::Follow(CGfxTransformOnly* placement) {
    // The new reference is taken before the old one is released, so following the same placement
    // again cannot free it in between.
    if (placement) {
        placement->AddRef();
    }
    CGfxTransformOnly* previous = m_placement;
    m_placement = placement;
    if (m_emitter && previous && !placement) {
        m_emitter->SetTransform(nullptr);
    }
    HandTransform();
    if (previous) {
        previous->Release();
    }
}

void CGfxParticleSystem::HandTransform() {
    if (m_emitter && m_placement) {
        m_emitter->SetTransform(m_placement->GetTransform());
    }
}
