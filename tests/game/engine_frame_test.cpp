/*
 * Runs engine frames over a recording back end and compares the logged device calls with the
 * expected order. The back end is set up before the engine in the frame tests, and a frame reaches
 * it only between CreateDevice and Close. The switches are plain public fields read by the next
 * RenderFrame, so each case sets them, empties the log and renders once. The last test needs no
 * device: it looks at the engine's starting state, its registry entries and the global pointer.
 */
#include <gtest/gtest.h>

#include "gfx/device/display.h"
#include "gfx/device/registered_object.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "platform/recording/recording_device.h"

namespace {

TEST(EngineFrameTest, FrameSequenceFollowsTheClearSwitch) {
    platform::RecordingBackEnd backEnd;
    CGfxEngine engine;
    EXPECT_EQ(CGfxEngine::Get(), &engine);
    engine.RenderFrame();
    EXPECT_TRUE(backEnd.Calls().empty()) << "no device, no frame";
    ASSERT_TRUE(engine.GetDisplay()->CreateDevice(1, 640, 480));
    struct Case {
        bool clear;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, {"Clear(3, 0xFF000000, 1, 0)", "BeginScene()", "EndScene()", "Present()"}},
        {false, {"BeginScene()", "EndScene()", "Present()"}},
    };
    for (const Case& c : cases) {
        // CreateDevice and the previous case leave their own calls in the log, so it is emptied to
        // hold one frame alone.
        backEnd.Calls().clear();
        engine.switchClear = c.clear;
        engine.RenderFrame();
        EXPECT_EQ(backEnd.Calls(), c.calls);
    }
    engine.GetDisplay()->Close();
    backEnd.Calls().clear();
    engine.RenderFrame();
    EXPECT_TRUE(backEnd.Calls().empty());
}

TEST(EngineFrameTest, CamerasAreRenderedWhileTheCameraSwitchIsOn) {
    platform::RecordingBackEnd backEnd;
    CGfxEngine engine;
    ASSERT_TRUE(engine.GetDisplay()->CreateDevice(1, 640, 480));
    struct Case {
        bool active;
        bool cameraSwitch;
        uint32_t passes;
    };
    const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        // The pass count runs on from frame to frame, so each case measures the difference across
        // its own frame.
        const uint32_t before = engine.GetScene()->GetCameraPasses();
        engine.GetCameras()->SetActive(c.active);
        engine.switchCamera = c.cameraSwitch;
        backEnd.Calls().clear();
        engine.RenderFrame();
        EXPECT_EQ(engine.GetScene()->GetCameraPasses() - before, c.passes);
        const auto& calls = backEnd.Calls();
        // The clear switch is still on here, so even an empty frame logs Clear, BeginScene,
        // EndScene and Present. Four calls are therefore the minimum, and the check guards the
        // fixed indexes below: anything other than EndScene at index 2 was drawn by a camera.
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[1], "BeginScene()");
        const bool drewBetween = calls[2] != "EndScene()";
        EXPECT_EQ(drewBetween, c.passes > 0);
        EXPECT_EQ(calls.back(), "Present()");
    }
}

TEST(EngineFrameTest, SwitchesStartOnAndTheEngineRegistersItsParts) {
    auto engine = std::make_unique<CGfxEngine>();
    for (bool on : {engine->switchAnimation, engine->switchGlows, engine->switchNodemapcheck,
                    engine->switch2DElements, engine->switchCamera, engine->switchSkydome,
                    engine->switchWeather, engine->switchParticles, engine->switchTexture,
                    engine->switchRenderState, engine->switchMaterial, engine->switchClear}) {
        EXPECT_TRUE(on);
    }
    const auto& registry = CGfxRegisteredObject::GetRegistry();
    const auto has = [&registry](const void* object) {
        return std::find(registry.begin(), registry.end(), object) != registry.end();
    };
    EXPECT_TRUE(has(engine.get()));
    EXPECT_TRUE(has(engine->GetDisplay()));
    EXPECT_TRUE(has(engine->GetScreenMetrics()));
    // The engine is held by pointer so that it can be destroyed inside the test, and Get must then
    // give null rather than the old address.
    engine.reset();
    EXPECT_EQ(CGfxEngine::Get(), nullptr);
}

}  // namespace
