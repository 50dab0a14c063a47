#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/device/material_colors.h"
#include "gfx/device/registered_object.h"
#include "platform/device/render_device.h"

namespace platform {
class Window;
}

class CGfxGammaRamp;
class CGfxRecordList;
class CGfxScreenMetrics;

// The program's drawing device: opens it in a mode and size, sets the engine's default states,
// owns the gamma ramp, and closes it with every device-bound resource released first. There is
// no reset: every change of mode, size or depth is a close followed by a new creation.
class CGfxDisplay : public CGfxRegisteredObject {
public:
    // Steps other parts of the engine hang on the open and close sequences, each run in its place.
    enum class Hook {
        LooseTextures,          // close, first; also when texture detail or depth change
        LooseMeshes,            // close, second
        Release2DElements,      // close, third
        LooseParticleBuffers,   // close, fourth
        CreateParticleBuffers,  // creation, after the device and its static buffer pool
        UpdateCamera,           // creation, after the capabilities
        RestoreMeshes,          // creation, last
        Count
    };
    static void SetHook(Hook hook, std::function<void()> step);

    // Devices open in the window (none: off screen) and report their back-buffer size to the
    // metrics (none: to nobody).
    CGfxDisplay(platform::Window* window, CGfxScreenMetrics* metrics);
    ~CGfxDisplay() override;

    // The window the next device opens in.
    void SetWindow(platform::Window* window) { m_window = window; }
    platform::Window* GetWindow() const { return m_window; }

    // Builds the two off-screen target records; the engine calls it right after construction.
    void BuildTargetRecords();

    bool CreateDevice(uint32_t mode, uint32_t width, uint32_t height);
    bool Recreate();
    bool SetMode(uint32_t mode);
    bool SetResolution(uint32_t width, uint32_t height);
    void Close();

    bool IsReady() const { return m_ready; }
    static platform::RenderDevice* GetDevice();
    void GetSize(uint32_t& width, uint32_t& height) const;
    uint32_t GetMode() const { return m_mode; }
    bool Has16BitMode() const { return m_has16BitMode; }
    bool Has32BitMode() const { return m_has32BitMode; }
    bool HasHardwareVertexProcessing() const { return m_hardwareVertexProcessing; }
    void SetColorDepth(uint32_t choice) { m_colorDepth = choice; }
    uint32_t GetColorDepth() const { return m_colorDepth; }

    uint32_t GetTextureDetail() const { return m_textureDetail; }
    void SetTextureDetail(uint32_t detail);
    void IncreaseTextureDetail();
    void DecreaseTextureDetail();
    uint32_t GetTextureDepthHigh() const { return m_textureDepthHigh; }
    void SetTextureDepthHigh(uint32_t high);
    uint32_t GetAnimationRate() const { return m_animationRate; }
    void SetAnimationRate(uint32_t rate);
    void SetUseStaticBuffers(bool use) { m_useStaticBuffers = use; }
    bool GetUseStaticBuffers() const { return m_useStaticBuffers; }
    CGfxGammaRamp* GetGammaRamp() const { return m_gammaRamp.get(); }
    void DetectCaps();
    // The device's capability bytes, found by DetectCaps: [0] bump mapping, [1] dot-product
    // blending, [2] vertex shaders, [3] hardware T&L.
    uint8_t* GetCaps() { return m_caps; }

    const platform::PresentParameters& GetPresentParameters() const { return m_present; }
    const CGfxMaterialColors& GetDefaultMaterialColors() const { return m_defaultMaterialColors; }
    const std::vector<std::unique_ptr<CGfxRecordList>>& GetTargetRecords() const {
        return m_targetRecords;
    }

    // The cached render modes: a mode equal to the cached one sets nothing.
    void SetBlendMode(uint32_t mode);
    void SetCullMode(uint32_t mode);
    void SetAlphaTest(uint32_t mode);
    void SetZMode(uint32_t mode);
    void SetFogMode(uint32_t mode);
    void SetLightingMode(uint32_t mode);

    void Clear();
    void ClearWithColor(float r, float g, float b, float a);
    void BeginScene();
    void EndScene();
    void Present();
    void EnableLighting();
    void EnableAlphaBlend();
    void FogOn();
    void FogOff();
    void SetFogColor(float r, float g, float b, float a);
    void SetFogRange(float start, float end);
    void SetAlphaRef(float value);
    void SetAmbient(float r, float g, float b, float a);
    void SetClearColor(float r, float g, float b, float a);
    uint32_t GetClearColor() const { return m_clearColor; }
    void SetStageModulate(uint32_t stage);
    void DisableStage(uint32_t stage);

    // Writes the frame on screen as "<engine time>.bmp" in the working directory; a frame that
    // cannot be read or a file that cannot be written leaves no file.
    void SaveScreenshot();

private:
    platform::DepthFormat ChooseDepthFormat(platform::ColorFormat adapterFormat);
    bool CheckDepthFormat(platform::DepthFormat depth, platform::ColorFormat adapter,
                          platform::ColorFormat renderTarget);
    void FindModes();
    void SetDefaultStates();
    void ResetModeCaches();
    void SetRenderState(platform::RenderState state, uint32_t value);
    static void RunHook(Hook hook);

    platform::Window* m_window;
    CGfxScreenMetrics* m_metrics;
    uint8_t m_caps[4] = {};

    bool m_has16BitMode = false;
    bool m_has32BitMode = false;
    uint32_t m_colorDepth = 0;
    platform::ColorFormat m_format16 = platform::ColorFormat::Unknown;
    platform::ColorFormat m_format32 = platform::ColorFormat::Unknown;
    std::unique_ptr<platform::RenderSystem> m_system;
    platform::PresentParameters m_present;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<std::unique_ptr<CGfxRecordList>> m_targetRecords;
    uint32_t m_mode = 0;
    bool m_ready = false;
    uint32_t m_textureDetail = 5;
    uint32_t m_animationRate = 10;
    uint32_t m_textureDepthHigh = 1;
    uint32_t m_clearColor = 0xFF000000;
    CGfxMaterialColors m_defaultMaterialColors;
    bool m_useStaticBuffers = false;
    std::unique_ptr<CGfxGammaRamp> m_gammaRamp;
    bool m_hardwareVertexProcessing = false;
    uint32_t m_blendMode = 0;
    uint32_t m_cullMode = 0;
    uint32_t m_alphaTestMode = 0;
    uint32_t m_zMode = 0;
    uint32_t m_fogMode = 0;
    uint32_t m_lightingMode = 0;
    std::unique_ptr<platform::RenderDevice> m_device;
};
