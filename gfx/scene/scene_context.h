#pragma once

#include <memory>

#include "gfx/device/render_context.h"

class CGfxCamera;
class CGfxEngine;
class CGfxScene;
class CGfxScreenAnchor;

// The render context with what code of the scene room and those above it reaches: the scene, the
// engine's cameras and its shared screen anchor. The engine is the one context (see
// CGfxRenderContext).
class CGfxSceneContext : public CGfxRenderContext {
public:
    static CGfxSceneContext* Get();

    CGfxScene* GetScene() const { return m_scene.get(); }
    // The first camera of the engine's list; the others follow through CGfxCamera::GetNext.
    CGfxCamera* GetCameras() const { return m_cameras.get(); }
    CGfxScreenAnchor* GetScreenAnchor() const { return m_screenAnchor.get(); }

protected:
    std::unique_ptr<CGfxScene> m_scene;
    // Only the first camera of the list is the engine's own.
    std::unique_ptr<CGfxCamera> m_cameras;
    std::unique_ptr<CGfxScreenAnchor> m_screenAnchor;

private:
    // Only the engine derives from it.
    friend class CGfxEngine;
    CGfxSceneContext();
    ~CGfxSceneContext();
};
