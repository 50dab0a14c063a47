// Reads random bytes as a ".object" mesh file, then computes its normals, bounds and a pick.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/box.h"
#include "gfx/resources/material.h"
#include "gfx/resources/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<CGfxMesh> mesh(CGfxMesh::FromObjectBytes("fuzz", data, size));
    if (!mesh) {
        return 0;
    }
    CGfxBox box;
    // The box must take in the mesh before the picks, whose end points are derived from its
    // corners.
    mesh->AddToBox(box);
    mesh->ComputeNormals();
    CGfxMesh::Materials materials;
    materials.push_back(std::make_unique<CGfxMaterial>());
    CGfxPickHit hit;
    // With corners at 0 and 2 the points are -1 and 3 on each axis, so the line between them
    // crosses the whole box.
    mesh->Pick(0xFFFFFFFF, box.min.x - 1, box.min.y - 1, box.min.z - 1, box.max.x + 1,
               box.max.y + 1, box.max.z + 1, hit, &materials);
    // The second pick swaps the end points and runs with a sub-range counting all the mesh's
    // faces.
    CGfxSubRange& range = mesh->AddSubRange();
    range.faceCount = mesh->GetFaceCount();
    mesh->Pick(0xFFFFFFFF, box.max.x + 1, box.max.y + 1, box.max.z + 1, box.min.x - 1,
               box.min.y - 1, box.min.z - 1, hit, &materials);
    return 0;
}
