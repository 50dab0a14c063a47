#pragma once

#include <cstdint>
#include <string>

#include "foundation/gfx_string.h"
#include "foundation/ref_object.h"
#include "gfx/device/device_resource.h"
#include "platform/device/render_device.h"

class CGfxBitmapInfo;

// A named, reference-counted texture that (re)creates its device texture from the image file its
// bitmap info names. Made only by the resource manager; the device texture may be dropped at any
// time (Loose) and is loaded again by the next Apply.
class CGfxTexture : public CGfxDeviceResource, public CRefObject {
public:
    CGfxTexture();
    ~CGfxTexture() override;

    // Loads under the given name, or under the stored name when name is null.
    void Load(const char* name);
    // Makes the device texture from an image file held in memory; a file that cannot be decoded
    // leaves no device texture and is not reported.
    void Create(const uint8_t* data, uint32_t size);
    // Sets the texture on a stage, loading it first when it has no device texture.
    void Apply(uint32_t stage);
    uint32_t GetLastUse() const { return m_lastUse; }

    void Restore() override;
    void Loose() override;

    const CGfxString& GetName() const { return m_name; }
    const CGfxString& GetImageFile() const { return m_imageFile; }
    const CGfxString& GetAlphaMapFile() const { return m_alphaMapFile; }
    const CGfxBitmapInfo* GetBitmapInfo() const { return m_bitmapInfo; }
    platform::TextureHandle GetDeviceTexture() const { return m_deviceTexture; }

    // The file a texture loads: the lowered image file without its extension, followed by the
    // alpha-map file without its extension, then ".dds" ("tree.tga" + "treea.tga" gives
    // "treetreea.dds"). A name of fewer than four characters has no extension to cut.
    static std::string FileBase(const CGfxString& imageFile, const CGfxString& alphaMapFile);
    // The size a texture of the given full size and minimum loads at for a texture detail 0..5:
    // each step below 5 halves both sides, never below the minimum.
    static void LoadSize(uint32_t detail, uint32_t width, uint32_t height, uint32_t minWidth,
                         uint32_t minHeight, uint32_t& outWidth, uint32_t& outHeight);

private:
    void ReleaseDeviceTexture();
    void ReportMissingFile(const std::string& base);

    CGfxString m_name;
    CGfxString m_imageFile;
    CGfxString m_alphaMapFile;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_minWidth = 0;
    uint32_t m_minHeight = 0;
    platform::TextureHandle m_deviceTexture;
    const CGfxBitmapInfo* m_bitmapInfo = nullptr;
    uint32_t m_lastUse;
};

// Drops the device texture of every texture alive, so each reloads, at the current texture detail
// and depth, on its next use. The display calls it when it closes and when those settings change.
void LooseAllTextures();
