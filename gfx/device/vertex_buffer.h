#pragma once

#include <cstdint>

#include "foundation/ref_object.h"

// The interface of all device geometry: create, lock, write vertices and faces in the layout of
// the buffer's kind, draw. Its own operations do nothing.
//
// Vertex kinds: 0 position, normal, one texture coordinate (32 bytes); 1 as 0 plus a diffuse
// colour (36 bytes); 2 screen position with rhw, diffuse colour, one texture coordinate (28
// bytes); 3 no layout.
class CGfxVertexBuffer : public CRefObject {
public:
    ~CGfxVertexBuffer() override = default;

    virtual void CreateIndices(uint32_t) {}
    virtual void CreateVertices(uint32_t) {}
    virtual uint32_t GetVertexCount() { return 0; }
    virtual uint32_t GetFaceCount() { return 0; }
    virtual void LockVertices() {}
    virtual void UnlockVertices() {}
    virtual void LockIndices() {}
    virtual void UnlockIndices() {}
    virtual void Draw(uint32_t, uint32_t) {}
    virtual void DrawAll() {}
    virtual void SetPosition(uint32_t, float, float, float) {}
    virtual void GetPosition(uint32_t, float&, float&, float&) {}
    virtual void SetNormal(uint32_t, float, float, float) {}
    virtual void GetNormal(uint32_t, float&, float&, float&) {}
    virtual void SetUV(uint32_t, uint32_t, float, float) {}
    virtual void GetUV(uint32_t, uint32_t, float&, float&) {}
    virtual void SetColor(uint32_t, float, float, float, float) {}
    virtual void SetFace(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual void ApplyFormat() {}
    virtual bool IndicesLost() { return false; }
    virtual bool VerticesLost() { return false; }
    virtual void Validate() {}
};

// The layout of one vertex kind; offsets of fields a kind lacks are kNone.
struct CGfxVertexLayout {
    static constexpr uint32_t kNone = 0xFFFFFFFF;

    uint32_t fvf;
    uint32_t stride;
    uint32_t position;
    uint32_t rhw;
    uint32_t normal;
    uint32_t color;
    uint32_t uv;
    bool swapFaceWinding;  // faces given (a, b, c) are stored (a, c, b)

    static const CGfxVertexLayout& ForKind(uint32_t kind);
};

// The one locked vertex and index memory of the process (one buffer is locked at a time); the
// writers check every access against the locked length, and write nothing while unlocked.
struct CGfxLockedMemory {
    uint8_t* vertices = nullptr;
    uint32_t vertexBytes = 0;
    uint8_t* indices = nullptr;
    uint32_t indexBytes = 0;

    static CGfxLockedMemory& Get();
    // The field of a vertex, or null when it lies outside the locked memory.
    uint8_t* VertexField(uint32_t vertex, uint32_t stride, uint32_t offset, uint32_t size) const;
    // The three indexes of a face, or null outside the locked memory.
    uint16_t* Face(uint32_t face) const;
};
