#include "game/screens/demo_effects.h"

#include "game/combat/create_effect.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/effects/particle_system.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"

// The game's object types register from their own files, which only a use links into the
// program; level scripts name them.
extern const CGfxClassDesc* const kGameObjectTypes[] = {
    &CEnemy::s_classDesc, &CPowerup::s_classDesc, &CShot::s_classDesc};

void GiveDemoEffects(CGfxScene& scene) {
    const CGfxNodeList& objects = scene.GetObjects();
    for (size_t i = 0; i < objects.Size(); ++i) {
        CGfxNode* node = objects.At(i);
        auto* system = node ? dynamic_cast<CGfxParticleSystem*>(
                                  node->GetComponent(&CGfxParticleSystem::s_classDesc))
                            : nullptr;
        if (system && !system->GetEmitter()) {
            system->SetEmitter(CreateEffect(kDemoEffect));
        }
    }
}
