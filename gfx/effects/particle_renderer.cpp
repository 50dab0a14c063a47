/*
 * Keeps one process-wide set of vertex buffers and a current index that says which of them is
 * written and drawn. A pass starts with BeginFrame, which goes back to the first buffer. For each
 * drawing the current buffer is locked, its quads are written, it is unlocked and drawn, and only
 * then may NextBuffer move on, because Unlock and Draw both look up the buffer by the current
 * index. The buffers are made on demand by Lock, or by CreateBuffers directly, and Loose drops
 * them until the next creation.
 */
#include "gfx/effects/particle_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "foundation/log.h"
#include "gfx/device/display.h"
#include "gfx/device/packed_color.h"

namespace {

constexpr uint32_t kVerticesPerQuad = 6;
constexpr uint32_t kLockFlags =
    platform::kLockDiscard | platform::kLockNoOverwrite | platform::kLockNoSysLock;
// Read by column, the tables give two triangles: corners (0,0), (1,0), (1,1) and then (0,0),
// (1,1), (0,1). The X and Y tables hold the same corners as -1 and 1, so texture and position must
// stay in the same order.
constexpr float kCornerU[kVerticesPerQuad] = {0, 1, 1, 0, 1, 0};
constexpr float kCornerV[kVerticesPerQuad] = {0, 0, 1, 0, 1, 1};
constexpr float kCornerX[kVerticesPerQuad] = {-1, 1, 1, -1, 1, -1};
constexpr float kCornerY[kVerticesPerQuad] = {-1, -1, 1, -1, 1, 1};
// Byte offsets in a vertex: four position floats take bytes 0 to 15, and two texture floats take
// 24 to 31, which ends exactly at kVertexSize.
constexpr uint32_t kDiffuseOffset = 16;
constexpr uint32_t kSpecularOffset = 20;
constexpr uint32_t kUvOffset = 24;

struct RendererState {
    std::array<platform::VertexBufferHandle, CGfxParticleRendererAPI::kBufferCount> buffers{};
    // A buffer whose last lock failed holds nothing of this frame and must not be drawn.
    std::array<bool, CGfxParticleRendererAPI::kBufferCount> filled{};
    uint32_t current = 0;
    // Starts true so that the first Lock creates the buffers.
    bool recreate = true;
    // Memory of the current buffer between Lock and Unlock, otherwise null; the quad writers do
    // nothing while it is null.
    uint8_t* locked = nullptr;
};

RendererState& State() {
    static RendererState state;
    return state;
}

// Quad 2, vertex 3 lies at (2 x 6 + 3) x 32 = byte 480. The last vertex of quad 1023 ends at 6144
// x 32 = 0x30000, the buffer size. The vertex number is not checked, so callers keep it below 6.
uint8_t* QuadVertex(uint32_t quad, uint32_t vertex) {
    uint8_t* locked = State().locked;
    if (!locked || quad >= CGfxParticleRendererAPI::kQuadsPerBuffer) {
        return nullptr;
    }
    return locked + (quad * kVerticesPerQuad + vertex) * CGfxParticleRendererAPI::kVertexSize;
}

void Put(uint8_t* at, uint32_t offset, const void* value, size_t size) {
    std::memcpy(at + offset, value, size);
}

// Writes everything in a vertex but its position. This is the one place that writes texture
// coordinates; the setters touch position, diffuse and specular only.
void FillQuads(uint8_t* memory) {
    const uint32_t white = 0xFFFFFFFF;
    const uint32_t black = 0;
    for (uint32_t quad = 0; quad < CGfxParticleRendererAPI::kQuadsPerBuffer; ++quad) {
        for (uint32_t v = 0; v < kVerticesPerQuad; ++v) {
            uint8_t* at =
                memory + (quad * kVerticesPerQuad + v) * CGfxParticleRendererAPI::kVertexSize;
            Put(at, kDiffuseOffset, &white, 4);
            Put(at, kSpecularOffset, &black, 4);
            Put(at, kUvOffset, &kCornerU[v], 4);
            Put(at, kUvOffset + 4, &kCornerV[v], 4);
        }
    }
}

}  // namespace

// Overwrites the handles without releasing them, so existing buffers must go through Loose first.
void CGfxParticleRendererAPI::CreateBuffers() {
    LogPrint("Creating vertex buffers for particle systems.\n");
    RendererState& state = State();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (!device) {
        // Without a device the request stays open, and a later Lock tries again.
        state.recreate = true;
        return;
    }
    state.recreate = false;
    for (uint32_t i = 0; i < kBufferCount; ++i) {
        state.buffers[i] =
            device->CreateVertexBuffer(kBufferBytes, 0, kFvf, platform::Pool::Default);
        // The fill below writes no positions, so the buffer does not count as drawable until Lock
        // succeeds on it.
        state.filled[i] = false;
        if (uint8_t* memory = device->LockVertexBuffer(state.buffers[i], kLockFlags)) {
            FillQuads(memory);
            device->UnlockVertexBuffer(state.buffers[i]);
        }
    }
}

void CGfxParticleRendererAPI::Loose() {
    RendererState& state = State();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    for (uint32_t i = 0; i < kBufferCount; ++i) {
        if (device && state.buffers[i]) {
            device->ReleaseVertexBuffer(state.buffers[i]);
        }
        // The handles are forgotten even when there is no device to release them to.
        state.buffers[i] = {};
        state.filled[i] = false;
    }
    // Stops the setters from writing through a pointer into a released buffer.
    state.locked = nullptr;
    state.recreate = true;
    LogPrint("void CGfxParticleRendererAPI::Loose()\n");
}

void CGfxParticleRendererAPI::BeginFrame() {
    State().current = 0;
}

void CGfxParticleRendererAPI::NextBuffer() {
    RendererState& state = State();
    // The index stops at 16, one past the last buffer. IsExhausted tests for exactly that value,
    // and every use of the index as a subscript must rule it out first.
    if (state.current < kBufferCount) {
        ++state.current;
    }
}

bool CGfxParticleRendererAPI::IsExhausted() {
    return State().current == kBufferCount;
}

bool CGfxParticleRendererAPI::Lock() {
    RendererState& state = State();
    if (state.current >= kBufferCount) {
        return false;
    }
    if (state.recreate) {
        CreateBuffers();
    }
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    const uint32_t index = state.current;
    state.locked = device ? device->LockVertexBuffer(state.buffers[index], kLockFlags) : nullptr;
    // Recorded for each buffer and kept after Unlock, since Draw runs later and must skip a buffer
    // whose lock failed.
    state.filled[index] = state.locked != nullptr;
    return state.locked != nullptr;
}

void CGfxParticleRendererAPI::Unlock() {
    RendererState& state = State();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device && state.locked && state.current < kBufferCount) {
        device->UnlockVertexBuffer(state.buffers[state.current]);
    }
    state.locked = nullptr;
}

// x and y are the centre and size is the full edge: size 10 at (100, 50) spans 95 to 105 and 45 to
// 55. The angle is in radians and turns the quad counterclockwise on a screen whose y grows
// downwards; at a quarter turn the corner (95, 45) moves to (95, 55).
void CGfxParticleRendererAPI::SetQuad(uint32_t quad, float x, float y, float z, float size,
                                      float angle) {
    const float h = size / 2.0f;
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    const float rhw = 1.0f;
    for (uint32_t v = 0; v < kVerticesPerQuad; ++v) {
        uint8_t* at = QuadVertex(quad, v);
        // A missing lock or a quad out of range fails for all six vertices alike, so the first
        // null ends the loop.
        if (!at) {
            return;
        }
        const float dx = kCornerX[v] * h;
        const float dy = kCornerY[v] * h;
        float position[4] = {x + dx, y + dy, z, rhw};
        if (angle != 0.0f) {
            position[0] = x + dx * c + dy * s;
            position[1] = y - dx * s + dy * c;
        }
        Put(at, 0, position, sizeof position);
    }
}

void CGfxParticleRendererAPI::SetQuadColor(uint32_t quad, float r, float g, float b, float a) {
    const uint32_t color = PackColor(r, g, b, a);
    for (uint32_t v = 0; v < kVerticesPerQuad; ++v) {
        if (uint8_t* at = QuadVertex(quad, v)) {
            Put(at, kDiffuseOffset, &color, 4);
        }
    }
}

void CGfxParticleRendererAPI::SetQuadFog(uint32_t quad, float fog) {
    // The mask keeps the top byte alone, where the fog value sits as alpha; the colour part of
    // specular stays zero.
    const uint32_t specular = PackColor(0, 0, 0, fog) & 0xFF000000u;
    for (uint32_t v = 0; v < kVerticesPerQuad; ++v) {
        if (uint8_t* at = QuadVertex(quad, v)) {
            Put(at, kSpecularOffset, &specular, 4);
        }
    }
}

uint32_t CGfxParticleRendererAPI::GetCurrentIndex() {
    return State().current;
}

bool CGfxParticleRendererAPI::NeedsRecreate() {
    return State().recreate;
}

bool CGfxParticleRendererAPI::CurrentBufferFilled() {
    const RendererState& state = State();
    // The range test must come first, because the index is 16 once the buffers are used up.
    return state.current < kBufferCount && state.filled[state.current];
}

platform::VertexBufferHandle CGfxParticleRendererAPI::GetBuffer(uint32_t index) {
    return index < kBufferCount ? State().buffers[index] : platform::VertexBufferHandle{};
}

void CGfxParticleRenderBuffer::SetQuadCount(uint32_t count) {
    // A capacity of 128 turns a count of 200 into 128; a capacity of 2000 still stops at 1024.
    m_quadCount = std::min({count, m_capacity, CGfxParticleRendererAPI::kQuadsPerBuffer});
}

void CGfxParticleRenderBuffer::Draw() const {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    const uint32_t index = CGfxParticleRendererAPI::GetCurrentIndex();
    if (!device || index >= CGfxParticleRendererAPI::kBufferCount || m_quadCount == 0 ||
        CGfxParticleRendererAPI::NeedsRecreate() ||
        !CGfxParticleRendererAPI::CurrentBufferFilled()) {
        return;
    }
    device->SetStreamSource(CGfxParticleRendererAPI::GetBuffer(index),
                            CGfxParticleRendererAPI::kVertexSize);
    device->SetVertexShader(CGfxParticleRendererAPI::kFvf);
    // The count is in triangles, two per quad: 3 quads give 6 triangles, read from 18 vertices.
    device->DrawPrimitive(platform::PrimitiveType::TriangleList, 0, m_quadCount * 2);
}
