#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/gfx_string.h"

class CGfxClassDesc;
class CGfxComponent;

// A scene-graph node: a name, children and sixteen component slots. Slots 0..7 belong to the
// engine's fixed component classes, 8..15 to the rest. Each node takes an entry of the handle
// table while one is free, so that it can be referenced weakly.
class CGfxNode {
public:
    static constexpr int32_t kSlots = 16;
    static constexpr int32_t kFixedSlots = 8;

    CGfxNode();
    // Deletes the children and the following siblings, and releases the components.
    virtual ~CGfxNode();
    CGfxNode(const CGfxNode&) = delete;
    CGfxNode& operator=(const CGfxNode&) = delete;

    // Writes the node and its children as a "node" block (names only).
    virtual void Write(FILE* file, int depth);
    // Schedules the node for deletion at the start of the next frame (top-level nodes only).
    virtual void Delete();
    virtual void AddToUpdateList();
    // Renders the renderable components in slot order, unless the render flag is clear.
    virtual void Render();
    // True while any component wants further updates.
    virtual bool Update();
    // True when a component of slots 8..15 is a game object.
    virtual bool IsGameObject();

    // A component of a fixed-slot class goes to its slot, replacing (releasing) the one there; any
    // other goes to the first free slot of 8..15. Either way the node holds one reference.
    void AddComponent(CGfxComponent* component);
    // For a fixed-slot class the component in that slot, whatever its class; otherwise the first
    // component of slots 8..15 made from the descriptor; null when none.
    CGfxComponent* GetComponent(const CGfxClassDesc* desc) const;
    CGfxComponent* GetSlot(int32_t slot) const;
    // Called by a component that goes away while it still sits in the slot.
    void ClearSlot(int32_t slot, const CGfxComponent* component);

    // Appends the node as the last child.
    void AddChild(CGfxNode* node);

    void SetKeep(bool keep) { m_keep = keep; }
    // False as soon as a component of slots 8..15 is not static; otherwise the keep flag.
    bool IsStatic() const;

    int32_t GetHandle() const { return m_handle; }
    bool GetRender() const { return m_render; }
    void SetRender(bool render) { m_render = render; }
    const CGfxString& GetName() const { return m_name; }
    void SetName(const CGfxString& name) { m_name = name; }
    const CGfxString& GetSecondName() const { return m_secondName; }
    void SetSecondName(const CGfxString& name) { m_secondName = name; }
    uint32_t GetPass() const { return m_pass; }
    void SetPass(uint32_t pass) { m_pass = pass; }

    CGfxNode* GetParent() const { return m_parent; }
    void SetParent(CGfxNode* parent) { m_parent = parent; }
    CGfxNode* GetFirstChild() const { return m_firstChild; }
    CGfxNode* GetNext() const { return m_next; }
    void SetNext(CGfxNode* next) { m_next = next; }
    CGfxNode* GetDeletionLink() const { return m_deletionLink; }
    void SetDeletionLink(CGfxNode* link) { m_deletionLink = link; }

private:
    void ReleaseComponent(CGfxComponent* component);

    int32_t m_handle;
    bool m_render = true;
    bool m_keep = true;
    CGfxString m_name;
    CGfxString m_secondName;
    uint32_t m_pass = 0;
    CGfxComponent* m_components[kSlots] = {};
    // Free-slot components that found slots 8..15 full: held, attached, but in no slot.
    std::vector<CGfxComponent*> m_unslotted;
    CGfxNode* m_parent = nullptr;
    CGfxNode* m_next = nullptr;
    CGfxNode* m_firstChild = nullptr;
    CGfxNode* m_deletionLink = nullptr;
};
