#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The contents of a ".object" mesh file. Faces are wound clockwise seen from outside, which is
// the side meshes are drawn and picked from.
struct ObjectMesh {
    std::vector<float> positions;  // x y z per vertex
    std::vector<float> uvs;        // u v per vertex
    std::vector<float> colors;     // r g b per vertex; empty: the file has no colours
    std::vector<uint32_t> faces;   // a b c per triangle
};

// Where the tables go in the file: after the header positions, texture coordinates, colours and
// faces, or the faces first.
enum class ObjectLayout { kVerticesFirst, kFacesFirst };

std::vector<uint8_t> EncodeObjectFile(const ObjectMesh& mesh,
                                      ObjectLayout layout = ObjectLayout::kVerticesFirst);

// Simple shapes centred on the origin, in one colour.
ObjectMesh MakeBox(float halfX, float halfY, float halfZ, float r, float g, float b);
ObjectMesh MakePyramid(float halfBase, float height, float r, float g, float b);
ObjectMesh MakeSphere(float radius, int rings, int segments, float r, float g, float b);
// A flat square in the y = 0 plane facing up.
ObjectMesh MakeGround(float half, float r, float g, float b);
// One triangle in the z = 0 plane facing -z, with corners (0, 0), (0, 1), (1, 0) scaled.
ObjectMesh MakeTriangle(float size);

struct NamedObjectMesh {
    std::string name;  // without ".object"
    ObjectMesh mesh;
};

// The meshes of the demo data.
std::vector<NamedObjectMesh> DemoMeshes();

struct ObjectFileSample {
    std::string name;  // with ".object"
    std::vector<uint8_t> bytes;
};

// Seeds of the ".object" fuzzer: well-formed files in both layouts, with and without colours,
// and broken ones (truncated, counts past the file, indices past the vertices).
std::vector<ObjectFileSample> ObjectFileFuzzSeeds();
