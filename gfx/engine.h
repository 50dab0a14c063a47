#pragma once

#include <cstdint>
#include <memory>

#include "gfx/registered_object.h"

namespace platform {
class Window;
}

class CGfxDisplay;
class CGfxResourceManager;
class CGfxScreenMetrics;

// The one engine object: owns the display and the engine's shared parts, keeps the main window,
// the render switches and the capability bytes, and draws one frame per RenderFrame.
class CGfxEngine : public CGfxRegisteredObject {
public:
    CGfxEngine();
    ~CGfxEngine() override;

    static CGfxEngine* Get();

    CGfxDisplay* GetDisplay() const { return m_display.get(); }
    CGfxScreenMetrics* GetScreenMetrics() const { return m_screenMetrics.get(); }
    CGfxResourceManager* GetResourceManager() const { return m_resourceManager.get(); }
    platform::Window* GetWindow() const { return m_window; }
    void SetWindow(platform::Window* window) { m_window = window; }
    // [0] bump mapping, [1] dot-product blending, [2] vertex shaders, [3] hardware T&L.
    uint8_t* GetCaps() { return m_caps; }

    void RenderFrame();

    // The render switches, read on every use; only the developer dialog changes them.
    bool switchAnimation = true;
    bool switchGlows = true;
    bool switchNodemapcheck = true;
    bool switch2DElements = true;
    bool switchCamera = true;
    bool switchSkydome = true;
    bool switchWeather = true;
    bool switchParticles = true;
    bool switchTexture = true;
    bool switchRenderState = true;
    bool switchMaterial = true;
    bool switchClear = true;

private:
    std::unique_ptr<CGfxResourceManager> m_resourceManager;
    std::unique_ptr<CGfxDisplay> m_display;
    std::unique_ptr<CGfxScreenMetrics> m_screenMetrics;
    platform::Window* m_window = nullptr;
    uint8_t m_caps[4] = {};
};
