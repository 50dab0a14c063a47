#pragma once

#include <cstdint>

#include "gfx/device/registered_object.h"

// The back-buffer size of the current device, for code that places things in screen fractions.
class CGfxScreenMetrics : public CGfxRegisteredObject {
public:
    struct RenderInfo {
        bool first = false;
        bool second = true;
        float distance = 1000.0f;
    };

    void SetBackBufferSize(uint32_t width, uint32_t height) {
        m_width = width;
        m_height = height;
    }
    void GetBackBufferSize(uint32_t& width, uint32_t& height) const {
        width = m_width;
        height = m_height;
    }
    // Stored by the default render states; nothing reads it.
    void SetRenderInfo(const RenderInfo& info) { m_renderInfo = info; }
    const RenderInfo& GetRenderInfo() const { return m_renderInfo; }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    RenderInfo m_renderInfo;
};
