/*
 * Draws one fixed set of triangles over and over with a GL context of its own. Create puts
 * everything the draws need into that context once and hands the caller's context back; DrawFrames
 * then only switches contexts, clears, draws and swaps. For the scaled target the drawing goes to
 * an off-screen framebuffer, which BlitFrameIntoWindow copies into the window before each swap.
 * The window is kept as a plain pointer and must outlive the loop.
 */
#include "platform/gl/gl_reference_loop.h"

#include <SDL.h>

// Has to come before glext.h, which declares functions such as glBindBuffer only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl/window_fit.h"
#include "platform/sdl/window.h"

namespace platform {

// The vertices and the matrix are copied into GL here, so the caller need not keep them. Besides a
// failed context, an incomplete off-screen frame also gives null.
std::unique_ptr<GlReferenceLoop> GlReferenceLoop::Create(Window& window, uint32_t width,
                                                         uint32_t height,
                                                         const std::vector<Vertex>& vertices,
                                                         const float* projection16, Target target) {
    std::unique_ptr<GlReferenceLoop> loop(new GlReferenceLoop());
    loop->m_window = &window;
    const bool scaled = target != Target::Window;
    window.Place(width, height, scaled || window.IsFullscreen());
    auto* native = static_cast<SDL_Window*>(window.GetNativeHandle());
    // Read before SDL_GL_CreateContext, which makes the new context current.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    loop->m_context = SDL_GL_CreateContext(native);
    if (!loop->m_context) {
        return nullptr;
    }
    loop->m_previousWindow = previousWindow;
    loop->m_previousContext = previous;
    // Swaps do not wait for the display, so its refresh rate does not cap the measured speed.
    SDL_GL_SetSwapInterval(0);
    if (scaled && !loop->CreateFrame(width, height)) {
        // The caller's context is put back before the loop's destructor deletes the new one.
        loop->GiveBackContext();
        return nullptr;
    }
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection16);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // At an eye distance of 55 the fog is half: (100 - 55) / 90.
    glFogf(GL_FOG_START, 10.0f);
    glFogf(GL_FOG_END, 100.0f);
    const uint32_t texels[4] = {0xFFFFFFFF, 0xFF808080, 0xFF808080, 0xFFFFFFFF};
    glGenTextures(1, &loop->m_texture);
    glBindTexture(GL_TEXTURE_2D, loop->m_texture);
    // GL's default minification filter wants mipmaps; with this single level the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
    glGenBuffers(1, &loop->m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, loop->m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With a buffer bound, the pointers are byte offsets into Vertex: three floats of position,
    // the colour at 12, the texture coordinates at 16.
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(0));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(12));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(16));
    loop->m_count = static_cast<int32_t>(vertices.size());
    loop->GiveBackContext();
    return loop;
}

// Colour and depth of the frame's size, bound for drawing. The window is cleared once, as nothing
// but the blit draws there.
bool GlReferenceLoop::CreateFrame(uint32_t width, uint32_t height) {
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    glClearColor(0, 0, 0, 1);
    // Must run before the framebuffer is bound, or it would clear the off-screen frame instead.
    glClear(GL_COLOR_BUFFER_BIT);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, m_width, m_height);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_depth);
    // The framebuffer stays bound for drawing and reading; the blit relies on the read binding.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlReferenceLoop::BlitFrameIntoWindow() {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window->GetNativeHandle()), &windowWidth,
                           &windowHeight);
    // A 640 x 480 frame in a 1920 x 1080 window is scaled by 2.25 to 1440 x 1080, with 240 pixels
    // free on the left.
    const WindowFit shown = FitIntoWindow(m_width, m_height, windowWidth, windowHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, shown.left, shown.bottom, shown.left + shown.width,
                      shown.bottom + shown.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // DrawFrames does not bind the framebuffer itself, so the next frame depends on this.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
}

// The loop's frames are done before another context takes over, so that one's time is its own.
void GlReferenceLoop::GiveBackContext() {
    // With no earlier context, or when it was the loop's own, the loop's context stays current and
    // nothing is waited for.
    if (m_previousContext && m_previousContext != m_context) {
        glFinish();
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_previousWindow), m_previousContext);
    }
}

void GlReferenceLoop::FinishCurrentContext() {
    glFinish();
}

GlReferenceLoop::~GlReferenceLoop() {
    // Deleting a context that is not current leaves the current one alone.
    if (m_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
}

void GlReferenceLoop::DrawFrames(int count) {
    auto* native = static_cast<SDL_Window*>(m_window->GetNativeHandle());
    // Noted afresh on each call, since the current context may have changed since Create.
    m_previousWindow = SDL_GL_GetCurrentWindow();
    m_previousContext = SDL_GL_GetCurrentContext();
    if (m_previousContext != m_context) {
        SDL_GL_MakeCurrent(native, m_context);
    }
    for (int i = 0; i < count; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, m_count);
        if (m_framebuffer) {
            BlitFrameIntoWindow();
        }
        SDL_GL_SwapWindow(native);
    }
    GiveBackContext();
}

}  // namespace platform
