#include "platform/gl/gl_device.h"

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/gl/window_fit.h"
#include "platform/sdl/window.h"

namespace platform {

std::unique_ptr<RenderSystem> CreateGlRenderSystem() {
    return GlRenderSystem::Create();
}

namespace {

constexpr uint32_t kMaxTextureSize = 4096;

SDL_Window* NativeWindow(Window* window) {
    return static_cast<SDL_Window*>(window->GetNativeHandle());
}

void UnpackColor(uint32_t color, float out[4]) {
    out[0] = ((color >> 16) & 0xFF) / 255.0f;
    out[1] = ((color >> 8) & 0xFF) / 255.0f;
    out[2] = (color & 0xFF) / 255.0f;
    out[3] = ((color >> 24) & 0xFF) / 255.0f;
}

GLenum GlBlend(uint32_t blend) {
    switch (blend) {
        case kBlendZero:
            return GL_ZERO;
        case kBlendOne:
            return GL_ONE;
        case kBlendSrcColor:
            return GL_SRC_COLOR;
        case kBlendInvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case kBlendSrcAlpha:
            return GL_SRC_ALPHA;
        case kBlendInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case kBlendDestAlpha:
            return GL_DST_ALPHA;
        case kBlendInvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case kBlendDestColor:
            return GL_DST_COLOR;
        case kBlendInvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_ONE;
    }
}

GLenum GlCompare(uint32_t compare) {
    switch (compare) {
        case kCmpNever:
            return GL_NEVER;
        case kCmpLess:
            return GL_LESS;
        case kCmpEqual:
            return GL_EQUAL;
        case kCmpLessEqual:
            return GL_LEQUAL;
        case kCmpGreater:
            return GL_GREATER;
        case kCmpNotEqual:
            return GL_NOTEQUAL;
        case kCmpGreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

GLenum GlCombineSource(uint32_t argument) {
    switch (argument & 0xF) {
        case kTaDiffuse:
            return GL_PRIMARY_COLOR;
        case kTaTexture:
            return GL_TEXTURE;
        default:
            return GL_PREVIOUS;
    }
}

GLenum GlMinFilter(uint32_t minFilter, uint32_t mipFilter, bool hasMips) {
    const bool linear = minFilter == kTexfLinear;
    if (!hasMips || mipFilter == kTexfNone) {
        return linear ? GL_LINEAR : GL_NEAREST;
    }
    if (mipFilter == kTexfLinear) {
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

// Where a vertex's specular colour starts: after the position, normal and diffuse colour it has.
uintptr_t SpecularOffset(uint32_t fvf) {
    return ((fvf & kFvfXyzRhw) ? 16 : 12) + ((fvf & kFvfNormal) ? 12 : 0) +
           ((fvf & kFvfDiffuse) ? 4 : 0);
}

struct Combine {
    GLenum mode;
    GLenum source0;
    GLenum source1;
};

// A stage operation as GL's combiner; a disabled alpha operation passes the previous alpha on.
Combine GlCombine(uint32_t op, uint32_t arg1, uint32_t arg2) {
    switch (op) {
        case kTopSelectArg1:
            return {GL_REPLACE, GlCombineSource(arg1), GL_PREVIOUS};
        case kTopSelectArg2:
            return {GL_REPLACE, GlCombineSource(arg2), GL_PREVIOUS};
        case kTopModulate:
            return {GL_MODULATE, GlCombineSource(arg1), GlCombineSource(arg2)};
        default:
            return {GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS};
    }
}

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

}  // namespace

struct GlDevice::Buffer {
    GLuint name = 0;
    GLenum target = GL_ARRAY_BUFFER;
    std::vector<uint8_t> data;
    uint32_t fvf = 0;
    // Of an index buffer: the largest index GL holds, found when the buffer is unlocked.
    uint16_t largestIndex = 0;
    // Of a vertex buffer: GL's copy lags the device's since the last unlock, or GL holds no
    // storage for it yet. It catches up when a draw reads it.
    bool behind = true;
    bool stored = false;
};

struct GlDevice::Texture {
    GLuint name = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    GLenum appliedMin = 0;
    GLenum appliedMag = 0;
};

// Two colour buffers that take turns: one takes the frame being drawn (the back buffer), the
// other holds the frame last presented (the front buffer). Both share one depth-stencil buffer.
struct GlDevice::Targets {
    std::array<GLuint, 2> framebuffers{};
    std::array<GLuint, 2> colors{};
    GLuint depth = 0;
    GLuint gammaTexture = 0;
    GLuint program = 0;
};

namespace {

PresentOverlay& PresentOverlayFunctions() {
    static PresentOverlay overlay;
    return overlay;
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

void SetPresentOverlay(PresentOverlay overlay) {
    PresentOverlayFunctions() = std::move(overlay);
}

void SetPresentObserver(std::function<void()> presented) {
    PresentObserver() = std::move(presented);
}

std::unique_ptr<GlDevice> GlDevice::Create(const PresentParameters& parameters) {
    if (!parameters.window || parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
        parameters.backBufferWidth > kMaxTextureSize ||
        parameters.backBufferHeight > kMaxTextureSize) {
        return nullptr;
    }
    std::unique_ptr<GlDevice> device(new GlDevice(parameters));
    if (!device->Initialise()) {
        return nullptr;
    }
    return device;
}

GlDevice::GlDevice(const PresentParameters& parameters)
    : m_parameters(parameters),
      m_serial(NextDeviceSerial()),
      m_width(parameters.backBufferWidth),
      m_height(parameters.backBufferHeight),
      m_vertexBuffers(m_serial),
      m_indexBuffers(m_serial),
      m_textureObjects(m_serial) {
    m_transforms.fill(CGfxMatrix::Identity());
    for (uint32_t i = 0; i < 256; ++i) {
        const auto value = static_cast<uint16_t>(i * 257);
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = value;
    }
}

bool GlDevice::Initialise() {
    SDL_Window* window = NativeWindow(m_parameters.window);
    m_parameters.window->SetFullscreen(!m_parameters.windowed);
    m_context = SDL_GL_CreateContext(window);
    if (!m_context) {
        return false;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(m_context));
    // Frames wait for the display's refresh, in a window as in full screen, so the game does not
    // spin the processor; a late frame is shown at once where the driver can (adaptive).
    if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const bool clipControl =
        major * 10 + minor >= 45 || SDL_GL_ExtensionSupported("GL_ARB_clip_control");
    if (!clipControl || units < 2) {
        return false;
    }
    m_windowKeepsPicture = WindowKeepsPicture();
    m_targets = std::make_unique<Targets>();
    if (!CreateTargets()) {
        return false;
    }
    CreateGammaTexture();
    UploadGamma();
    SetDefaultStates();
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    for (GLuint framebuffer : m_targets->framebuffers) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    BindBackBuffer();
    return glGetError() == GL_NO_ERROR;
}

GlDevice::~GlDevice() {
    if (!m_context) {
        return;
    }
    if (PresentOverlayFunctions().contextLost) {
        PresentOverlayFunctions().contextLost();
    }
    // Deleting the context frees every object it holds; names are forgotten with it.
    SDL_GL_MakeCurrent(NativeWindow(m_parameters.window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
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

void GlDevice::SetDefaultStates() {
    m_states = DefaultRenderStates();
    m_stageStates = DefaultStageStates();
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    InvalidateState();
}

void GlDevice::InvalidateState() {
    m_statesDirty = true;
    m_arrays = ArrayLayout{};
    m_transformsDirty = true;
    m_loadedTransforms = -1;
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

void GlDevice::SetClipOrigin(bool topDown) {
    if (topDown != m_topDown) {
        glClipControl(topDown ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        m_topDown = topDown;
    }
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

void GlDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t) {
    StartFrame(flags);
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        float rgba[4];
        UnpackColor(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // The device's clear fills the depth buffer whatever the depth-write state says.
    glDepthMask(GL_TRUE);
    glClear(mask);
    glDepthMask(State(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
}

void GlDevice::BeginScene() {}

void GlDevice::EndScene() {}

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

void GlDevice::SetRenderState(RenderState state, uint32_t value) {
    const auto index = static_cast<size_t>(state);
    if (index >= m_states.size() || m_states[index] == value) {
        return;
    }
    m_states[index] = value;
    m_statesDirty = true;
}

void GlDevice::SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) {
    const auto index = static_cast<size_t>(type);
    if (stage >= kMaxTextureStages || index >= m_stageStates[0].size() ||
        m_stageStates[stage][index] == value) {
        return;
    }
    m_stageStates[stage][index] = value;
    m_statesDirty = true;
}

void GlDevice::SetTransform(TransformType type, const CGfxMatrix& matrix) {
    const auto index = static_cast<size_t>(type);
    if (index >= m_transforms.size() ||
        std::memcmp(&m_transforms[index], &matrix, sizeof(CGfxMatrix)) == 0) {
        return;
    }
    m_transforms[index] = matrix;
    m_transformsDirty = true;
}

void GlDevice::SetMaterial(const DeviceMaterial& material) {
    if (material.diffuse == m_material.diffuse && material.ambient == m_material.ambient &&
        material.specular == m_material.specular && material.emissive == m_material.emissive &&
        material.power == m_material.power) {
        return;
    }
    m_material = material;
    m_statesDirty = true;
}

void GlDevice::SetGammaRamp(const GammaRamp& ramp) {
    m_gamma = ramp;
    UploadGamma();
}

void GlDevice::SetVertexShader(uint32_t fvf) {
    if (fvf == m_fvf) {
        return;
    }
    m_fvf = fvf;
    m_statesDirty = true;
}

VertexBufferHandle GlDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, Pool) {
    if (length == 0) {
        return {};
    }
    // GL's storage is made when a draw first reads the buffer: buffers that are filled at start-up
    // and drawn only later (or never) cost the start-up no second copy.
    auto buffer = std::make_unique<Buffer>();
    buffer->data.assign(length, 0);
    buffer->fvf = fvf;
    glGenBuffers(1, &buffer->name);
    return VertexBufferHandle{m_vertexBuffers.Add(std::move(buffer))};
}

void GlDevice::ReleaseVertexBuffer(VertexBufferHandle handle) {
    if (Buffer* buffer = m_vertexBuffers.Find(handle.value)) {
        // GL may hand the name out again; the arrays must then be specified afresh.
        if (m_arrays.buffer == buffer->name) {
            m_arrays = ArrayLayout{};
        }
        glDeleteBuffers(1, &buffer->name);
        m_vertexBuffers.Remove(handle.value);
    }
}

uint8_t* GlDevice::LockVertexBuffer(VertexBufferHandle handle, uint32_t) {
    Buffer* buffer = m_vertexBuffers.Find(handle.value);
    return buffer ? buffer->data.data() : nullptr;
}

void GlDevice::UnlockVertexBuffer(VertexBufferHandle handle) {
    if (Buffer* buffer = m_vertexBuffers.Find(handle.value)) {
        buffer->behind = true;
    }
}

void GlDevice::CatchUp(Buffer& buffer) {
    if (!buffer.behind) {
        return;
    }
    const auto size = static_cast<GLsizeiptr>(buffer.data.size());
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    if (buffer.stored) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, size, buffer.data.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, size, buffer.data.data(), GL_DYNAMIC_DRAW);
        buffer.stored = true;
    }
    buffer.behind = false;
}

IndexBufferHandle GlDevice::CreateIndexBuffer(uint32_t length, uint32_t, Pool) {
    if (length == 0) {
        return {};
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->data.assign(length, 0);
    buffer->target = GL_ELEMENT_ARRAY_BUFFER;
    glGenBuffers(1, &buffer->name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, length, buffer->data.data(), GL_DYNAMIC_DRAW);
    return IndexBufferHandle{m_indexBuffers.Add(std::move(buffer))};
}

void GlDevice::ReleaseIndexBuffer(IndexBufferHandle handle) {
    if (Buffer* buffer = m_indexBuffers.Find(handle.value)) {
        glDeleteBuffers(1, &buffer->name);
        m_indexBuffers.Remove(handle.value);
    }
}

uint8_t* GlDevice::LockIndexBuffer(IndexBufferHandle handle, uint32_t) {
    Buffer* buffer = m_indexBuffers.Find(handle.value);
    return buffer ? buffer->data.data() : nullptr;
}

void GlDevice::UnlockIndexBuffer(IndexBufferHandle handle) {
    if (Buffer* buffer = m_indexBuffers.Find(handle.value)) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(buffer->data.size()),
                        buffer->data.data());
        const auto* first = reinterpret_cast<const uint16_t*>(buffer->data.data());
        const size_t count = buffer->data.size() / 2;
        buffer->largestIndex = count > 0 ? *std::max_element(first, first + count) : 0;
    }
}

void GlDevice::SetStreamSource(VertexBufferHandle buffer, uint32_t stride) {
    m_stream = buffer;
    m_streamStride = stride;
}

void GlDevice::SetIndices(IndexBufferHandle buffer, uint32_t baseVertexIndex) {
    m_indices = buffer;
    m_baseVertex = baseVertexIndex;
}

// Checks the stream against the format and the vertex range, then puts every state on GL.
bool GlDevice::PrepareDraw(uint32_t vertexCount, uint32_t firstVertex) {
    Buffer* buffer = m_vertexBuffers.Find(m_stream.value);
    const uint32_t layout = VertexStride(m_fvf);
    if (!buffer || layout == 0 || m_streamStride < layout) {
        return false;
    }
    const uint64_t end = (uint64_t{firstVertex} + vertexCount) * m_streamStride;
    if (vertexCount == 0 || end > buffer->data.size()) {
        return false;
    }
    StartFrame(0);
    const bool pretransformed = (m_fvf & kFvfXyzRhw) != 0;
    ApplyRenderStates(pretransformed);
    ApplyTransforms(pretransformed);
    CatchUp(*buffer);
    BindVertexArrays(*buffer, firstVertex, vertexCount);
    return true;
}

void GlDevice::DrawPrimitive(PrimitiveType, uint32_t startVertex, uint32_t primitiveCount) {
    const uint64_t count = uint64_t{primitiveCount} * 3;
    if (count == 0 || count > 0xFFFFFFu ||
        !PrepareDraw(static_cast<uint32_t>(count), startVertex)) {
        return;
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

void GlDevice::DrawIndexedPrimitive(PrimitiveType, uint32_t, uint32_t, uint32_t startIndex,
                                    uint32_t primitiveCount) {
    const Buffer* indices = m_indexBuffers.Find(m_indices.value);
    const Buffer* vertices = m_vertexBuffers.Find(m_stream.value);
    const uint64_t count = uint64_t{primitiveCount} * 3;
    if (!indices || !vertices || count == 0 || m_streamStride == 0 ||
        (uint64_t{startIndex} + count) * 2 > indices->data.size()) {
        return;
    }
    // Every index the draw reads must name a vertex of the stream. The whole buffer's largest
    // index settles that for most draws; only when it does not are the draw's own indices read.
    const uint64_t available = vertices->data.size() / m_streamStride;
    uint16_t highest = indices->largestIndex;
    if (uint64_t{highest} + m_baseVertex >= available) {
        const auto* first = reinterpret_cast<const uint16_t*>(indices->data.data()) + startIndex;
        highest = *std::max_element(first, first + count);
        if (uint64_t{highest} + m_baseVertex >= available) {
            return;
        }
    }
    if (!PrepareDraw(highest + 1, m_baseVertex)) {
        return;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(uintptr_t{startIndex} * 2));
}

void GlDevice::BindVertexArrays(const Buffer& buffer, uint32_t firstVertex, uint32_t vertexCount) {
    const bool fogFromVertex = (m_fvf & kFvfXyzRhw) && (m_fvf & kFvfSpecular);
    // Pointers start at the first vertex the draw uses, so indices are relative to it.
    const uintptr_t base = uintptr_t{firstVertex} * m_streamStride;
    const ArrayLayout layout{buffer.name, m_fvf, m_streamStride, base,
                             (m_fvf & kFvfTex1) ? m_texturedStages : 0};
    // The fog coordinates live in memory of the device's own that every such draw refills.
    if (layout == m_arrays && !fogFromVertex) {
        return;
    }
    SpecifyArrays(layout);
    m_arrays = layout;
    if (!fogFromVertex) {
        glDisableClientState(GL_FOG_COORD_ARRAY);
        return;
    }
    // The fog factor rides in the specular alpha; GL wants a float coordinate per vertex.
    const uintptr_t specular = SpecularOffset(m_fvf);
    m_fogCoords.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const size_t alpha = base + size_t{i} * m_streamStride + specular + 3;
        m_fogCoords[i] = 1.0f - buffer.data[alpha] / 255.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogCoordPointer(GL_FLOAT, 0, m_fogCoords.data());
}

// Texture coordinates go only to the stages that texture: every such stage reads the vertex's one
// coordinate set, and the arrays of the others stay off so GL fetches nothing for them.
void GlDevice::SpecifyArrays(const ArrayLayout& layout) {
    const auto stride = static_cast<GLsizei>(layout.stride);
    auto at = [&layout](uintptr_t offset) {
        return reinterpret_cast<const void*>(layout.base + offset);
    };
    glBindBuffer(GL_ARRAY_BUFFER, layout.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, at(0));
    if (layout.fvf & kFvfNormal) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, at((layout.fvf & kFvfXyzRhw) ? 16 : 12));
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 1);
    }
    const uintptr_t specular = SpecularOffset(layout.fvf);
    if (layout.fvf & kFvfDiffuse) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(specular - 4));
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    const uintptr_t coordinates = specular + ((layout.fvf & kFvfSpecular) ? 4 : 0);
    const uint32_t before = m_arrays.buffer ? m_arrays.stages : kMaxTextureStages;
    for (uint32_t stage = 0; stage < std::max(before, layout.stages); ++stage) {
        glClientActiveTexture(GL_TEXTURE0 + stage);
        if (stage < layout.stages) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, at(coordinates));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
}

void GlDevice::ApplyRenderStates(bool pretransformed) {
    if (!m_statesDirty) {
        return;
    }
    m_statesDirty = false;
    if (State(RenderState::ZEnable)) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(State(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    glDepthFunc(GlCompare(State(RenderState::ZFunc)));
    if (State(RenderState::AlphaTestEnable)) {
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    glAlphaFunc(GlCompare(State(RenderState::AlphaFunc)),
                static_cast<float>(State(RenderState::AlphaRef) & 0xFF) / 255.0f);
    if (State(RenderState::AlphaBlendEnable)) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlendFunc(GlBlend(State(RenderState::SrcBlend)), GlBlend(State(RenderState::DestBlend)));
    // Faces are culled by how they turn on screen, as the device sees them.
    switch (State(RenderState::CullMode)) {
        case kCullCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            break;
        case kCullCCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }
    glCullFace(GL_BACK);
    ApplyLighting(pretransformed);
    ApplyFog(pretransformed);
    ApplyStages();
}

// Lighting without lights: emissive + ambient state x material ambient, the material's colours
// taken from the vertex colour where the material sources say so.
void GlDevice::ApplyLighting(bool pretransformed) {
    if (pretransformed || !State(RenderState::Lighting)) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    float ambient[4];
    UnpackColor(State(RenderState::Ambient), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_material.diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_material.ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_material.specular.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m_material.emissive.data());
    const bool vertexColor = State(RenderState::ColorVertex) && (m_fvf & kFvfDiffuse);
    if (!vertexColor) {
        return;
    }
    const bool ambientFromVertex = State(RenderState::AmbientMaterialSource) == kMcsColor1;
    const bool diffuseFromVertex = State(RenderState::DiffuseMaterialSource) == kMcsColor1;
    if (ambientFromVertex && diffuseFromVertex) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    } else if (ambientFromVertex) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
    } else if (diffuseFromVertex) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    } else {
        return;
    }
    glEnable(GL_COLOR_MATERIAL);
}

void GlDevice::ApplyFog(bool pretransformed) {
    const bool fogFromVertex = pretransformed && (m_fvf & kFvfSpecular);
    const bool linear = State(RenderState::FogVertexMode) == kFogLinear;
    if (!State(RenderState::FogEnable) || (pretransformed && !fogFromVertex) ||
        (!pretransformed && !linear)) {
        glDisable(GL_FOG);
        return;
    }
    float color[4];
    UnpackColor(State(RenderState::FogColor), color);
    glEnable(GL_FOG);
    glFogfv(GL_FOG_COLOR, color);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    if (fogFromVertex) {
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 1.0f);
        return;
    }
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    glFogf(GL_FOG_START, BitsToFloat(State(RenderState::FogStart)));
    glFogf(GL_FOG_END, BitsToFloat(State(RenderState::FogEnd)));
}

void GlDevice::ApplyStages() {
    bool cascadeOn = true;
    m_texturedStages = 0;
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        const uint32_t colorOp = StageState(stage, TextureStageState::ColorOp);
        cascadeOn = cascadeOn && colorOp != kTopDisable;
        Texture* texture = m_textureObjects.Find(m_textures[stage].value);
        if (!cascadeOn || !texture) {
            // An empty stage passes the colour on, as an untextured draw expects.
            glDisable(GL_TEXTURE_2D);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->name);
        m_texturedStages = stage + 1;
        const GLenum minFilter =
            GlMinFilter(StageState(stage, TextureStageState::MinFilter),
                        StageState(stage, TextureStageState::MipFilter), texture->levels > 1);
        const GLenum magFilter =
            StageState(stage, TextureStageState::MagFilter) == kTexfLinear ? GL_LINEAR : GL_NEAREST;
        if (minFilter != texture->appliedMin || magFilter != texture->appliedMag) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
            texture->appliedMin = minFilter;
            texture->appliedMag = magFilter;
        }
        const Combine color = GlCombine(colorOp, StageState(stage, TextureStageState::ColorArg1),
                                        StageState(stage, TextureStageState::ColorArg2));
        const Combine alpha = GlCombine(StageState(stage, TextureStageState::AlphaOp),
                                        StageState(stage, TextureStageState::AlphaArg1),
                                        StageState(stage, TextureStageState::AlphaArg2));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(color.mode));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, static_cast<GLint>(color.source0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, static_cast<GLint>(color.source1));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alpha.mode));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, static_cast<GLint>(alpha.source0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, static_cast<GLint>(alpha.source1));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::ApplyTransforms(bool pretransformed) {
    const int wanted = pretransformed ? 1 : 0;
    if (!m_transformsDirty && m_loadedTransforms == wanted) {
        return;
    }
    if (pretransformed) {
        // Screen pixels, y down; z is kept.
        CGfxMatrix pixels = CGfxMatrix::Identity();
        pixels._11 = 2.0f / static_cast<float>(m_width);
        pixels._22 = -2.0f / static_cast<float>(m_height);
        pixels._41 = -1.0f;
        pixels._42 = 1.0f;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&pixels._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    } else {
        // Row-vector matrices read column by column are GL's matrices unchanged.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m_transforms[static_cast<size_t>(TransformType::Projection)]._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_transforms[static_cast<size_t>(TransformType::View)]._11);
        glMultMatrixf(&m_transforms[static_cast<size_t>(TransformType::World)]._11);
        m_transformsDirty = false;
    }
    m_loadedTransforms = wanted;
}

TextureHandle GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels) {
    uint32_t possible = 1;
    while (((width | height) >> possible) != 0) {
        ++possible;
    }
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        levels == 0 || levels > possible) {
        return {};
    }
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->levels = levels;
    glGenTextures(1, &texture->name);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    for (uint32_t level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                     static_cast<GLsizei>(std::max(1u, width >> level)),
                     static_cast<GLsizei>(std::max(1u, height >> level)), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    m_statesDirty = true;
    return TextureHandle{m_textureObjects.Add(std::move(texture))};
}

bool GlDevice::SetTextureLevel(TextureHandle handle, uint32_t level, const uint8_t* rgba) {
    Texture* texture = m_textureObjects.Find(handle.value);
    if (!texture || level >= texture->levels || !rgba) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                    static_cast<GLsizei>(std::max(1u, texture->width >> level)),
                    static_cast<GLsizei>(std::max(1u, texture->height >> level)), GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    m_statesDirty = true;
    return true;
}

void GlDevice::ReleaseTexture(TextureHandle handle) {
    if (Texture* texture = m_textureObjects.Find(handle.value)) {
        glDeleteTextures(1, &texture->name);
        m_textureObjects.Remove(handle.value);
        m_statesDirty = true;
    }
}

void GlDevice::SetTexture(uint32_t stage, TextureHandle texture) {
    if (stage < kMaxTextureStages && m_textures[stage].value != texture.value) {
        m_textures[stage] = texture;
        m_statesDirty = true;
    }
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

// Only operations the stage combiner builds may be claimed: a Dot3 or bump claim would make the
// engine pick effects that this device draws as something else.
DeviceCaps GlDevice::GetDeviceCaps() {
    return DeviceCaps{kDevCapsHwTransformAndLight, 0};
}

std::unique_ptr<GlRenderSystem> GlRenderSystem::Create() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    return std::unique_ptr<GlRenderSystem>(new GlRenderSystem());
}

GlRenderSystem::~GlRenderSystem() = default;

// The back buffer lives off screen, so every size the game offers exists in both depths.
std::vector<DisplayMode> GlRenderSystem::GetAdapterModes() {
    std::vector<DisplayMode> modes;
    for (const auto& [width, height] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}}) {
        modes.push_back({width, height, ColorFormat::R5G6B5});
        modes.push_back({width, height, ColorFormat::X8R8G8B8});
    }
    return modes;
}

DisplayMode GlRenderSystem::GetAdapterDisplayMode() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return {1024, 768, ColorFormat::X8R8G8B8};
    }
    const ColorFormat format =
        SDL_BITSPERPIXEL(desktop.format) == 16 ? ColorFormat::R5G6B5 : ColorFormat::X8R8G8B8;
    return {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h), format};
}

bool GlRenderSystem::CheckDepthStencil(DepthFormat depth, ColorFormat, ColorFormat) {
    return depth == DepthFormat::D16 || depth == DepthFormat::D32 || depth == DepthFormat::D24X8 ||
           depth == DepthFormat::D24S8;
}

std::unique_ptr<RenderDevice> GlRenderSystem::CreateDevice(const PresentParameters& parameters,
                                                           VertexProcessing) {
    return GlDevice::Create(parameters);
}

}  // namespace platform
