/*
 * Generates simple coloured meshes and encodes them as a nine-word header followed by tables of
 * 32-bit values. The Make functions each fill a Builder, which appends vertices and faces, and
 * return its mesh. The encoder reserves the header first, then appends the tables and patches each
 * one's offset into the header on reaching it. The last two functions supply the demo shapes and a
 * set of well-formed and broken files.
 */
#include "data/generators/object_meshes.h"

#include <cmath>

#include "data/generators/le_bytes.h"

namespace {

constexpr uint32_t kHeaderBytes = 36;
constexpr float kPi = 3.14159265f;

// Overwrites four bytes in place, low byte first, so out must already reach past at + 3; table
// values are appended instead.
void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

// Keeps the three vertex arrays in step: each vertex gets a position, a texture coordinate and the
// one colour r, g, b.
struct Builder {
    ObjectMesh mesh;
    float r;
    float g;
    float b;

    uint32_t Vertex(float x, float y, float z, float u, float v) {
        mesh.positions.insert(mesh.positions.end(), {x, y, z});
        mesh.uvs.insert(mesh.uvs.end(), {u, v});
        mesh.colors.insert(mesh.colors.end(), {r, g, b});
        return static_cast<uint32_t>(mesh.positions.size() / 3 - 1);
    }
    void Face(uint32_t a, uint32_t b_, uint32_t c) {
        mesh.faces.insert(mesh.faces.end(), {a, b_, c});
    }
    // A quad whose corners run clockwise seen from outside.
    void Quad(uint32_t a, uint32_t b_, uint32_t c, uint32_t d) {
        // Both triangles start at a and share the diagonal from a to c, which keeps the winding of
        // the quad.
        Face(a, b_, c);
        Face(a, c, d);
    }
};

}  // namespace

std::vector<uint8_t> EncodeObjectFile(const ObjectMesh& mesh, ObjectLayout layout) {
    const uint32_t vertices = static_cast<uint32_t>(mesh.positions.size() / 3);
    const uint32_t faces = static_cast<uint32_t>(mesh.faces.size() / 3);
    std::vector<uint8_t> out(kHeaderBytes, 0);
    PutWord(out, 0, vertices);
    PutWord(out, 4, faces);
    auto writeFaces = [&] {
        // The offset is the size before the first index goes in. For one triangle with three
        // coloured vertices, positions start at 36, texture coordinates at 72, colours at 96 and
        // faces at 132; with faces first, they take 36 and positions move to 48.
        PutWord(out, 28, static_cast<uint32_t>(out.size()));
        for (uint32_t index : mesh.faces) {
            PutU32(out, index);
        }
    };
    if (layout == ObjectLayout::kFacesFirst) {
        writeFaces();
    }
    PutWord(out, 16, static_cast<uint32_t>(out.size()));
    for (float value : mesh.positions) {
        PutF32(out, value);
    }
    PutWord(out, 20, static_cast<uint32_t>(out.size()));
    for (float value : mesh.uvs) {
        PutF32(out, value);
    }
    // Word 8 equal to word 6 says there are no colours.
    PutWord(out, 24, 0xFFFFFFFF);
    PutWord(out, 32, 0xFFFFFFFF);
    if (!mesh.colors.empty()) {
        PutWord(out, 32, static_cast<uint32_t>(out.size()));
        for (float value : mesh.colors) {
            PutF32(out, value);
        }
    }
    if (layout == ObjectLayout::kVerticesFirst) {
        writeFaces();
    }
    return out;
}

// The sizes are half extents, so 10 gives a side of 20. The sides share no vertices, which makes
// 24 in all, so that each side can carry the whole texture.
ObjectMesh MakeBox(float hx, float hy, float hz, float r, float g, float b) {
    Builder out{{}, r, g, b};
    // Each side: four corners clockwise seen from outside, from its own bottom left.
    const float sides[6][4][3] = {
        {{-hx, -hy, -hz}, {-hx, hy, -hz}, {hx, hy, -hz}, {hx, -hy, -hz}},  // front (-z)
        {{hx, -hy, hz}, {hx, hy, hz}, {-hx, hy, hz}, {-hx, -hy, hz}},      // back (+z)
        {{-hx, -hy, hz}, {-hx, hy, hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}},  // left (-x)
        {{hx, -hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}, {hx, -hy, hz}},      // right (+x)
        {{-hx, hy, -hz}, {-hx, hy, hz}, {hx, hy, hz}, {hx, hy, -hz}},      // top (+y)
        {{-hx, -hy, hz}, {-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, -hy, hz}},  // bottom (-y)
    };
    const float corners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const auto& side : sides) {
        uint32_t v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = out.Vertex(side[i][0], side[i][1], side[i][2], corners[i][0], corners[i][1]);
        }
        out.Quad(v[0], v[1], v[2], v[3]);
    }
    return out.mesh;
}

ObjectMesh MakePyramid(float h, float height, float r, float g, float b) {
    Builder out{{}, r, g, b};
    const float base[4][3] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (int i = 0; i < 4; ++i) {
        const float* p = base[i];
        // The remainder closes the loop: i = 3 pairs corner 3 with corner 0.
        const float* q = base[(i + 1) % 4];
        // Seen from outside, apex, next corner, this corner run clockwise.
        const uint32_t a = out.Vertex(p[0], p[1], p[2], 0, 1);
        const uint32_t top = out.Vertex(0, height, 0, 0.5f, 0);
        const uint32_t c = out.Vertex(q[0], q[1], q[2], 1, 1);
        out.Face(a, top, c);
    }
    // The base has four vertices of its own for its own texture coordinates. Taken in this order
    // they face down, the reverse of MakeGround.
    uint32_t v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = out.Vertex(base[i][0], base[i][1], base[i][2], i == 1 || i == 2 ? 1.0f : 0.0f,
                          i >= 2 ? 1.0f : 0.0f);
    }
    out.Quad(v[0], v[1], v[2], v[3]);
    return out.mesh;
}

// rings and segments must be at least 1, since both are divisors.
ObjectMesh MakeSphere(float radius, int rings, int segments, float r, float g, float b) {
    Builder out{{}, r, g, b};
    for (int ring = 0; ring <= rings; ++ring) {
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        // Runs one past the last segment so that the seam has two columns in the same place, with
        // u = 0 and u = 1; with a shared column the last strip would run the texture backwards. 8
        // rings and 12 segments thus give 9 * 13 = 117 vertices.
        for (int segment = 0; segment <= segments; ++segment) {
            const float phi =
                2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
            out.Vertex(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                       radius * std::sin(theta) * std::sin(phi),
                       static_cast<float>(segment) / static_cast<float>(segments),
                       static_cast<float>(ring) / static_cast<float>(rings));
        }
    }
    // A row is segments + 1 wide: with 12 segments, ring 1 begins at vertex 13.
    const auto index = [segments](int ring, int segment) {
        return static_cast<uint32_t>(ring * (segments + 1) + segment);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // Where a row touches a pole, two corners of the quad practically coincide and one of
            // its triangles has almost no area.
            out.Quad(index(ring, segment), index(ring, segment + 1), index(ring + 1, segment + 1),
                     index(ring + 1, segment));
        }
    }
    return out.mesh;
}

ObjectMesh MakeGround(float h, float r, float g, float b) {
    Builder out{{}, r, g, b};
    const uint32_t a = out.Vertex(-h, 0, -h, 0, 1);
    const uint32_t c = out.Vertex(-h, 0, h, 0, 0);
    const uint32_t d = out.Vertex(h, 0, h, 1, 0);
    const uint32_t e = out.Vertex(h, 0, -h, 1, 1);
    out.Quad(a, c, d, e);
    return out.mesh;
}

ObjectMesh MakeTriangle(float size) {
    Builder out{{}, 1, 1, 1};
    const uint32_t a = out.Vertex(0, 0, 0, 0, 1);
    const uint32_t b = out.Vertex(0, size, 0, 0, 0);
    const uint32_t c = out.Vertex(size, 0, 0, 1, 1);
    out.Face(a, b, c);
    return out.mesh;
}

std::vector<NamedObjectMesh> DemoMeshes() {
    return {
        {"cube", MakeBox(10, 10, 10, 0.8f, 0.6f, 0.3f)},
        {"crate", MakeBox(16, 12, 16, 0.6f, 0.4f, 0.2f)},
        {"pyramid", MakePyramid(12, 24, 0.9f, 0.8f, 0.2f)},
        {"sphere", MakeSphere(10, 8, 12, 0.3f, 0.5f, 0.9f)},
        {"coin", MakeSphere(4, 4, 10, 1.0f, 0.85f, 0.1f)},
        {"potion", MakeBox(3, 6, 3, 0.8f, 0.1f, 0.2f)},
        {"ground", MakeGround(200, 0.3f, 0.6f, 0.3f)},
    };
}

std::vector<ObjectFileSample> ObjectFileFuzzSeeds() {
    ObjectMesh plain = MakeTriangle(1);
    plain.colors.clear();
    ObjectMesh badIndex = MakeTriangle(1);
    // The triangle has vertices 0 to 2, so 3 is the first index out of range.
    badIndex.faces[2] = 3;
    std::vector<uint8_t> truncated = EncodeObjectFile(MakeBox(1, 1, 1, 1, 0, 0));
    // Faces come last in this layout, so the cut takes 20 of their 144 bytes and ends partway
    // through a triangle.
    truncated.resize(truncated.size() - 20);
    std::vector<uint8_t> tooMany = EncodeObjectFile(MakeTriangle(1));
    // Changes the low byte of the vertex count: 3 becomes 255, while the file still holds three
    // vertices.
    tooMany[0] = 0xFF;
    return {
        {"box.object", EncodeObjectFile(MakeBox(1, 2, 3, 0.5f, 0.5f, 0.5f))},
        {"faces_first.object",
         EncodeObjectFile(MakePyramid(1, 2, 1, 1, 1), ObjectLayout::kFacesFirst)},
        {"no_colors.object", EncodeObjectFile(plain)},
        {"bad_index.object", EncodeObjectFile(badIndex)},
        {"truncated.object", truncated},
        {"too_many_vertices.object", tooMany},
    };
}
