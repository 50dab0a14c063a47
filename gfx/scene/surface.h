#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/resources/material.h"
#include "gfx/scene/component.h"

class CGfxClassDesc;
class CGfxScript;
class CGfxToken;
class CGfxTokenStream;

// The "surface" node component (fixed slot 7): the materials of a node, a main one and, for
// meshes with sub-ranges, further ones chosen by index in order of appearance. Its block is the
// material statement list, or a series of "subsurface" blocks of statements. The geometry
// component applies it when it draws.
class CGfxSurface : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    CGfxSurface();
    CGfxSurface(const CGfxSurface&) = delete;
    CGfxSurface& operator=(const CGfxSurface&) = delete;

    // Reads the block that follows in the script's current token stream.
    void ReadScript(CGfxScript& script) override;
    // Applies material 0.
    void Render() override;
    // The statements from the current token up to a block end, as a new material.
    virtual CGfxMaterial* ParseMaterial(CGfxTokenStream& stream, CGfxToken& token);

    // Reads a "surface" block from the stream (its begin comes first).
    void ReadBlock(CGfxTokenStream& stream);
    void AddMaterial(CGfxMaterial* material);
    CGfxMaterial* GetMaterial() const { return GetMaterialAt(0); }
    // Null for an index at or past the count.
    CGfxMaterial* GetMaterialAt(uint32_t index) const;
    void ApplyMaterial(uint32_t index);
    uint32_t GetMaterialCount() const { return uint32_t(m_materials.size()); }
    const std::vector<std::unique_ptr<CGfxMaterial>>& GetMaterials() const { return m_materials; }

private:
    std::vector<std::unique_ptr<CGfxMaterial>> m_materials;
};
