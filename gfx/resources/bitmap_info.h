#pragma once

#include <cstdint>

#include "foundation/gfx_string.h"

class CGfxTokenStream;

// What file a texture name stands for and at what size it loads: built by a "bitmap" block and
// owned by the resource manager.
class CGfxBitmapInfo {
public:
    // Sides outside this range are clamped, so a script cannot ask for an empty or huge texture.
    static constexpr uint32_t kMinSide = 1;
    static constexpr uint32_t kMaxSide = 4096;

    CGfxBitmapInfo() = default;
    virtual ~CGfxBitmapInfo();

    void SetName(const CGfxString& name) { m_name = name; }
    const CGfxString& GetName() const { return m_name; }
    void SetImageFile(const CGfxString& file) { m_imageFile = file; }
    const CGfxString& GetImageFile() const { return m_imageFile; }
    void SetAlphaMapFile(const CGfxString& file) { m_alphaMapFile = file; }
    const CGfxString& GetAlphaMapFile() const { return m_alphaMapFile; }

    void SetHasAlphaMap(uint8_t has) { m_hasAlphaMap = has; }
    uint8_t HasAlphaMap() const { return m_hasAlphaMap; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() const { return m_alpha; }
    void SetSize(int64_t width, int64_t height);
    void GetSize(uint32_t& width, uint32_t& height) const;
    void SetMinSize(int64_t width, int64_t height);
    void GetMinSize(uint32_t& width, uint32_t& height) const;
    void SetAlphaQuality(uint32_t quality) { m_alphaQuality = quality; }
    uint32_t GetAlphaQuality() const { return m_alphaQuality; }

private:
    CGfxString m_name;
    CGfxString m_imageFile;
    CGfxString m_alphaMapFile;
    uint8_t m_hasAlphaMap = 0;
    float m_alpha = 1.0f;
    uint32_t m_width = 256;
    uint32_t m_height = 256;
    uint32_t m_minWidth = 2;
    uint32_t m_minHeight = 2;
    uint32_t m_alphaQuality = 1;
};

// Reads a "bitmap" block from the stream, right after the word: null when no block begins there.
// Words: "name" (lowered), "map", "alphamap", "alpha", "alphaquality" (0 or 1 only), "size" or
// "dim", "minsize" or "mindim"; other words and tokens are skipped up to the block end.
CGfxBitmapInfo* ReadBitmap(CGfxTokenStream& stream);
