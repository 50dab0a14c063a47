#pragma once

#include "foundation/box.h"

class CGfxNode;

// What walks the scene's octree: the octree asks it about each region's box and each object's
// bounding box, and hands it the nodes whose boxes pass. The view frustum and the segment queries
// implement it.
class CGfxCollider {
public:
    virtual ~CGfxCollider() = default;

    virtual bool TestBox(const CGfxBox& /*box*/) { return false; }
    virtual bool TestNode(CGfxNode* /*node*/) { return false; }
};

// What a collider is walked over (the scene's octree).
class CGfxColliderTarget {
public:
    virtual ~CGfxColliderTarget() = default;

    virtual bool Traverse(CGfxCollider& collider) = 0;
};
