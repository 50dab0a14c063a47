#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/image/image.h"
#include "platform/sdl/window.h"
#include "tests/support/temp_dir.h"

// An engine whose display is open on the GL device in a window of its own: pixel tests rendered
// headless on llvmpipe.
class GlEngineFixture : public ::testing::Test {
protected:
    // A fatal failure when the window or the device cannot be made.
    void OpenDevice(const char* title, uint32_t width, uint32_t height);
    void TearDown() override;

    CGfxDisplay& Display() { return *m_engine.GetDisplay(); }
    // The frame on screen as RGBA, opaque, of the window's size.
    platform::Image ReadFrame();
    // Clears to black, lets draw() put its elements on in a scene of their own, and reads the
    // presented frame back.
    template <typename Draw>
    platform::Image DrawFrame(Draw draw) {
        Display().SetClearColor(0, 0, 0, 1);
        Display().Clear();
        Display().BeginScene();
        draw();
        Display().EndScene();
        Display().Present();
        return ReadFrame();
    }
    // One whole engine frame over black, read back.
    platform::Image RenderFrame();

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::unique_ptr<platform::Window> m_window;
    CGfxEngine m_engine;
};

// The same engine on the assembled demo data: the script cache starts empty, the data tree is the
// global folder and no message is captured yet. At the end the scripts go and the global folder
// moves to an empty one, so no later test reads the demo data by chance.
class DemoDataGlFixture : public GlEngineFixture {
protected:
    // A fatal failure when the window or the device cannot be made.
    void OpenOnDemoData(const char* title, uint32_t width, uint32_t height);
    void TearDown() override;

    TempDir m_elsewhere;
};
