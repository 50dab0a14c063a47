#pragma once

#include <cstdint>
#include <vector>

#include "foundation/gfx_string.h"
#include "gfx/device/registered_object.h"

class CGfxAnimationData;
class CGfxBitmapInfo;
class CGfxMesh;
class CGfxTexture;

// The cache of the engine's named resources: whoever needs one asks by name and gets the one
// already made, or a new one made, loaded and kept. Names compare exactly (callers lower texture
// names, "bitmap" blocks lower theirs). The manager holds one reference on each texture it made;
// a lookup that finds one adds none. Bitmap infos are owned outright.
class CGfxResourceManager : public CGfxRegisteredObject {
public:
    // How long a texture that only the manager holds may go unused before DropUnusedTextures
    // frees it, in engine milliseconds.
    static constexpr uint32_t kUnusedTextureAge = 5000;

    CGfxResourceManager();
    ~CGfxResourceManager() override;

    static CGfxResourceManager* Get();

    // Each lookup tells through found, when given, whether it found an object already kept.
    CGfxTexture* CreateTexture(const CGfxString& name, bool* found = nullptr);
    // Keeps the first info of a name; a later one of the same name is deleted.
    void AddBitmapInfo(CGfxBitmapInfo* info);
    CGfxBitmapInfo* FindBitmapInfo(const CGfxString& name, bool* found = nullptr);
    void DropUnusedTextures();
    // The mesh of that name, loaded from name + ".object" when missing; null (and nothing kept)
    // when it cannot be loaded, so a later request tries again.
    CGfxMesh* CreateGeometry(const CGfxString& name, bool* found = nullptr);
    // A new private copy of the mesh name + ".object" holds, made from a copy read from the file
    // once and kept for further copies (never drawn itself); null, and nothing kept, when it
    // cannot be loaded.
    CGfxMesh* CopyGeometry(const CGfxString& name);
    // The animation set of that name, built by running the script of that name when missing;
    // null when the script builds none, or when the script asks for the set it is building.
    CGfxAnimationData* CreateAnimation(const CGfxString& name, bool* found = nullptr);

    const std::vector<CGfxTexture*>& GetTextures() const;
    const std::vector<CGfxBitmapInfo*>& GetBitmapInfos() const;
    const std::vector<CGfxAnimationData*>& GetAnimations() const;
};
