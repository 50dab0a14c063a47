/*
 * Shares a fixed row of slots among owners, evicting runs when space is short. An owner asks
 * through its CGfxPoolSlot, and the allocator writes kNoRun back into that slot when it frees the
 * run. Owners therefore call Validate before use and refill when it returns true. Scans step from
 * run to run, because words inside a run may hold an owner or a length.
 */
#include "gfx/device/pool_allocator.h"

CGfxPoolSlot::~CGfxPoolSlot() {
    if (m_allocator && m_index != kNoRun) {
        m_allocator->Free(m_index);
    }
}

void CGfxPoolSlot::SetAllocator(CGfxPoolAllocator* allocator) {
    // The run belongs to the old pool, so it is returned there before the pointer changes.
    // m_length stays, letting Validate claim the same length from the new pool.
    if (m_allocator && m_index != kNoRun) {
        m_allocator->Free(m_index);
    }
    m_allocator = allocator;
}

void CGfxPoolSlot::Allocate(uint32_t length) {
    if (m_allocator && m_index != kNoRun) {
        m_allocator->Free(m_index);
    }
    // Kept even if the claim fails, so that Validate can try again with it.
    m_length = length;
    m_index = m_allocator ? m_allocator->Allocate(this, length) : kNoRun;
}

bool CGfxPoolSlot::Validate() {
    if (m_index != kNoRun) {
        return false;
    }
    m_index = m_allocator ? m_allocator->Allocate(this, m_length) : kNoRun;
    return true;
}

CGfxPoolAllocator::CGfxPoolAllocator(uint32_t capacity) : m_slots(capacity, 0) {}

CGfxPoolAllocator::~CGfxPoolAllocator() {
    // Owners outlive the pool when the display closes: they learn they hold nothing.
    for (uint32_t i = 0; i < m_slots.size();) {
        if (m_slots[i] == 0) {
            ++i;
            continue;
        }
        // Read before Free, which wipes the words that hold it.
        const uint32_t length = RunLength(i);
        Free(i);
        i += length;
    }
}

// Valid only for a run's first slot; any word other than kInline is taken as a Record pointer.
uint32_t CGfxPoolAllocator::RunLength(uint32_t start) const {
    if (m_slots[start] == kInline) {
        return static_cast<uint32_t>(m_slots[start + 2]);
    }
    return reinterpret_cast<const Record*>(m_slots[start])->length;
}

CGfxPoolSlot* CGfxPoolAllocator::RunOwner(uint32_t start) const {
    if (m_slots[start] == kInline) {
        return reinterpret_cast<CGfxPoolSlot*>(m_slots[start + 1]);
    }
    return reinterpret_cast<const Record*>(m_slots[start])->owner;
}

uint32_t CGfxPoolAllocator::FindFree(uint32_t length) const {
    const auto capacity = static_cast<uint32_t>(m_slots.size());
    uint32_t i = 0;
    while (i < capacity) {
        if (m_slots[i] != 0) {
            i += RunLength(i);
            continue;
        }
        const uint32_t start = i;
        // Stops at the needed length, at a taken slot or at the end. With slots 3 and 4 free
        // between runs, a request for 2 returns 3, while a request for 3 moves on.
        while (i < capacity && m_slots[i] == 0 && i - start < length) {
            ++i;
        }
        if (i - start == length) {
            return start;
        }
    }
    return CGfxPoolSlot::kNoRun;
}

void CGfxPoolAllocator::Place(CGfxPoolSlot* owner, uint32_t start, uint32_t length) {
    for (uint32_t i = start; i < start + length; ++i) {
        m_slots[i] = kTaken;
    }
    // Five slots at 8 store the marker, owner and length in 8, 9 and 10, leaving 11 and 12 as
    // kTaken. Two slots have no room for that, so 8 points to a Record and 9 is kTaken.
    if (length >= kInlineMinimum) {
        m_slots[start] = kInline;
        m_slots[start + 1] = reinterpret_cast<uint64_t>(owner);
        m_slots[start + 2] = length;
    } else {
        m_slots[start] = reinterpret_cast<uint64_t>(new Record{owner, length});
    }
}

uint32_t CGfxPoolAllocator::Allocate(CGfxPoolSlot* owner, uint32_t length) {
    if (length == 0 || length > m_slots.size()) {
        return CGfxPoolSlot::kNoRun;
    }
    uint32_t start = FindFree(length);
    if (start == CGfxPoolSlot::kNoRun) {
        // Free runs from the start until the stretch there is long enough; the whole pool is at
        // most freed, and the request fits in it.
        uint32_t freeAtStart = 0;
        // With runs of 3 at slots 0 and 3 and a request for 4, both are freed. Everything before
        // freeAtStart is free, so a nonzero word there is the start of a run.
        while (freeAtStart < length) {
            if (m_slots[freeAtStart] == 0) {
                ++freeAtStart;
                continue;
            }
            Free(freeAtStart);
        }
        start = 0;
    }
    Place(owner, start, length);
    return start;
}

// Expects the first slot of a run; a free or kTaken slot is ignored.
void CGfxPoolAllocator::Free(uint32_t start) {
    if (start >= m_slots.size() || m_slots[start] == 0 || m_slots[start] == kTaken) {
        return;
    }
    const uint32_t length = RunLength(start);
    CGfxPoolSlot* owner = RunOwner(start);
    if (m_slots[start] != kInline) {
        delete reinterpret_cast<Record*>(m_slots[start]);
    }
    for (uint32_t i = start; i < start + length; ++i) {
        m_slots[i] = 0;
    }
    if (owner) {
        owner->m_index = CGfxPoolSlot::kNoRun;
    }
}

// Counts free slots wherever they lie, so a request of that size may still evict runs if they are
// scattered.
uint32_t CGfxPoolAllocator::CountFree() const {
    uint32_t count = 0;
    for (uint64_t slot : m_slots) {
        count += slot == 0;
    }
    return count;
}
