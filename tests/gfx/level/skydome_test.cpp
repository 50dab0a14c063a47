/*
 * Checks the sky cube as built, as drawn and as described by its script. The fixture mounts a data
 * tree before a test constructs a sky by name, and the engine underneath records device calls as
 * text. The tests share one face order, forward, right, back, left, top, bottom, which numbers
 * sub-ranges, surfaces and materials alike. The draw test compares the recorded calls first and
 * then the state they leave on the device.
 */
#include "gfx/level/skydome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/resources/material.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/camera.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

using platform::RenderState;

class SkydomeTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_tree.Mount();
    }
    LdrTree m_tree;
};

// A text shorter than the prefix gives false, since compare clamps the length to what is there.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST_F(SkydomeTest, TheCubeMesh) {
    CGfxSkydome sky("day");
    CGfxMesh& mesh = sky.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 24u);
    ASSERT_EQ(mesh.GetFaceCount(), 12u);
    ASSERT_EQ(mesh.GetSubRangeCount(), 6u);
    const char* textures[6] = {"day_sky_forward", "day_sky_right", "day_sky_back",
                               "day_sky_left",    "day_sky_top",   "day_sky_bottom"};
    // Face i owns four vertices and two triangles of its own. For i = 2 that is triangles 4 and 5
    // on vertices 8 to 11, so the second triangle, 5, starts at 8 and ends at 11.
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mesh.GetSubRange(i).firstFace, 2 * i);
        EXPECT_EQ(mesh.GetSubRange(i).faceCount, 2u);
        EXPECT_EQ(mesh.GetSubRange(i).surfaceIndex, i);
        uint16_t a, b, c;
        mesh.GetFace(2 * i + 1, a, b, c);
        EXPECT_EQ(a, 4 * i);
        EXPECT_EQ(c, 4 * i + 3);
        CGfxMaterial* material = sky.GetMaterial(int(i));
        EXPECT_EQ(material->GetRenderState().fog, 2u) << "the sky is never fogged";
        ASSERT_EQ(material->GetTextureStages().GetCount(), 1u);
        EXPECT_EQ(material->GetTextureStages().GetTexture(0)->GetName(), CGfxString(textures[i]));
    }
    // Each face lies on its plane, with texture coordinates a hundredth inside the edges.
    const float planes[6][2] = {{2, 100}, {0, 100}, {2, -100}, {0, -100}, {1, 100}, {1, -100}};
    // Four vertices per face make v / 4 the row of planes, which holds an axis and its coordinate.
    // Vertex 17 gives row 4, so its y must be exactly 100.
    for (uint32_t v = 0; v < 24; ++v) {
        float p[3], uv[2];
        mesh.GetPosition(v, p[0], p[1], p[2]);
        mesh.GetUV(v, uv[0], uv[1]);
        EXPECT_EQ(p[int(planes[v / 4][0])], planes[v / 4][1]) << v;
        for (float t : uv) {
            EXPECT_TRUE(t == 0.01f || t == 0.99f) << v;
        }
    }
    // One corner of the forward face and one of the top pin the orientation, which the loop above
    // leaves open.
    float u, w;
    mesh.GetUV(0, u, w);
    EXPECT_EQ(u, 0.99f);
    EXPECT_EQ(w, 0.01f);
    mesh.GetUV(17, u, w);
    EXPECT_EQ(u, 0.01f);
    EXPECT_EQ(w, 0.99f);
}

TEST_F(SkydomeTest, RenderDrawsSixFacesAroundTheCameraWithFogOff) {
    CGfxSkydome sky("day");
    m_engine.GetDisplay()->FogOff();
    // Takes out the calls made so far, so that the next list starts with the sky's own first call.
    TakeCalls();
    m_engine.GetCameras()->SetPosition({10, 20, 30});
    sky.RenderAround(m_engine.GetCameras());
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "SetRenderState(FogEnable, 0)");
    EXPECT_EQ(calls[calls.size() - 2], "SetRenderState(FogEnable, 1)");
    const auto world = std::find(calls.begin(), calls.end(), "SetTransform(World)");
    ASSERT_NE(world, calls.end());
    std::vector<std::string> steps;
    for (const std::string& call : calls) {
        if (call == "SetMaterial()" || StartsWith(call, "DrawIndexedPrimitive")) {
            steps.push_back(call);
        }
    }
    // The last two numbers are the first index and the triangle count. Two triangles use six
    // indices, so the sixth face starts at index 30.
    const std::vector<std::string> expected = {
        "SetMaterial()", "DrawIndexedPrimitive(TriangleList, 0, 24, 0, 2)",
        "SetMaterial()", "DrawIndexedPrimitive(TriangleList, 0, 24, 6, 2)",
        "SetMaterial()", "DrawIndexedPrimitive(TriangleList, 0, 24, 12, 2)",
        "SetMaterial()", "DrawIndexedPrimitive(TriangleList, 0, 24, 18, 2)",
        "SetMaterial()", "DrawIndexedPrimitive(TriangleList, 0, 24, 24, 2)",
        "SetMaterial()", "DrawIndexedPrimitive(TriangleList, 0, 24, 30, 2)"};
    EXPECT_EQ(steps, expected);
    // Scale sits on the diagonal and the camera position in the fourth row. A cube corner at x =
    // 100 therefore lands at 100 * 100 + 10 = 10010.
    const CGfxMatrix& m = Device()->GetTransformValue(platform::TransformType::World);
    EXPECT_EQ(m._11, 100.0f);
    EXPECT_EQ(m._22, 100.0f);
    EXPECT_EQ(m._33, 100.0f);
    EXPECT_EQ(m._41, 10.0f);
    EXPECT_EQ(m._42, 20.0f);
    EXPECT_EQ(m._43, 30.0f);
    EXPECT_EQ(Device()->GetRenderStateValue(RenderState::FogEnable), 1u)
        << "fog is on after the sky, as it was not before";
}

TEST_F(SkydomeTest, TheSkyScriptRunsBeforeTheTexturesAreMade) {
    // The script must be in the tree before the sky is constructed. Its name and the sky's are in
    // mixed case so that the lower-case lookup is exercised.
    m_tree.Write("dusk_sky.scriptt",
                 "bitmap { name \"Dusk_Sky_Top\" map \"top.tga\" alphamap \"top_a.tga\" }\n");
    m_tree.Mount();
    CGfxSkydome sky("Dusk");
    CGfxTexture* top = sky.GetMaterial(4)->GetTextureStages().GetTexture(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetName(), CGfxString("dusk_sky_top")) << "looked up in lower case";
    CGfxResourceManager* resources = m_engine.GetResourceManager();
    // Without this check, two null pointers would pass the comparison below.
    ASSERT_NE(resources->FindBitmapInfo("dusk_sky_top"), nullptr);
    EXPECT_EQ(top->GetBitmapInfo(), resources->FindBitmapInfo("dusk_sky_top"))
        << "the texture was made after the script described it";
    EXPECT_EQ(top->GetAlphaMapFile(), CGfxString("top_a.tga"));
}
