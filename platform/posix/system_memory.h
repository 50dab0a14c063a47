#pragma once

#include <cstdint>

namespace platform {

// The machine's total physical memory in bytes.
uint64_t GetTotalPhysicalMemory();

// The address space the process may still take: what its address-space limit leaves, or the
// whole user address space when there is no limit.
uint64_t GetAvailableAddressSpace();

}  // namespace platform
