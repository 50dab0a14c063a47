#pragma once

#include <memory>

class CGfxDisplay;
class CGfxScreenMetrics;
class CGfxSceneContext;

// What drawing code of every room above the device reaches of the engine: its display, the
// screen metrics and the render switches. The engine is the one context, from the start of its
// construction to the end of its destruction; without an engine Get is null and such code draws
// nothing. A part reads as null while it is being made or destroyed.
class CGfxRenderContext {
public:
    CGfxRenderContext(const CGfxRenderContext&) = delete;
    CGfxRenderContext& operator=(const CGfxRenderContext&) = delete;

    static CGfxRenderContext* Get();

    CGfxDisplay* GetDisplay() const { return m_display.get(); }
    CGfxScreenMetrics* GetScreenMetrics() const { return m_screenMetrics.get(); }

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

protected:
    // Made and destroyed in the engine's order by the engine.
    std::unique_ptr<CGfxDisplay> m_display;
    std::unique_ptr<CGfxScreenMetrics> m_screenMetrics;

private:
    // Only the scene's context derives from it, so that each context is one.
    friend class CGfxSceneContext;
    CGfxRenderContext();
    ~CGfxRenderContext();
};
