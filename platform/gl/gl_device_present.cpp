// Presenting: the two off-screen buffers, the window they are shown in, the gamma program and the
// hand-off to what is drawn over the frame.

#include <algorithm>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_parts.h"
#include "platform/gl/window_fit.h"
#include "platform/sdl/window.h"

namespace platform {

namespace {

const char* const kPresentVertexShader = R"(#version 120
varying vec2 uv;
void main() {
    uv = gl_MultiTexCoord0.xy;
    gl_Position = gl_Vertex;
})";

// The gamma ramp as a lookup of each channel's byte value in a table of the bytes that reach the
// screen (the high byte of each level).
const char* const kPresentFragmentShader = R"(#version 120
uniform sampler2D frame;
uniform sampler1D ramp;
varying vec2 uv;
void main() {
    vec3 index = (floor(texture2D(frame, uv).rgb * 255.0 + 0.5) + 0.5) / 256.0;
    gl_FragColor = vec4(texture1D(ramp, index.r).r, texture1D(ramp, index.g).g,
                        texture1D(ramp, index.b).b, 1.0);
})";

GLuint CompileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::function<void()>& PresentObserver() {
    static std::function<void()> presented;
    return presented;
}

// GL reads the window's rows bottom-up; callers get them top-down.
void FlipRows(std::vector<uint8_t>& pixels, size_t rowBytes) {
    const size_t rows = pixels.size() / rowBytes;
    for (size_t row = 0; row < rows / 2; ++row) {
        std::swap_ranges(pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes,
                         pixels.end() - (row + 1) * rowBytes);
    }
}

}  // namespace

PresentOverlay& PresentOverlayFunctions() {
    static PresentOverlay overlay;
    return overlay;
}

void SetPresentOverlay(PresentOverlay overlay) {
    PresentOverlayFunctions() = std::move(overlay);
}

void SetPresentObserver(std::function<void()> presented) {
    PresentObserver() = std::move(presented);
}

bool GlDevice::CreateTargets() {
    Targets& t = *m_targets;
    const auto width = static_cast<GLsizei>(m_width);
    const auto height = static_cast<GLsizei>(m_height);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenTextures(2, t.colors.data());
    glGenFramebuffers(2, t.framebuffers.data());
    const bool wants16 = m_parameters.backBufferFormat == ColorFormat::R5G6B5 ||
                         m_parameters.backBufferFormat == ColorFormat::X1R5G5B5 ||
                         m_parameters.backBufferFormat == ColorFormat::A1R5G5B5 ||
                         m_parameters.backBufferFormat == ColorFormat::A4R4G4B4;
    m_backFormat = wants16 && AttachColors(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5)
                       ? ColorFormat::R5G6B5
                       : ColorFormat::X8R8G8B8;
    return m_backFormat == ColorFormat::R5G6B5 || AttachColors(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
}

bool GlDevice::AttachColors(uint32_t internalFormat, uint32_t format, uint32_t type) {
    Targets& t = *m_targets;
    while (glGetError() != GL_NO_ERROR) {
    }
    for (size_t i = 0; i < t.colors.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, t.colors[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat),
                     static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), 0, format, type,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colors[i], 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth);
        if (glGetError() != GL_NO_ERROR ||
            glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return false;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// The gamma program is built the first time a ramp other than the identity is set, or a frame is
// shown scaled: most runs at the window's size never change the gamma, and building it costs the
// start-up the shader compiler's first use. A scaled frame goes through it even with the identity,
// which leaves every byte as it is: a driver may build the shader of a scaling blit afresh in every
// process, while the program's build is one the driver can keep between runs. Without the program
// the frame is presented as it is.
void GlDevice::CreatePresentProgram() {
    Targets& t = *m_targets;
    m_presentProgramTried = true;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kPresentVertexShader);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kPresentFragmentShader);
    GLint linked = 0;
    if (vertex && fragment) {
        t.program = glCreateProgram();
        glAttachShader(t.program, vertex);
        glAttachShader(t.program, fragment);
        glLinkProgram(t.program);
        glGetProgramiv(t.program, GL_LINK_STATUS, &linked);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!linked) {
        glDeleteProgram(t.program);
        t.program = 0;
        return;
    }
    glUseProgram(t.program);
    glUniform1i(glGetUniformLocation(t.program, "frame"), 0);
    glUniform1i(glGetUniformLocation(t.program, "ramp"), 1);
    glUseProgram(0);
}

void GlDevice::CreateGammaTexture() {
    Targets& t = *m_targets;
    glGenTextures(1, &t.gammaTexture);
    glBindTexture(GL_TEXTURE_1D, t.gammaTexture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_1D, 0);
}

void GlDevice::UploadGamma() {
    m_gammaIdentity = true;
    for (uint32_t i = 0; i < 256; ++i) {
        m_gammaIdentity = m_gammaIdentity && (m_gamma.red[i] >> 8) == i &&
                          (m_gamma.green[i] >> 8) == i && (m_gamma.blue[i] >> 8) == i;
    }
    std::array<uint8_t, 256 * 4> texels;
    for (size_t i = 0; i < 256; ++i) {
        texels[i * 4] = static_cast<uint8_t>(m_gamma.red[i] >> 8);
        texels[i * 4 + 1] = static_cast<uint8_t>(m_gamma.green[i] >> 8);
        texels[i * 4 + 2] = static_cast<uint8_t>(m_gamma.blue[i] >> 8);
        texels[i * 4 + 3] = 255;
    }
    glBindTexture(GL_TEXTURE_1D, m_targets->gammaTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_1D, 0);
    if (!m_gammaIdentity && !m_targets->program) {
        CreatePresentProgram();
    }
}

// The device puts pixel centres on whole coordinates, GL half a pixel further on: the viewport
// moves by that half pixel, less a hair, so an edge on a whole coordinate takes the pixels to its
// right and below as the device's top-left rule does, whatever GL's own tie rule is. Window depth
// equals Z/W as in Direct3D. The device's own buffers hold rows top-down as the device counts them;
// the window's run bottom-up, so there the viewport's vertical shift turns round.
void GlDevice::BindBackBuffer() {
    constexpr float kCentreOffset = 0.5f - 1.0f / 128.0f;
    const bool topDown = !m_direct;
    glBindFramebuffer(GL_FRAMEBUFFER, m_direct ? 0 : m_targets->framebuffers[m_back]);
    SetClipOrigin(topDown);
    glViewportIndexedf(0, kCentreOffset, topDown ? kCentreOffset : -kCentreOffset,
                       static_cast<float>(m_width), static_cast<float>(m_height));
    glDepthRange(0.0, 1.0);
}

// What the present draws into the window follows GL's own conventions, as the overlay's drawing
// does: rows bottom-up, so its geometry and its scissor rectangles (which the clip origin does not
// turn) land on the same pixels.
void GlDevice::BindWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SetClipOrigin(false);
}

// Only a window with one colour buffer keeps its picture across a present for sure (a second
// buffer's picture is undefined after a swap and its front cannot be read back everywhere), and
// only one with the colour and depth the device's own buffers have draws the frame the same.
bool GlDevice::WindowKeepsPicture() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint doubleBuffer = 1;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
    GLint bits[5] = {};
    const GLenum kinds[5] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_DEPTH_BITS,
                             GL_STENCIL_BITS};
    for (size_t i = 0; i < 5; ++i) {
        glGetIntegerv(kinds[i], &bits[i]);
    }
    return !doubleBuffer && bits[0] == 8 && bits[1] == 8 && bits[2] == 8 && bits[3] == 24 &&
           bits[4] == 8;
}

// Frames go straight into the window when it shows them as drawn: same size as the frame, no
// gamma to apply, nothing drawn over them, and once the window has shown its first frames (until
// then the device's own buffers hold every presented frame, so the front buffer can still be read
// within the next frame).
bool GlDevice::CanDrawIntoWindow() const {
    if (!m_windowKeepsPicture || !m_gammaIdentity || m_settleFrames > 0 ||
        m_backFormat != ColorFormat::X8R8G8B8 || PresentOverlayFunctions().draw) {
        return false;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    m_parameters.window->GetDrawableSize(windowWidth, windowHeight);
    return windowWidth == static_cast<int>(m_width) && windowHeight == static_cast<int>(m_height);
}

// The back buffer keeps its picture across a present, as the device promises. A frame drawn into
// the window finds the picture there already; one that starts in the device's own buffers gets the
// presented picture copied in, unless the clear that starts it paints over all of it. A frame moves
// into the window only when it starts by clearing colour and depth, so neither is left behind.
void GlDevice::StartFrame(uint32_t clearFlags) {
    if (!m_backBehind) {
        return;
    }
    m_backBehind = false;
    const bool clearsColor = (clearFlags & kClearTarget) != 0;
    const bool clearsDepth = (clearFlags & kClearZBuffer) != 0;
    m_direct = CanDrawIntoWindow() && (m_frontInWindow || (clearsColor && clearsDepth));
    BindBackBuffer();
    if (m_direct) {
        return;
    }
    // Out of the window, depth and stencil come along too: the device's own are behind.
    GLbitfield copied = clearsColor ? 0 : GL_COLOR_BUFFER_BIT;
    if (m_frontInWindow && !clearsDepth) {
        copied |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (copied == 0) {
        return;
    }
    const auto width = static_cast<GLint>(m_width);
    const auto height = static_cast<GLint>(m_height);
    if (m_frontInWindow) {
        // The window's rows run bottom-up.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, height, width, 0, 0, 0, width, height, copied, GL_NEAREST);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_targets->framebuffers[1 - m_back]);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, copied, GL_NEAREST);
    }
    BindBackBuffer();
}

// The presented picture, held only by the window, goes into the device's front buffer.
void GlDevice::MoveFrontOutOfWindow() {
    const auto width = static_cast<GLint>(m_width);
    const auto height = static_cast<GLint>(m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_targets->framebuffers[1 - m_back]);
    glBlitFramebuffer(0, height, width, 0, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_frontInWindow = false;
}

void GlDevice::Present() {
    // The frame just drawn becomes the front buffer and, unless it was drawn into the window, the
    // other buffer takes the next frame; with nothing done since the last present, the front
    // buffer already holds the frame.
    if (!m_backBehind) {
        m_frontInWindow = m_direct;
        if (!m_direct) {
            m_back = 1 - m_back;
        }
        m_backBehind = true;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    m_parameters.window->GetDrawableSize(windowWidth, windowHeight);
    NoteWindowSize(windowWidth, windowHeight);
    if (m_frontInWindow && !CanDrawIntoWindow()) {
        MoveFrontOutOfWindow();
    }
    if (m_frontInWindow) {
        SDL_GL_SwapWindow(NativeWindow(m_parameters.window));
    } else {
        PresentFront(windowWidth, windowHeight);
    }
    if (PresentObserver()) {
        PresentObserver()();
    }
}

// Draws the front buffer into the window, scaled to fit with the aspect kept.
void GlDevice::PresentFront(int windowWidth, int windowHeight) {
    const uint32_t front = 1 - m_back;
    const auto width = static_cast<GLint>(m_width);
    const auto height = static_cast<GLint>(m_height);
    const WindowFit shown = FitIntoWindow(width, height, windowWidth, windowHeight);

    m_direct = false;
    BindWindow();
    ClearWindowBorder(shown.FillsWindow(windowWidth, windowHeight));
    const bool scaled = shown.width != width || shown.height != height;
    if (scaled && !m_presentProgramTried) {
        CreatePresentProgram();
    }
    if ((m_gammaIdentity && !scaled) || !m_targets->program) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_targets->framebuffers[front]);
        // The frame's rows run top-down; the window's bottom-up.
        glBlitFramebuffer(0, 0, width, height, shown.left, shown.bottom + shown.height,
                          shown.left + shown.width, shown.bottom, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else {
        DrawFrontWithGamma(m_targets->colors[front], shown.left, shown.bottom, shown.width,
                           shown.height);
    }
    const bool overlay = static_cast<bool>(PresentOverlayFunctions().draw);
    if (overlay) {
        // Over the whole window at its own pixels, whatever the frame's scale: the overlay's
        // coordinates are the window's, as the pointer's are.
        glViewport(0, 0, windowWidth, windowHeight);
        PresentOverlayFunctions().draw();
    }
    BindBackBuffer();
    SDL_GL_SwapWindow(NativeWindow(m_parameters.window));
    // The overlay may leave any state changed; without it GL holds what the device put there.
    if (overlay) {
        InvalidateState();
    }
}

// A window that is new or has changed size may show anything until it has been drawn over once
// for each buffer the window system may take turns with.
void GlDevice::NoteWindowSize(int windowWidth, int windowHeight) {
    if (windowWidth != m_windowWidth || windowHeight != m_windowHeight) {
        m_windowWidth = windowWidth;
        m_windowHeight = windowHeight;
        m_windowClearsLeft = kWindowBufferCount;
        m_settleFrames = kWindowBufferCount;
    } else if (m_settleFrames > 0) {
        --m_settleFrames;
    }
}

// The window around the frame is cleared only while its picture may be undefined. Nothing else
// ever draws there.
void GlDevice::ClearWindowBorder(bool frameCoversWindow) {
    if (frameCoversWindow || m_windowClearsLeft == 0) {
        return;
    }
    --m_windowClearsLeft;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlDevice::DrawFrontWithGamma(uint32_t frame, int left, int bottom, int width, int height) {
    Targets& t = *m_targets;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(left, bottom, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glUseProgram(t.program);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_1D, t.gammaTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    // At the frame's own size each window pixel is one frame pixel, whose value the nearest
    // sample gives for less work than a blend of four.
    const bool ownSize = width == static_cast<int>(m_width) && height == static_cast<int>(m_height);
    const GLint filter = ownSize ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The frame's first row is its top; the window's is its bottom.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glEnd();
    glUseProgram(0);
    glPopAttrib();
}

void GlDevice::SetGammaRamp(const GammaRamp& ramp) {
    m_gamma = ramp;
    UploadGamma();
}

bool GlDevice::GetFrontBuffer(std::vector<uint8_t>& bgra) {
    // A frame drawn into the window has painted over the presented picture there.
    if (m_frontInWindow && m_direct && !m_backBehind) {
        return false;
    }
    const size_t rowBytes = size_t{m_width} * 4;
    std::vector<uint8_t> pixels(rowBytes * m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER,
                      m_frontInWindow ? 0 : m_targets->framebuffers[1 - m_back]);
    glReadPixels(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels.data());
    BindBackBuffer();
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    if (m_frontInWindow) {
        FlipRows(pixels, rowBytes);
    }
    bgra = std::move(pixels);
    return true;
}

bool GlDevice::ReadWindow(std::vector<uint8_t>& bgra, int& width, int& height) {
    m_parameters.window->GetDrawableSize(width, height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> pixels(rowBytes * size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // A second colour buffer's picture is undefined after a swap; the shown one is the front.
    GLint readBuffer = GL_FRONT;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    BindBackBuffer();
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    FlipRows(pixels, rowBytes);
    bgra = std::move(pixels);
    return true;
}

}  // namespace platform
