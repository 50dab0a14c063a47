/*
 * Files scene nodes in a tree of boxes by the world box of the transformation in slot 0, and sends
 * colliders down that tree. Each transformation's octree link names the tree node that files it,
 * so removing or updating a node needs no search. The world box is read here and not recomputed,
 * so it must be current before Insert or Update.
 */
#include "gfx/scene/octree.h"

#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"

namespace {

CGfxTransformation* TransformationOf(CGfxNode* node) {
    // Null also when the slot holds some other kind of component, so callers need to test only the
    // result.
    return node ? dynamic_cast<CGfxTransformation*>(node->GetSlot(0)) : nullptr;
}

constexpr float kDefaultHalfEdge = 10000.0f;

}  // namespace

CGfxOctree::CGfxOctree()
    : CGfxOctree(CGfxBox(CGfxVector(-kDefaultHalfEdge, -kDefaultHalfEdge, -kDefaultHalfEdge),
                         CGfxVector(kDefaultHalfEdge, kDefaultHalfEdge, kDefaultHalfEdge))) {}

CGfxOctree::CGfxOctree(const CGfxBox& box) : m_root(std::make_unique<CGfxOctreeNode>(box)) {}

CGfxOctree::~CGfxOctree() = default;

bool CGfxOctree::Traverse(CGfxCollider& collider) {
    m_root->Traverse(collider);
    return true;
}

void CGfxOctree::Insert(CGfxNode* node) {
    CGfxTransformation* t = TransformationOf(node);
    if (t && t->GetWorldBox().IsInside(m_root->GetBox())) {
        m_root->Insert(t);
    }
}

void CGfxOctree::Remove(CGfxNode* node) {
    CGfxTransformation* t = TransformationOf(node);
    CGfxOctreeNode* filer = t ? t->GetOctreeLink().node : nullptr;
    if (!filer) {
        return;
    }
    // Unfiling comes first, because Prune deletes only nodes without objects. Prune may delete
    // filer itself, so nothing uses it afterwards.
    filer->RemoveObject(t);
    filer->Prune();
}

void CGfxOctree::Update(CGfxNode* node) {
    CGfxTransformation* t = TransformationOf(node);
    if (!t) {
        return;
    }
    CGfxOctreeNode* filer = t->GetOctreeLink().node;
    if (t->GetWorldBox().IsInside(m_root->GetBox())) {
        if (!filer) {
            m_root->Insert(t);
            return;
        }
        filer->Relocate(t);
        // A region a move leaves empty goes at once: kept, the tree would grow along every path
        // an object takes, and the culling walk with it.
        if (t->GetOctreeLink().node != filer) {
            filer->Prune();
        }
    } else if (filer) {
        filer->RemoveObject(t);
        filer->Prune();
    }
}
