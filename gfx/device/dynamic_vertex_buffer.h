/*
 * Declares a vertex buffer class that owns its device handles, plus the field functions it shares
 * with other buffer classes. Callers create vertices and indices, lock, set fields, unlock, then
 * draw. The field functions hold no buffer themselves: they take a layout and act on whatever
 * memory is currently locked.
 */
#pragma once

#include <cstdint>

#include "foundation/text_buffer.h"
#include "gfx/device/vertex_buffer.h"
#include "platform/device/render_device.h"

// Geometry in device buffers of its own, in the layout of its kind.
class CGfxDynamicVertexBuffer : public CGfxVertexBuffer {
public:
    explicit CGfxDynamicVertexBuffer(uint32_t kind);
    ~CGfxDynamicVertexBuffer() override;

    void CreateIndices(uint32_t faceCount) override;
    void CreateVertices(uint32_t vertexCount) override;
    // Both counts are those last requested from the create calls, not sizes read back from the
    // device.
    uint32_t GetVertexCount() override { return m_vertexCount; }
    uint32_t GetFaceCount() override { return m_faceCount; }
    void LockVertices() override;
    void UnlockVertices() override;
    void LockIndices() override;
    void UnlockIndices() override;
    void Draw(uint32_t firstFace, uint32_t faceCount) override;
    void DrawAll() override;
    void SetPosition(uint32_t vertex, float x, float y, float z) override;
    void GetPosition(uint32_t vertex, float& x, float& y, float& z) override;
    void SetNormal(uint32_t vertex, float x, float y, float z) override;
    void GetNormal(uint32_t vertex, float& x, float& y, float& z) override;
    void SetUV(uint32_t vertex, uint32_t set, float u, float v) override;
    void GetUV(uint32_t vertex, uint32_t set, float& u, float& v) override;
    void SetColor(uint32_t vertex, float r, float g, float b, float a) override;
    void SetFace(uint32_t face, uint32_t a, uint32_t b, uint32_t c) override;
    void ApplyFormat() override;

    uint32_t GetKind() const { return m_kind; }
    // The object keeps ownership: the handle stops being valid at the next CreateVertices or at
    // destruction, so fetch it again rather than storing it.
    platform::VertexBufferHandle GetVertexBuffer() const { return m_vertexBuffer; }
    platform::IndexBufferHandle GetIndexBuffer() const { return m_indexBuffer; }

private:
    void ReleaseVertexBuffer();
    void ReleaseIndexBuffer();

    CTextBuffer m_unusedText;
    uint32_t m_kind;
    uint32_t m_vertexCount = 0;
    uint32_t m_faceCount = 0;
    // Held by reference, so the layout ForKind returns has to outlive this buffer.
    const CGfxVertexLayout& m_layout;
    platform::VertexBufferHandle m_vertexBuffer;
    platform::IndexBufferHandle m_indexBuffer;
};

// Field writers shared by the buffer classes.
namespace vertex_fields {
// The offset picks the field within a vertex, which lets positions and normals share one function.
void Write3(const CGfxVertexLayout& layout, uint32_t offset, uint32_t vertex, float x, float y,
            float z);
void Read3(const CGfxVertexLayout& layout, uint32_t offset, uint32_t vertex, float& x, float& y,
           float& z);
void WritePosition(const CGfxVertexLayout& layout, uint32_t vertex, float x, float y, float z);
void WriteUV(const CGfxVertexLayout& layout, uint32_t vertex, float u, float v);
void ReadUV(const CGfxVertexLayout& layout, uint32_t vertex, float& u, float& v);
void WriteColor(const CGfxVertexLayout& layout, uint32_t vertex, float r, float g, float b,
                float a);
// A nonzero base lets faces numbered from 0 address vertices placed further along in a buffer.
void WriteFace(const CGfxVertexLayout& layout, uint32_t face, uint32_t a, uint32_t b, uint32_t c,
               uint32_t base);
}  // namespace vertex_fields
