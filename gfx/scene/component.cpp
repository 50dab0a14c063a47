/*
 * Ties components to a node's slot and calls their timers from process-wide linked lists, one for
 * each period. Attach takes a reference, while Detach only clears the link back to the node and
 * releases nothing. SetTimerList and Unlink keep the lists, whose links live in the components
 * themselves, and RunTimers walks them against the system clock.
 */
#include "gfx/scene/component.h"

#include "gfx/scene/node.h"
#include "platform/posix/clock.h"

namespace {

constexpr uint32_t kPeriods[CGfxComponent::kTimerLists] = {1, 10, 100, 1000};

struct TimerList {
    CGfxComponent* head = nullptr;
    uint32_t lastRun = 0;
};

TimerList* TimerLists() {
    static TimerList lists[CGfxComponent::kTimerLists];
    return lists;
}

}  // namespace

CGfxComponent::~CGfxComponent() {
    // After Detach the owner is null, so the node's slots are left alone.
    if (m_owner && m_slotIndex != -1) {
        m_owner->ClearSlot(m_slotIndex, this);
    }
    Unlink();
}

void CGfxComponent::Attach(CGfxNode* owner, int32_t slot) {
    m_slotIndex = slot;
    AddRef();
    m_owner = owner;
    // Called last, so an override already sees its owner and slot.
    OnAttach();
}

void CGfxComponent::Detach() {
    m_owner = nullptr;
    m_slotIndex = -1;
}

void CGfxComponent::SetTimerList(uint32_t list) {
    // A component has one pair of links and so can be on one list only; it must leave the old list
    // before joining another.
    Unlink();
    if (list >= kTimerLists) {
        return;
    }
    TimerList& timers = TimerLists()[list];
    m_timerList = list;
    m_timerPrevious = nullptr;
    m_timerNext = timers.head;
    if (timers.head) {
        timers.head->m_timerPrevious = this;
    }
    timers.head = this;
}

void CGfxComponent::Unlink() {
    if (m_timerList >= kTimerLists) {
        return;
    }
    if (m_timerPrevious) {
        m_timerPrevious->m_timerNext = m_timerNext;
    } else {
        // Without a previous entry the component is the head of its list.
        TimerLists()[m_timerList].head = m_timerNext;
    }
    if (m_timerNext) {
        m_timerNext->m_timerPrevious = m_timerPrevious;
    }
    m_timerList = kNoTimerList;
    m_timerPrevious = nullptr;
    m_timerNext = nullptr;
}

void CGfxComponent::RunTimers() {
    const uint32_t now = timeGetTime();
    for (uint32_t list = 0; list < kTimerLists; ++list) {
        TimerList& timers = TimerLists()[list];
        if (!timers.head) {
            // Keeps an empty list level with the clock, so the first component to join is not
            // called for all the periods that passed before.
            timers.lastRun = now;
            continue;
        }
        const auto period = static_cast<int32_t>(kPeriods[list]);
        // The difference stays right when the clock wraps, and the head is tested again because
        // timers may have emptied the list.
        while (timers.head && static_cast<int32_t>(now - timers.lastRun) >= period) {
            // The next one is taken first: a component may leave the list from its own timer.
            for (CGfxComponent* component = timers.head; component;) {
                CGfxComponent* next = component->m_timerNext;
                component->OnTimer();
                component = next;
            }
            // Advances by whole periods rather than to now, so the remainder is kept: the 10 ms
            // list last run at 100 runs twice at 125 and stands at 120.
            timers.lastRun += kPeriods[list];
        }
    }
}
