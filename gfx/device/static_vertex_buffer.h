/*
 * Fits geometry that lives inside shared buffers to the common buffer interface. The owner creates
 * the runs, fills them between lock and unlock, and from then on calls Validate before drawing,
 * refilling whatever the two lost flags report.
 */
#pragma once

#include <cstdint>

#include "gfx/device/pool_allocator.h"
#include "gfx/device/vertex_buffer.h"

// Geometry in runs of the shared static pool (kind 1 layout). A run the pool took back is placed
// again by Validate, which reports what the owner must refill.
class CGfxStaticVertexBuffer : public CGfxVertexBuffer {
public:
    // Marks a base that has not been set yet; Draw refuses it just as it refuses
    // CGfxPoolSlot::kNoRun.
    static constexpr uint32_t kUnplaced = 0xEEEEEEEE;

    CGfxStaticVertexBuffer();

    void CreateIndices(uint32_t faceCount) override;
    void CreateVertices(uint32_t vertexCount) override;
    uint32_t GetVertexCount() override { return m_vertexCount; }
    uint32_t GetFaceCount() override { return m_faceCount; }
    void LockVertices() override;
    void UnlockVertices() override;
    void LockIndices() override;
    void UnlockIndices() override;
    void Draw(uint32_t firstFace, uint32_t faceCount) override;
    void DrawAll() override;
    void SetPosition(uint32_t vertex, float x, float y, float z) override;
    void SetNormal(uint32_t vertex, float x, float y, float z) override;
    void SetUV(uint32_t vertex, uint32_t set, float u, float v) override;
    void SetColor(uint32_t vertex, float r, float g, float b, float a) override;
    void SetFace(uint32_t face, uint32_t a, uint32_t b, uint32_t c) override;
    void ApplyFormat() override;
    bool IndicesLost() override { return m_indicesLost != 0; }
    bool VerticesLost() override { return m_verticesLost != 0; }
    void Validate() override;

    // Counted in whole vertices from the start of the pool: base 10 lies 360 bytes in.
    uint32_t GetVertexBase() const { return m_vertexBase; }
    uint32_t GetFaceBase() const { return m_faceBase; }

private:
    uint32_t m_vertexCount = 0;
    uint32_t m_faceCount = 0;
    // Copies of the slots' indexes, refreshed only by the create methods and Validate. When the
    // pool takes a run back they stay stale until the next Validate.
    uint32_t m_vertexBase = kUnplaced;
    uint32_t m_faceBase = kUnplaced;
    CGfxPoolSlot m_vertexSlot;
    CGfxPoolSlot m_faceSlot;
    // Both start at 1, since a new object has nothing written in the pool.
    uint8_t m_indicesLost = 1;
    uint8_t m_verticesLost = 1;
};
