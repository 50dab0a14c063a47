#pragma once

#include <cstdint>
#include <vector>

class CGfxPoolAllocator;

// One owner's claim on a run of pool slots; the run may be taken away when the pool needs room,
// and Validate then claims a new one.
class CGfxPoolSlot {
public:
    static constexpr uint32_t kNoRun = 0xFFFFFFFF;

    explicit CGfxPoolSlot(CGfxPoolAllocator* allocator = nullptr) : m_allocator(allocator) {}
    ~CGfxPoolSlot();
    CGfxPoolSlot(const CGfxPoolSlot&) = delete;
    CGfxPoolSlot& operator=(const CGfxPoolSlot&) = delete;

    void SetAllocator(CGfxPoolAllocator* allocator);
    // Frees the current run and claims one of the given length.
    void Allocate(uint32_t length);
    // False while the run is held; otherwise claims a new run and returns true (refill it).
    bool Validate();
    uint32_t GetIndex() const { return m_index; }
    uint32_t GetLength() const { return m_length; }

private:
    friend class CGfxPoolAllocator;

    uint32_t m_index = kNoRun;
    uint32_t m_length = 0;
    CGfxPoolAllocator* m_allocator;
};

// First-fit runs over N slots. Each slot word holds a pointer-sized value: a run of four or
// more slots keeps its record inline (marker, owner, length), a shorter run points at a record
// of its own; the other slots of a run are marked taken.
class CGfxPoolAllocator {
public:
    explicit CGfxPoolAllocator(uint32_t capacity);
    ~CGfxPoolAllocator();
    CGfxPoolAllocator(const CGfxPoolAllocator&) = delete;
    CGfxPoolAllocator& operator=(const CGfxPoolAllocator&) = delete;

    // The start of a run of length slots for the owner, freeing runs from the start of the pool
    // when nothing fits; kNoRun when the pool can never hold the request.
    uint32_t Allocate(CGfxPoolSlot* owner, uint32_t length);
    void Free(uint32_t start);
    uint32_t GetCapacity() const { return static_cast<uint32_t>(m_slots.size()); }
    uint32_t CountFree() const;

private:
    struct Record {
        CGfxPoolSlot* owner;
        uint32_t length;
    };
    static constexpr uint64_t kInline = ~uint64_t{0};
    static constexpr uint64_t kTaken = ~uint64_t{0} - 1;
    static constexpr uint32_t kInlineMinimum = 4;

    uint32_t RunLength(uint32_t start) const;
    CGfxPoolSlot* RunOwner(uint32_t start) const;
    uint32_t FindFree(uint32_t length) const;
    void Place(CGfxPoolSlot* owner, uint32_t start, uint32_t length);

    std::vector<uint64_t> m_slots;
};
