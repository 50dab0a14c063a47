#pragma once

#include <cstdint>
#include <memory>

#include "gfx/engine/registered_object.h"

namespace platform {
class Window;
}

class CGfxCamera;
class CGfxDisplay;
class CGfxResourceManager;
class CGfxScene;
class CGfxScreenAnchor;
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
    CGfxScene* GetScene() const { return m_scene.get(); }
    // The first camera of the engine's list; the others follow through CGfxCamera::GetNext.
    CGfxCamera* GetCameras() const { return m_cameras.get(); }
    CGfxScreenAnchor* GetScreenAnchor() const { return m_screenAnchor.get(); }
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
    std::unique_ptr<CGfxScene> m_scene;
    // Only the first camera of the list is the engine's own.
    std::unique_ptr<CGfxCamera> m_cameras;
    std::unique_ptr<CGfxScreenAnchor> m_screenAnchor;
    platform::Window* m_window = nullptr;
    uint8_t m_caps[4] = {};
};
