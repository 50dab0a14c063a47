#pragma once

#include <memory>

#include "gfx/scene/component.h"

class CGfxClassDesc;
class CGfxParticleEmitter;
class CGfxTransformOnly;

// "particlesystem": runs its emitter once per render of its node, in the scene's last pass. The
// game gives it the emitter; a node block gives it the node's placement to follow.
class CGfxParticleSystem : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    CGfxParticleSystem();
    ~CGfxParticleSystem() override;

    // Draws the node in the last of the scene's passes, after everything solid.
    void OnAttach() override;
    // Read after the node's placement it follows it; read before, it stays on its emitter's own
    // transform.
    void OnReadInNodeBlock() override;
    void Render() override;

    void SetEmitter(std::unique_ptr<CGfxParticleEmitter> emitter);
    CGfxParticleEmitter* GetEmitter() const { return m_emitter.get(); }

    // The emitter follows the placement's transform, now and whenever one is set later. The
    // component keeps a reference on the placement, so the transform stays while it is followed
    // even when the node drops the placement.
    void Follow(CGfxTransformOnly* placement);

private:
    void HandTransform();

    std::unique_ptr<CGfxParticleEmitter> m_emitter;
    CGfxTransformOnly* m_placement = nullptr;
};
