/*
 * Serialises a level as surface names, origin, edge and then the octree, depth first from the
 * root. The bytes carry no offsets, so the field order and each count must match what follows.
 * Counts are narrowed to 16 bits, so a list may hold at most 65535 entries. The samples build
 * small levels, write them and, for the broken ones, cut or replace bytes at the end.
 */
#include "data/generators/oct_writer.h"

#include "data/generators/le_bytes.h"

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t value) {
    out.push_back(value);
}

void PutGroup(std::vector<uint8_t>& out, const CLdrOctGroup& group) {
    PutU16(out, group.surface);
    PutU16(out, static_cast<uint16_t>(group.vertices.size()));
    for (const CLdrOctVertex& v : group.vertices) {
        PutF32(out, v.position.x);
        PutF32(out, v.position.y);
        PutF32(out, v.position.z);
        // Three bytes of normal and four of colour bring a vertex to 27 bytes, with no padding.
        out.insert(out.end(), v.normal, v.normal + 3);
        PutF32(out, v.u);
        PutF32(out, v.v);
        out.insert(out.end(), v.color, v.color + 4);
    }
    PutU16(out, static_cast<uint16_t>(group.faces.size()));
    for (const auto& face : group.faces) {
        for (uint16_t index : face) {
            PutU16(out, index);
        }
    }
}

void PutNode(std::vector<uint8_t>& out, const CLdrOctNode& node) {
    PutU8(out, node.hasChildren ? 1 : 0);
    if (!node.hasChildren) {
        PutU16(out, static_cast<uint16_t>(node.groups.size()));
        for (const CLdrOctGroup& group : node.groups) {
            PutGroup(out, group);
        }
        return;
    }
    for (int k = 0; k < 8; ++k) {
        // Children are stored by octant number but written in file order, so the index goes
        // through OctantOfFileChild.
        const auto& child = node.children[OctantOfFileChild(k)];
        if (child) {
            PutNode(out, *child);
        } else {
            // The file has no way to leave a child out, so a missing one becomes an empty leaf of
            // three bytes: flag 0 and group count 0.
            PutNode(out, CLdrOctNode());
        }
    }
}

CLdrOctLevel TwoSurfaceLevel() {
    CLdrOctLevel level;
    level.surfaces = {"Grass", "rock"};
    level.origin.Set(-8, -8, -8);
    level.edge = 16;
    level.root.hasChildren = true;
    // All eight children are created first, since the lines below dereference 0 and 7; the other
    // six stay empty leaves.
    for (int octant = 0; octant < 8; ++octant) {
        level.root.children[octant] = std::make_unique<CLdrOctNode>();
    }
    level.root.children[0]->groups.push_back(OctQuadGroup(0, -4, -4));
    level.root.children[0]->groups.push_back(OctQuadGroup(1, -6, -6));
    level.root.children[7]->groups.push_back(OctQuadGroup(1, 4, 4));
    return level;
}

}  // namespace

std::vector<uint8_t> WriteOctLevel(const CLdrOctLevel& level) {
    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(level.surfaces.size()));
    for (const std::string& name : level.surfaces) {
        out.insert(out.end(), 36, 0);
        PutU16(out, static_cast<uint16_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    PutF32(out, level.origin.x);
    PutF32(out, level.origin.y);
    PutF32(out, level.origin.z);
    PutF32(out, level.edge);
    PutNode(out, level.root);
    return out;
}

CLdrOctGroup OctQuadGroup(uint16_t surface, float x, float y) {
    CLdrOctGroup group;
    group.surface = surface;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        CLdrOctVertex v;
        v.position.Set(x + c[0], y + c[1], 0);
        v.u = c[0];
        v.v = c[1];
        group.vertices.push_back(v);
    }
    group.faces = {{0, 1, 2}, {0, 2, 3}};
    return group;
}

std::vector<OctSample> OctFuzzSeeds() {
    std::vector<OctSample> seeds;
    CLdrOctLevel empty;
    empty.edge = 1;
    seeds.push_back({"empty_leaf", WriteOctLevel(empty)});
    seeds.push_back({"two_surfaces", WriteOctLevel(TwoSurfaceLevel())});
    std::vector<uint8_t> truncated = WriteOctLevel(TwoSurfaceLevel());
    truncated.resize(truncated.size() - 5);
    seeds.push_back({"truncated", truncated});
    std::vector<uint8_t> deep = WriteOctLevel(empty);
    // Drops the root's empty leaf, a flag byte and a 16-bit group count, and puts twelve flags of
    // 1 in its place: twelve nested nodes, each the first child of the one before, and then the
    // data ends.
    deep.pop_back();
    deep.pop_back();
    deep.pop_back();
    deep.insert(deep.end(), 12, 1);
    seeds.push_back({"deep", deep});
    return seeds;
}
