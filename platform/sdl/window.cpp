#include "platform/sdl/window.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

SDL_Window* Native(void* window) {
    return static_cast<SDL_Window*>(window);
}

// Drivers that draw nowhere a player can see; used only when named in SDL_VIDEODRIVER.
bool IsHeadless(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, name) == 0) {
            return true;
        }
    }
    return false;
}

// Without SDL_VIDEODRIVER, SDL would fall back to drawing off screen when no window system
// answers, and the game would run unseen; so it may choose only among the visible drivers.
void OfferVisibleDriversOnly() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (IsHeadless(driver)) {
            continue;
        }
        drivers += drivers.empty() ? driver : std::string(",") + driver;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

std::string& LastError() {
    static std::string error;
    return error;
}

int DisplayOf(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    return display < 0 ? 0 : display;
}

}  // namespace

// The video subsystem and the GL library stay loaded once started: unloading the GL driver with
// the last window would make every window a fresh driver load.
std::unique_ptr<Window> Window::Create(const std::string& title, uint32_t width, uint32_t height) {
    static bool started = false;
    if (!started) {
        OfferVisibleDriversOnly();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            LastError() = std::string("no window system found (") + SDL_GetError() +
                          "); set DISPLAY or WAYLAND_DISPLAY to a running one";
            return nullptr;
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            LastError() = std::string("no OpenGL library: ") + SDL_GetError();
            return nullptr;
        }
        started = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The depth and stencil the display device keeps of its own, so a frame drawn straight into
    // the window is drawn the same.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width),
        static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        LastError() = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> result(new Window(window));
    result->m_width = width;
    result->m_height = height;
    return result;
}

const std::string& Window::GetCreateError() {
    return LastError();
}

Window::~Window() {
    SDL_DestroyWindow(Native(m_window));
}

// A shown window waits up to 100 ms in SDL for a window manager to answer each move and each
// full-screen request, and the whole time when there is none; a hidden one takes both at once. So
// the window goes full screen before it is shown, and showing it waits once.
void Window::Place(uint32_t width, uint32_t height, bool fullscreen) {
    m_width = width;
    m_height = height;
    if (fullscreen != m_fullscreen) {
        SetFullscreen(fullscreen);
    } else if (!m_fullscreen) {
        SizeAndCentre();
    }
    Show();
}

// A window grown without a window manager keeps its old corner, so it is centred again.
void Window::SizeAndCentre() {
    SDL_Window* window = Native(m_window);
    SDL_SetWindowSize(window, static_cast<int>(m_width), static_cast<int>(m_height));
    const int centred = SDL_WINDOWPOS_CENTERED_DISPLAY(DisplayOf(window));
    SDL_SetWindowPosition(window, centred, centred);
}

// Full screen is only a request to the window manager; without one the window is laid over its
// screen first, so that a mode larger than the screen is still shown whole, scaled into it.
void Window::CoverScreen() {
    SDL_Window* window = Native(m_window);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(DisplayOf(window), &bounds) != 0) {
        return;
    }
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == m_fullscreen) {
        return;
    }
    m_fullscreen = fullscreen;
    if (fullscreen) {
        CoverScreen();
        SDL_SetWindowFullscreen(Native(m_window), SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(Native(m_window), 0);
    SizeAndCentre();
}

void Window::GetDrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(Native(m_window), &width, &height);
}

uint32_t Window::GetId() const {
    return SDL_GetWindowID(Native(m_window));
}

void Window::Show() {
    SDL_ShowWindow(Native(m_window));
}

void Window::Hide() {
    SDL_HideWindow(Native(m_window));
}

}  // namespace platform
