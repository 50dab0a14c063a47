#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/gfx_string.h"

class CGfxMaterial;

// Base of everything drawn on the screen surface: sprites, text labels, the cursor, widgets,
// screens and HUD parts. Positions, sizes and scales are fractions of the back buffer. Every
// element is on a process-wide list for its whole life, so closing the display can release the
// device objects of all of them; the scene's 2D list decides what is drawn, by depth.
class CGfx2DElement {
public:
    // Depths above this belong to the background pass, the rest to the foreground pass; larger
    // depths are drawn first.
    static constexpr uint32_t kForegroundDepth = 0x0FFFFFFF;

    CGfx2DElement();
    virtual ~CGfx2DElement();
    CGfx2DElement(const CGfx2DElement&) = delete;
    CGfx2DElement& operator=(const CGfx2DElement&) = delete;

    virtual void SetPos(float, float) {}
    virtual void SetSize(float, float) {}
    virtual void GetPos(float& x, float& y);
    virtual void GetSize(float& w, float& h);
    virtual void SetUV(float, float, float, float) {}
    virtual void GetUV(float& uL, float& vT, float& uR, float& vB);
    virtual void SetType(uint32_t) {}
    virtual uint32_t GetType() { return 0; }
    virtual CGfxMaterial* GetMaterial() { return nullptr; }
    virtual void SetColor(float, float, float, float) {}
    virtual void GetColor(float& r, float& g, float& b, float& a);
    virtual void SetScale(float, float) {}
    virtual void GetScale(float& sx, float& sy);
    virtual float GetScaledHeight() { return -1; }
    virtual float GetScaledWidth() { return -1; }
    virtual void Rebuild() {}
    virtual void Render() {}
    virtual const char* GetText() { return nullptr; }
    virtual void SetText(const CGfxString&) {}
    virtual void ReleaseDeviceObjects() {}
    virtual void Show() { m_visible = true; }
    virtual void Hide() { m_visible = false; }

    bool IsVisible() const { return m_visible; }
    void SetDepth(uint32_t depth) { m_depth = depth; }
    uint32_t GetDepth() const { return m_depth; }

    // Releases the device objects of every element, in list order (the display closes).
    static void ReleaseAll();
    static const std::vector<CGfx2DElement*>& GetElementList();

    // Whoever keeps elements in a draw list (the scene) learns here that one is being destroyed,
    // so a list never holds a deleted element; an empty function removes the listener.
    using RemovalListener = std::function<void(CGfx2DElement* element)>;
    static void SetRemovalListener(RemovalListener listener);

protected:
    bool m_visible = true;
    uint32_t m_depth = kForegroundDepth;
};
