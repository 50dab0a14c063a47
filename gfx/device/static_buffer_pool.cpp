/*
 * Owns the single pool through a function-local pointer and ties the two device buffers to its
 * lifetime. Create and Release replace or drop that pointer, the constructor makes the buffers and
 * the destructor hands them back. The allocators only divide up the capacity; the buffers hold the
 * actual memory.
 */
#include "gfx/device/static_buffer_pool.h"

#include "foundation/log.h"
#include "gfx/device/display.h"

namespace {

std::unique_ptr<CGfxStaticBufferPool>& Pool() {
    static std::unique_ptr<CGfxStaticBufferPool> pool;
    return pool;
}

}  // namespace

CGfxStaticBufferPool* CGfxStaticBufferPool::Get() {
    return Pool().get();
}

void CGfxStaticBufferPool::Create(uint32_t vertexCapacity, uint32_t faceCapacity,
                                  bool hardwareProcessing) {
    // Drops the old pool first, so its buffers go back to the device before the new ones are
    // requested. The assignment alone would keep both alive for a moment.
    Pool().reset();
    Pool() =
        std::make_unique<CGfxStaticBufferPool>(vertexCapacity, faceCapacity, hardwareProcessing);
}

void CGfxStaticBufferPool::Release() {
    Pool().reset();
}

CGfxStaticBufferPool::CGfxStaticBufferPool(uint32_t vertexCapacity, uint32_t faceCapacity,
                                           bool hardwareProcessing)
    : m_vertexCapacity(vertexCapacity),
      m_faceCapacity(faceCapacity),
      m_vertexAllocator(vertexCapacity),
      m_faceAllocator(faceCapacity) {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    // Usage and memory pool follow the same flag and have to change together.
    const uint32_t usage =
        hardwareProcessing ? 0 : platform::kUsageWriteOnly | platform::kUsageSoftwareProcessing;
    const platform::Pool pool =
        hardwareProcessing ? platform::Pool::Default : platform::Pool::SystemMem;
    const uint32_t vertexBytes = vertexCapacity * kVertexSize;
    const uint32_t indexBytes = faceCapacity * kFaceSize;
    LogPrint("Creating static vertex buffer, size:%d bytes\n", static_cast<int>(vertexBytes));
    LogPrint("Creating static index buffer, size:%d bytes\n", static_cast<int>(indexBytes));
    if (device) {
        // 0x152 is the format value of the kind 1 layout, whose stride equals kVertexSize; a
        // change to one needs the others changed too.
        m_vertexBuffer = device->CreateVertexBuffer(vertexBytes, usage, 0x152, pool);
        m_indexBuffer = device->CreateIndexBuffer(indexBytes, usage, pool);
    }
}

CGfxStaticBufferPool::~CGfxStaticBufferPool() {
    // The buffers are handed back only while the display still has a device, so Release belongs
    // before the device goes away.
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device) {
        device->ReleaseVertexBuffer(m_vertexBuffer);
        device->ReleaseIndexBuffer(m_indexBuffer);
    }
}
