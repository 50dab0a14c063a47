/*
 * Reads a mesh and its sub-ranges from a script block and draws them with the placement and
 * surface found in the owning node's slots. ReadScript takes the mesh first, because segments are
 * checked against its face count and stored in the mesh itself. Render then picks between drawing
 * the mesh whole and drawing it range by range. The component holds one reference to its mesh and
 * gives it up on replacement or destruction.
 */
#include "gfx/scene/geometry.h"

#include <cmath>
#include <limits>

#include "foundation/box.h"
#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "foundation/token_stream.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/node.h"
#include "gfx/scene/surface.h"
#include "gfx/scene/transformation.h"

namespace {

constexpr int32_t kGeometrySlot = 1;
constexpr int32_t kTransformationSlot = 0;
constexpr int32_t kSurfaceSlot = 7;

CGfxComponent* NewGeometry() {
    return new CGfxGeometry;
}

// A script number as a non-negative count or index; -1 for what cannot be one.
int64_t Whole(float number) {
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // refused along with negative numbers.
    if (!(number >= 0.0f) || number > static_cast<float>(std::numeric_limits<uint32_t>::max())) {
        return -1;
    }
    // Fractions are dropped, so 2.9 becomes 2, while -0.5 has already been refused above.
    return static_cast<int64_t>(std::trunc(number));
}

}  // namespace

// The slot lies in the node's fixed range, so a node keeps one geometry and adding a second
// replaces the first.
const CGfxClassDesc CGfxGeometry::s_classDesc("geometry", NewGeometry, kGeometrySlot);

CGfxGeometry::CGfxGeometry() {
    SetClassDesc(&s_classDesc);
    // CGfxNode::Render passes over components without this flag.
    SetRenderable(true);
}

CGfxGeometry::~CGfxGeometry() {
    if (m_mesh) {
        m_mesh->Release();
    }
}

bool CGfxGeometry::TakeMesh(CGfxMesh* mesh) {
    if (!mesh) {
        return false;
    }
    // The new reference is taken before the old one is released, so taking the mesh already held
    // cannot drop its last reference in between.
    mesh->AddRef();
    if (m_mesh) {
        m_mesh->Release();
    }
    m_mesh = mesh;
    return true;
}

void CGfxGeometry::ReadScript(CGfxScript& script) {
    CGfxTokenStream* stream = script.GetStream();
    if (!stream) {
        return;
    }
    CGfxToken token;
    stream->Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return;
    }
    bool meshWasLoaded = false;
    while (stream->HasMore()) {
        stream->Next(token);
        if (token.GetType() == CGfxToken::kBlockEnd) {
            return;
        }
        if (token.GetType() == CGfxToken::kBlockBegin) {
            SkipRestOfBlock(*stream);
            continue;
        }
        if (token.GetType() != CGfxToken::kText) {
            continue;
        }
        const std::string& word = token.GetString();
        CGfxMesh* mesh = nullptr;
        if (word == "file") {
            const CGfxString name(ReadScriptName(*stream).c_str());
            CGfxResourceManager* manager = CGfxResourceManager::Get();
            // Cleared before each lookup, so the answer for an earlier "file" cannot carry over to
            // this one.
            meshWasLoaded = false;
            mesh = manager ? manager->CreateGeometry(name, &meshWasLoaded) : nullptr;
        } else if (word == "staticfile") {
            const CGfxString name(ReadScriptName(*stream).c_str());
            CGfxResourceManager* manager = CGfxResourceManager::Get();
            // A private copy is always new, so its sub-ranges always apply.
            mesh = manager ? manager->CopyGeometry(name) : CGfxMesh::LoadObjectFile(name.GetText());
            meshWasLoaded = false;
        } else if (word == "segment") {
            ReadSegment(*stream, meshWasLoaded);
            continue;
        } else {
            continue;
        }
        // With no mesh the remaining entries have nothing to apply to, so the block is consumed to
        // its end to leave the stream in step. A mesh taken earlier in the block stays.
        if (!TakeMesh(mesh)) {
            SkipRestOfBlock(*stream);
            return;
        }
    }
}

void CGfxGeometry::ReadSegment(CGfxTokenStream& stream, bool meshWasLoaded) {
    float numbers[3];
    // The numbers are read before the checks, so a segment that is ignored still leaves the stream
    // behind its last number.
    ReadScriptNumbers(stream, numbers, 3);
    // Sub-ranges live in the mesh and are seen by everyone sharing it; adding them again for a
    // mesh that was already loaded would draw its faces twice.
    if (!m_mesh || meshWasLoaded) {
        return;
    }
    const int64_t first = Whole(numbers[0]);
    const int64_t count = Whole(numbers[1]);
    const int64_t material = Whole(numbers[2]);
    // The sum is made in 64 bits and cannot wrap. With 100 faces, first 90 and count 10 is
    // accepted, while count 11 drops the segment.
    if (first < 0 || count < 0 || material < 0 || first + count > m_mesh->GetFaceCount()) {
        return;
    }
    CGfxSubRange& range = m_mesh->AddSubRange();
    range.firstFace = static_cast<uint32_t>(first);
    range.faceCount = static_cast<uint32_t>(count);
    range.surfaceIndex = static_cast<uint32_t>(material);
}

void CGfxGeometry::Render() {
    CGfxNode* node = GetOwner();
    if (!node || !m_mesh) {
        return;
    }
    // A node without a transformation still draws its mesh; this method then sets no world
    // transform for it.
    if (auto* transformation =
            dynamic_cast<CGfxTransformOnly*>(node->GetSlot(kTransformationSlot))) {
        transformation->GetTransform()->SetWorldTransform(0);
    }
    auto* surface = dynamic_cast<CGfxSurface*>(node->GetSlot(kSurfaceSlot));
    if (!surface) {
        return;
    }
    const uint32_t ranges = m_mesh->GetSubRangeCount();
    // A mesh without sub-ranges is drawn in one go with the surface's own Render, with no material
    // index involved.
    if (ranges == 0) {
        surface->Render();
        m_mesh->DrawAll();
        return;
    }
    for (uint32_t i = 0; i < ranges; ++i) {
        const uint32_t material = m_mesh->GetSubRange(i).surfaceIndex;
        // A sub-range naming a material the surface lacks is not drawn.
        if (material >= surface->GetMaterialCount()) {
            continue;
        }
        surface->ApplyMaterial(material);
        m_mesh->DrawSubRange(i);
    }
}

void CGfxGeometry::AddToBounds(CGfxBox& box) const {
    box.SetEmpty();
    if (!m_mesh) {
        box.AddPoint(CGfxVector());
        return;
    }
    m_mesh->AddToBox(box);
}
