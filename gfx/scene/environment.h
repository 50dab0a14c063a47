#pragma once

#include "foundation/gfx_color.h"

// A scene's fog colour, ambient colour and view distance, applied once per camera pass. Fog runs
// from a quarter of the view distance to all of it.
class CGfxEnvironment {
public:
    CGfxEnvironment() = default;
    virtual ~CGfxEnvironment() = default;

    void SetFogColor(const CGfxColor& color) { m_fogColor = color; }
    void SetAmbientColor(const CGfxColor& color) { m_ambientColor = color; }
    void SetViewDistance(float distance) { m_viewDistance = distance; }
    const CGfxColor& GetFogColor() const { return m_fogColor; }
    const CGfxColor& GetAmbientColor() const { return m_ambientColor; }
    float GetViewDistance() const { return m_viewDistance; }

    // Sets the display's fog colour and ambient light and the engine scene's view distance.
    void Apply() const;

private:
    CGfxColor m_fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    CGfxColor m_ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_viewDistance = 900.0f;
};
