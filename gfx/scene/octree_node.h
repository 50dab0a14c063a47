#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/box.h"

class CGfxCollider;
class CGfxTransformation;

// A region of the octree: the transformations filed here (those that fit no smaller region) and
// up to eight children, child i covering octant i (bit 0 the upper half in x, bit 1 in y, bit 2
// in z). Children are made on demand and an empty branch is pruned away upwards, never past the
// root.
class CGfxOctreeNode {
public:
    // Insertion files nothing deeper than this; a level file's own tree may be deeper.
    static constexpr uint32_t kMaxDepth = 10;

    // A root (no parent, index -1) over the box.
    explicit CGfxOctreeNode(const CGfxBox& box);
    // A child of parent in octant index; its box is that octant of the parent's.
    CGfxOctreeNode(CGfxOctreeNode* parent, int index);
    // Deletes the children and unfiles every object still filed here.
    virtual ~CGfxOctreeNode();
    CGfxOctreeNode(const CGfxOctreeNode&) = delete;
    CGfxOctreeNode& operator=(const CGfxOctreeNode&) = delete;

    // Skips the whole region when its box fails; hands the collider each object whose box passes
    // (or which skips its box test), then walks the children in octant order.
    virtual void Traverse(CGfxCollider& collider);
    // Deletes this node, and then each parent left without objects and children; the root stays.
    virtual void Prune();
    // Files t here, at the front of the object list, whatever its box.
    virtual void AddObject(CGfxTransformation* t);
    // Unfiles t from here; nothing when t is filed elsewhere or not at all.
    virtual void RemoveObject(CGfxTransformation* t);
    // Files t in the smallest region below here that holds its world box without its straddling
    // a midpoint.
    virtual void Insert(CGfxTransformation* t);
    // Files t from the first region upwards from here that holds its world box.
    virtual void Refile(CGfxTransformation* t);
    // After t (filed here) moved: keeps it, moves it down, or refiles it from the parent.
    virtual void Relocate(CGfxTransformation* t);

    // The child in octant i, made when missing.
    CGfxOctreeNode* MakeChild(int i);
    CGfxOctreeNode* GetChild(int i) const { return m_children[i].get(); }
    CGfxOctreeNode* GetParent() const { return m_parent; }
    uint32_t GetDepth() const { return m_depth; }
    int32_t GetIndex() const { return m_index; }
    uint32_t GetObjectCount() const { return m_objectCount; }
    CGfxTransformation* GetFirstObject() const { return m_objects; }
    const CGfxBox& GetBox() const { return m_box; }

private:
    bool IsEmpty() const;
    // Objects here go to the collider when the region's box passes; false when it fails.
    bool TestHere(CGfxCollider& collider);
    // The first child in octant i or after, or null.
    CGfxOctreeNode* ChildFrom(int i) const;
    void DetachChildren(std::vector<std::unique_ptr<CGfxOctreeNode>>& into);
    CGfxVector Centre() const;

    std::unique_ptr<CGfxOctreeNode> m_children[8];
    CGfxOctreeNode* m_parent = nullptr;
    uint32_t m_depth = 0;
    int32_t m_index = -1;
    uint32_t m_objectCount = 0;
    CGfxTransformation* m_objects = nullptr;
    CGfxBox m_box;
};
