/*
 * Implements one region of the octree: choosing the region an object belongs to, keeping the
 * objects filed there in a doubly linked list, and walking or deleting the branch below. The list
 * runs through the octree links inside the transformations, so filing allocates nothing for the
 * object itself. A parent owns its children, while the parent pointer and index let a node climb
 * back or delete itself through its parent's slot. Insert goes down, Refile goes up and then down,
 * and Relocate chooses between them after a move.
 */
#include "gfx/scene/octree_node.h"

#include "foundation/collider.h"
#include "gfx/scene/transformation.h"

namespace {

// Each bit picks a half by replacing one bound with the midpoint. For a box from -10000 to 10000
// on every axis, octant 5 (bits 0 and 2) gives x 0 to 10000, y -10000 to 0 and z 0 to 10000.
CGfxBox OctantOf(const CGfxBox& box, int octant) {
    const CGfxVector mid = (box.min + box.max) * 0.5f;
    CGfxBox child(box.min, box.max);
    (octant & 1 ? child.min.x : child.max.x) = mid.x;
    (octant & 2 ? child.min.y : child.max.y) = mid.y;
    (octant & 4 ? child.min.z : child.max.z) = mid.z;
    return child;
}

}  // namespace

CGfxOctreeNode::CGfxOctreeNode(const CGfxBox& box) : m_box(box.min, box.max) {}

CGfxOctreeNode::CGfxOctreeNode(CGfxOctreeNode* parent, int index)
    : m_parent(parent),
      m_depth(parent->m_depth + 1),
      m_index(index),
      m_box(OctantOf(parent->m_box, index)) {}

CGfxOctreeNode::~CGfxOctreeNode() {
    // A level file may nest as deep as it is long: free the branches without a stack frame per
    // level.
    std::vector<std::unique_ptr<CGfxOctreeNode>> doomed;
    DetachChildren(doomed);
    while (!doomed.empty()) {
        std::unique_ptr<CGfxOctreeNode> node = std::move(doomed.back());
        doomed.pop_back();
        // The node hands its children to the list before it is destroyed at the end of this pass,
        // so its own destructor finds none and does not nest.
        node->DetachChildren(doomed);
    }
    for (CGfxTransformation* t = m_objects; t;) {
        CGfxOctreeLink& link = t->GetOctreeLink();
        t = link.next;
        // The objects outlive the node here, so their links must not keep pointing at it.
        // skipBoxTest is carried over because it belongs to the object and not to its place in the
        // tree.
        link = CGfxOctreeLink{nullptr, link.skipBoxTest, nullptr, nullptr};
    }
}

void CGfxOctreeNode::DetachChildren(std::vector<std::unique_ptr<CGfxOctreeNode>>& into) {
    for (auto& child : m_children) {
        if (child) {
            into.push_back(std::move(child));
        }
    }
}

CGfxOctreeNode* CGfxOctreeNode::ChildFrom(int i) const {
    for (; i < 8; ++i) {
        if (m_children[i]) {
            return m_children[i].get();
        }
    }
    return nullptr;
}

CGfxVector CGfxOctreeNode::Centre() const {
    return (m_box.min + m_box.max) * 0.5f;
}

bool CGfxOctreeNode::IsEmpty() const {
    if (m_objectCount > 0) {
        return false;
    }
    for (const auto& child : m_children) {
        if (child) {
            return false;
        }
    }
    return true;
}

CGfxOctreeNode* CGfxOctreeNode::MakeChild(int i) {
    if (!m_children[i]) {
        m_children[i] = std::make_unique<CGfxOctreeNode>(this, i);
    }
    return m_children[i].get();
}

bool CGfxOctreeNode::TestHere(CGfxCollider& collider) {
    if (!collider.TestBox(m_box)) {
        return false;
    }
    for (CGfxTransformation* t = m_objects; t;) {
        // The collider may not unfile objects, but read the link first all the same.
        CGfxTransformation* next = t->GetOctreeLink().next;
        // Only the object's own test can be skipped; the region's box has already passed above.
        if (t->GetOctreeLink().skipBoxTest || collider.TestBox(t->GetWorldBox())) {
            collider.TestNode(t->GetOwner());
        }
        t = next;
    }
    return true;
}

void CGfxOctreeNode::Traverse(CGfxCollider& collider) {
    // Depth first in octant order, climbing back through the parent links instead of recursing,
    // so a deep tree cannot exhaust the stack.
    for (CGfxOctreeNode* node = this;;) {
        // A region that fails yields no child, which drops its whole branch. The climb below then
        // looks for the next sibling.
        CGfxOctreeNode* next = node->TestHere(collider) ? node->ChildFrom(0) : nullptr;
        while (!next && node != this) {
            // An index of 7 asks for child 8, which gives null, so the climb goes on one level up.
            // It ends at the node the walk started from, so siblings of that node are never
            // visited.
            next = node->m_parent->ChildFrom(node->m_index + 1);
            node = node->m_parent;
        }
        if (!next) {
            return;
        }
        node = next;
    }
}

void CGfxOctreeNode::Prune() {
    CGfxOctreeNode* node = this;
    while (node->m_parent && node->IsEmpty()) {
        // The parent is read first, because resetting its slot deletes the node. When that node is
        // this object, no member may be touched from here on.
        CGfxOctreeNode* parent = node->m_parent;
        parent->m_children[node->m_index].reset();
        node = parent;
    }
}

void CGfxOctreeNode::AddObject(CGfxTransformation* t) {
    CGfxOctreeLink& link = t->GetOctreeLink();
    link.node = this;
    link.previous = nullptr;
    link.next = m_objects;
    if (m_objects) {
        m_objects->GetOctreeLink().previous = t;
    }
    m_objects = t;
    ++m_objectCount;
}

void CGfxOctreeNode::RemoveObject(CGfxTransformation* t) {
    CGfxOctreeLink& link = t->GetOctreeLink();
    if (link.node != this) {
        // Without this check, unlinking an object filed elsewhere would spoil this node's list
        // head and count.
        return;
    }
    if (link.previous) {
        link.previous->GetOctreeLink().next = link.next;
    } else {
        m_objects = link.next;
    }
    if (link.next) {
        link.next->GetOctreeLink().previous = link.previous;
    }
    link.node = nullptr;
    link.next = nullptr;
    link.previous = nullptr;
    --m_objectCount;
}

void CGfxOctreeNode::Insert(CGfxTransformation* t) {
    CGfxOctreeNode* node = this;
    const CGfxBox& box = t->GetWorldBox();
    // The root has depth 0, so the deepest node made here has depth 10. In a tree 20000 units wide
    // that region is about 19.5 units wide.
    while (node->m_depth < kMaxDepth) {
        const CGfxVector c = node->Centre();
        const float centre[3] = {c.x, c.y, c.z};
        const float low[3] = {box.min.x, box.min.y, box.min.z};
        const float high[3] = {box.max.x, box.max.y, box.max.z};
        int octant = 0;
        bool straddles = false;
        for (int axis = 0; axis < 3 && !straddles; ++axis) {
            // With the centre at 0, a box spanning x 100 to 200, y -50 to -20 and z 5 to 9 sets
            // bits 0 and 2 and goes to octant 5.
            if (centre[axis] < low[axis]) {
                octant |= 1 << axis;
            } else if (!(centre[axis] > high[axis])) {
                // A box that only touches the midpoint counts as straddling, since both
                // comparisons are strict. It stays in this node.
                straddles = true;
            }
        }
        if (straddles) {
            break;
        }
        node = node->MakeChild(octant);
    }
    node->AddObject(t);
}

void CGfxOctreeNode::Refile(CGfxTransformation* t) {
    // If no region up to the root holds the box, the loop ends and t stays unfiled.
    for (CGfxOctreeNode* node = this; node; node = node->m_parent) {
        if (t->GetWorldBox().IsInside(node->m_box)) {
            node->Insert(t);
            return;
        }
    }
}

void CGfxOctreeNode::Relocate(CGfxTransformation* t) {
    if (!t->GetWorldBox().IsInside(m_box)) {
        RemoveObject(t);
        if (m_parent) {
            m_parent->Refile(t);
        }
        return;
    }
    // A box around the centre fits no child, so it keeps its place in the list. One that crosses
    // just one midpoint plane gets past this test, and Insert puts it back here at the front.
    if (m_depth >= kMaxDepth || t->GetWorldBox().ContainsPoint(Centre())) {
        return;
    }
    RemoveObject(t);
    Insert(t);
}
