// Pixel tests of the display on the GL device, rendered headless on llvmpipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/device/display.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/device/gamma_ramp.h"
#include "gfx/math/matrix_math.h"
#include "platform/gl/gl_device.h"
#include "tests/support/gl_engine_fixture.h"

namespace {

// Side of the square frame in pixels. The tests place quads and sampled points for 64, and the
// ramp test steps through 256 byte values in strides of it, so it has to divide 256.
constexpr uint32_t kSize = 64;

// Channels are ints rather than bytes so that differences can go negative and -1 can stand for a
// frame that could not be read.
struct Rgb {
    int r;
    int g;
    int b;
};

// Tests clear, set modes and draw through these helpers, then sample the result with PixelAt,
// which presents the frame first. Modes set through the display or device stay in force for later
// draws, so a test sets them before the draw they matter to.
class GlPixelTest : public GlEngineFixture {
protected:
    // A fatal failure inside OpenDevice returns only from OpenDevice. The wrapper makes SetUp stop
    // as well, so that no test body runs without a device.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenDevice("pixel test", kSize, kSize)); }

    // Looked up on each call because closing and creating again replaces the device. A reference
    // kept across Close would refer to the old one.
    platform::RenderDevice& Device() { return *CGfxDisplay::GetDevice(); }

    void ClearTo(float r, float g, float b) {
        Display().SetClearColor(r, g, b, 1);
        Display().Clear();
    }

    // A screen quad, clockwise on screen as the default culling wants.
    void DrawScreenQuad(float x0, float y0, float x1, float y1, float z, float r, float g, float b,
                        float a) {
        // Built with 2, the buffer takes positions in screen pixels plus a depth, untouched by the
        // camera. DrawPlane builds with 1 to get positions that go through the transforms.
        CGfxDynamicVertexBuffer quad(2);
        quad.CreateVertices(4);
        quad.CreateIndices(2);
        quad.LockVertices();
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (uint32_t i = 0; i < 4; ++i) {
            quad.SetPosition(i, corners[i][0], corners[i][1], z);
            quad.SetColor(i, r, g, b, a);
            // Gives the corners (0,0), (1,0), (1,1) and (0,1) in that order, so a texture lies
            // upright over the quad.
            quad.SetUV(i, 0, i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f);
        }
        quad.UnlockVertices();
        quad.LockIndices();
        // Both faces follow the corner order and share the diagonal from corner 0 to corner 2,
        // which keeps them clockwise and leaves no gap between them.
        quad.SetFace(0, 0, 1, 2);
        quad.SetFace(1, 0, 2, 3);
        quad.UnlockIndices();
        quad.DrawAll();
    }

    // A square facing the camera at view distance z, half-size s, clockwise as seen.
    void DrawPlane(float z, float s, float r, float g, float b) {
        CGfxDynamicVertexBuffer plane(1);
        plane.CreateVertices(4);
        plane.CreateIndices(2);
        plane.LockVertices();
        const float corners[4][2] = {{-s, s}, {s, s}, {s, -s}, {-s, -s}};
        for (uint32_t i = 0; i < 4; ++i) {
            plane.SetPosition(i, corners[i][0], corners[i][1], z);
            // The camera sits at the origin looking along +z, so a normal of -1 in z points back
            // at it.
            plane.SetNormal(i, 0, 0, -1);
            plane.SetColor(i, r, g, b, 1);
        }
        plane.UnlockVertices();
        plane.LockIndices();
        // Meshes give faces the other way round; the buffer turns them.
        plane.SetFace(0, 0, 2, 1);
        plane.SetFace(1, 0, 3, 2);
        plane.UnlockIndices();
        plane.DrawAll();
    }

    void SetCamera() {
        // With world and view at identity, the z passed to DrawPlane is the view distance itself.
        // The projection's 90 degree angle shows a half-height of z at distance z, so a plane
        // covers the whole frame when its half-size exceeds its distance, as 60 does at 50 and 20
        // does at 10.
        Device().SetTransform(platform::TransformType::World, CGfxMatrix::Identity());
        Device().SetTransform(platform::TransformType::View, CGfxMatrix::Identity());
        Device().SetTransform(platform::TransformType::Projection,
                              MatrixPerspectiveFovLH(static_cast<float>(M_PI / 2), 1, 1, 100));
    }

    Rgb PixelAt(uint32_t x, uint32_t y) {
        // The front buffer holds the last presented picture, so the drawing has to be presented
        // before it can be read. Each call therefore presents one more frame, and two samples in a
        // row come from two presents.
        Display().Present();
        std::vector<uint8_t> frame;
        EXPECT_TRUE(Device().GetFrontBuffer(frame));
        // ASSERT macros cannot be used in a function that returns a value. Returning early keeps
        // the index below inside the vector when the read failed or gave another size.
        if (frame.size() != kSize * kSize * 4) {
            return {-1, -1, -1};
        }
        // Rows run from the top, four bytes to a pixel with blue first. Pixel (16, 8) starts at
        // byte (8 x 64 + 16) x 4 = 2112.
        const uint8_t* p = frame.data() + (y * kSize + x) * 4;
        return {p[2], p[1], p[0]};
    }

    // Presents cleared frames until one goes into the window, which shows as a front buffer read
    // within the frame failing: the presented picture there has been painted over.
    void DrawIntoTheWindow() {
        // The limit turns a device that never draws straight into the window into a test failure
        // instead of an endless loop.
        for (int frame = 0; frame < 10; ++frame) {
            ClearTo(0, 0, 0);
            std::vector<uint8_t> picture;
            // The read has to come before Present, while the frame is still open. After Present it
            // would succeed for both kinds of frame and tell nothing.
            const bool offScreen = Device().GetFrontBuffer(picture);
            Display().Present();
            if (!offScreen) {
                return;
            }
        }
        // FAIL is fatal but returns only from this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        FAIL() << "no frame went straight into the window";
    }

    // Uses EXPECT so that all three channels are reported at once. The tolerance is inclusive, and
    // 0 demands an exact match.
    static void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance,
                           const char* what) {
        EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << what << " red " << actual.r;
        EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << what << " green " << actual.g;
        EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << what << " blue " << actual.b;
    }
};

// Once the window has shown its first frames, a frame of the window's size goes straight into it;
// before, it goes through the device's own buffers. Every picture comes out the same either way.
class GlPixelBothWaysTest : public GlPixelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        // With the parameter true, frames are presented until one has gone into the window, so the
        // test body starts on that path. With false, the body starts on a fresh device.
        if (GetParam()) {
            ASSERT_NO_FATAL_FAILURE(DrawIntoTheWindow());
        }
    }
};

// The empty first argument leaves the suite without a prefix, and the lambda turns the parameter
// into a readable suffix, as in BlendModesOnKnownColours/OffScreen.
INSTANTIATE_TEST_SUITE_P(, GlPixelBothWaysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IntoTheWindow" : "OffScreen";
                         });

TEST_P(GlPixelBothWaysTest, BlendModesOnKnownColours) {
    struct Case {
        uint32_t mode;
        Rgb expected;
    };
    // Destination (64, 128, 192), source (255, 128, 0) at alpha 0.5.
    const Case cases[] = {
        {1, {159, 128, 96}},   // src x a + dst x (1 - a)
        {2, {255, 255, 192}},  // src + dst
        {3, {143, 128, 145}},  // src x a + dst x dst
    };
    // In mode 1 red is 255 x 0.5 + 64 x 0.5 = 159.5. In mode 2 alpha plays no part, and green 128
    // + 128 is capped at 255. In mode 3 red is 127.5 + 64 x 64 / 255, about 143.6. The tolerance
    // of 2 absorbs the rounding of such halves and fractions.
    for (const Case& c : cases) {
        ClearTo(64 / 255.0f, 128 / 255.0f, 192 / 255.0f);
        Display().SetBlendMode(c.mode);
        DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 1, 128 / 255.0f, 0, 0.5f);
        ExpectNear(PixelAt(32, 32), c.expected, 2, "blend");
    }
}

TEST_P(GlPixelBothWaysTest, CullModesOnAScreenClockwiseTriangle) {
    struct Case {
        uint32_t mode;
        bool drawn;
    };
    const Case cases[] = {{1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        ClearTo(0, 0, 0);
        Display().SetCullMode(c.mode);
        CGfxDynamicVertexBuffer triangle(2);
        // No colour is given to the vertices, so the white expected below is the colour the buffer
        // gives them by itself.
        triangle.CreateVertices(3);
        triangle.CreateIndices(1);
        triangle.LockVertices();
        triangle.SetPosition(0, 4, 4, 0.5f);
        triangle.SetPosition(1, 60, 4, 0.5f);
        triangle.SetPosition(2, 4, 60, 0.5f);
        triangle.UnlockVertices();
        triangle.LockIndices();
        triangle.SetFace(0, 0, 1, 2);
        triangle.UnlockIndices();
        triangle.DrawAll();
        // The right angle is at (4, 4) with legs of 56 pixels, so (12, 12) lies well inside and
        // clear of the edges.
        ExpectNear(PixelAt(12, 12), c.drawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 0, "cull");
    }
}

TEST_P(GlPixelBothWaysTest, DepthModesWithOverlappingQuads) {
    struct Case {
        uint32_t mode;
        Rgb expected;
    };
    // Red near, then green behind it, both in the same mode.
    const Case cases[] = {{1, {255, 0, 0}}, {2, {0, 255, 0}}, {3, {0, 255, 0}}};
    // Mode 1 tests and writes depth, so green at 0.6 fails against red at 0.3. Mode 2 lets the
    // later draw win whatever its depth. Mode 3 tests without writing, so red leaves no depth
    // behind and green passes against the cleared value.
    for (const Case& c : cases) {
        ClearTo(0, 0, 0);
        Display().SetZMode(c.mode);
        DrawScreenQuad(0, 0, kSize, kSize, 0.3f, 1, 0, 0, 1);
        DrawScreenQuad(0, 0, kSize, kSize, 0.6f, 0, 1, 0, 1);
        ExpectNear(PixelAt(32, 32), c.expected, 0, "depth");
    }
    // Mode 3 still tests against what mode 1 wrote.
    ClearTo(0, 0, 0);
    Display().SetZMode(1);
    DrawScreenQuad(0, 0, kSize, kSize, 0.3f, 1, 0, 0, 1);
    Display().SetZMode(3);
    DrawScreenQuad(0, 0, kSize, kSize, 0.6f, 0, 1, 0, 1);
    ExpectNear(PixelAt(32, 32), {255, 0, 0}, 0, "test only");
}

TEST_P(GlPixelBothWaysTest, ClearFillsDepthEvenWithDepthWritesOff) {
    Display().SetZMode(1);
    ClearTo(0, 0, 0);
    // Leaves 0.3 in the depth buffer, which would hide the later quad at 0.6 if it survived the
    // second clear.
    DrawScreenQuad(0, 0, kSize, kSize, 0.3f, 1, 0, 0, 1);
    // Mode 3 turns depth writes off but keeps the test on. In GL a clear obeys the depth write
    // mask, so the device has to lift the mask for the clear, or blue would fail against the old
    // 0.3.
    Display().SetZMode(3);
    ClearTo(0, 0, 0);
    DrawScreenQuad(0, 0, kSize, kSize, 0.6f, 0, 0, 1, 1);
    ExpectNear(PixelAt(32, 32), {0, 0, 255}, 0, "after clear");
}

TEST_P(GlPixelBothWaysTest, AlphaTestAtTheReference) {
    struct Case {
        float alpha;
        bool drawn;
    };
    // The two alphas are one step of 1/255 apart, one on each side of 229, which pins the
    // threshold between them.
    const Case cases[] = {{228.5f / 255, false}, {229.5f / 255, true}};
    Display().SetAlphaTest(1);
    // Mode 2 adds the source without weighting it by alpha. A pixel that passes is therefore full
    // white, and alpha can affect the result only through the alpha test.
    Display().SetBlendMode(2);
    for (const Case& c : cases) {
        ClearTo(0, 0, 0);
        DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 1, 1, 1, c.alpha);
        ExpectNear(PixelAt(32, 32), c.drawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 0, "alpha");
    }
}

TEST_P(GlPixelBothWaysTest, LinearFogIsHalfAtMidRange) {
    SetCamera();
    // Without lighting the plane keeps its pure red vertex colour, so the sampled pixel is a mix
    // of just that red and the blue fog.
    Device().SetRenderState(platform::RenderState::Lighting, 0);
    Display().SetFogMode(1);
    Display().SetFogColor(0, 0, 1, 1);
    Display().SetFogRange(0, 100);
    ClearTo(0, 0, 0);
    // Distance 50 in a range of 0 to 100 gives a fog factor of one half, so red and blue each come
    // out near 127.5.
    DrawPlane(50, 60, 1, 0, 0);
    ExpectNear(PixelAt(32, 32), {128, 0, 127}, 3, "fog");
}

TEST_P(GlPixelBothWaysTest, LightingWithoutLightsIsAmbientTimesVertexColour) {
    SetCamera();
    Display().SetFogMode(2);
    ClearTo(0, 0, 0);
    // Default ambient state 0xFF3333FF: (0.2, 0.2, 1) times the vertex colour.
    DrawPlane(10, 20, 1, 0.5f, 1);
    // Red is 0.2 x 1 x 255 = 51, green 0.2 x 0.5 x 255 = 25.5 and blue 1 x 1 x 255 = 255.
    ExpectNear(PixelAt(32, 32), {51, 26, 255}, 2, "lit");
}

TEST_P(GlPixelBothWaysTest, ScreenQuadMeetsA3DPlaneAtTheSameDepth) {
    SetCamera();
    Device().SetRenderState(platform::RenderState::Lighting, 0);
    Display().SetFogMode(2);
    // Depth of view distance 10 with near 1, far 100.
    const float depth = (10.0f * 100 / 99 - 100.0f / 99) / 10.0f;
    struct Case {
        float z;
        Rgb expected;
    };
    // The depth works out as (10.101 - 1.010) / 10, about 0.909. A quad at 0.899 has to cover the
    // plane and one at 0.919 has to stay behind it, which holds only if screen positions and
    // projected ones share one depth scale.
    const Case cases[] = {{depth - 0.01f, {0, 255, 0}}, {depth + 0.01f, {255, 0, 0}}};
    for (const Case& c : cases) {
        ClearTo(0, 0, 0);
        Display().SetZMode(1);
        DrawPlane(10, 20, 1, 0, 0);
        DrawScreenQuad(0, 0, kSize, kSize, c.z, 0, 1, 0, 1);
        ExpectNear(PixelAt(32, 32), c.expected, 0, "screen quad against plane");
    }
}

TEST_F(GlPixelTest, ClaimsNoTextureOperationBeyondTheStageCombinerOnes) {
    EXPECT_EQ(Device().GetDeviceCaps().textureOpCaps, 0u);
    // The entries are read by position. With no texture operation claimed above, 0 and 1 have to
    // be off, while 3 stays on.
    const uint8_t* caps = m_engine.GetCaps();
    EXPECT_EQ(caps[0], 0) << "EMBM";
    EXPECT_EQ(caps[1], 0) << "Dot3";
    EXPECT_EQ(caps[3], 1) << "HWTnL";
}

TEST_P(GlPixelBothWaysTest, TwoStagesModulate) {
    // Texels are given red first, unlike the front buffer, which has blue first.
    const uint8_t first[4] = {255, 128, 0, 255};
    const uint8_t second[4] = {128, 255, 255, 255};
    const platform::TextureHandle a = Device().CreateTexture(1, 1, 1);
    const platform::TextureHandle b = Device().CreateTexture(1, 1, 1);
    ASSERT_TRUE(Device().SetTextureLevel(a, 0, first));
    ASSERT_TRUE(Device().SetTextureLevel(b, 0, second));
    Device().SetTexture(0, a);
    Device().SetTexture(1, b);
    // Stage 1 multiplies its texture with the result of stage 0: red 255 x 128 / 255 = 128, green
    // 128 x 255 / 255 = 128, and blue stays 0.
    Display().SetStageModulate(1);
    ClearTo(0, 0, 0);
    DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 1, 1, 1, 1);
    ExpectNear(PixelAt(32, 32), {128, 128, 0}, 1, "two stages");
    // The second texture stays bound to its stage, so getting the first texture's colour back
    // shows that the disabled stage no longer takes part.
    Display().DisableStage(1);
    ClearTo(0, 0, 0);
    DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 1, 1, 1, 1);
    ExpectNear(PixelAt(32, 32), {255, 128, 0}, 1, "first stage only");
}

TEST_F(GlPixelTest, CloseAndRecreateThenDrawAgain) {
    ClearTo(0, 0, 0);
    DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 1, 0, 0, 1);
    ExpectNear(PixelAt(32, 32), {255, 0, 0}, 0, "first device");
    // This handle belongs to the device about to be closed. The next device has to refuse it
    // rather than take it for a texture of its own.
    const platform::TextureHandle stale = Device().CreateTexture(1, 1, 1);
    Display().Close();
    ASSERT_TRUE(Display().Recreate());
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Device().SetTextureLevel(stale, 0, pixel));
    // Binding the old handle must leave the drawing untextured, so the quad keeps its plain blue.
    Device().SetTexture(0, stale);
    ClearTo(0, 0, 0);
    DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 0, 0, 1, 1);
    ExpectNear(PixelAt(32, 32), {0, 0, 255}, 0, "second device");
}

TEST_P(GlPixelBothWaysTest, AScreenQuadCoversExactlyItsPixels) {
    ClearTo(0, 0, 0);
    // Left and top edges belong to the quad, right and bottom ones do not: it fills columns 2 to 9
    // and rows 3 to 11. The cases sample two opposite corners inside and one pixel beyond each
    // side.
    DrawScreenQuad(2, 3, 10, 12, 0.5f, 1, 1, 1, 1);
    struct Case {
        uint32_t x;
        uint32_t y;
        bool covered;
    };
    const Case cases[] = {{2, 3, true},  {9, 11, true},  {1, 3, false},
                          {2, 2, false}, {10, 5, false}, {5, 12, false}};
    // One present and one read serve all cases, which is why PixelAt is not used here.
    Display().Present();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(Device().GetFrontBuffer(frame));
    for (const Case& c : cases) {
        EXPECT_EQ(frame[(c.y * kSize + c.x) * 4 + 1], c.covered ? 255 : 0) << c.x << "," << c.y;
    }
}

TEST_F(GlPixelTest, TheFrontBufferIsTheFrameOnScreen) {
    ClearTo(1, 0, 0);
    Display().Present();
    // This frame is drawn but not presented before the read, so the front buffer still has to show
    // the red one.
    ClearTo(0, 0, 1);
    DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 0, 1, 0, 1);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(Device().GetFrontBuffer(frame));
    ExpectNear({frame[2], frame[1], frame[0]}, {255, 0, 0}, 0, "presented frame");
    Display().GetGammaRamp()->SetGamma(2.0f);
    // Makes the green frame the front picture. The ramp acts on the way to the window, so the
    // picture read back keeps its own colours.
    Display().Present();
    ASSERT_TRUE(Device().GetFrontBuffer(frame));
    ExpectNear({frame[2], frame[1], frame[0]}, {0, 255, 0}, 0, "the ramp is not in the frame");
}

TEST_P(GlPixelBothWaysTest, TheBackBufferKeepsItsPictureAcrossAPresent) {
    struct Case {
        const char* name;
        std::function<void()> nextFrame;
        Rgb inside;
        Rgb outside;
    };
    const Case cases[] = {
        {"a draw without a clear",
         [this] { DrawScreenQuad(8, 8, 24, 24, 0.5f, 0, 1, 0, 1); },
         {0, 255, 0},
         {255, 0, 0}},
        {"nothing", [] {}, {255, 0, 0}, {255, 0, 0}},
        {"a depth clear, then a draw",
         [this] {
             // Clears depth alone, so the red picture has to remain around the quad drawn next.
             Device().Clear(platform::kClearZBuffer, 0, 1, 0);
             DrawScreenQuad(8, 8, 24, 24, 0.5f, 0, 1, 0, 1);
         },
         {0, 255, 0},
         {255, 0, 0}},
        {"a clear", [this] { ClearTo(0, 0, 1); }, {0, 0, 255}, {0, 0, 255}},
    };
    // Each case starts from a presented red frame, so red found afterwards was kept across the
    // present. The quad spans 8 to 24, which puts (16, 16) inside it and (40, 40) outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTo(1, 0, 0);
        Display().Present();
        c.nextFrame();
        ExpectNear(PixelAt(16, 16), c.inside, 0, "inside");
        ExpectNear(PixelAt(40, 40), c.outside, 0, "outside");
        // Presenting again with nothing drawn shows the same frame.
        ExpectNear(PixelAt(16, 16), c.inside, 0, "inside, presented again");
    }
}

// A frame that cannot go into the window (here: a gamma ramp to apply) after one that did takes
// the window's picture and depth along, rows the right way up; so does a present of that picture.
TEST_F(GlPixelTest, LeavingTheWindowKeepsThePictureAndItsDepth) {
    struct Case {
        const char* name;
        bool drawsGreen;
        Rgb bottom;
    };
    // Green goes behind the red top half and in front of the cleared bottom half.
    const Case cases[] = {{"a draw", true, {0, 255, 0}}, {"nothing", false, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the gamma at 2. The ramp has to be the identity again, or no
        // frame would go into the window and the helper would fail.
        Display().GetGammaRamp()->SetGamma(1.0f);
        ASSERT_NO_FATAL_FAILURE(DrawIntoTheWindow());
        Display().SetZMode(1);
        ClearTo(0, 0, 0);
        // Covers only the top half at depth 0.2, so the two halves differ in both colour and
        // depth. A picture carried over upside down would show red at the bottom.
        DrawScreenQuad(0, 0, kSize, kSize / 2, 0.2f, 1, 0, 0, 1);
        Display().Present();
        Display().GetGammaRamp()->SetGamma(2.0f);
        if (c.drawsGreen) {
            // At 0.5 green fails against the red half's 0.2 and passes against the cleared half.
            // Green at the top would mean that the depth had been lost on leaving the window.
            DrawScreenQuad(0, 0, kSize, kSize, 0.5f, 0, 1, 0, 1);
        }
        ExpectNear(PixelAt(16, 8), {255, 0, 0}, 0, "top");
        ExpectNear(PixelAt(16, 56), c.bottom, 0, "bottom");
    }
}

// What the window shows: the frame scaled to fit with its aspect kept and black around it, or at
// the window's own size, with the gamma ramp applied on the way and gone again with the identity.
TEST_F(GlPixelTest, TheWindowShowsTheFrameScaledThroughTheRamp) {
    struct Case {
        const char* name;
        float gamma;
        Rgb background;
        Rgb quad;
    };
    // The high byte of each level, i x gamma x 256, is what reaches the screen.
    const Case cases[] = {
        {"no ramp", 1.0f, {96, 48, 160}, {0, 255, 0}},
        {"a brightening ramp", 2.0f, {192, 96, 255}, {0, 255, 0}},
        {"a darkening ramp", 0.5f, {48, 24, 80}, {0, 127, 0}},
        {"the identity again", 1.0f, {96, 48, 160}, {0, 255, 0}},
    };
    // A window of the offscreen video driver keeps the surface of the size it was made with, so
    // the full-screen one is made at the screen's size.
    const platform::DisplayMode screen =
        platform::GlRenderSystem::Create()->GetAdapterDisplayMode();
    // 32 bits, so no frame's depth stands between the colours and the ramp.
    Display().SetColorDepth(1);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "full screen" : "window of the frame's size");
        Display().Close();
        if (mode == 0) {
            // The device is closed before its window is replaced, and SetWindow points the display
            // at the new window before the next device is created. The second round, in window
            // mode, keeps using this window.
            m_window = platform::Window::Create("pixel test", screen.width, screen.height);
            ASSERT_NE(m_window, nullptr);
            Display().SetWindow(m_window.get());
        }
        ASSERT_TRUE(Display().CreateDevice(mode, kSize, kSize));
        // ReadWindow is called on the GL device's own class, so the test needs the concrete type.
        // It returns what the window shows, after scaling and ramp, where GetFrontBuffer returns
        // the frame before them.
        auto* device = dynamic_cast<platform::GlDevice*>(&Device());
        ASSERT_NE(device, nullptr);
        // Levels stop at the top of the range: 160 x 2 = 320 shows as 255. Halving drops the
        // fraction: 255 x 0.5 = 127.5 shows as 127.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Display().GetGammaRamp()->SetGamma(c.gamma);
            // Several frames, so the window has taken frames both ways the device presents them.
            for (int frame = 0; frame < 5; ++frame) {
                ClearTo(96 / 255.0f, 48 / 255.0f, 160 / 255.0f);
                DrawScreenQuad(0, 0, kSize / 2, kSize / 2, 0.5f, 0, 1, 0, 1);
                Display().Present();
            }
            std::vector<uint8_t> window;
            int width = 0;
            int height = 0;
            ASSERT_TRUE(device->ReadWindow(window, width, height));
            // The frame is square, so it fills the shorter side and is centred along the longer
            // one. On a 1024 x 768 screen shown is 768, left is 128 and top is 0.
            const int shown = std::min(width, height);
            const int left = (width - shown) / 2;
            const int top = (height - shown) / 2;
            auto at = [&](int x, int y) {
                const uint8_t* p = window.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                return Rgb{p[2], p[1], p[0]};
            };
            // Points at a quarter and three quarters of the shown size fall in the middle of each
            // quadrant, away from edges that scaling could blend.
            ExpectNear(at(left + shown / 4, top + shown / 4), c.quad, 0, "top left quarter");
            ExpectNear(at(left + shown * 3 / 4, top + shown * 3 / 4), c.background, 0,
                       "bottom right quarter");
            ExpectNear(at(left + shown * 3 / 4, top + shown / 4), c.background, 0,
                       "top right quarter");
            // In a window of the frame's size left is 0 and there are no bars to check. With left
            // at 128 and a width of 1024 the samples are columns 64 and 959, the middle of each
            // bar.
            if (left > 0) {
                ExpectNear(at(left / 2, height / 2), {0, 0, 0}, 0, "left of the frame");
                ExpectNear(at(width - 1 - left / 2, height / 2), {0, 0, 0}, 0,
                           "right of the frame");
            }
        }
    }
}

// Every byte of every channel reaches the window as the high byte of its level in the ramp.
TEST_F(GlPixelTest, EveryByteReachesTheWindowThroughTheRamp) {
    auto* device = dynamic_cast<platform::GlDevice*>(&Device());
    ASSERT_NE(device, nullptr);
    for (const float gamma : {1.1f, 0.5f, 2.0f, 1.37f}) {
        SCOPED_TRACE(gamma);
        Display().GetGammaRamp()->SetGamma(gamma);
        const platform::GammaRamp& ramp = Display().GetGammaRamp()->GetRamp();
        // One column for each byte, the channels a third of the way apart.
        for (uint32_t first = 0; first < 256; first += kSize) {
            ClearTo(0, 0, 0);
            for (uint32_t x = 0; x < kSize; ++x) {
                // The sum wraps at 256, so each channel still meets every byte. In the last column
                // of the last frame, (192 + 63 + 85) % 256 gives 84 for green.
                const auto value = [&](uint32_t offset) {
                    return static_cast<float>((first + x + offset) % 256) / 255.0f;
                };
                DrawScreenQuad(static_cast<float>(x), 0, static_cast<float>(x + 1), kSize, 0.5f,
                               value(0), value(85), value(170), 1);
            }
            Display().Present();
            std::vector<uint8_t> frame;
            std::vector<uint8_t> window;
            int width = 0;
            int height = 0;
            ASSERT_TRUE(Device().GetFrontBuffer(frame));
            ASSERT_TRUE(device->ReadWindow(window, width, height));
            // Equal sizes let one offset address the same pixel in both pictures, and rule out any
            // scaling between them.
            ASSERT_EQ(window.size(), frame.size());
            // Each column has one colour from top to bottom, so the first row is enough.
            for (size_t i = 0; i < kSize * 4; i += 4) {
                // The ramp is looked up with the byte found in the frame, not the one asked for,
                // so only the step from frame to window is judged. Levels have 16 bits, and the
                // shift keeps the high byte.
                const Rgb expected{ramp.red[frame[i + 2]] >> 8, ramp.green[frame[i + 1]] >> 8,
                                   ramp.blue[frame[i]] >> 8};
                ExpectNear({window[i + 2], window[i + 1], window[i]}, expected, 0, "column");
            }
        }
    }
}

TEST_F(GlPixelTest, SixteenBitFullScreenStillOpens) {
    Display().Close();
    // The depth is set while no device exists, so that CreateDevice opens full screen with it.
    Display().SetColorDepth(0);
    ASSERT_TRUE(Display().CreateDevice(0, kSize, kSize));
    EXPECT_TRUE(m_window->IsFullscreen());
    ClearTo(1, 1, 1);
    // Full white has every bit set in any channel width, so it survives 16 bits exactly and needs
    // no tolerance.
    ExpectNear(PixelAt(5, 5), {255, 255, 255}, 0, "16-bit clear");
    Display().Close();
    ASSERT_TRUE(Display().CreateDevice(1, kSize, kSize));
    EXPECT_FALSE(m_window->IsFullscreen());
}

}  // namespace

// An indexed draw reads only its own indices: one past the stream elsewhere in the buffer does
// not stop it, one among its own does.
TEST_P(GlPixelBothWaysTest, IndexedDrawsCheckTheirOwnIndicesAgainstTheStream) {
    using namespace platform;
    // The members have to follow the order that fvf declares, position with rhw and then colour,
    // since the buffer is filled by plain memcpy and sizeof(Vertex) is the stride.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
    };
    const Vertex quad[4] = {{0, 0, 0.5f, 1, 0xFF00FF00u},
                            {8, 0, 0.5f, 1, 0xFF00FF00u},
                            {8, 8, 0.5f, 1, 0xFF00FF00u},
                            {0, 8, 0.5f, 1, 0xFF00FF00u}};
    // The first six indices form the quad. The last three name vertex 9, although the stream holds
    // only vertices 0 to 3.
    const uint16_t indices[9] = {0, 1, 2, 0, 2, 3, 0, 1, 9};
    const uint32_t fvf = kFvfXyzRhw | kFvfDiffuse;
    RenderDevice& device = Device();
    const VertexBufferHandle vertices =
        device.CreateVertexBuffer(sizeof quad, kUsageWriteOnly, fvf, Pool::Managed);
    std::memcpy(device.LockVertexBuffer(vertices, 0), quad, sizeof quad);
    device.UnlockVertexBuffer(vertices);
    const IndexBufferHandle faces =
        device.CreateIndexBuffer(sizeof indices, kUsageWriteOnly, Pool::Managed);
    std::memcpy(device.LockIndexBuffer(faces, 0), indices, sizeof indices);
    device.UnlockIndexBuffer(faces);

    struct Case {
        const char* what;
        uint32_t startIndex;
        uint32_t primitives;
        int green;
    };
    // A start index of 0 with two faces reads entries 0 to 5 and has to draw. A start of 6 with
    // one face reads 0, 1, 9, and the draw has to be dropped.
    const Case cases[] = {{"faces within the stream", 0, 2, 255},
                          {"a face naming vertex 9 of 4", 6, 1, 0}};
    for (const Case& c : cases) {
        ClearTo(0, 0, 0);
        device.SetVertexShader(fvf);
        device.SetStreamSource(vertices, sizeof(Vertex));
        device.SetIndices(faces, 0);
        device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, c.startIndex, c.primitives);
        // Pixel (6, 2) lies in the quad's first triangle, above its diagonal. Over the black
        // clear, green 0 means that nothing was drawn there.
        EXPECT_EQ(PixelAt(6, 2).g, c.green) << c.what;
    }
    device.ReleaseIndexBuffer(faces);
    device.ReleaseVertexBuffer(vertices);
}

// A vertex buffer draws what it held at its last unlock, however often it was filled in between.
TEST_P(GlPixelBothWaysTest, AVertexBufferDrawsWhatItsLastUnlockLeft) {
    using namespace platform;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
    };
    const uint32_t fvf = kFvfXyzRhw | kFvfDiffuse;
    RenderDevice& device = Device();
    const VertexBufferHandle vertices =
        device.CreateVertexBuffer(6 * sizeof(Vertex), kUsageWriteOnly, fvf, Pool::Managed);
    // Rewrites the whole buffer with two unindexed triangles of one colour, so a picture mixing
    // two colours would show a partly updated buffer.
    auto fill = [&](uint32_t color) {
        const Vertex quad[6] = {{0, 0, 0.5f, 1, color}, {8, 0, 0.5f, 1, color},
                                {8, 8, 0.5f, 1, color}, {0, 0, 0.5f, 1, color},
                                {8, 8, 0.5f, 1, color}, {0, 8, 0.5f, 1, color}};
        std::memcpy(device.LockVertexBuffer(vertices, 0), quad, sizeof quad);
        device.UnlockVertexBuffer(vertices);
    };
    struct Step {
        const char* what;
        std::vector<uint32_t> fills;
        Rgb expected;
    };
    // In the third step blue is overwritten by yellow before any draw, so yellow has to show. The
    // fourth has no fills and expects that yellow again, so the order of the steps matters.
    const Step steps[] = {{"first fill", {0xFF00FF00u}, {0, 255, 0}},
                          {"filled again after a draw", {0xFFFF0000u}, {255, 0, 0}},
                          {"two fills before a draw", {0xFF0000FFu, 0xFFFFFF00u}, {255, 255, 0}},
                          {"drawn again without a fill", {}, {255, 255, 0}}};
    for (const Step& step : steps) {
        for (uint32_t color : step.fills) {
            fill(color);
        }
        ClearTo(0, 0, 0);
        device.SetVertexShader(fvf);
        device.SetStreamSource(vertices, sizeof(Vertex));
        device.DrawPrimitive(PrimitiveType::TriangleList, 0, 2);
        // Pixel (4, 4) lies on the diagonal shared by both triangles, which have the same colour,
        // so it does not matter which of them covers it.
        ExpectNear(PixelAt(4, 4), step.expected, 0, step.what);
    }
    device.ReleaseVertexBuffer(vertices);
}
