#pragma once

#include <array>
#include <cstdint>

#include "foundation/gfx_string.h"

class CGfxDisplay;
class CGfxTexture;

// Up to eight textures on consecutive texture stages; each further texture multiplies the result
// of the stage before. The stages hold one reference on each texture.
class CGfxTextureStages {
public:
    static constexpr uint32_t kMaxStages = 8;

    CGfxTextureStages() = default;
    virtual ~CGfxTextureStages();
    CGfxTextureStages(const CGfxTextureStages&) = delete;
    CGfxTextureStages& operator=(const CGfxTextureStages&) = delete;

    // Gets or loads the texture through the resource manager and puts it on the next stage;
    // with eight already present nothing is added. Returns the new count.
    uint32_t AddTexture(const CGfxString& name);
    void Clear();
    // Modulates and sets each texture on its stage, then disables the stage after the last.
    virtual void Apply(CGfxDisplay& display);

    uint32_t GetCount() const { return m_count; }
    CGfxTexture* GetTexture(uint32_t stage) const {
        return stage < m_count ? m_textures[stage] : nullptr;
    }

private:
    uint32_t m_count = 0;
    std::array<CGfxTexture*, kMaxStages> m_textures{};
};
