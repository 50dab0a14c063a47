/*
 * Wraps one SDL window that can carry an OpenGL context. Create starts SDL video and the GL
 * library on first use and makes the window hidden; Place or Show brings it up. The stored width
 * and height are the windowed size, which outlives a spell in full screen.
 */
#include "platform/window.h"

#include <SDL.h>

namespace platform {
namespace {

SDL_Window* Native(void* window) {
    return static_cast<SDL_Window*>(window);
}

}  // namespace

// The video subsystem and the GL library stay loaded once started: unloading the GL driver with
// the last window would make every window a fresh driver load.
std::unique_ptr<Window> Window::Create(const std::string& title, uint32_t width, uint32_t height) {
    // Set only once both starts have succeeded, so after a failure the next Create tries again.
    static bool started = false;
    if (!started) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
            return nullptr;
        }
        started = true;
    }
    // SDL reads these attributes while it creates the window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width),
        static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        return nullptr;
    }
    // From here the Window owns the SDL window, and its destructor destroys it.
    std::unique_ptr<Window> result(new Window(window));
    result->m_width = width;
    result->m_height = height;
    return result;
}

Window::~Window() {
    SDL_DestroyWindow(Native(m_window));
}

void Window::Place(uint32_t width, uint32_t height) {
    m_width = width;
    m_height = height;
    // In full screen the new size is only stored; SetFullscreen applies it on the way out.
    if (!m_fullscreen) {
        SDL_SetWindowSize(Native(m_window), static_cast<int>(width), static_cast<int>(height));
    }
    Show();
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == m_fullscreen) {
        return;
    }
    m_fullscreen = fullscreen;
    SDL_SetWindowFullscreen(Native(m_window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen) {
        SDL_SetWindowSize(Native(m_window), static_cast<int>(m_width), static_cast<int>(m_height));
    }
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
