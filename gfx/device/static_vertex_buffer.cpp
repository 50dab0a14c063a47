/*
 * Places one object's vertices and faces in runs of the shared pool buffers and writes, draws and
 * re-places them there. The create methods reserve the runs, a lock publishes the pool's memory
 * through CGfxLockedMemory, and the setters write into it at the run's base. Unlocking withdraws
 * that memory again. Validate refreshes the bases after the pool has moved a run and raises the
 * flags that tell the owner to refill.
 */
#include "gfx/device/static_vertex_buffer.h"

#include "gfx/device/display.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/device/static_buffer_pool.h"

namespace {

const CGfxVertexLayout& Layout() {
    return CGfxVertexLayout::ForKind(1);
}

// Turns the unplaced marker into offset 0, so that the marker's huge value never enters the index
// arithmetic.
uint32_t Offset(uint32_t base) {
    return base == CGfxStaticVertexBuffer::kUnplaced ? 0 : base;
}

}  // namespace

// The allocators are attached only here, so the pool must exist before this object is built; a
// pool created later is not picked up.
CGfxStaticVertexBuffer::CGfxStaticVertexBuffer() {
    if (CGfxStaticBufferPool* pool = CGfxStaticBufferPool::Get()) {
        m_vertexSlot.SetAllocator(&pool->GetVertexAllocator());
        m_faceSlot.SetAllocator(&pool->GetFaceAllocator());
    }
}

void CGfxStaticVertexBuffer::CreateVertices(uint32_t vertexCount) {
    m_vertexCount = vertexCount;
    m_vertexSlot.Allocate(vertexCount);
    m_vertexBase = m_vertexSlot.GetIndex();
    // A new run holds none of this object's data yet, so it counts as lost until the owner fills
    // it.
    m_verticesLost = 1;
}

void CGfxStaticVertexBuffer::CreateIndices(uint32_t faceCount) {
    m_faceCount = faceCount;
    m_faceSlot.Allocate(faceCount);
    m_faceBase = m_faceSlot.GetIndex();
    m_indicesLost = 1;
}

// Locks the pool's whole vertex buffer, not just this object's run. That is why the setters add
// the base to every vertex number, and why they compare it with m_vertexCount first: the locked
// length alone would let a write land in a neighbour's run.
void CGfxStaticVertexBuffer::LockVertices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    CGfxStaticBufferPool* pool = CGfxStaticBufferPool::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    memory.vertices =
        pool && device ? device->LockVertexBuffer(pool->GetVertexBuffer(), platform::kLockNoSysLock)
                       : nullptr;
    // The length is zero whenever the pointer is null, so the two always agree.
    memory.vertexBytes =
        memory.vertices ? pool->GetVertexCapacity() * CGfxStaticBufferPool::kVertexSize : 0;
}

void CGfxStaticVertexBuffer::UnlockVertices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    CGfxStaticBufferPool* pool = CGfxStaticBufferPool::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    // A lock that failed left a null pointer and has nothing to unlock. The shared memory is
    // cleared in either case, so later writes find no target.
    if (pool && device && memory.vertices) {
        device->UnlockVertexBuffer(pool->GetVertexBuffer());
    }
    memory.vertices = nullptr;
    memory.vertexBytes = 0;
}

// Works like LockVertices for the index buffer, with a length of six bytes per face of the pool's
// capacity.
void CGfxStaticVertexBuffer::LockIndices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    CGfxStaticBufferPool* pool = CGfxStaticBufferPool::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    memory.indices = pool && device
                         ? device->LockIndexBuffer(pool->GetIndexBuffer(), platform::kLockNoSysLock)
                         : nullptr;
    memory.indexBytes =
        memory.indices ? pool->GetFaceCapacity() * CGfxStaticBufferPool::kFaceSize : 0;
}

void CGfxStaticVertexBuffer::UnlockIndices() {
    CGfxLockedMemory& memory = CGfxLockedMemory::Get();
    CGfxStaticBufferPool* pool = CGfxStaticBufferPool::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (pool && device && memory.indices) {
        device->UnlockIndexBuffer(pool->GetIndexBuffer());
    }
    memory.indices = nullptr;
    memory.indexBytes = 0;
}

void CGfxStaticVertexBuffer::Draw(uint32_t firstFace, uint32_t faceCount) {
    CGfxStaticBufferPool* pool = CGfxStaticBufferPool::Get();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    // Both runs must have a real place. kUnplaced means no create call has set the base, and
    // kNoRun is the slot's own marker; drawing with either would address other geometry or lie
    // outside the buffers.
    if (!pool || !device || m_vertexBase == CGfxPoolSlot::kNoRun ||
        m_faceBase == CGfxPoolSlot::kNoRun || m_vertexBase == kUnplaced ||
        m_faceBase == kUnplaced) {
        return;
    }
    device->SetVertexShader(Layout().fvf);
    device->SetStreamSource(pool->GetVertexBuffer(), CGfxStaticBufferPool::kVertexSize);
    // The base index is 0 because the stored face indexes already count from the start of the
    // pool's vertex buffer.
    device->SetIndices(pool->GetIndexBuffer(), 0);
    // The start is counted in indexes, three per face: with the face run at 100 and firstFace 2 it
    // is 306. The caller keeps the requested range within this object's faces.
    device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, m_vertexBase, m_vertexCount,
                                 (m_faceBase + firstFace) * 3, faceCount);
}

void CGfxStaticVertexBuffer::DrawAll() {
    Draw(0, m_faceCount);
}

void CGfxStaticVertexBuffer::SetPosition(uint32_t vertex, float x, float y, float z) {
    if (vertex < m_vertexCount) {
        vertex_fields::WritePosition(Layout(), Offset(m_vertexBase) + vertex, x, y, z);
    }
}

void CGfxStaticVertexBuffer::SetNormal(uint32_t vertex, float x, float y, float z) {
    if (vertex < m_vertexCount) {
        vertex_fields::Write3(Layout(), Layout().normal, Offset(m_vertexBase) + vertex, x, y, z);
    }
}

// The set number is ignored, since the layout has a single texture coordinate.
void CGfxStaticVertexBuffer::SetUV(uint32_t vertex, uint32_t, float u, float v) {
    if (vertex < m_vertexCount) {
        vertex_fields::WriteUV(Layout(), Offset(m_vertexBase) + vertex, u, v);
    }
}

void CGfxStaticVertexBuffer::SetColor(uint32_t vertex, float r, float g, float b, float a) {
    if (vertex < m_vertexCount) {
        vertex_fields::WriteColor(Layout(), Offset(m_vertexBase) + vertex, r, g, b, a);
    }
}

void CGfxStaticVertexBuffer::SetFace(uint32_t face, uint32_t a, uint32_t b, uint32_t c) {
    if (face < m_faceCount) {
        // The vertex base is passed along with the three local numbers, so the vertices must have
        // been placed before the faces are written.
        vertex_fields::WriteFace(Layout(), Offset(m_faceBase) + face, a, b, c,
                                 Offset(m_vertexBase));
    }
}

void CGfxStaticVertexBuffer::ApplyFormat() {
    if (platform::RenderDevice* device = CGfxDisplay::GetDevice()) {
        device->SetVertexShader(Layout().fvf);
    }
}

// Faces are handled before vertices because the face step may clear m_indicesLost, and the vertex
// step must be able to raise it again. The flags describe this call only: a second call that finds
// nothing moved clears them, so the owner refills between calls.
void CGfxStaticVertexBuffer::Validate() {
    if (m_faceSlot.Validate()) {
        m_faceBase = m_faceSlot.GetIndex();
        m_indicesLost = 1;
    } else {
        m_indicesLost = 0;
    }
    if (m_vertexSlot.Validate()) {
        m_vertexBase = m_vertexSlot.GetIndex();
        m_verticesLost = 1;
        // Faces refer to vertices by their position in the pool, so moving the vertex run makes
        // the stored indexes wrong even if the face run stayed where it was.
        m_indicesLost = 1;
    } else {
        m_verticesLost = 0;
    }
}
