#pragma once

#include <cstdint>

#include "foundation/ref_object.h"

class CGfxClassDesc;
class CGfxNode;
class CGfxScript;

// Base of every node component: transformation, geometry, surface, animation, particles and the
// game's object types. A node holds one reference on each of its components.
class CGfxComponent : public CRefObject {
public:
    // Timer lists run every 1, 10, 100 and 1000 ms; kNoTimerList is on none.
    static constexpr uint32_t kTimerLists = 4;
    static constexpr uint32_t kNoTimerList = kTimerLists;

    CGfxComponent() = default;
    // Leaves its node's slot and its timer list.
    ~CGfxComponent() override;

    virtual void OnAttach() {}
    // Reads the component's own block from the script's current token stream.
    virtual void ReadScript(CGfxScript& /*script*/) {}
    // A node block has read the component and added it to its node, after the components read
    // before it.
    virtual void OnReadInNodeBlock() {}
    virtual bool IsStatic() const { return true; }
    virtual bool IsGameObject() const { return false; }
    virtual void Render() {}
    // True while the component wants further updates.
    virtual bool Update() { return false; }
    virtual void OnTimer() {}

    // Runs each timer list once per elapsed period since its last run, so a list that fell behind
    // catches up; called once per camera pass.
    static void RunTimers();

    // Puts the component on a timer list (0..3), or takes it off with kNoTimerList.
    void SetTimerList(uint32_t list);
    uint32_t GetTimerList() const { return m_timerList; }

    bool IsRenderable() const { return m_renderable; }
    int32_t GetSlotIndex() const { return m_slotIndex; }
    CGfxNode* GetOwner() const { return m_owner; }
    const CGfxClassDesc* GetClassDesc() const { return m_classDesc; }

protected:
    void SetRenderable(bool renderable) { m_renderable = renderable; }
    void SetClassDesc(const CGfxClassDesc* desc) { m_classDesc = desc; }

private:
    friend class CGfxNode;

    void Attach(CGfxNode* owner, int32_t slot);
    // The node lets go of the component without touching its slots any more.
    void Detach();
    void Unlink();

    bool m_renderable = false;
    int32_t m_slotIndex = -1;
    CGfxNode* m_owner = nullptr;
    const CGfxClassDesc* m_classDesc = nullptr;
    uint32_t m_timerList = kNoTimerList;
    CGfxComponent* m_timerPrevious = nullptr;
    CGfxComponent* m_timerNext = nullptr;
};
