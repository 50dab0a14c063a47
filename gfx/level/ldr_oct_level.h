#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gfx_vector.h"

// What a ".oct" file holds, read whole and checked before any of it becomes scene nodes, so a
// damaged file builds nothing. The generators write files from the same description.

struct CLdrOctVertex {
    CGfxVector position;
    // Packed: component = byte / 127 - 1.
    uint8_t normal[3] = {127, 254, 127};
    float u = 0;
    float v = 0;
    uint8_t color[4] = {255, 255, 255, 255};
};

// A run of triangles on one surface; face indices count from the group's first vertex.
struct CLdrOctGroup {
    uint16_t surface = 0;
    std::vector<CLdrOctVertex> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
};

// A node of the file's tree: eight children (by octant) or a leaf chunk of groups. A file may
// nest as deep as its length allows, so a tree is freed without a stack frame per level.
struct CLdrOctNode {
    CLdrOctNode() = default;
    CLdrOctNode(CLdrOctNode&&) = default;
    CLdrOctNode& operator=(CLdrOctNode&&) = default;
    ~CLdrOctNode() {
        std::vector<std::unique_ptr<CLdrOctNode>> doomed;
        Detach(doomed);
        while (!doomed.empty()) {
            std::unique_ptr<CLdrOctNode> node = std::move(doomed.back());
            doomed.pop_back();
            node->Detach(doomed);
        }
    }

    bool hasChildren = false;
    std::unique_ptr<CLdrOctNode> children[8];
    std::vector<CLdrOctGroup> groups;

private:
    void Detach(std::vector<std::unique_ptr<CLdrOctNode>>& into) {
        for (auto& child : children) {
            if (child) {
                into.push_back(std::move(child));
            }
        }
    }
};

struct CLdrOctLevel {
    // Texture names as stored; the loader lowers them.
    std::vector<std::string> surfaces;
    CGfxVector origin;
    float edge = 0;
    CLdrOctNode root;
};

// The file lists children with x as the most significant bit: child k of the file fills the
// octant whose bits are k's three bits reversed.
constexpr int OctantOfFileChild(int k) {
    return ((k >> 2) & 1) | (k & 2) | ((k & 1) << 2);
}
