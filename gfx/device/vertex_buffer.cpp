/*
 * Supplies the field offsets of each vertex kind and turns vertex and face numbers into checked
 * addresses within the locked memory.
 */
#include "gfx/device/vertex_buffer.h"

namespace {

constexpr uint32_t kNone = CGfxVertexLayout::kNone;

// Indexed by kind, with the last row for kinds that have no layout. In kind 1 the normal at 12
// ends where the colour starts, at 24.
constexpr CGfxVertexLayout kLayouts[] = {
    {0x112, 32, 0, kNone, 12, kNone, 24, true},
    {0x152, 36, 0, kNone, 12, 24, 28, true},
    {0x144, 28, 0, 12, kNone, 16, 20, false},
    {0, 0, kNone, kNone, kNone, kNone, kNone, false},
};

}  // namespace

const CGfxVertexLayout& CGfxVertexLayout::ForKind(uint32_t kind) {
    return kLayouts[kind < 3 ? kind : 3];
}

CGfxLockedMemory& CGfxLockedMemory::Get() {
    static CGfxLockedMemory memory;
    return memory;
}

uint8_t* CGfxLockedMemory::VertexField(uint32_t vertex, uint32_t stride, uint32_t offset,
                                       uint32_t size) const {
    if (!vertices || offset == kNone) {
        return nullptr;
    }
    // Computed in 64 bits so a large vertex number cannot wrap past the check; vertex 2 with
    // stride 36 and offset 12 starts at 84.
    const uint64_t at = uint64_t{vertex} * stride + offset;
    if (at + size > vertexBytes) {
        return nullptr;
    }
    return vertices + at;
}

uint16_t* CGfxLockedMemory::Face(uint32_t face) const {
    if (!indices || (uint64_t{face} + 1) * 6 > indexBytes) {
        return nullptr;
    }
    return reinterpret_cast<uint16_t*>(indices + uint64_t{face} * 6);
}
