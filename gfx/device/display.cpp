/*
 * Opens and closes the rendering device and passes render states on to it. CreateDevice picks the
 * formats, places the window, tries hardware and then software vertex processing, and finally
 * applies the default states and runs the creation hooks. Close runs the release hooks while the
 * device still exists, then destroys it. Drawing and state calls go through one file-wide device
 * pointer and mostly do nothing while it is null. The mode setters remember their last value to
 * skip repeated device calls, so that memory has to be reset for each new device.
 */
#include "gfx/device/display.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/engine_time.h"
#include "foundation/log.h"
#include "gfx/device/gamma_ramp.h"
#include "gfx/device/packed_color.h"
#include "gfx/device/record_list.h"
#include "gfx/device/screen_metrics.h"
#include "gfx/device/screenshot.h"
#include "gfx/device/static_buffer_pool.h"
#include "platform/sdl/window.h"

using platform::ColorFormat;
using platform::DepthFormat;
using platform::RenderState;
using platform::TextureStageState;

namespace {

// Non-owning: it points at the device held by a display's m_device. CreateDevice sets it after a
// successful creation and Close clears it before the device is destroyed.
platform::RenderDevice* g_device = nullptr;

constexpr uint32_t kStaticPoolVertices = 80000;
constexpr uint32_t kStaticPoolFaces = 120000;
constexpr uint32_t kMaxTextureDetail = 5;

// The table is a function-local static, built on first use, so a hook can be set from another
// file's static initialiser. All displays share it.
std::array<std::function<void()>, static_cast<size_t>(CGfxDisplay::Hook::Count)>& Hooks() {
    static std::array<std::function<void()>, static_cast<size_t>(CGfxDisplay::Hook::Count)> hooks;
    return hooks;
}

struct DepthCandidate {
    DepthFormat format;
    const char* line;
};

// The order is the preference, weakest first, because ChooseDepthFormat keeps the last supported
// entry.
constexpr DepthCandidate kDepthCandidates[] = {
    {DepthFormat::D16, "Depth/stencil format D3DFMT_D16 is supported.\n"},
    {DepthFormat::D32, "Depth/stencil format D3DFMT_D32 is supported.\n"},
    {DepthFormat::D15S1, "Depth/stencil format D3DFMT_D15S1 is supported.\n"},
    {DepthFormat::D24X8, "Depth/stencil format D3DFMT_D24X8 is supported.\n"},
    {DepthFormat::D24X4S4, "Depth/stencil format D3DFMT_D24X4S4 is supported.\n"},
    {DepthFormat::D24S8, "Depth/stencil format D3DFMT_D24S8 is supported.\n"},
};

bool Is16BitFormat(ColorFormat format) {
    return format == ColorFormat::R5G6B5 || format == ColorFormat::X1R5G5B5 ||
           format == ColorFormat::A1R5G5B5 || format == ColorFormat::A4R4G4B4;
}

bool Is32BitFormat(ColorFormat format) {
    return format == ColorFormat::A8R8G8B8 || format == ColorFormat::X8R8G8B8;
}

}  // namespace

// One step is kept per hook: a second call replaces the first, and an empty function removes it.
void CGfxDisplay::SetHook(Hook hook, std::function<void()> step) {
    Hooks()[static_cast<size_t>(hook)] = std::move(step);
}

void CGfxDisplay::RunHook(Hook hook) {
    const auto& step = Hooks()[static_cast<size_t>(hook)];
    if (step) {
        step();
    }
}

CGfxDisplay::CGfxDisplay(platform::Window* window, CGfxScreenMetrics* metrics)
    : m_window(window), m_metrics(metrics) {}

CGfxDisplay::~CGfxDisplay() {
    m_targetRecords.clear();
    Close();
}

// Each call appends two more lists, numbered 0 and 1 and holding one entry each, so it is meant to
// run once per display.
void CGfxDisplay::BuildTargetRecords() {
    for (uint32_t second = 0; second < 2; ++second) {
        auto list = std::make_unique<CGfxRecordList>(1, second);
        list->Reserve(1);
        list->Add(CGfxRecordList::Entry{320, 200, 0, 0});
        m_targetRecords.push_back(std::move(list));
    }
}

platform::RenderDevice* CGfxDisplay::GetDevice() {
    return g_device;
}

// Gives the size last asked of CreateDevice. It is stored before the device is made and survives
// Close, so it does not prove that a device is open.
void CGfxDisplay::GetSize(uint32_t& width, uint32_t& height) const {
    width = m_width;
    height = m_height;
}

// Needs m_system. The flags are cleared first because the display may be opened several times, and
// then the first match of each depth decides: if X8R8G8B8 is listed before A8R8G8B8, m_format32
// stays X8R8G8B8.
void CGfxDisplay::FindModes() {
    m_has16BitMode = false;
    m_has32BitMode = false;
    m_format16 = ColorFormat::Unknown;
    m_format32 = ColorFormat::Unknown;
    for (const platform::DisplayMode& mode : m_system->GetAdapterModes()) {
        if (!m_has16BitMode && Is16BitFormat(mode.format)) {
            m_has16BitMode = true;
            m_format16 = ColorFormat::R5G6B5;
        }
        if (!m_has32BitMode && Is32BitFormat(mode.format)) {
            m_has32BitMode = true;
            m_format32 = mode.format;
        }
    }
}

bool CGfxDisplay::CreateDevice(uint32_t mode, uint32_t width, uint32_t height) {
    // An open device is left as it is and the arguments are ignored, so Close has to come first
    // for a new mode or size to take effect.
    if (m_ready) {
        return true;
    }
    // An adapter object kept from a failed creation is replaced, never leaked.
    m_system = platform::CreateRenderSystem();
    if (!m_system) {
        return false;
    }
    FindModes();
    const platform::DisplayMode desktop = m_system->GetAdapterDisplayMode();
    m_present = platform::PresentParameters{};
    m_width = width;
    m_height = height;
    // Mode 1 is windowed and every other value is full screen. A window shares the desktop with
    // other programs, so its back buffer takes the desktop's format instead of the chosen colour
    // depth.
    if (mode == 1) {
        m_present.backBufferFormat = desktop.format;
        m_present.autoDepthStencilFormat = ChooseDepthFormat(desktop.format);
        m_present.swapEffect = platform::SwapEffect::Copy;
        m_present.windowed = true;
    } else {
        // Colour depth 0 asks for 16 bits and 1 for 32 bits. If the adapter lists no such mode, or
        // the choice is another value, the format stays Unknown and is passed on that way.
        ColorFormat format = ColorFormat::Unknown;
        if (m_colorDepth == 0 && m_has16BitMode) {
            format = m_format16;
        } else if (m_colorDepth == 1 && m_has32BitMode) {
            format = m_format32;
        }
        m_present.backBufferFormat = format;
        m_present.autoDepthStencilFormat = ChooseDepthFormat(format);
        m_present.swapEffect = platform::SwapEffect::Flip;
        m_present.windowed = false;
    }
    m_present.backBufferWidth = width;
    m_present.backBufferHeight = height;
    m_present.backBufferCount = 1;
    m_present.enableAutoDepthStencil = true;

    m_present.window = m_window;
    // The window gets its final size and style before the device is created on it. The last
    // argument is true for full screen.
    if (m_window) {
        m_window->Place(width, height, !m_present.windowed);
    }
    if (m_metrics) {
        m_metrics->SetBackBufferSize(width, height);
    }

    // Mixed processing lets the device switch between hardware and software vertices by a render
    // state, which is set to hardware just below.
    m_device = m_system->CreateDevice(m_present, platform::VertexProcessing::Mixed);
    if (m_device) {
        LogPrint("Using hardware vertexprocessing.\n");
        m_hardwareVertexProcessing = true;
        m_device->SetRenderState(RenderState::SoftwareVertexProcessing, 0);
    } else {
        // The fallback when no mixed device can be made. If this fails too, m_ready stays false
        // and m_mode keeps its old value, while the new width and height remain stored.
        m_device = m_system->CreateDevice(m_present, platform::VertexProcessing::Software);
        LogPrint("Using software vertexprocessing.\n");
        m_hardwareVertexProcessing = false;
        if (!m_device) {
            return false;
        }
    }
    // Has to precede the steps below: SetDefaultStates uses this pointer without a null check, and
    // DetectCaps returns early without it.
    g_device = m_device.get();

    if (m_useStaticBuffers) {
        CGfxStaticBufferPool::Create(kStaticPoolVertices, kStaticPoolFaces,
                                     m_hardwareVertexProcessing);
    }
    RunHook(Hook::CreateParticleBuffers);
    // Must come before SetDefaultStates. With a cull mode of 2 still cached from the previous
    // device, SetCullMode(2) would return early and the new device would never receive it.
    ResetModeCaches();
    SetDefaultStates();
    m_gammaRamp = std::make_unique<CGfxGammaRamp>();
    DetectCaps();
    RunHook(Hook::UpdateCamera);
    // Set before the last hook, so code run by RestoreMeshes already sees IsReady return true.
    m_ready = true;
    m_mode = mode;
    RunHook(Hook::RestoreMeshes);
    return true;
}

// Meant for use after Close, which keeps the mode and size. For example, a display closed at 800
// by 600 in mode 1 opens again with those values.
bool CGfxDisplay::Recreate() {
    return CreateDevice(m_mode, m_width, m_height);
}

bool CGfxDisplay::SetMode(uint32_t mode) {
    return CreateDevice(mode, m_width, m_height);
}

bool CGfxDisplay::SetResolution(uint32_t width, uint32_t height) {
    return CreateDevice(m_mode, width, height);
}

// Does nothing on a display that is not open, so the destructor can call it after an explicit
// Close. The hooks come first because the resources they drop belong to a device that must still
// be alive.
void CGfxDisplay::Close() {
    if (!m_ready) {
        return;
    }
    RunHook(Hook::LooseTextures);
    RunHook(Hook::LooseMeshes);
    RunHook(Hook::Release2DElements);
    RunHook(Hook::LooseParticleBuffers);
    CGfxStaticBufferPool::Release();
    LogPrint("Closing display.\n");
    m_gammaRamp.reset();
    // Cleared before the device is destroyed, so the guarded calls turn into no-ops instead of
    // using a dangling pointer. The render system goes last, after the device it created.
    g_device = nullptr;
    m_device.reset();
    m_system.reset();
    m_ready = false;
}

// The loop does not stop at the first hit. If D16 and D24X8 are supported, both are logged and
// D24X8 is returned. With no supported candidate the result is Unknown.
DepthFormat CGfxDisplay::ChooseDepthFormat(ColorFormat adapterFormat) {
    DepthFormat chosen = DepthFormat::Unknown;
    for (const DepthCandidate& candidate : kDepthCandidates) {
        if (CheckDepthFormat(candidate.format, adapterFormat, adapterFormat)) {
            LogPrint("%s", candidate.line);
            chosen = candidate.format;
        }
    }
    return chosen;
}

bool CGfxDisplay::CheckDepthFormat(DepthFormat depth, ColorFormat adapter,
                                   ColorFormat renderTarget) {
    return m_system && m_system->CheckDepthStencil(depth, adapter, renderTarget);
}

// Without a device the earlier capability bytes stay unchanged. Each byte comes from masking one
// flag out of the device's capability words.
void CGfxDisplay::DetectCaps() {
    if (!g_device) {
        return;
    }
    const platform::DeviceCaps caps = g_device->GetDeviceCaps();
    LogPrint("Detecting capabilities.\n");
    m_caps[1] = (caps.textureOpCaps & platform::kTexOpCapsDotProduct3) != 0;
    LogPrint(m_caps[1] ? " Dot3: Yes.\n" : " Dot3: No.\n");
    m_caps[0] = (caps.textureOpCaps & platform::kTexOpCapsBumpEnvMap) != 0;
    LogPrint(m_caps[0] ? " EMBM: Yes.\n" : " EMBM: No.\n");
    m_caps[3] = (caps.devCaps & platform::kDevCapsHwTransformAndLight) != 0;
    LogPrint(m_caps[3] ? " HWTnL: Yes.\n" : " HWTnL: No.\n");
    m_caps[2] = (caps.devCaps & platform::kDevCapsPureDevice) != 0;
    LogPrint(m_caps[2] ? " HW VertexShaders: Yes.\n" : " HW VertexShaders: No.\n");
}

// The value is stored unclamped, and the textures are dropped even if it did not change. They are
// loaded again on their next use, now at the new detail.
void CGfxDisplay::SetTextureDetail(uint32_t detail) {
    m_textureDetail = detail;
    RunHook(Hook::LooseTextures);
}

void CGfxDisplay::IncreaseTextureDetail() {
    // At the limit it returns before the hook, so a useless request does not cost a reload of all
    // textures. A larger value stored by SetTextureDetail is also left alone.
    if (m_textureDetail >= kMaxTextureDetail) {
        return;
    }
    ++m_textureDetail;
    RunHook(Hook::LooseTextures);
}

void CGfxDisplay::DecreaseTextureDetail() {
    if (m_textureDetail == 0) {
        return;
    }
    --m_textureDetail;
    RunHook(Hook::LooseTextures);
}

void CGfxDisplay::SetTextureDepthHigh(uint32_t high) {
    m_textureDepthHigh = high;
    RunHook(Hook::LooseTextures);
}

void CGfxDisplay::SetAnimationRate(uint32_t rate) {
    // The stored rate is never 0: a request for 0 becomes 1.
    m_animationRate = rate == 0 ? 1 : rate;
}

void CGfxDisplay::SetRenderState(RenderState state, uint32_t value) {
    if (g_device) {
        g_device->SetRenderState(state, value);
    }
}

// A new device starts from its own defaults, so the caches must forget the old device's modes.
void CGfxDisplay::ResetModeCaches() {
    // Zero matches no case in the setters, whose modes start at 1, so the first request for a real
    // mode reaches the device.
    m_blendMode = 0;
    m_cullMode = 0;
    m_alphaTestMode = 0;
    m_zMode = 0;
    m_fogMode = 0;
    m_lightingMode = 0;
}

// Runs with a live device and freshly reset caches, as CreateDevice arranges.
void CGfxDisplay::SetDefaultStates() {
    for (uint32_t stage = 0; stage < platform::kMaxTextureStages; ++stage) {
        g_device->SetTextureStageState(stage, TextureStageState::MagFilter, platform::kTexfLinear);
        g_device->SetTextureStageState(stage, TextureStageState::MinFilter, platform::kTexfLinear);
        g_device->SetTextureStageState(stage, TextureStageState::MipFilter, platform::kTexfLinear);
    }
    // Stage 0 multiplies the texture by the interpolated vertex colour, for colour and alpha
    // alike: a texel of 0.5 under a diffuse of 0.8 gives 0.4.
    g_device->SetTextureStageState(0, TextureStageState::ColorOp, platform::kTopModulate);
    g_device->SetTextureStageState(0, TextureStageState::AlphaOp, platform::kTopModulate);
    g_device->SetTextureStageState(0, TextureStageState::ColorArg1, platform::kTaTexture);
    g_device->SetTextureStageState(0, TextureStageState::ColorArg2, platform::kTaDiffuse);
    g_device->SetTextureStageState(0, TextureStageState::AlphaArg1, platform::kTaTexture);
    g_device->SetTextureStageState(0, TextureStageState::AlphaArg2, platform::kTaDiffuse);
    // Sets the same factors as blend mode 1 but bypasses the cache, so m_blendMode stays 0 and the
    // first SetBlendMode(1) sends them once more.
    SetRenderState(RenderState::SrcBlend, platform::kBlendSrcAlpha);
    SetRenderState(RenderState::DestBlend, platform::kBlendInvSrcAlpha);
    EnableAlphaBlend();
    SetAlphaRef(0.9f);
    if (m_metrics) {
        m_metrics->SetRenderInfo(CGfxScreenMetrics::RenderInfo{false, true, 1000.0f});
    }
    SetRenderState(RenderState::Ambient, 0xFFAAAAFF);
    SetRenderState(RenderState::ColorVertex, 1);
    SetRenderState(RenderState::AmbientMaterialSource, platform::kMcsColor1);
    SetRenderState(RenderState::DiffuseMaterialSource, platform::kMcsColor1);
    SetRenderState(RenderState::AmbientMaterialSource, platform::kMcsColor1);
    SetRenderState(RenderState::Ambient, 0xFF3333FF);
    // This also makes the clear colour opaque black, so a clear colour chosen before the device
    // was created does not survive.
    SetFogColor(0, 0, 0, 1);
    SetFogRange(300.5f, 1000.0f);
    FogOff();
    EnableLighting();
    // These go through the cached setters, which leaves the caches agreeing with the device:
    // counter-clockwise faces culled, alpha test off, depth test and writes on.
    SetCullMode(2);
    SetAlphaTest(2);
    SetZMode(1);
}

// Mode 1 is ordinary transparency, mode 2 adds source and target, and mode 3 adds the
// alpha-weighted source to the squared target. With source 0.8, alpha 0.5 and target 0.5, mode 3
// gives 0.4 + 0.25 = 0.65. An unknown mode is cached but leaves the device's factors as they were.
void CGfxDisplay::SetBlendMode(uint32_t mode) {
    if (mode == m_blendMode) {
        return;
    }
    m_blendMode = mode;
    switch (mode) {
        case 1:
            SetRenderState(RenderState::SrcBlend, platform::kBlendSrcAlpha);
            SetRenderState(RenderState::DestBlend, platform::kBlendInvSrcAlpha);
            break;
        case 2:
            SetRenderState(RenderState::SrcBlend, platform::kBlendOne);
            SetRenderState(RenderState::DestBlend, platform::kBlendOne);
            break;
        case 3:
            SetRenderState(RenderState::SrcBlend, platform::kBlendSrcAlpha);
            SetRenderState(RenderState::DestBlend, platform::kBlendDestColor);
            break;
        default:
            break;
    }
}

void CGfxDisplay::SetCullMode(uint32_t mode) {
    if (mode == m_cullMode) {
        return;
    }
    m_cullMode = mode;
    switch (mode) {
        case 1:
            SetRenderState(RenderState::CullMode, platform::kCullCW);
            break;
        case 2:
            SetRenderState(RenderState::CullMode, platform::kCullCCW);
            break;
        case 3:
            SetRenderState(RenderState::CullMode, platform::kCullNone);
            break;
        default:
            break;
    }
}

// Only mode 1 enables the test; any other new value turns it off.
void CGfxDisplay::SetAlphaTest(uint32_t mode) {
    if (mode == m_alphaTestMode) {
        return;
    }
    m_alphaTestMode = mode;
    SetRenderState(RenderState::AlphaTestEnable, mode == 1 ? 1 : 0);
}

void CGfxDisplay::SetZMode(uint32_t mode) {
    if (mode == m_zMode) {
        return;
    }
    m_zMode = mode;
    switch (mode) {
        case 1:
            SetRenderState(RenderState::ZEnable, 1);
            SetRenderState(RenderState::ZWriteEnable, 1);
            break;
        case 2:
            SetRenderState(RenderState::ZEnable, 0);
            SetRenderState(RenderState::ZWriteEnable, 0);
            break;
        // Tests against the depth already drawn without recording its own, so such a surface is
        // hidden by nearer ones but does not hide what is drawn after it.
        case 3:
            SetRenderState(RenderState::ZEnable, 1);
            SetRenderState(RenderState::ZWriteEnable, 0);
            break;
        default:
            break;
    }
}

// FogOn and FogOff write the cache themselves, so their direct callers and this setter share one
// record of the fog state.
void CGfxDisplay::SetFogMode(uint32_t mode) {
    if (mode == m_fogMode) {
        return;
    }
    m_fogMode = mode;
    if (mode == 1) {
        FogOn();
    } else if (mode == 2) {
        FogOff();
    }
}

void CGfxDisplay::SetLightingMode(uint32_t mode) {
    if (mode == m_lightingMode) {
        return;
    }
    m_lightingMode = mode;
    if (mode == 1) {
        SetRenderState(RenderState::AmbientMaterialSource, platform::kMcsColor1);
    } else if (mode == 2) {
        SetRenderState(RenderState::AmbientMaterialSource, platform::kMcsMaterial);
        SetRenderState(RenderState::AmbientMaterialSource, platform::kMcsColor1);
    }
}

void CGfxDisplay::Clear() {
    if (g_device) {
        // Depth is cleared to 1.0, the far end of the range, so the first surface drawn at a pixel
        // passes the usual nearer-than test.
        g_device->Clear(platform::kClearTarget | platform::kClearZBuffer, m_clearColor, 1.0f, 0);
    }
}

// The colour applies to this call only; m_clearColor is untouched and the next Clear uses it
// again.
void CGfxDisplay::ClearWithColor(float r, float g, float b, float a) {
    if (g_device) {
        g_device->Clear(platform::kClearTarget | platform::kClearZBuffer, PackColor(r, g, b, a),
                        1.0f, 0);
    }
}

void CGfxDisplay::BeginScene() {
    if (g_device) {
        g_device->BeginScene();
    }
}

void CGfxDisplay::EndScene() {
    if (g_device) {
        g_device->EndScene();
    }
}

void CGfxDisplay::Present() {
    if (g_device) {
        g_device->Present();
    }
}

void CGfxDisplay::EnableLighting() {
    SetRenderState(RenderState::Lighting, 1);
}

void CGfxDisplay::EnableAlphaBlend() {
    SetRenderState(RenderState::AlphaBlendEnable, 1);
}

// The direct switches keep the fog-mode cache true to the device, so that a material asking for
// fog off after the sky turned it back on really turns it off.
void CGfxDisplay::FogOn() {
    m_fogMode = 1;
    SetRenderState(RenderState::FogEnable, 1);
    // Linear vertex fog is what makes the start and end distances from SetFogRange count.
    SetRenderState(RenderState::FogVertexMode, platform::kFogLinear);
}

void CGfxDisplay::FogOff() {
    m_fogMode = 2;
    SetRenderState(RenderState::FogEnable, 0);
}

// The background is cleared to the fog colour, so fully fogged geometry merges with it. A
// different background needs SetClearColor after this call, since each of the two overwrites
// m_clearColor.
void CGfxDisplay::SetFogColor(float r, float g, float b, float a) {
    const uint32_t color = PackColor(r, g, b, a);
    SetRenderState(RenderState::FogColor, color);
    m_clearColor = color;
}

void CGfxDisplay::SetFogRange(float start, float end) {
    // Render states carry 32-bit integers, so the float's bit pattern is passed, not its rounded
    // value: 1000.0f goes out as 0x447A0000.
    SetRenderState(RenderState::FogStart, platform::FloatBits(start));
    SetRenderState(RenderState::FogEnd, platform::FloatBits(end));
}

void CGfxDisplay::SetAlphaRef(float value) {
    // The device compares against an 8-bit alpha, so the value is packed as a colour's alpha and
    // shifted down from the top byte. Pixels at or above it pass, and it matters only while the
    // alpha test is enabled.
    const uint32_t reference = PackColor(0, 0, 0, value) >> 24;
    SetRenderState(RenderState::AlphaRef, reference);
    SetRenderState(RenderState::AlphaFunc, platform::kCmpGreaterEqual);
}

void CGfxDisplay::SetAmbient(float r, float g, float b, float a) {
    SetRenderState(RenderState::Ambient, PackColor(r, g, b, a));
}

void CGfxDisplay::SetClearColor(float r, float g, float b, float a) {
    m_clearColor = PackColor(r, g, b, a);
}

void CGfxDisplay::SetStageModulate(uint32_t stage) {
    if (g_device) {
        g_device->SetTextureStageState(stage, TextureStageState::ColorOp, platform::kTopModulate);
        g_device->SetTextureStageState(stage, TextureStageState::AlphaOp, platform::kTopModulate);
    }
}

// In Direct3D's texture cascade a disabled colour stage also ends the stages after it, so
// disabling stage 1 leaves stage 0 alone to colour the pixel.
void CGfxDisplay::DisableStage(uint32_t stage) {
    if (g_device) {
        g_device->SetTextureStageState(stage, TextureStageState::ColorOp, platform::kTopDisable);
        g_device->SetTextureStageState(stage, TextureStageState::AlphaOp, platform::kTopDisable);
    }
}

void CGfxDisplay::SaveScreenshot() {
    if (!g_device) {
        return;
    }
    std::vector<uint8_t> pixels;
    if (!g_device->GetFrontBuffer(pixels)) {
        return;
    }
    // The name is the engine time cut to a whole number, so two captures within the same unit of
    // time get the same file name.
    const std::string name = std::to_string(static_cast<int32_t>(GetEngineTime())) + ".bmp";
    WriteScreenshotFile(name, m_width, m_height, pixels);
}
