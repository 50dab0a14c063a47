/*
 * Hands out table entries to nodes and checks weak references against them. A used entry's serial
 * is a stamp from a running counter, while a free entry's serial links to the next free one. A
 * weak reference remembers handle and stamp, so it stops resolving once the entry is freed, even
 * after another node takes it over.
 */
#include "gfx/scene/node_handle.h"

#include "gfx/scene/node.h"

namespace {

struct Entry {
    CGfxNode* node = nullptr;
    // In a free entry: the index of the next free entry, -1 meaning the entry after this one.
    int32_t serial = -1;
};

struct Table {
    Entry entries[CGfxNodeHandleTable::kEntries];
    int32_t nextFree = 0;
    int32_t serialCounter = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

bool InTable(int32_t handle) {
    return handle >= 0 && handle < CGfxNodeHandleTable::kEntries;
}

}  // namespace

int32_t CGfxNodeHandleTable::Acquire(CGfxNode* node) {
    Table& table = GetTable();
    const int32_t index = table.nextFree;
    if (!InTable(index)) {
        return kNoHandle;
    }
    Entry& entry = table.entries[index];
    // In a fresh table entry 0 has serial -1, so the next free index becomes 1. If entry 0 was
    // freed while 5 was next, its serial is 5 and the list goes on there. After entry 65535 the
    // index leaves the table, which marks it full.
    table.nextFree = entry.serial < 0 ? index + 1 : entry.serial;
    entry.node = node;
    entry.serial = table.serialCounter;
    // Wraps like the unsigned counter it stands for.
    table.serialCounter = static_cast<int32_t>(static_cast<uint32_t>(table.serialCounter) + 1);
    return index;
}

void CGfxNodeHandleTable::Free(int32_t handle) {
    if (!InTable(handle)) {
        return;
    }
    Table& table = GetTable();
    Entry& entry = table.entries[handle];
    // The null node keeps a free entry from resolving even if its link happens to equal a
    // remembered serial.
    entry.node = nullptr;
    // A handle must be freed only once; a second call in a row would link the entry to itself.
    entry.serial = table.nextFree;
    table.nextFree = handle;
}

int32_t CGfxNodeHandleTable::GetSerial(int32_t handle) {
    return InTable(handle) ? GetTable().entries[handle].serial : -1;
}

CGfxNode* CGfxNodeHandleTable::Resolve(int32_t handle, int32_t serial) {
    if (!InTable(handle)) {
        return nullptr;
    }
    const Entry& entry = GetTable().entries[handle];
    return entry.serial == serial ? entry.node : nullptr;
}

CGfxWeakNode::CGfxWeakNode(const CGfxNode* node) {
    if (!node) {
        return;
    }
    m_handle = node->GetHandle();
    // A node that got no handle gives serial -1, and the reference resolves to null although the
    // node exists.
    m_serial = CGfxNodeHandleTable::GetSerial(m_handle);
}
