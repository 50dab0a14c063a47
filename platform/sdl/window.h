#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The program's one top-level window, able to carry a GL drawing context. Made hidden; the display
// places and shows it when it opens a device.
class Window {
public:
    // Null when the window system cannot make a window. Off-screen drawing is used only when
    // SDL_VIDEODRIVER names it; without a visible window system there is no window.
    static std::unique_ptr<Window> Create(const std::string& title, uint32_t width,
                                          uint32_t height);
    // Why the last Create gave no window, for the player.
    static const std::string& GetCreateError();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the window this client size (kept for when it leaves full screen), centres it on its
    // screen or makes it full screen, and shows it.
    void Place(uint32_t width, uint32_t height, bool fullscreen);
    // Full screen covers the whole desktop at its own resolution.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_fullscreen; }
    void GetDrawableSize(int& width, int& height) const;
    uint32_t GetId() const;
    void Show();
    void Hide();

    // The window system's object, for the platform layer only.
    void* GetNativeHandle() const { return m_window; }

private:
    explicit Window(void* window) : m_window(window) {}
    void SizeAndCentre();
    void CoverScreen();

    void* m_window;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_fullscreen = false;
};

}  // namespace platform
