#pragma once

#include "foundation/collider.h"

class CGfxNode;

// The scene's spatial index: files nodes by the world boxes of their transformations and walks
// colliders (the view frustum, segment queries) over them.
class CGfxOctree : public CGfxColliderTarget {
public:
    bool Traverse(CGfxCollider& collider) override = 0;
    virtual void Insert(CGfxNode* node) = 0;
    virtual void Remove(CGfxNode* node) = 0;
    // Files the node again after it moved: relocated when filed, inserted otherwise.
    virtual void Update(CGfxNode* node) = 0;
};
