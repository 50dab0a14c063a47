/*
 * Keeps a node's components, children and lifetime together. Children form a singly linked chain
 * through their next links, and the destructor follows that chain, so deleting a node also takes
 * the siblings after it. Rendering and updating go through the component slots and leave the
 * children to the caller. Deferred deletion and the update list belong to the engine's scene;
 * without a scene those requests do nothing.
 */
#include "gfx/scene/node.h"

#include <algorithm>

#include "gfx/scene/class_desc.h"
#include "gfx/scene/component.h"
#include "gfx/scene/node_handle.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

namespace {

CGfxScene* EngineScene() {
    CGfxSceneContext* context = CGfxSceneContext::Get();
    return context ? context->GetScene() : nullptr;
}

}  // namespace

CGfxNode::CGfxNode() : m_handle(CGfxNodeHandleTable::Acquire(this)) {}

CGfxNode::~CGfxNode() {
    // A long chain of siblings goes one after the other here instead of one inside the other.
    CGfxNode* sibling = m_next;
    // To delete one node out of a chain, its next link has to be cleared beforehand, or the nodes
    // after it go too.
    m_next = nullptr;
    while (sibling) {
        CGfxNode* following = sibling->m_next;
        // With its link cut, the sibling's own destructor finds nothing to follow, which keeps the
        // recursion from growing with the length of the chain.
        sibling->m_next = nullptr;
        delete sibling;
        sibling = following;
    }
    // Deleting the first child is enough, as its destructor deletes the children chained after it.
    delete m_firstChild;
    m_firstChild = nullptr;
    if (CGfxScene* scene = EngineScene()) {
        scene->ForgetNode(this);
    }
    for (CGfxComponent*& component : m_components) {
        CGfxComponent* held = component;
        // The slot is emptied before the release, so code run by the release cannot find the
        // departing component through this node.
        component = nullptr;
        ReleaseComponent(held);
    }
    for (CGfxComponent* component : m_unslotted) {
        ReleaseComponent(component);
    }
    // The entry is freed last, so weak references keep resolving to this node until its components
    // have been released.
    CGfxNodeHandleTable::Free(m_handle);
}

void CGfxNode::ReleaseComponent(CGfxComponent* component) {
    if (!component) {
        return;
    }
    // Another holder may keep the component alive; it must not reach back into this node.
    component->Detach();
    component->Release();
}

void CGfxNode::Write(FILE* file, int depth) {
    fprintf(file, "node\n{\n");
    fprintf(file, "\tname \"%s\"\n", m_name.GetText());
    for (CGfxNode* child = m_firstChild; child; child = child->m_next) {
        child->Write(file, depth + 1);
    }
    fprintf(file, "}\n");
}

void CGfxNode::Delete() {
    if (CGfxScene* scene = EngineScene()) {
        scene->ScheduleDelete(this);
    }
}

void CGfxNode::AddToUpdateList() {
    if (CGfxScene* scene = EngineScene()) {
        scene->AddToUpdateList(this);
    }
}

void CGfxNode::Render() {
    if (!m_render) {
        return;
    }
    for (CGfxComponent* component : m_components) {
        if (component && component->IsRenderable()) {
            component->Render();
        }
    }
}

bool CGfxNode::Update() {
    bool wanted = false;
    for (CGfxComponent* component : m_components) {
        // The result is gathered rather than returned at once, so one component asking for more
        // updates does not keep later ones from being updated.
        if (component && component->Update()) {
            wanted = true;
        }
    }
    return wanted;
}

bool CGfxNode::IsGameObject() {
    return std::any_of(m_components + kFixedSlots, m_components + kSlots,
                       [](const CGfxComponent* c) { return c && c->IsGameObject(); });
}

bool CGfxNode::IsStatic() const {
    const bool dynamic = std::any_of(m_components + kFixedSlots, m_components + kSlots,
                                     [](const CGfxComponent* c) { return c && !c->IsStatic(); });
    return !dynamic && m_keep;
}

void CGfxNode::AddComponent(CGfxComponent* component) {
    const CGfxClassDesc* desc = component->GetClassDesc();
    const int32_t classSlot = desc ? desc->GetSlot() : CGfxClassDesc::kFreeSlot;
    int32_t slot = -1;
    // A class slot outside 0..7, as well as a missing descriptor, leads to the free slots.
    if (classSlot >= 0 && classSlot < kFixedSlots) {
        slot = classSlot;
        CGfxComponent* replaced = m_components[slot];
        m_components[slot] = nullptr;
        ReleaseComponent(replaced);
    } else {
        const auto free = std::find(m_components + kFixedSlots, m_components + kSlots, nullptr);
        if (free != m_components + kSlots) {
            slot = static_cast<int32_t>(free - m_components);
        }
    }
    if (slot >= 0) {
        m_components[slot] = component;
    } else {
        // Such a component is released with the node, but Render, Update and GetComponent look
        // only at the slots and pass it by.
        m_unslotted.push_back(component);
    }
    // Attaching comes last, when the component already sits in its place; a slot of -1 tells it
    // that it has none.
    component->Attach(this, slot);
}

CGfxComponent* CGfxNode::GetComponent(const CGfxClassDesc* desc) const {
    if (!desc) {
        return nullptr;
    }
    const int32_t classSlot = desc->GetSlot();
    if (classSlot >= 0 && classSlot < kFixedSlots) {
        return m_components[classSlot];
    }
    for (int32_t slot = kFixedSlots; slot < kSlots; ++slot) {
        if (m_components[slot] && m_components[slot]->GetClassDesc() == desc) {
            return m_components[slot];
        }
    }
    return nullptr;
}

CGfxComponent* CGfxNode::GetSlot(int32_t slot) const {
    return slot >= 0 && slot < kSlots ? m_components[slot] : nullptr;
}

void CGfxNode::ClearSlot(int32_t slot, const CGfxComponent* component) {
    // The comparison protects a replacement: if another component has taken the slot meanwhile, it
    // stays.
    if (slot >= 0 && slot < kSlots && m_components[slot] == component) {
        m_components[slot] = nullptr;
    }
}

void CGfxNode::AddChild(CGfxNode* node) {
    // The node should arrive with no next link. Nodes chained after it would join this list as
    // well, while keeping their old parent pointers.
    node->m_parent = this;
    if (!m_firstChild) {
        m_firstChild = node;
        return;
    }
    // Walking to the end keeps children in the order they were added, at a cost that grows with
    // their number.
    CGfxNode* last = m_firstChild;
    while (last->m_next) {
        last = last->m_next;
    }
    last->m_next = node;
}
