#include "platform/gl/gl_device.h"

#include "platform/gl/gl_device_parts.h"
#include "platform/sdl/window.h"

namespace platform {

std::unique_ptr<RenderSystem> CreateGlRenderSystem() {
    return GlRenderSystem::Create();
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
