/*
 * Drives the dynamic and static vertex buffers and the slot allocator behind them against a
 * recording device, and judges them by the bytes left in device memory and the calls the device
 * logged. A buffer is created, locked, written through setters, unlocked and then drawn; the
 * setters have an effect just between a successful lock and its unlock. The dynamic buffers own
 * their device buffers, whereas the static ones take runs of slots in one shared pool. Byte
 * offsets and call strings are spelled out, so a change of layout or call order shows up here.
 */
#include <gtest/gtest.h>

#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/device/static_buffer_pool.h"
#include "gfx/device/static_vertex_buffer.h"
#include "tests/gfx/recording_fixture.h"

namespace {

using VertexBufferTest = RecordingEngineTest;

// Each row gives the byte offsets inside one vertex, with -1 for a field the kind lacks. In kind
// 1, for example, vertex 1 starts at byte 36, so the y of its normal is read at 36 + 12 + 4 = 52.
TEST_F(VertexBufferTest, EachKindWritesItsOwnLayout) {
    struct Case {
        uint32_t kind;
        uint32_t fvf;
        uint32_t stride;
        int normal;  // -1: none
        int color;
        int uv;
        int rhw;
    };
    const Case cases[] = {
        {0, 0x112, 32, 12, -1, 24, -1},
        {1, 0x152, 36, 12, 24, 28, -1},
        {2, 0x144, 28, -1, 16, 20, 12},
    };
    for (const Case& c : cases) {
        CGfxDynamicVertexBuffer buffer(c.kind);
        buffer.CreateVertices(2);
        buffer.LockVertices();
        buffer.SetPosition(1, 3, 4, 0.5f);
        buffer.SetNormal(1, 0, 1, 0);
        // The second argument is 7, yet the pair must land at the one uv offset of the layout.
        buffer.SetUV(1, 7, 0.25f, 0.75f);
        // Channels are cut down to bytes, not rounded: 0.5 x 255 = 127.5 is stored as 0x7F, which
        // gives 0xFFFF7F00 with alpha in the top byte.
        buffer.SetColor(1, 1, 0.5f, 0, 1);
        buffer.UnlockVertices();
        const auto& data = *Device()->GetVertexData(buffer.GetVertexBuffer());
        ASSERT_EQ(data.size(), 2 * c.stride) << c.kind;
        const size_t v = c.stride;
        EXPECT_EQ(Read<float>(data, v + 0), 3.0f);
        EXPECT_EQ(Read<float>(data, v + 8), 0.5f);
        if (c.normal >= 0) {
            EXPECT_EQ(Read<float>(data, v + c.normal + 4), 1.0f) << c.kind;
        }
        if (c.color >= 0) {
            EXPECT_EQ(Read<uint32_t>(data, v + c.color), 0xFFFF7F00u) << c.kind;
            // Read without adding v, so this is vertex 0, which no setter touched.
            EXPECT_EQ(Read<uint32_t>(data, c.color), 0xFFFFFFFFu) << "new vertices are white";
        }
        if (c.rhw >= 0) {
            // The reciprocal of the z passed to SetPosition: 1 / 0.5 = 2.
            EXPECT_EQ(Read<float>(data, v + c.rhw), 2.0f);
        }
        EXPECT_EQ(Read<float>(data, v + c.uv), 0.25f) << c.kind;
        EXPECT_EQ(Read<float>(data, v + c.uv + 4), 0.75f) << c.kind;
        buffer.ApplyFormat();
        EXPECT_EQ(Device()->GetVertexShaderValue(), c.fvf);
    }
}

// Kinds 0 and 1 swap the last two corners of a face, so 0, 2, 1 is stored as 0, 1, 2; kind 2
// stores them as given. One face takes three 16-bit indices, hence the 6 bytes.
TEST_F(VertexBufferTest, FaceOrderPerKind) {
    struct Case {
        uint32_t kind;
        uint16_t stored[3];
    };
    const Case cases[] = {{0, {0, 1, 2}}, {1, {0, 1, 2}}, {2, {0, 2, 1}}};
    for (const Case& c : cases) {
        CGfxDynamicVertexBuffer buffer(c.kind);
        buffer.CreateIndices(1);
        buffer.LockIndices();
        buffer.SetFace(0, 0, 2, 1);
        buffer.SetFace(1, 5, 5, 5);  // beyond the buffer: not written
        buffer.UnlockIndices();
        const auto& data = *Device()->GetIndexData(buffer.GetIndexBuffer());
        ASSERT_EQ(data.size(), 6u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Read<uint16_t>(data, i * 2), c.stored[i]) << c.kind;
        }
    }
}

// A later lock must hand back the earlier contents, because callers may rewrite a single field and
// leave the rest.
TEST_F(VertexBufferTest, ALockThatWritesOnlyPositionsKeepsTheOtherFields) {
    CGfxDynamicVertexBuffer buffer(1);
    buffer.CreateVertices(1);
    buffer.LockVertices();
    buffer.SetUV(0, 0, 0.5f, 0.5f);
    buffer.SetColor(0, 0, 1, 0, 1);
    buffer.UnlockVertices();
    buffer.LockVertices();
    buffer.SetPosition(0, 9, 9, 9);
    buffer.UnlockVertices();
    buffer.LockVertices();
    float u = 0;
    float v = 0;
    buffer.GetUV(0, 0, u, v);
    buffer.UnlockVertices();
    EXPECT_EQ(u, 0.5f);
    const auto& data = *Device()->GetVertexData(buffer.GetVertexBuffer());
    // Byte 24 is the colour in the kind 1 layout; opaque green from the first lock is still there
    // after the second.
    EXPECT_EQ(Read<uint32_t>(data, 24), 0xFF00FF00u);
    EXPECT_EQ(Read<float>(data, 0), 9.0f);
}

TEST_F(VertexBufferTest, WritersDoNothingWithoutALock) {
    CGfxDynamicVertexBuffer buffer(1);
    buffer.CreateVertices(1);
    // Set after CreateVertices, which takes a lock of its own and would otherwise fail too.
    m_backEnd.Config().failLocks = true;
    buffer.LockVertices();
    buffer.SetPosition(0, 1, 2, 3);
    buffer.UnlockVertices();
    // The first write followed a failed lock, this one comes with no lock at all; both must leave
    // x at its initial 0.
    buffer.SetPosition(0, 1, 2, 3);
    EXPECT_EQ(Read<float>(*Device()->GetVertexData(buffer.GetVertexBuffer()), 0), 0.0f);
}

TEST_F(VertexBufferTest, DrawSetsFormatStreamIndicesAndDraws) {
    CGfxDynamicVertexBuffer buffer(0);
    buffer.CreateVertices(4);
    buffer.CreateIndices(2);
    // Drops the calls made during creation, so that the comparison below covers Draw alone.
    TakeCalls();
    // Draws one face from face 1 on: the start index is 1 x 3 = 3, while the vertex range stays
    // the whole buffer of 4.
    buffer.Draw(1, 1);
    const std::vector<std::string> expected = {"SetVertexShader(0x112)",
                                               "SetStreamSource(vb17, 32)", "SetIndices(ib1, 0)",
                                               "DrawIndexedPrimitive(TriangleList, 0, 4, 3, 1)"};
    EXPECT_EQ(TakeCalls(), expected);
}

TEST_F(VertexBufferTest, CreateVerticesMakesAManagedWriteOnlyBuffer) {
    CGfxDynamicVertexBuffer buffer(2);
    buffer.CreateVertices(3);
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    // 84 bytes are 3 vertices of 28 bytes each. The lock that follows belongs to CreateVertices as
    // well.
    EXPECT_EQ(calls[0], "CreateVertexBuffer(84, 0x8, 0x144, Managed) = vb17");
    EXPECT_EQ(calls[1], "LockVertexBuffer(vb17, 0x3800)");
}

// With a at 0-1 and b at 2-6, just 3 slots are left and c needs 4. Freeing a yields 2 slots at the
// start, still too few, so b goes too and c takes 0-3.
TEST(PoolAllocatorTest, FirstFitFreesFromTheStartWhenFull) {
    CGfxPoolAllocator allocator(10);
    CGfxPoolSlot a(&allocator);
    CGfxPoolSlot b(&allocator);
    CGfxPoolSlot c(&allocator);
    a.Allocate(2);  // a separate record
    b.Allocate(5);  // an inline record
    EXPECT_EQ(a.GetIndex(), 0u);
    EXPECT_EQ(b.GetIndex(), 2u);
    c.Allocate(4);  // does not fit: runs are freed from the start until 4 slots are free there
    EXPECT_EQ(c.GetIndex(), 0u);
    EXPECT_EQ(a.GetIndex(), CGfxPoolSlot::kNoRun);
    EXPECT_EQ(b.GetIndex(), CGfxPoolSlot::kNoRun);
    // True means the lost run was allocated again, now at the first gap, 4-5; its old contents are
    // not to be relied on. A second call finds the run in place and returns false. That leaves 10
    // - 4 - 2 = 4 slots free.
    EXPECT_TRUE(a.Validate());
    EXPECT_EQ(a.GetIndex(), 4u);
    EXPECT_FALSE(a.Validate());
    EXPECT_EQ(allocator.CountFree(), 4u);
}

// Evicting runs can't help a request for 9 slots out of 8, so it must be refused before any holder
// loses its run.
TEST(PoolAllocatorTest, ARequestLargerThanThePoolEndsAndTakesNothing) {
    CGfxPoolAllocator allocator(8);
    CGfxPoolSlot held(&allocator);
    held.Allocate(3);
    CGfxPoolSlot huge(&allocator);
    huge.Allocate(9);
    EXPECT_EQ(huge.GetIndex(), CGfxPoolSlot::kNoRun);
    EXPECT_EQ(held.GetIndex(), 0u);
}

TEST(PoolAllocatorTest, SlotsOutliveTheirPool) {
    CGfxPoolSlot slot;
    {
        CGfxPoolAllocator allocator(8);
        slot.SetAllocator(&allocator);
        slot.Allocate(6);
        EXPECT_EQ(slot.GetIndex(), 0u);
        // Detaching gives the run back at once, which is why all 8 slots are free while the
        // allocator still exists. The slot then holds no pointer to it when the scope ends.
        slot.SetAllocator(nullptr);
        EXPECT_EQ(allocator.CountFree(), 8u);
    }
    EXPECT_EQ(slot.GetIndex(), CGfxPoolSlot::kNoRun);
}

TEST_F(VertexBufferTest, StaticBuffersWriteAtTheirBaseInThePool) {
    m_engine.GetDisplay()->Close();
    // The choice has to be made while the device is closed, since the pool comes and goes with the
    // device.
    m_engine.GetDisplay()->SetUseStaticBuffers(true);
    ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, 800, 600));
    ASSERT_NE(CGfxStaticBufferPool::Get(), nullptr);
    {
        CGfxStaticVertexBuffer first;
        first.CreateVertices(3);
        CGfxStaticVertexBuffer second;
        second.CreateVertices(2);
        second.CreateIndices(1);
        // The first buffer holds pool vertices 0-2.
        EXPECT_EQ(second.GetVertexBase(), 3u);
        second.LockIndices();
        second.SetFace(0, 0, 1, 1);
        second.UnlockIndices();
        second.LockVertices();
        second.SetColor(1, 1, 0, 0, 1);
        second.UnlockVertices();
        const auto* indices = Device()->GetIndexData(CGfxStaticBufferPool::Get()->GetIndexBuffer());
        // Faces are given in the buffer's own numbering and stored with the vertex base added:
        // corner 0 becomes 0 + 3. A face is 6 bytes, so the face base is scaled by 6.
        EXPECT_EQ(Read<uint16_t>(*indices, second.GetFaceBase() * 6), 3);
        const auto* vertices =
            Device()->GetVertexData(CGfxStaticBufferPool::Get()->GetVertexBuffer());
        // Vertex 1 of this buffer is pool vertex 3 + 1 = 4; a vertex is 36 bytes with its colour
        // at 24.
        EXPECT_EQ(Read<uint32_t>(*vertices, 4 * 36 + 24), 0xFFFF0000u);
        // Nothing has pushed the runs out since they were allocated, so neither is reported lost.
        second.Validate();
        EXPECT_FALSE(second.VerticesLost());
        EXPECT_FALSE(second.IndicesLost());
        TakeCalls();
        second.DrawAll();
        EXPECT_EQ(TakeCalls().back(), "DrawIndexedPrimitive(TriangleList, 3, 2, 0, 1)");
    }
    m_engine.GetDisplay()->Close();
    EXPECT_EQ(CGfxStaticBufferPool::Get(), nullptr);
}

}  // namespace
