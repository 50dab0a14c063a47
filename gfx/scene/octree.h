#pragma once

#include <memory>

#include "foundation/box.h"
#include "foundation/collider.h"
#include "gfx/scene/octree_node.h"

class CGfxNode;

// The scene's spatial index: files nodes by the world boxes of their transformations (their
// slot-0 component) and walks colliders (the view frustum, segment queries) over them.
class CGfxOctree : public CGfxColliderTarget {
public:
    // The scene's octree before a level is attached: 20000 units a side around the origin.
    CGfxOctree();
    explicit CGfxOctree(const CGfxBox& box);
    ~CGfxOctree() override;
    CGfxOctree(const CGfxOctree&) = delete;
    CGfxOctree& operator=(const CGfxOctree&) = delete;

    bool Traverse(CGfxCollider& collider) override;
    // Files the node when its world box lies inside the octree's box; otherwise it stays unfiled
    // (and is never culled in).
    virtual void Insert(CGfxNode* node);
    // Unfiles the node and prunes the branch it leaves empty; nothing for an unfiled node.
    virtual void Remove(CGfxNode* node);
    // Files the node again after it moved: relocated when filed, inserted otherwise, unfiled
    // when it left the octree's box; a branch it leaves empty is pruned.
    virtual void Update(CGfxNode* node);

    CGfxOctreeNode* GetRoot() const { return m_root.get(); }

private:
    std::unique_ptr<CGfxOctreeNode> m_root;
};
