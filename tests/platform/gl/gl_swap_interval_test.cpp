#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/device/render_device.h"
#include "platform/sdl/window.h"

namespace {

// A device waits for the display's refresh in a window as in full screen; the tests' driver
// settings, not the device, keep the frames from waiting.
TEST(GlSwapInterval, WindowedAndFullScreenDevicesWaitForTheRefresh) {
    auto window = platform::Window::Create("swap", 64, 64);
    ASSERT_NE(window, nullptr);
    auto system = platform::CreateRenderSystem();
    ASSERT_NE(system, nullptr);
    for (const bool windowed : {true, false}) {
        platform::PresentParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        parameters.backBufferFormat = system->GetAdapterDisplayMode().format;
        parameters.backBufferCount = 1;
        parameters.window = window.get();
        parameters.windowed = windowed;
        auto device = system->CreateDevice(parameters, platform::VertexProcessing::Mixed);
        ASSERT_NE(device, nullptr) << windowed;
        EXPECT_NE(SDL_GL_GetSwapInterval(), 0) << "windowed " << windowed;
    }
}

}  // namespace
