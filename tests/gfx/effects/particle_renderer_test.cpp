/*
 * Drives the static particle buffer API on a recording device and compares vertex bytes and device
 * calls with literal values. A pass goes from BeginFrame to Lock, the quad setters and Unlock, and
 * then CGfxParticleRenderBuffer::Draw issues the calls for the buffer that is current. The current
 * index, the exhausted state and the need to recreate are static, so they outlast a single call
 * and BeginFrame has to come first for a test to start at buffer 0.
 */
#include "gfx/effects/particle_renderer.h"

#include <gtest/gtest.h>

#include "tests/gfx/recording_fixture.h"

namespace {

class ParticleRendererTest : public RecordingEngineTest {
protected:
    // The pointer from the device is dereferenced unchecked, so the index must name a buffer that
    // exists.
    const std::vector<uint8_t>& Buffer(uint32_t index) {
        return *Device()->GetVertexData(CGfxParticleRendererAPI::GetBuffer(index));
    }
};

TEST_F(ParticleRendererTest, SetQuadPlacesTheSixCornersAndTheFogByte) {
    CGfxParticleRendererAPI::BeginFrame();
    ASSERT_TRUE(CGfxParticleRendererAPI::Lock());
    CGfxParticleRendererAPI::SetQuad(1, 100, 100, 0.5f, 10, 0);
    CGfxParticleRendererAPI::SetQuadFog(1, 0.5f);
    CGfxParticleRendererAPI::SetQuadColor(1, 1, 0.5f, 0, 1);
    CGfxParticleRendererAPI::SetQuad(1024, 1, 1, 1, 1, 0);  // outside the buffer: ignored
    CGfxParticleRendererAPI::Unlock();
    const auto& data = Buffer(0);
    const float corners[6][2] = {{95, 95}, {105, 95}, {105, 105}, {95, 95}, {105, 105}, {95, 105}};
    const float uvs[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // A quad is six vertices of 32 bytes, so quad 1 starts at byte 6 x 32 = 192. Its edge of 10
    // around (100, 100) puts the corners at 95 and 105, as two triangles sharing a diagonal.
    for (int v = 0; v < 6; ++v) {
        const size_t at = (6 + v) * 32;
        EXPECT_EQ(Read<float>(data, at), corners[v][0]) << v;
        EXPECT_EQ(Read<float>(data, at + 4), corners[v][1]) << v;
        EXPECT_EQ(Read<float>(data, at + 8), 0.5f);
        EXPECT_EQ(Read<float>(data, at + 12), 1.0f);
        // 0.5 x 255 = 127.5 is cut to 127, hence 7F for green here and for the fog in the top byte
        // of the next word.
        EXPECT_EQ(Read<uint32_t>(data, at + 16), 0xFFFF7F00u);
        EXPECT_EQ(Read<uint32_t>(data, at + 20), 0x7F000000u);
        EXPECT_EQ(Read<float>(data, at + 24), uvs[v][0]);
        EXPECT_EQ(Read<float>(data, at + 28), uvs[v][1]);
    }
    EXPECT_EQ(Read<uint32_t>(data, 16), 0xFFFFFFFFu) << "untouched quads keep their fill";
    // 1024 quads x 6 vertices x 32 bytes, which makes index 1024 above the first one outside.
    EXPECT_EQ(data.size(), 0x30000u);
}

TEST_F(ParticleRendererTest, TheSeventeenthSystemInAPassDrawsNothing) {
    CGfxParticleRenderBuffer system(5000);
    system.SetQuadCount(5000);
    EXPECT_EQ(system.GetQuadCount(), 1024u);
    CGfxParticleRendererAPI::BeginFrame();
    for (int i = 0; i < 17; ++i) {
        const bool locked = CGfxParticleRendererAPI::Lock();
        EXPECT_EQ(locked, i < 16) << i;
        if (locked) {
            CGfxParticleRendererAPI::Unlock();
        }
        // Drops what Lock and Unlock recorded, so that the count below is Draw's alone.
        TakeCalls();
        system.Draw();
        EXPECT_EQ(TakeCalls().size(), i < 16 ? 3u : 0u) << i;
        // Also runs after the refused lock: the 17th step must leave the pass exhausted and not
        // wrap round to buffer 0.
        CGfxParticleRendererAPI::NextBuffer();
    }
    EXPECT_TRUE(CGfxParticleRendererAPI::IsExhausted());
    CGfxParticleRendererAPI::BeginFrame();
    EXPECT_EQ(CGfxParticleRendererAPI::GetCurrentIndex(), 0u);
    ASSERT_TRUE(CGfxParticleRendererAPI::Lock());
    CGfxParticleRendererAPI::Unlock();
    TakeCalls();
    system.Draw();
    // The 1024 quads left by the clamp make 2048 triangles.
    const std::vector<std::string> expected = {"SetStreamSource(vb1, 32)", "SetVertexShader(0x1C4)",
                                               "DrawPrimitive(TriangleList, 0, 2048)"};
    EXPECT_EQ(TakeCalls(), expected);
}

TEST_F(ParticleRendererTest, AFailedLockDrawsNothing) {
    CGfxParticleRenderBuffer system(10);
    system.SetQuadCount(10);
    CGfxParticleRendererAPI::BeginFrame();
    m_backEnd.Config().failLocks = true;
    EXPECT_FALSE(CGfxParticleRendererAPI::Lock());
    // Both calls follow a refused lock, so they must cope with having no mapped memory to write to
    // or release.
    CGfxParticleRendererAPI::SetQuad(0, 1, 1, 1, 1, 0);
    CGfxParticleRendererAPI::Unlock();
    TakeCalls();
    system.Draw();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ParticleRendererTest, AfterLooseTheNextLockRecreatesTheBuffers) {
    CGfxParticleRendererAPI::Loose();
    EXPECT_TRUE(CGfxParticleRendererAPI::NeedsRecreate());
    CGfxParticleRenderBuffer system(1);
    system.SetQuadCount(1);
    TakeCalls();
    system.Draw();
    EXPECT_TRUE(TakeCalls().empty());
    CGfxParticleRendererAPI::BeginFrame();
    ASSERT_TRUE(CGfxParticleRendererAPI::Lock());
    CGfxParticleRendererAPI::Unlock();
    EXPECT_FALSE(CGfxParticleRendererAPI::NeedsRecreate());
    size_t created = 0;
    for (const std::string& call : TakeCalls()) {
        // The comparison adds 0 or 1; rfind from position 0 is a test for the prefix.
        created += call.rfind("CreateVertexBuffer(196608", 0) == 0;
    }
    EXPECT_EQ(created, 16u);
}

}  // namespace
