/*
 * Loads a demo level and moves the camera along its path for as long as the stage lives. The
 * constructor runs the level script, gives emitters to the particle systems it finds, then loads
 * the path and starts the music. After that OnFrame derives the camera's place from the time since
 * m_start, so no position is carried from frame to frame.
 */
#include "game/screens/demo_stage.h"

#include <cmath>

#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "game/combat/create_effect.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "gfx/effects/particle_emitter.h"
#include "gfx/effects/particle_system.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "platform/sdl/message_loop.h"

namespace {

constexpr uint32_t kEscape = 0x1B;

}  // namespace

// The game's object types register from their own files, which only a use links into the
// program; level scripts name them.
extern const CGfxClassDesc* const kGameObjectTypes[] = {
    &CEnemy::s_classDesc, &CPowerup::s_classDesc, &CShot::s_classDesc};

void CDemoStage::GiveEffects(CGfxScene& scene) {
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

CDemoStage::CDemoStage() : m_start(GetEngineTime()) {
    if (CGfxEngine* engine = CGfxEngine::Get(); engine && engine->GetCameras()) {
        engine->GetCameras()->SetActive(true);
    }
    CGfxScript script;
    script.ProcessScript(kLevelScript);
    // Comes after the script, so that the objects it creates are in the scene to be searched.
    if (CGfxEngine* engine = CGfxEngine::Get(); engine && engine->GetScene()) {
        GiveEffects(*engine->GetScene());
    }
    if (m_path.Load(kPathName)) {
        m_path.Build();
    }
    Play(kMusic);
}

CDemoStage::~CDemoStage() {
    Stop();
}

void CDemoStage::OnKeyDown(uint32_t code, uint32_t /*character*/) {
    if (code == kEscape) {
        platform::PostQuitMessage(0);
    }
}

float CDemoStage::RideTime(uint32_t elapsed) const {
    const float end = m_path.GetEndTime();
    // With 2000 ms elapsed t is 80; on a path that ends at 50 the ride has looped once and stands
    // at 30.
    const float t = static_cast<float>(elapsed) * 0.001f * kRideSpeed;
    // fmod by 0 would give NaN, so a path without a positive end time keeps the camera at its
    // start.
    return end > 0 ? std::fmod(t, end) : 0;
}

void CDemoStage::OnFrame() {
    CGfxEngine* engine = CGfxEngine::Get();
    if (!engine || !engine->GetCameras()) {
        return;
    }
    // Unsigned subtraction keeps the elapsed time right across one wrap of the clock.
    m_path.PlaceCamera(RideTime(GetEngineTime() - m_start), 0, 0, engine->GetCameras());
}
