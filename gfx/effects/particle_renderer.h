#pragma once

#include <cstdint>

#include "platform/device/render_device.h"

// Sixteen device buffers of screen-space quads, one per particle system drawn in a camera pass.
// Quads come pre-filled with texture coordinates and white; a frame writes positions, colours and
// the fog byte only.
class CGfxParticleRendererAPI {
public:
    static constexpr uint32_t kBufferCount = 16;
    static constexpr uint32_t kQuadsPerBuffer = 1024;
    static constexpr uint32_t kVertexSize = 32;
    static constexpr uint32_t kBufferBytes = 0x30000;
    static constexpr uint32_t kFvf = 0x1C4;

    static void CreateBuffers();
    static void Loose();
    static void BeginFrame();
    static void NextBuffer();
    static bool IsExhausted();
    // True when the current buffer is locked and the writers may run.
    static bool Lock();
    static void Unlock();
    // Quads outside the buffer are not written.
    static void SetQuad(uint32_t quad, float x, float y, float z, float size, float angle);
    static void SetQuadColor(uint32_t quad, float r, float g, float b, float a);
    static void SetQuadFog(uint32_t quad, float fog);

    static uint32_t GetCurrentIndex();
    static bool NeedsRecreate();
    static bool CurrentBufferFilled();
    static platform::VertexBufferHandle GetBuffer(uint32_t index);
};

// The quads one particle system draws from the current buffer.
class CGfxParticleRenderBuffer {
public:
    explicit CGfxParticleRenderBuffer(uint32_t capacity) : m_capacity(capacity) {}

    // Counts beyond the capacity or the device buffer are clamped.
    void SetQuadCount(uint32_t count);
    uint32_t GetQuadCount() const { return m_quadCount; }
    void Draw() const;

private:
    uint32_t m_capacity;
    uint32_t m_quadCount = 0;
};
