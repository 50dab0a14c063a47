#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/engine_time.h"
#include "gfx/effects/particle_renderer.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/fake_clock.h"

// A recording engine on a hand-driven clock, its camera at (80, 0, 0) looking along +X.
class EffectsTest : public RecordingEngineTest {
protected:
    static constexpr uint32_t kStart = 10000;

    void SetUp() override {
        RecordingEngineTest::SetUp();
        ResetEngineTime();
        m_engine.GetCameras()->Update();
        CGfxParticleRendererAPI::BeginFrame();
    }

    // Draw calls of the particle renderer since the last look.
    size_t CountParticleDraws() {
        size_t draws = 0;
        for (const std::string& call : TakeCalls()) {
            draws += call.rfind("DrawPrimitive(", 0) == 0 ? 1 : 0;
        }
        return draws;
    }

    FakeClock m_clock{kStart};
};
