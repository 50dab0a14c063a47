// Loads random bytes as a ".campath" file, builds the path and samples it.
#include <cstddef>
#include <cstdint>

#include "fuzz/ldr_fuzz_tree.h"
#include "gfx/level/camera_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LdrFuzzTree tree;
    if (!tree.Mount("input.campath", data, size)) {
        return 0;
    }
    {
        // The inner scope destroys the path before the tree is unmounted.
        CGfxCameraPath path;
        // Longer paths are loaded but neither built nor sampled.
        if (path.Load("input") && path.GetPointCount() <= 64) {
            path.Build();
            CGfxVector position, direction, up, right;
            // The times lie before zero, at zero, at half the end time and one past it.
            for (float t : {-1.0f, 0.0f, 0.5f * path.GetEndTime(), path.GetEndTime() + 1}) {
                path.GetPosition(t, 0, 0, position, direction, up, right);
            }
        }
    }
    tree.Unmount();
    return 0;
}
