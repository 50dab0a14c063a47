// Reads random bytes as a level's ".oct" file.
#include <cstddef>
#include <cstdint>

#include "fuzz/ldr_fuzz_tree.h"
#include "gfx/ldr_oct_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LdrFuzzTree tree;
    if (!tree.Mount("input.oct", data, size)) {
        return 0;
    }
    {
        CLdrOctFile file("input");
        CLdrOctLevel level;
        file.ReadLevel(level);
    }
    tree.Unmount();
    return 0;
}
