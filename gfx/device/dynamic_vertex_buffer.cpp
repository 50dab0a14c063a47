/*
 * Fills and draws a mesh held in one vertex and one index buffer on the display's device. Creation
 * sizes the buffers; a lock then publishes the mapped pointer through CGfxLockedMemory, and the
 * setters reach their bytes there by way of the vertex_fields functions, which take offsets from
 * the layout of the buffer's kind. Since that pointer is not kept in the object, finish filling
 * and unlock one buffer before locking another. Drawing binds format, vertices and indices, then
 * submits a triangle list.
 */
#include "gfx/device/dynamic_vertex_buffer.h"

#include <cstring>

#include "gfx/device/display.h"
#include "gfx/device/packed_color.h"

namespace {

constexpr uint32_t kLockFlags =
    platform::kLockDiscard | platform::kLockNoOverwrite | platform::kLockNoSysLock;

}  // namespace

namespace vertex_fields {

void Write3(const CGfxVertexLayout& layout, uint32_t offset, uint32_t vertex, float x, float y,
            float z) {
    // The 12 bytes are three 4-byte floats. A null from VertexField turns the call into a no-op,
    // so callers need not test whether the lock succeeded.
    if (uint8_t* at = CGfxLockedMemory::Get().VertexField(vertex, layout.stride, offset, 12)) {
        const float values[3] = {x, y, z};
        std::memcpy(at, values, sizeof values);
    }
}

void Read3(const CGfxVertexLayout& layout, uint32_t offset, uint32_t vertex, float& x, float& y,
           float& z) {
    // With no memory to read, x, y and z keep the values the caller passed in, so set them
    // beforehand if the lock may have failed.
    if (const uint8_t* at =
            CGfxLockedMemory::Get().VertexField(vertex, layout.stride, offset, 12)) {
        float values[3];
        std::memcpy(values, at, sizeof values);
        x = values[0];
        y = values[1];
        z = values[2];
    }
}

void WritePosition(const CGfxVertexLayout& layout, uint32_t vertex, float x, float y, float z) {
    Write3(layout, layout.position, vertex, x, y, z);
    // The reciprocal of z goes into a field of its own, looked up separately from the position, so
    // either write can be skipped without the other.
    if (uint8_t* at = CGfxLockedMemory::Get().VertexField(vertex, layout.stride, layout.rhw, 4)) {
        const float rhw = 1.0f / z;
        std::memcpy(at, &rhw, sizeof rhw);
    }
}

void WriteUV(const CGfxVertexLayout& layout, uint32_t vertex, float u, float v) {
    if (uint8_t* at = CGfxLockedMemory::Get().VertexField(vertex, layout.stride, layout.uv, 8)) {
        const float values[2] = {u, v};
        std::memcpy(at, values, sizeof values);
    }
}

void ReadUV(const CGfxVertexLayout& layout, uint32_t vertex, float& u, float& v) {
    if (const uint8_t* at =
            CGfxLockedMemory::Get().VertexField(vertex, layout.stride, layout.uv, 8)) {
        float values[2];
        std::memcpy(values, at, sizeof values);
        u = values[0];
        v = values[1];
    }
}

void WriteColor(const CGfxVertexLayout& layout, uint32_t vertex, float r, float g, float b,
                float a) {
    if (uint8_t* at = CGfxLockedMemory::Get().VertexField(vertex, layout.stride, layout.color, 4)) {
        // The four floats shrink to one 32-bit word, so the field is 4 bytes wide; 1, 1, 1, 1
        // becomes 0xFFFFFFFF.
        const uint32_t color = PackColor(r, g, b, a);
        std::memcpy(at, &color, sizeof color);
    }
}

// Adds base to each corner and exchanges the last two when the layout wants the opposite winding.
// Corners 0, 1, 2 with base 4 are stored as 4, 5, 6, or as 4, 6, 5 when swapped. Indices are 16
// bits wide, so every sum must stay within 65535.
void WriteFace(const CGfxVertexLayout& layout, uint32_t face, uint32_t a, uint32_t b, uint32_t c,
               uint32_t base) {
    uint16_t* at = CGfxLockedMemory::Get().Face(face);
    if (!at || layout.stride == 0) {
        return;
    }
    at[0] = static_cast<uint16_t>(a + base);
    at[1] = static_cast<uint16_t>((layout.swapFaceWinding ? c : b) + base);
    at[2] = static_cast<uint16_t>((layout.swapFaceWinding ? b : c) + base);
}

}  // namespace vertex_fields

CGfxDynamicVertexBuffer::CGfxDynamicVertexBuffer(uint32_t kind)
    : m_kind(kind), m_layout(CGfxVertexLayout::ForKind(kind)) {}

CGfxDynamicVertexBuffer::~CGfxDynamicVertexBuffer() {
    ReleaseVertexBuffer();
    ReleaseIndexBuffer();
}

// Clears the handle even when there is no device to release it on, so a repeated call does nothing
// more.
void CGfxDynamicVertexBuffer::ReleaseVertexBuffer() {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device && m_vertexBuffer) {
        device->ReleaseVertexBuffer(m_vertexBuffer);
    }
    m_vertexBuffer = {};
}

void CGfxDynamicVertexBuffer::ReleaseIndexBuffer() {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device && m_indexBuffer) {
        device->ReleaseIndexBuffer(m_indexBuffer);
    }
    m_indexBuffer = {};
}

// Replaces the vertex buffer, dropping the old contents, and starts each vertex white. The other
// fields are not written here and must be filled by the caller. It locks and unlocks internally,
// which resets the shared vertex pointer, so don't call it between another buffer's lock and
// unlock.
void CGfxDynamicVertexBuffer::CreateVertices(uint32_t vertexCount) {
    ReleaseVertexBuffer();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    m_vertexCount = vertexCount;
    // The product is taken in 64 bits so that the limit test sees the true size; in 32 bits a huge
    // count could wrap to a small one and pass.
    const uint64_t bytes = uint64_t{m_layout.stride} * vertexCount;
    if (!device || bytes == 0 || bytes > 0xFFFFFFFFu) {
        return;
    }
    m_vertexBuffer =
        device->CreateVertexBuffer(static_cast<uint32_t>(bytes), platform::kUsageWriteOnly,
                                   m_layout.fvf, platform::Pool::Managed);
    // SetColor writes through the locked pointer, so the loop has to sit between lock and unlock.
    LockVertices();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        SetColor(i, 1, 1, 1, 1);
    }
    UnlockVertices();
}

// Unlike the vertices, the indices get no starting values: set the faces before drawing them.
void CGfxDynamicVertexBuffer::CreateIndices(uint32_t faceCount) {
    ReleaseIndexBuffer();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    m_faceCount = faceCount;
    // A face is three 16-bit indices, 6 bytes; 100 faces take 600.
    const uint64_t bytes = uint64_t{faceCount} * 6;
    if (!device || bytes == 0 || bytes > 0xFFFFFFFFu) {
        return;
    }
    m_indexBuffer = device->CreateIndexBuffer(static_cast<uint32_t>(bytes),
                                              platform::kUsageWriteOnly, platform::Pool::Managed);
}

void CGfxDynamicVertexBuffer::LockVertices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    memory.vertices = device ? device->LockVertexBuffer(m_vertexBuffer, kLockFlags) : nullptr;
    // The size is published with the pointer and is 0 whenever the lock gave none, so the two
    // agree.
    memory.vertexBytes = memory.vertices ? m_layout.stride * m_vertexCount : 0;
}

void CGfxDynamicVertexBuffer::UnlockVertices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    // The device is told to unlock only if the lock had produced memory; the shared pointer and
    // size are cleared either way, so later setters no longer find this buffer.
    if (device && memory.vertices) {
        device->UnlockVertexBuffer(m_vertexBuffer);
    }
    memory.vertices = nullptr;
    memory.vertexBytes = 0;
}

void CGfxDynamicVertexBuffer::LockIndices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    // Vertex and index memory have separate fields in the shared record, so both buffers may be
    // locked at once.
    memory.indices = device ? device->LockIndexBuffer(m_indexBuffer, kLockFlags) : nullptr;
    memory.indexBytes = memory.indices ? m_faceCount * 6 : 0;
}

void CGfxDynamicVertexBuffer::UnlockIndices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device && memory.indices) {
        device->UnlockIndexBuffer(m_indexBuffer);
    }
    memory.indices = nullptr;
    memory.indexBytes = 0;
}

// Draws faceCount triangles starting at firstFace. The range is not compared with m_faceCount, so
// the caller must keep it inside the buffer.
void CGfxDynamicVertexBuffer::Draw(uint32_t firstFace, uint32_t faceCount) {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (!device || m_layout.stride == 0) {
        return;
    }
    ApplyFormat();
    device->SetStreamSource(m_vertexBuffer, m_layout.stride);
    device->SetIndices(m_indexBuffer, 0);
    // The start is counted in indices, not faces: firstFace 10 begins at index 30. The whole
    // vertex range is declared, since a face may use any vertex.
    device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, m_vertexCount,
                                 firstFace * 3, faceCount);
}

void CGfxDynamicVertexBuffer::DrawAll() {
    Draw(0, m_faceCount);
}

void CGfxDynamicVertexBuffer::SetPosition(uint32_t vertex, float x, float y, float z) {
    vertex_fields::WritePosition(m_layout, vertex, x, y, z);
}

void CGfxDynamicVertexBuffer::GetPosition(uint32_t vertex, float& x, float& y, float& z) {
    vertex_fields::Read3(m_layout, m_layout.position, vertex, x, y, z);
}

void CGfxDynamicVertexBuffer::SetNormal(uint32_t vertex, float x, float y, float z) {
    vertex_fields::Write3(m_layout, m_layout.normal, vertex, x, y, z);
}

void CGfxDynamicVertexBuffer::GetNormal(uint32_t vertex, float& x, float& y, float& z) {
    vertex_fields::Read3(m_layout, m_layout.normal, vertex, x, y, z);
}

// The set number is ignored: every set reads and writes the layout's single UV field.
void CGfxDynamicVertexBuffer::SetUV(uint32_t vertex, uint32_t, float u, float v) {
    vertex_fields::WriteUV(m_layout, vertex, u, v);
}

void CGfxDynamicVertexBuffer::GetUV(uint32_t vertex, uint32_t, float& u, float& v) {
    vertex_fields::ReadUV(m_layout, vertex, u, v);
}

void CGfxDynamicVertexBuffer::SetColor(uint32_t vertex, float r, float g, float b, float a) {
    vertex_fields::WriteColor(m_layout, vertex, r, g, b, a);
}

void CGfxDynamicVertexBuffer::SetFace(uint32_t face, uint32_t a, uint32_t b, uint32_t c) {
    vertex_fields::WriteFace(m_layout, face, a, b, c, 0);
}

void CGfxDynamicVertexBuffer::ApplyFormat() {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    // A zero format leaves the device's current one in place.
    if (device && m_layout.fvf != 0) {
        device->SetVertexShader(m_layout.fvf);
    }
}
