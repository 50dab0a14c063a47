// The display's window on a real X server: windowed, full screen and back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "platform/posix/clock.h"
#include "platform/sdl/window.h"

namespace {

// Waits between a rendered frame and the checks on the window, because an X server carries out
// requests to resize or change a window asynchronously.
void PumpEvents() {
    Sleep(100);
}

TEST(DisplayWindowTest, WindowedThenFullScreenAndBack) {
    auto window = platform::Window::Create("Farrowdale", 640, 480);
    ASSERT_NE(window, nullptr);
    CGfxEngine engine(window.get());
    CGfxDisplay& display = *engine.GetDisplay();

    // The window was made at 640 x 480, so reading 800 x 600 below shows that creating the device
    // resized it.
    ASSERT_TRUE(display.CreateDevice(1, 800, 600));
    engine.RenderFrame();
    PumpEvents();
    int width = 0;
    int height = 0;
    window->GetDrawableSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_FALSE(window->IsFullscreen());

    display.Close();
    ASSERT_TRUE(display.SetMode(0));
    display.SetClearColor(0, 1, 0, 1);
    engine.RenderFrame();
    PumpEvents();
    EXPECT_TRUE(window->IsFullscreen());
    window->GetDrawableSize(width, height);
    // The test needs an X screen on which full screen comes out as 1024 x 768, larger than the 800
    // x 600 frame.
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // The game still sees the size it asked for.
    std::vector<uint8_t> frame;
    ASSERT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(frame));
    EXPECT_EQ(frame.size(), 800u * 600u * 4u);
    // Pixels are stored blue first, so byte 1 is the green of the first pixel, full from the clear
    // colour.
    EXPECT_EQ(frame[1], 255);

    display.Close();
    ASSERT_TRUE(display.SetMode(1));
    engine.RenderFrame();
    PumpEvents();
    EXPECT_FALSE(window->IsFullscreen());
    window->GetDrawableSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

}  // namespace
