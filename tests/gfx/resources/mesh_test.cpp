// ".object" files, normals, device buffers and picking of meshes.
#include "gfx/resources/mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/generators/object_meshes.h"
#include "gfx/device/vertex_buffer.h"
#include "gfx/resources/material.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

using MeshPtr = std::unique_ptr<CGfxMesh>;

// Overwrites the 32-bit word at index `word`, low byte first, in a copy of the file. The index
// counts words, not bytes, and must lie inside the file, since nothing checks it here.
std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t word, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[word * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// The result is null when the bytes are refused.
MeshPtr Load(const std::vector<uint8_t>& bytes) {
    return MeshPtr(CGfxMesh::FromObjectBytes("sample", bytes.data(), bytes.size()));
}

ObjectMesh Quad() {
    ObjectMesh mesh = MakeGround(1, 0.5f, 0.25f, 1.0f);
    return mesh;
}

TEST(ObjectFileTest, ValidFilesLoadInEitherLayout) {
    for (ObjectLayout layout : {ObjectLayout::kVerticesFirst, ObjectLayout::kFacesFirst}) {
        const ObjectMesh source = MakeBox(1, 2, 3, 0.5f, 0.25f, 1.0f);
        MeshPtr mesh = Load(EncodeObjectFile(source, layout));
        ASSERT_NE(mesh, nullptr);
        // A box has four vertices and two triangles for each of its six sides, so corners are not
        // shared between sides.
        EXPECT_EQ(mesh->GetVertexCount(), 24u);
        EXPECT_EQ(mesh->GetFaceCount(), 12u);
        EXPECT_STREQ(mesh->GetName().GetName(), "sample");
        EXPECT_EQ(mesh->GetSubRangeCount(), 0u);
        float x = 0;
        float y = 0;
        float z = 0;
        mesh->GetPosition(0, x, y, z);
        EXPECT_EQ(x, source.positions[0]);
        EXPECT_EQ(z, source.positions[2]);
        uint16_t a = 0;
        uint16_t b = 0;
        uint16_t c = 0;
        // Face 11 is the last of the twelve, and its third index sits at 11 * 3 + 2 = 35 in the
        // source. Reading the end of the list shows that the whole of it was found in both
        // layouts.
        mesh->GetFace(11, a, b, c);
        EXPECT_EQ(c, source.faces[35]);
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t bl = 0;
        uint8_t alpha = 0;
        mesh->GetColorBytes(3, r, g, bl, alpha);
        // Channels are scaled by 255 and truncated: 0.5 gives 127.5 and so 127, 0.25 gives 63.75
        // and so 63. The source has three channels per vertex, and alpha comes out opaque.
        EXPECT_EQ(r, 127);
        EXPECT_EQ(g, 63);
        EXPECT_EQ(bl, 255);
        EXPECT_EQ(alpha, 255);
    }
}

TEST(ObjectFileTest, WithoutColoursEveryVertexIsOpaqueWhite) {
    ObjectMesh source = Quad();
    source.colors.clear();
    MeshPtr mesh = Load(EncodeObjectFile(source));
    ASSERT_NE(mesh, nullptr);
    for (uint32_t i = 0; i < mesh->GetVertexCount(); ++i) {
        uint8_t rgba[4] = {};
        mesh->GetColorBytes(i, rgba[0], rgba[1], rgba[2], rgba[3]);
        EXPECT_EQ(rgba[0], 255);
        EXPECT_EQ(rgba[3], 255);
    }
}

TEST(ObjectFileTest, MalformedFilesMakeNoMesh) {
    const std::vector<uint8_t> good = EncodeObjectFile(Quad());
    std::vector<uint8_t> truncated = good;
    truncated.resize(good.size() - 1);
    ObjectMesh badIndex = Quad();
    // The second corner of face 1; the valid indices are 0 to 3, so this is the smallest one out
    // of range.
    badIndex.faces[4] = 4;  // V is 4
    // The huge values also guard against 32-bit wrap-around in the size checks: 0x40000000 * 4 and
    // 0xFFFFFFF0 + 16 both come to 0, which would look as if it fitted.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no header", std::vector<uint8_t>(good.begin(), good.begin() + 35)},
        {"truncated", truncated},
        {"vertex count beyond the file", WithWord(good, 0, 1000)},
        {"face count beyond the file", WithWord(good, 1, 0x40000000)},
        {"positions offset beyond the file", WithWord(good, 4, 0xFFFFFFF0)},
        {"index at the vertex count", EncodeObjectFile(badIndex)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.bytes), nullptr) << c.what;
    }
    // The unchanged bytes still load, so each refusal above comes from its one alteration.
    EXPECT_NE(Load(good), nullptr);
}

TEST(ObjectFileTest, IndicesKeepTheirLow16BitsAndColoursAreClamped) {
    ObjectMesh source;
    // 70000 - 65536 = 4464, so 4465 vertices are just enough for the shortened index to name the
    // last one. The range check therefore has to see the index after it is cut to 16 bits.
    for (int i = 0; i < 4465; ++i) {
        source.positions.insert(source.positions.end(), {float(i), 0, 0});
        source.uvs.insert(source.uvs.end(), {0, 0});
        // Out-of-range channels are clamped before scaling: 2 becomes 255 and -1 becomes 0, where
        // a plain conversion to a byte would not give these.
        source.colors.insert(source.colors.end(), {2.0f, -1.0f, 0.5f});
    }
    source.faces = {70000, 1, 2};
    MeshPtr mesh = Load(EncodeObjectFile(source));
    ASSERT_NE(mesh, nullptr);
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    mesh->GetFace(0, a, b, c);
    EXPECT_EQ(a, 4464);
    uint8_t rgba[4] = {};
    mesh->GetColorBytes(0, rgba[0], rgba[1], rgba[2], rgba[3]);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[2], 127);
}

TEST(ObjectFileTest, AMissingFileIsReportedAndMakesNoMesh) {
    LdrTree tree;
    tree.Write("cube.object", EncodeObjectFile(MakeBox(1, 1, 1, 1, 1, 1)));
    tree.Mount();
    MeshPtr cube(CGfxMesh::LoadObjectFile("cube"));
    EXPECT_NE(cube, nullptr);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    EXPECT_EQ(MeshPtr(CGfxMesh::LoadObjectFile("sphere")), nullptr);
    // The message carries the file name with its extension, although the caller passed the bare
    // name.
    EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{"File not found: sphere.object"});
}

TEST(MeshNormalsTest, AVertexAveragesTheFacesItStartsAndDegenerateFacesAddNothingUndefined) {
    CGfxMesh mesh;
    mesh.AllocVertices(6);
    mesh.AllocFaces(3);
    // Face 0 in the z = 0 plane, face 1 in the y = 0 plane, both starting at vertex 0.
    mesh.SetPosition(0, 0, 0, 0);
    mesh.SetPosition(1, 1, 0, 0);
    mesh.SetPosition(2, 0, 1, 0);
    mesh.SetPosition(3, 0, 0, 1);
    mesh.SetPosition(4, 5, 5, 5);
    mesh.SetPosition(5, 5, 5, 5);
    // The order of the corners sets the sign: the normal is (third - first) x (second - first),
    // here (1, 0, 0) x (0, 1, 0) = +z.
    mesh.SetFace(0, 0, 2, 1);
    mesh.SetFace(1, 0, 1, 3);
    mesh.SetFace(2, 4, 5, 4);  // no area
    float x = 0;
    float y = 0;
    float z = 0;
    mesh.GetFaceNormal(0, x, y, z);
    EXPECT_FLOAT_EQ(z, 1.0f);
    mesh.GetFaceNormal(1, x, y, z);
    EXPECT_FLOAT_EQ(y, 1.0f);
    mesh.ComputeNormals();
    // A component n is stored as 127 + n * 127, truncated: 0.5 gives 190.5 and so 190. The average
    // is not brought back to unit length, or vertex 0 would hold about 0.707 in y and z. Vertex 1
    // starts no face and keeps zero bytes, which differ from the 127 of a computed zero normal.
    const struct {
        uint32_t vertex;
        uint8_t bytes[3];
    } cases[] = {
        {0, {127, 190, 190}},  // (0, 0.5, 0.5)
        {1, {0, 0, 0}},        // first corner of no face
        {4, {127, 127, 127}},  // the degenerate face's normal is zero
    };
    for (const auto& c : cases) {
        uint8_t n[3] = {};
        mesh.GetNormalBytes(c.vertex, n[0], n[1], n[2]);
        EXPECT_EQ(n[0], c.bytes[0]) << c.vertex;
        EXPECT_EQ(n[1], c.bytes[1]) << c.vertex;
        EXPECT_EQ(n[2], c.bytes[2]) << c.vertex;
    }
}

// Two triangles facing -z: the first at z = 0, the second at z = 5, both covering x, y in 0..1.
class PickTest : public ::testing::Test {
protected:
    static constexpr uint32_t kFilter = 4;

    PickTest() {
        m_mesh.AllocVertices(6);
        m_mesh.AllocFaces(2);
        for (uint32_t layer = 0; layer < 2; ++layer) {
            const float z = layer * 5.0f;
            m_mesh.SetPosition(layer * 3, 0, 0, z);
            m_mesh.SetPosition(layer * 3 + 1, 0, 2, z);
            m_mesh.SetPosition(layer * 3 + 2, 2, 0, z);
            m_mesh.SetFace(layer, layer * 3, layer * 3 + 1, layer * 3 + 2);
        }
        // Materials 0 and 1 carry the filter bit and material 2 carries none, so a sub-range can
        // be made to fail the filter through its surface index.
        for (int i = 0; i < 3; ++i) {
            auto* material = new CGfxMaterial;
            // Clears every bit first, so that the property set next is the only one.
            material->ClearProperty(0xFFFFFFFF);
            material->SetProperty(i == 2 ? 0 : kFilter);
            m_materials.emplace_back(material);
        }
    }

    // Starts from a fresh hit each time, so no result carries over between segments.
    CGfxPickHit Pick(const CGfxVector& s, const CGfxVector& e, uint32_t filter = kFilter) {
        CGfxPickHit hit;
        m_mesh.Pick(filter, s.x, s.y, s.z, e.x, e.y, e.z, hit, &m_materials);
        return hit;
    }

    CGfxMesh m_mesh;
    CGfxMesh::Materials m_materials;
};

TEST_F(PickTest, SegmentsAgainstTheFacesOfTheFirstMaterial) {
    // The mesh has no sub-ranges here, so both faces are tested with material 0. The segment is
    // bounded at both ends, with the end point included, and faces are hit from their front side
    // alone. The point (1.5, 1.5) misses because the triangles cover x + y up to 2.
    const struct {
        const char* what;
        CGfxVector start;
        CGfxVector end;
        bool hit;
        CGfxVector point;
    } cases[] = {
        {"front hit on the nearer face", {0.5f, 0.5f, -5}, {0.5f, 0.5f, 10}, true, {0.5f, 0.5f, 0}},
        {"from behind", {0.5f, 0.5f, 10}, {0.5f, 0.5f, 2}, false, {}},
        {"ending on the plane", {0.5f, 0.5f, -5}, {0.5f, 0.5f, 0}, true, {0.5f, 0.5f, 0}},
        {"beside the triangle", {1.5f, 1.5f, -5}, {1.5f, 1.5f, 10}, false, {}},
        {"in the plane", {-1, 0.5f, 0}, {3, 0.5f, 0}, false, {}},
        {"of no length", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, false, {}},
        {"short of the plane", {0.5f, 0.5f, -5}, {0.5f, 0.5f, -1}, false, {}},
    };
    for (const auto& c : cases) {
        const CGfxPickHit hit = Pick(c.start, c.end);
        EXPECT_EQ(hit.hit != 0, c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(hit.point.x, c.point.x, 1e-5) << c.what;
            EXPECT_NEAR(hit.point.z, c.point.z, 1e-5) << c.what;
        }
    }
    // Filter 8 shares no bit with the material's 4.
    EXPECT_EQ(Pick({0.5f, 0.5f, -5}, {0.5f, 0.5f, 10}, 8).hit, 0) << "filtered out";
}

TEST_F(PickTest, WithSubRangesTheNearestHitWinsWhateverTheOrderAndMaterialsFilter) {
    // The far face is listed first, so taking the first hit instead of the nearest would give z =
    // 5.
    CGfxSubRange& far = m_mesh.AddSubRange();
    far.firstFace = 1;
    far.faceCount = 1;
    CGfxSubRange& near = m_mesh.AddSubRange();
    near.firstFace = 0;
    near.faceCount = 1;
    const CGfxPickHit hit = Pick({0.5f, 0.5f, -5}, {0.5f, 0.5f, 10});
    ASSERT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.point.z, 0.0f, 1e-5);

    // The near range's material fails the filter; a range naming a missing material is skipped.
    m_mesh.GetSubRange(1).surfaceIndex = 2;
    CGfxSubRange& missing = m_mesh.AddSubRange();
    missing.firstFace = 0;
    missing.faceCount = 1;
    // Just three materials exist, so index 7 has none to test against, and the far range is the
    // only one left to hit.
    missing.surfaceIndex = 7;
    const CGfxPickHit filtered = Pick({0.5f, 0.5f, -5}, {0.5f, 0.5f, 10});
    ASSERT_EQ(filtered.hit, 1);
    EXPECT_NEAR(filtered.point.z, 5.0f, 1e-5);
    EXPECT_EQ(Pick({0.5f, 0.5f, -5}, {0.5f, 0.5f, 10}, 0).hit, 0);
}

TEST_F(PickTest, NoSurfaceMeansNoTest) {
    CGfxPickHit hit;
    // The segment would hit the near face if there were materials to filter by.
    m_mesh.Pick(kFilter, 0.5f, 0.5f, -5, 0.5f, 0.5f, 10, hit, nullptr);
    EXPECT_EQ(hit.hit, 0);
}

class MeshBufferTest : public RecordingEngineTest {};

TEST_F(MeshBufferTest, BuffersAreBuiltOnDrawDroppedOnCloseAndBuiltAgainOnCreation) {
    MeshPtr mesh = Load(EncodeObjectFile(MakeBox(1, 1, 1, 1, 1, 1)));
    ASSERT_NE(mesh, nullptr);
    // Loading touches no device; the buffer waits for the first draw.
    EXPECT_EQ(mesh->GetVertexBuffer(), nullptr);
    mesh->DrawAll();
    ASSERT_NE(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->GetVertexBuffer()->GetVertexCount(), 24u);
    EXPECT_EQ(mesh->GetVertexBuffer()->GetFaceCount(), 12u);
    bool drew = false;
    for (const std::string& call : TakeCalls()) {
        // Matches the start of the call text, because the arguments follow the name.
        drew = drew || call.rfind("DrawIndexedPrimitive", 0) == 0;
    }
    EXPECT_TRUE(drew);

    m_engine.GetDisplay()->Close();
    EXPECT_EQ(mesh->GetVertexBuffer(), nullptr);
    ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, 800, 600));
    // The mesh keeps its own vertex data, so creating the device refills the buffer without
    // another draw.
    EXPECT_NE(mesh->GetVertexBuffer(), nullptr);

    // With no vertices there is nothing to build, even with a device open.
    CGfxMesh empty;
    empty.DrawAll();
    EXPECT_EQ(empty.GetVertexBuffer(), nullptr);
}

}  // namespace
