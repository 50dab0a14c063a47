#pragma once

#include <cstdint>

#include "foundation/ldr_record.h"

// Walks the visible records of the global file system in sorted order.
class CGfxFileIterator {
public:
    CGfxFileIterator() = default;
    virtual ~CGfxFileIterator() = default;

    // Moves to the next record that is not shadowed; false at the end, and the call after that
    // starts over.
    bool Next();
    CLdrRecord* GetRecord() const { return m_record; }

private:
    int64_t m_index = -1;
    CLdrRecord* m_record = nullptr;
};
