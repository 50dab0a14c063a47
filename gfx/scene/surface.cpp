/*
 * Reads a node's materials from script and applies them by index. A block holds either one plain
 * statement list, giving one material, or a run of sub-surfaces, giving one each in the order they
 * appear. The component owns what it collects, and rendering applies the first.
 */
#include "gfx/scene/surface.h"

#include "foundation/gfx_script.h"
#include "foundation/token_stream.h"
#include "gfx/resources/material_reader.h"
#include "gfx/scene/class_desc.h"

namespace {

constexpr int32_t kSurfaceSlot = 7;

CGfxComponent* NewSurface() {
    return new CGfxSurface;
}

bool IsSubsurface(const CGfxToken& token) {
    return token.GetType() == CGfxToken::kText && token.GetString() == "subsurface";
}

}  // namespace

const CGfxClassDesc CGfxSurface::s_classDesc("surface", NewSurface, kSurfaceSlot);

CGfxSurface::CGfxSurface() {
    SetClassDesc(&s_classDesc);
}

void CGfxSurface::ReadScript(CGfxScript& script) {
    if (CGfxTokenStream* stream = script.GetStream()) {
        ReadBlock(*stream);
    }
}

void CGfxSurface::ReadBlock(CGfxTokenStream& stream) {
    CGfxToken token;
    stream.Next(token);  // the block begin, not checked
    stream.Next(token);
    if (!IsSubsurface(token)) {
        // The token just read is already the first statement, so it is passed on with the stream;
        // otherwise it would be lost.
        AddMaterial(ParseMaterial(stream, token));
        return;
    }
    // Each sub-surface reads up to the end of its own braces; the token after it either starts
    // the next sub-surface or is the surface block's end.
    while (IsSubsurface(token)) {
        AddMaterial(ParseMaterial(stream, token));
        stream.Next(token);
    }
}

CGfxMaterial* CGfxSurface::ParseMaterial(CGfxTokenStream& stream, CGfxToken& token) {
    return ParseMaterialStatements(stream, token, MaterialStatements::Surface);
}

// Takes ownership. A null is skipped and takes no index, so if the second of three is null, the
// third gets index 1.
void CGfxSurface::AddMaterial(CGfxMaterial* material) {
    if (material != nullptr) {
        m_materials.emplace_back(material);
    }
}

CGfxMaterial* CGfxSurface::GetMaterialAt(uint32_t index) const {
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

// An index without a material applies nothing.
void CGfxSurface::ApplyMaterial(uint32_t index) {
    if (CGfxMaterial* material = GetMaterialAt(index)) {
        material->Apply();
    }
}

void CGfxSurface::Render() {
    ApplyMaterial(0);
}
