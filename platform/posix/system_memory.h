#pragma once

#include <cstdint>

namespace platform {

// The machine's total physical memory in bytes.
uint64_t GetTotalPhysicalMemory();

// The address space the process may still take: what its address-space limit leaves, or the
// whole user address space when there is no limit.
uint64_t GetAvailableAddressSpace();

// Large blocks the program frees stay with it for its next allocations instead of going back to
// the system at once, so loading one texture or level after another does not fault fresh pages in
// each time. Call before the first large allocation.
void KeepFreedMemory();

}  // namespace platform
