#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Window;

// The least GL that draws a scene: one buffer, one texture, fixed-function fog, swap. The speed
// of the display device is measured against it. It takes its context only while it draws and
// gives back the one that was current, so it can take turns with the device in one process.
class GlReferenceLoop {
public:
    struct Vertex {
        float x, y, z;
        uint32_t color;  // b, g, r, a bytes
        float u, v;
    };

    // Where the frames go: straight into the window, or into an off-screen frame of the given
    // size and 16 bits a pixel (the display's default full-screen depth) that one linear scaling
    // blit per frame puts into a full-screen window, scaled to fit with the aspect kept: the least
    // a frame of the mode's size and depth shown on a larger screen costs.
    enum class Target { Window, ScaledIntoFullScreen };

    // Null when the window cannot carry a GL context.
    static std::unique_ptr<GlReferenceLoop> Create(Window& window, uint32_t width, uint32_t height,
                                                   const std::vector<Vertex>& vertices,
                                                   const float* projection16,
                                                   Target target = Target::Window);
    ~GlReferenceLoop();

    void DrawFrames(int count);

    // Waits until the current context's work is done, so another drawer taking turns with the
    // loop can end its turn with its frames finished, as the loop's turns end.
    static void FinishCurrentContext();

private:
    GlReferenceLoop() = default;
    bool CreateFrame(uint32_t width, uint32_t height);
    void BlitFrameIntoWindow();
    void GiveBackContext();

    Window* m_window = nullptr;
    void* m_context = nullptr;
    void* m_previousWindow = nullptr;
    void* m_previousContext = nullptr;
    uint32_t m_buffer = 0;
    uint32_t m_texture = 0;
    int32_t m_count = 0;
    // The off-screen frame; zero when the loop draws straight into the window.
    uint32_t m_framebuffer = 0;
    uint32_t m_colour = 0;
    uint32_t m_depth = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

}  // namespace platform
