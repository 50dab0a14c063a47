#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/material.h"

class CGfxScript;
class CGfxToken;
class CGfxTokenStream;

// The "surface" node component: the materials of a node, a main one and, for meshes with
// sub-ranges, further ones chosen by index in order of appearance. Its block is the material
// statement list, or a series of "subsurface" blocks of statements.
//
// The component operations keep the order of the component interface (attach, read the block,
// static, game object, render, update, timer) so the class takes its place in the component
// registry under "surface", fixed slot 7.
class CGfxSurface {
public:
    static constexpr const char* kTypeName = "surface";
    static constexpr int kSlot = 7;

    CGfxSurface() = default;
    virtual ~CGfxSurface() = default;
    CGfxSurface(const CGfxSurface&) = delete;
    CGfxSurface& operator=(const CGfxSurface&) = delete;

    virtual void OnAttach() {}
    // Reads the block that follows in the script's current token stream.
    virtual void ReadScript(CGfxScript& script);
    virtual bool IsStatic() { return true; }
    virtual bool IsGameObject() { return false; }
    // Applies material 0.
    virtual void Render();
    virtual bool Update() { return false; }
    virtual void OnTimer() {}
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

private:
    std::vector<std::unique_ptr<CGfxMaterial>> m_materials;
};
