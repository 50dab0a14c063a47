#pragma once

#include <cstdint>

class CGfxOctreeNode;
class CGfxTransformation;

// What the octree keeps in each transformation it files: the filing node, the links of that
// node's object list, and whether the object's own box test is skipped while walking (the level's
// leaf objects, which fill their octree node anyway).
struct CGfxOctreeLink {
    CGfxOctreeNode* node = nullptr;
    uint8_t skipBoxTest = 0;
    CGfxTransformation* next = nullptr;
    CGfxTransformation* previous = nullptr;
};
