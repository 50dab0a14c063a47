#pragma once

#include <cstdint>

#include "foundation/gfx_string.h"

class CGfxComponent;

// The record by which a component class is created from its script name. Every component class
// has one static record; constructing it links it at the head of the process-wide registry, so
// the registry runs from the last registered class to the first and is complete before main runs.
class CGfxClassDesc {
public:
    using Creator = CGfxComponent* (*)();

    // Node slot of the classes that have no fixed one: they take the first free slot of 8..15.
    static constexpr int32_t kFreeSlot = -1;

    CGfxClassDesc(const char* name, Creator creator, int32_t slot);
    CGfxClassDesc(const CGfxClassDesc&) = delete;
    CGfxClassDesc& operator=(const CGfxClassDesc&) = delete;
    // Records are never unlinked: they live until the program ends.
    ~CGfxClassDesc() = default;

    // The first record from the head whose name equals the word exactly, or null.
    static const CGfxClassDesc* Find(const char* name);
    static const CGfxClassDesc* GetFirst();

    // A new component of the class.
    CGfxComponent* Create() const { return m_creator(); }
    const CGfxString& GetName() const { return m_name; }
    int32_t GetSlot() const { return m_slot; }
    const CGfxClassDesc* GetNext() const { return m_next; }

private:
    CGfxString m_name;
    Creator m_creator;
    int32_t m_slot;
    const CGfxClassDesc* m_next;
};
