#pragma once

#include <cstdint>
#include <memory>

#include "gfx/device/registered_object.h"
#include "gfx/scene/scene_context.h"

namespace platform {
class Window;
}

class CGfxResourceManager;

// The one engine object: owns the display, given the main window, and the engine's shared parts,
// and draws one frame per RenderFrame. The rooms below reach its parts through the contexts it
// derives from.
class CGfxEngine : public CGfxRegisteredObject, public CGfxSceneContext {
public:
    // The display opens its devices in the window; without one (tests) they draw off screen.
    explicit CGfxEngine(platform::Window* window = nullptr);
    ~CGfxEngine() override;

    static CGfxEngine* Get();

    CGfxResourceManager* GetResourceManager() const { return m_resourceManager.get(); }
    platform::Window* GetWindow() const;
    // [0] bump mapping, [1] dot-product blending, [2] vertex shaders, [3] hardware T&L.
    uint8_t* GetCaps();

    void RenderFrame();

private:
    std::unique_ptr<CGfxResourceManager> m_resourceManager;
};
