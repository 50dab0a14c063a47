#pragma once

#include <cstdint>

class CGfxNode;

// The process-wide table of node handles: 65536 entries of (node, serial) with an intrusive free
// list, so that game code can keep weak references to nodes that may be deleted under it.
class CGfxNodeHandleTable {
public:
    static constexpr int32_t kEntries = 65536;
    static constexpr int32_t kNoHandle = -1;

    // The handle of a free entry now holding the node, or kNoHandle when the table is full.
    static int32_t Acquire(CGfxNode* node);
    // Frees the entry; the most recently freed entry is the next one taken.
    static void Free(int32_t handle);
    // The entry's serial, or -1 for a handle outside the table.
    static int32_t GetSerial(int32_t handle);
    // The entry's node when the serial still matches; null otherwise.
    static CGfxNode* Resolve(int32_t handle, int32_t serial);
};

// A weak reference to a node: resolves to null once the node is gone.
class CGfxWeakNode {
public:
    CGfxWeakNode() = default;
    explicit CGfxWeakNode(const CGfxNode* node);

    CGfxNode* Get() const { return CGfxNodeHandleTable::Resolve(m_handle, m_serial); }
    int32_t GetHandle() const { return m_handle; }
    int32_t GetSerial() const { return m_serial; }

private:
    int32_t m_handle = CGfxNodeHandleTable::kNoHandle;
    int32_t m_serial = -1;
};
