/*
 * Builds a square terrain from one height formula, cuts it into octree leaves and writes it to
 * disk with a camera path above it. DemoTerrainHeight is the one source of the ground's shape:
 * triangles, normals, surface choice and camera height come from it, so a change there moves them
 * together. DemoLevel walks two octree levels and lets TerrainLeaf fill the boxes that hold
 * ground; WriteDemoLevel encodes the result.
 */
#include "data/generators/demo_level.h"

#include <cmath>
#include <cstdio>

#include "data/generators/ldr_packer.h"
#include "data/generators/oct_writer.h"

namespace {

constexpr float kOrigin = -1024;
constexpr float kEdge = 2048;
constexpr float kCell = kEdge / kDemoTerrainCells;
// Leaves are two levels down: a quarter of the edge, twelve cells a side.
constexpr int kLeafCells = kDemoTerrainCells / 4;

// The values index the groups in TerrainLeaf and level.surfaces in DemoLevel, so the names listed
// there must keep this order.
enum Surface : uint16_t { kSand, kGrass, kRock, kSnow, kSurfaceCount };

float GridX(int i) {
    return kOrigin + static_cast<float>(i) * kCell;
}

// Takes the slope by central differences over 2 * e = 8 units. The vector (-dx, 8, -dz) points
// upwards, so its length is never zero.
CGfxVector Normal(float x, float z) {
    const float e = 4;
    const float dx = DemoTerrainHeight(x + e, z) - DemoTerrainHeight(x - e, z);
    const float dz = DemoTerrainHeight(x, z + e) - DemoTerrainHeight(x, z - e);
    CGfxVector n(-dx, 2 * e, -dz);
    n.Normalize();
    return n;
}

// Maps -1, 0 and 1 to 0, 127 and 254.
uint8_t Pack(float component) {
    return static_cast<uint8_t>(std::lround((component + 1) * 127));
}

Surface SurfaceOf(const CGfxVector (&corners)[3]) {
    const float height = (corners[0].y + corners[1].y + corners[2].y) / 3;
    CGfxVector n = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    n.Normalize();
    // Steepness is tested before height, so a slope of more than about 37 degrees is rock at any
    // altitude; fabs makes the winding irrelevant.
    if (std::fabs(n.y) < 0.8f) {
        return kRock;
    }
    if (height < 90) {
        return kSand;
    }
    if (height < 250) {
        return kGrass;
    }
    return height < 340 ? kRock : kSnow;
}

CLdrOctVertex Vertex(const CGfxVector& p) {
    CLdrOctVertex v;
    v.position = p;
    // The normal comes from the height function, not from the triangle, so duplicated corners at
    // one point agree and the shading runs smoothly across triangles and leaves.
    const CGfxVector n = Normal(p.x, p.z);
    v.normal[0] = Pack(n.x);
    v.normal[1] = Pack(n.y);
    v.normal[2] = Pack(n.z);
    // World coordinates let the texture run on across leaf borders; it repeats every 128 units,
    // which is three cells.
    v.u = p.x / 128;
    v.v = p.z / 128;
    return v;
}

// One leaf's cells, grouped by surface; each triangle brings its own three vertices.
CLdrOctNode TerrainLeaf(int cellX, int cellZ) {
    CLdrOctGroup groups[kSurfaceCount];
    for (uint16_t s = 0; s < kSurfaceCount; ++s) {
        groups[s].surface = s;
    }
    for (int i = cellX; i < cellX + kLeafCells; ++i) {
        for (int k = cellZ; k < cellZ + kLeafCells; ++k) {
            auto at = [](int a, int b) {
                return CGfxVector(GridX(a), DemoTerrainHeight(GridX(a), GridX(b)), GridX(b));
            };
            const CGfxVector quad[4] = {at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k)};
            // Clockwise seen from above, so the default culling keeps the top faces.
            const CGfxVector triangles[2][3] = {{quad[0], quad[1], quad[2]},
                                                {quad[0], quad[2], quad[3]}};
            for (const auto& triangle : triangles) {
                CLdrOctGroup& group = groups[SurfaceOf(triangle)];
                // A leaf has at most 12 * 12 * 2 * 3 = 864 vertices, so 16-bit indices suffice.
                const auto base = static_cast<uint16_t>(group.vertices.size());
                for (const CGfxVector& p : triangle) {
                    group.vertices.push_back(Vertex(p));
                }
                group.faces.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
            }
        }
    }
    CLdrOctNode leaf;
    for (CLdrOctGroup& group : groups) {
        if (!group.faces.empty()) {
            leaf.groups.push_back(std::move(group));
        }
    }
    return leaf;
}

}  // namespace

// The hills move the base of 190 by at most 170, and the ridge adds up to 150 round (420, -380),
// so the sum could reach 510 before the clamp. Results must stay within 0..512, the layer for
// which DemoLevel makes ground.
float DemoTerrainHeight(float x, float z) {
    const float hills = 110 * std::sin(x / 260) * std::cos(z / 310) + 60 * std::sin((x + z) / 150);
    const float ridge = 150 * std::exp(-((x - 420) * (x - 420) + (z + 380) * (z + 380)) / 90000);
    return std::fmin(420, std::fmax(20, 190 + hills + ridge));
}

CLdrOctLevel DemoLevel() {
    CLdrOctLevel level;
    level.surfaces = {"demo_sand", "demo_grass", "demo_rock", "demo_snow"};
    level.origin.Set(kOrigin, kOrigin, kOrigin);
    level.edge = kEdge;
    level.root.hasChildren = true;
    for (int octant = 0; octant < 8; ++octant) {
        auto child = std::make_unique<CLdrOctNode>();
        // The terrain lies between y = 0 and 512: in the upper half, and there in the lower
        // quarter.
        if (octant & 2) {
            child->hasChildren = true;
            for (int inner = 0; inner < 8; ++inner) {
                auto leaf = std::make_unique<CLdrOctNode>();
                if (!(inner & 2)) {
                    // Bit 0 of an octant number selects the x half, bit 1 the y half and bit 2 the
                    // z half. Octant 7 with inner 1 gives cellX = 36 and cellZ = 24, the box that
                    // starts at x = 512, z = 0.
                    const int cellX = kLeafCells * (2 * (octant & 1) + (inner & 1));
                    const int cellZ = kLeafCells * (2 * ((octant >> 2) & 1) + ((inner >> 2) & 1));
                    *leaf = TerrainLeaf(cellX, cellZ);
                }
                child->children[inner] = std::move(leaf);
            }
        }
        level.root.children[octant] = std::move(child);
    }
    return level;
}

CampathContents DemoCameraPath() {
    CampathContents path;
    path.closed = true;
    constexpr int kKeys = 12;
    constexpr float kRadius = 620;
    auto at = [](int k) {
        const float angle = 6.2831853f * static_cast<float>(k) / kKeys;
        const float x = kRadius * std::cos(angle);
        const float z = kRadius * std::sin(angle);
        return CGfxVector(x, DemoTerrainHeight(x, z) + 150, z);
    };
    // The calls at(-1) and at(12) need no wrapping, because the angle is periodic.
    for (int k = 0; k < kKeys; ++k) {
        // Each key looks along the chord of its neighbours, so the ride follows the ground.
        CGfxVector direction = at(k + 1) - at(k - 1);
        direction.Normalize();
        path.points.push_back(CampathKey(at(k), direction));
    }
    return path;
}

bool WriteDemoLevel(const std::string& directory) {
    const std::vector<uint8_t> oct = WriteOctLevel(DemoLevel());
    const std::string base = directory + "/" + kDemoLevelName;
    // Each later write stands before "&& ok", so one failure does not keep the remaining files
    // from being tried.
    bool ok = WriteFileAtomically(base + ".oct", oct);
    ok = WriteFileAtomically(base + "_packed.oct.comp", MakeCompFile(oct)) && ok;
    ok = WriteFileAtomically(base + ".campath", CampathBytes(DemoCameraPath())) && ok;
    if (!ok) {
        std::fprintf(stderr, "demo level: cannot write into %s\n", directory.c_str());
    }
    return ok;
}
