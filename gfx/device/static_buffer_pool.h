#pragma once

#include <cstdint>
#include <memory>

#include "gfx/device/pool_allocator.h"
#include "platform/device/render_device.h"

// One large shared vertex buffer (kind 1 layout) and index buffer that static geometry takes runs
// of. It exists from device creation to display close, and only when the display is told to use
// static buffers.
class CGfxStaticBufferPool {
public:
    static constexpr uint32_t kVertexSize = 36;
    static constexpr uint32_t kFaceSize = 6;

    // Null while there is no pool.
    static CGfxStaticBufferPool* Get();
    static void Create(uint32_t vertexCapacity, uint32_t faceCapacity, bool hardwareProcessing);
    static void Release();

    CGfxStaticBufferPool(uint32_t vertexCapacity, uint32_t faceCapacity, bool hardwareProcessing);
    ~CGfxStaticBufferPool();

    CGfxPoolAllocator& GetVertexAllocator() { return m_vertexAllocator; }
    CGfxPoolAllocator& GetFaceAllocator() { return m_faceAllocator; }
    platform::VertexBufferHandle GetVertexBuffer() const { return m_vertexBuffer; }
    platform::IndexBufferHandle GetIndexBuffer() const { return m_indexBuffer; }
    uint32_t GetVertexCapacity() const { return m_vertexCapacity; }
    uint32_t GetFaceCapacity() const { return m_faceCapacity; }

private:
    uint32_t m_vertexCapacity;
    uint32_t m_faceCapacity;
    platform::VertexBufferHandle m_vertexBuffer;
    platform::IndexBufferHandle m_indexBuffer;
    CGfxPoolAllocator m_vertexAllocator;
    CGfxPoolAllocator m_faceAllocator;
};
