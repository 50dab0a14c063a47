#include "game/screens/demo_stage.h"

#include <cmath>

#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "platform/sdl/message_loop.h"

namespace {

constexpr uint32_t kEscape = 0x1B;

}  // namespace

CDemoStage::CDemoStage() : m_start(GetEngineTime()) {
    if (CGfxEngine* engine = CGfxEngine::Get(); engine && engine->GetCameras()) {
        engine->GetCameras()->SetActive(true);
    }
    CGfxScript script;
    script.ProcessScript(kLevelScript);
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
    const float t = static_cast<float>(elapsed) * 0.001f * kRideSpeed;
    return end > 0 ? std::fmod(t, end) : 0;
}

void CDemoStage::OnFrame() {
    CGfxEngine* engine = CGfxEngine::Get();
    if (!engine || !engine->GetCameras()) {
        return;
    }
    m_path.PlaceCamera(RideTime(GetEngineTime() - m_start), 0, 0, engine->GetCameras());
}
