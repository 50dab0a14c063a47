#include "platform/posix/system_memory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;
// Blocks up to this size come from the heap rather than a mapping of their own (the allocator's
// largest such setting on 64-bit systems), and up to this much free memory at the heap's top is
// kept.
constexpr int kMapThreshold = 32 << 20;
constexpr int kTrimThreshold = 128 << 20;

uint64_t CurrentVirtualSize() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) {
        return 0;
    }
    unsigned long long pages = 0;
    const int read = std::fscanf(file, "%llu", &pages);
    std::fclose(file);
    return read == 1 ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

uint64_t GetTotalPhysicalMemory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        return 0;
    }
    return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

uint64_t GetAvailableAddressSpace() {
    struct rlimit limit {};
    const uint64_t used = CurrentVirtualSize();
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUserAddressSpace - used;
    }
    const auto cap = static_cast<uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace platform
