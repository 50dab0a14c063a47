// Mounts one ".comp" file, loads it whole and reads it as a stream with seeks in both directions.
#include <cstdint>
#include <vector>

#include "foundation/gfx_file.h"
#include "foundation/ldr_file.h"
#include "fuzz/ldr_fuzz_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LdrFuzzTree tree;
    if (!tree.Mount("input.comp", data, size)) {
        return 0;
    }
    if (CLdrRecord* record = GetGlobalFolder().Find("input")) {
        CGfxLoadedFile whole(record);
        CLdrObjectFile stream("input");
        std::vector<uint8_t> buffer(700);
        const uint32_t first = stream.Read(buffer.data(), 700);
        const int64_t middle = stream.Seek(-static_cast<int64_t>(first / 2), 1);
        stream.Read(buffer.data(), 300);
        stream.Seek(middle < 0 ? 0 : middle / 3, 0);
        stream.Read(buffer.data(), 700);
        stream.Seek(-5, 2);
        stream.Read(buffer.data(), 100);
    }
    tree.Unmount();
    return 0;
}
